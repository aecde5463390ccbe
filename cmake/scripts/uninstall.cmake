# Removes what `cmake --install` put in place from this build tree: every
# file listed in MANIFEST (install_manifest.txt); then the documents' folder
# (DOCDIR below the prefix, share/doc/prime-census) and the folders in it
# that held those files, where they are now empty, the deepest first.
# Folders that the program shares with others, such as bin/, stay.
# cmake -DMANIFEST=.../install_manifest.txt -DDOCDIR=share/doc/prime-census -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist, so nothing was "
                      "installed from this build tree")
endif()
file(STRINGS "${MANIFEST}" files)
set(directories "")
foreach(file IN LISTS files)
  message(STATUS "Removing ${file}")
  file(REMOVE "${file}")
  if(file MATCHES "^(.*/${DOCDIR})/")
    set(top "${CMAKE_MATCH_1}")
    get_filename_component(path "${file}" DIRECTORY)
    while(NOT path STREQUAL top)
      list(APPEND directories "${path}")
      get_filename_component(path "${path}" DIRECTORY)
    endwhile()
    list(APPEND directories "${top}")
  endif()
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
