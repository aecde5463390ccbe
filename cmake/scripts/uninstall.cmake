# Removes what `cmake --install` put in place from this build tree: every
# file listed in MANIFEST (install_manifest.txt), then each directory named
# PROJECT that held one of them and is now empty. Directories shared with
# other programs, such as bin/ or share/man/man1/, stay, and so does a
# directory named PROJECT that holds anything else.
#
# cmake -DMANIFEST=.../install_manifest.txt -DPROJECT=prime-census -P uninstall.cmake
foreach(variable MANIFEST PROJECT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "uninstall.cmake: ${variable} is not set")
  endif()
endforeach()
if(NOT EXISTS ${MANIFEST})
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist, so nothing was "
                      "installed from this build tree")
endif()

file(STRINGS ${MANIFEST} files)
set(directories)
foreach(file IN LISTS files)
  if(EXISTS ${file} OR IS_SYMLINK ${file})
    message(STATUS "Removing ${file}")
    file(REMOVE ${file})
  endif()
  get_filename_component(directory ${file} DIRECTORY)
  get_filename_component(name ${directory} NAME)
  if(name STREQUAL PROJECT)
    list(APPEND directories ${directory})
  endif()
endforeach()
list(REMOVE_DUPLICATES directories)
foreach(directory IN LISTS directories)
  file(GLOB left ${directory}/* ${directory}/.*)
  if(IS_DIRECTORY ${directory} AND NOT left)
    message(STATUS "Removing ${directory}/")
    file(REMOVE_RECURSE ${directory})  # empty, as just checked
  endif()
endforeach()
