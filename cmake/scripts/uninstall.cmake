# Removes what `cmake --install` put in place from this build tree: every
# file listed in MANIFEST (install_manifest.txt), then each directory named
# PROJECT that held one of them, and each directory inside it on the way to
# one of them, that is now empty, the deepest first. Directories shared with
# other programs, such as bin/ or share/man/man1/, stay, and so does a
# directory that holds anything else.
#
# cmake -DMANIFEST=.../install_manifest.txt -DPROJECT=prime-census -P uninstall.cmake
cmake_minimum_required(VERSION 3.25)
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
  # The directories from the file's up to the nearest named PROJECT, where
  # there is one.
  get_filename_component(path ${file} DIRECTORY)
  set(chain "")
  while(TRUE)
    list(APPEND chain ${path})
    get_filename_component(name ${path} NAME)
    if(name STREQUAL PROJECT)
      list(APPEND directories ${chain})
      break()
    endif()
    get_filename_component(parent ${path} DIRECTORY)
    if(parent STREQUAL path OR parent STREQUAL "")
      break()
    endif()
    set(path ${parent})
  endwhile()
endforeach()
list(REMOVE_DUPLICATES directories)
# A directory's path sorts before those inside it: the deepest go first.
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
  file(GLOB left ${directory}/* ${directory}/.*)
  if(IS_DIRECTORY ${directory} AND NOT left)
    message(STATUS "Removing ${directory}/")
    file(REMOVE_RECURSE ${directory})  # empty, as just checked
  endif()
endforeach()
