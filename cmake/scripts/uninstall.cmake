# Removes what `cmake --install` put in place from this build tree: every
# file listed in MANIFEST (install_manifest.txt); then, of the folders from
# each file's up to the nearest named PROJECT, those now empty, the deepest
# first. Folders shared with other programs, such as bin/, stay.
# cmake -DMANIFEST=.../install_manifest.txt -DPROJECT=prime-census -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist, so nothing was "
                      "installed from this build tree")
endif()
file(STRINGS "${MANIFEST}" files)
set(directories "")
foreach(file IN LISTS files)
  message(STATUS "Removing ${file}")
  file(REMOVE "${file}")
  get_filename_component(path "${file}" DIRECTORY)
  set(chain "")
  while(NOT path MATCHES "^/?$" AND NOT path MATCHES "^[A-Za-z]:/?$")
    list(APPEND chain "${path}")
    get_filename_component(name "${path}" NAME)
    if(name STREQUAL PROJECT)
      list(APPEND directories ${chain})
      break()
    endif()
    get_filename_component(path "${path}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES directories)
# A folder's path sorts before those inside it: the deepest go first.
list(SORT directories ORDER DESCENDING)
foreach(directory IN LISTS directories)
  file(GLOB left "${directory}/*" "${directory}/.*")
  if(IS_DIRECTORY "${directory}" AND NOT left)
    message(STATUS "Removing ${directory}/")
    file(REMOVE_RECURSE "${directory}") # empty, as just checked
  endif()
endforeach()
