# The targets dist and uninstall, each of which runs a script of cmake/scripts/.

# The source tarball, made from the files that git tracks
# (cmake/scripts/make-source-tarball.cmake).
# cpack's own source packages would take whatever lies in the tree, build
# directories included, so they are not made.
set(tarball ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz)
add_custom_target(dist
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTARBALL=${tarball}
          -DPREFIX=${PROJECT_NAME}-${PROJECT_VERSION} -DRELEASE_EPOCH=${PRIME_CENSUS_RELEASE_EPOCH}
          -P ${PROJECT_SOURCE_DIR}/cmake/scripts/make-source-tarball.cmake
  COMMENT "Making the source tarball ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz"
  VERBATIM)

# Undoes an install from this build tree: removes every file that CMake
# listed in install_manifest.txt, then the directories named after the
# project that the install left empty (cmake/scripts/uninstall.cmake).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -DPROJECT=${PROJECT_NAME} -P ${PROJECT_SOURCE_DIR}/cmake/scripts/uninstall.cmake
  COMMENT "Removing what cmake --install put in place"
  VERBATIM)
