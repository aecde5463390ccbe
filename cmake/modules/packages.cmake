# The packages that cpack makes of the install: a ZIP for Windows, a Debian
# package for any other target, and with cpack -G TGZ, for a
# PRIME_CENSUS_PORTABLE build, the portable Linux tarball.

# The maintainer and the time stamps of the packages are the release's (NEWS),
# the time stamps unless SOURCE_DATE_EPOCH is set where cpack runs
# (cmake/scripts/cpack-project-config.cmake).
set(CPACK_PRIME_CENSUS_RELEASE_EPOCH ${PRIME_CENSUS_RELEASE_EPOCH})
# A portable build's TGZ is named after its architecture
# (cmake/scripts/cpack-project-config.cmake).
set(CPACK_PRIME_CENSUS_PORTABLE ${PRIME_CENSUS_PORTABLE})
set(CPACK_PRIME_CENSUS_LINUX_ARCH ${PRIME_CENSUS_LINUX_ARCH})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/scripts/deb-member-modes.cmake
                               ${PROJECT_SOURCE_DIR}/cmake/scripts/sorted-tarball.cmake)
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/scripts/staged-directory-modes.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the primes below one million by trial division")
set(CPACK_PACKAGE_DESCRIPTION "prime-census tests every integer from 1 through 999998 for primality
by trial division and prints the number of primes it found, followed by
a line feed. It takes no options and reads no input.")
set(CPACK_PACKAGE_CONTACT "${PRIME_CENSUS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/scripts/cpack-project-config.cmake)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
