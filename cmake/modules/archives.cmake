# The targets dist, uninstall and archive, each running a script of
# cmake/scripts/:
#   dist       the source tarball, by git archive, of what is committed;
# and where the install rules are (PRIME_CENSUS_INSTALL):
#   uninstall  undoes cmake --install from this build tree;
#   archive    for a program that goes out on its own, the portable Linux
#              tarball (PRIME_CENSUS_PORTABLE) or the Windows ZIP.

add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DTARBALL=${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz
          -P ${PROJECT_SOURCE_DIR}/cmake/scripts/dist.cmake
  COMMENT "Making the source tarball ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz" VERBATIM)
if(NOT PRIME_CENSUS_INSTALL)
  return()
endif()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -DDOCDIR=${CMAKE_INSTALL_DOCDIR} -P ${PROJECT_SOURCE_DIR}/cmake/scripts/uninstall.cmake
  COMMENT "Removing what cmake --install put in place" VERBATIM)

if(WIN32)
  set(archive ${PROJECT_NAME}-${PROJECT_VERSION}-win64.zip)
elseif(PRIME_CENSUS_PORTABLE)
  set(archive ${PROJECT_NAME}-${PROJECT_VERSION}-linux-${PRIME_CENSUS_LINUX_ARCH}.tar.gz)
else()
  return()
endif()
# The archive script's settings, with which the tests make it again
# (tests/CMakeLists.txt).
set(archive_script ${PROJECT_SOURCE_DIR}/cmake/scripts/archive.cmake)
set(archive_settings -DTREE=${PROJECT_BINARY_DIR} -DARCHIVE=${archive}
    -DEPOCH=${PRIME_CENSUS_RELEASE_EPOCH} -DDOCDIR=${readme_dir}
    -DTHIRD_PARTY=${PROJECT_SOURCE_DIR}/scripts/third-party)
add_custom_target(archive COMMAND ${CMAKE_COMMAND} ${archive_settings} -P ${archive_script}
                  COMMENT "Making ${archive}" VERBATIM)
# Everything that is installed is built first.
get_property(built DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
list(FILTER built INCLUDE REGEX "^prime-census")
add_dependencies(archive ${built})
