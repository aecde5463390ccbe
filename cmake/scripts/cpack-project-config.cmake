# cpack's project config file (CPACK_PROJECT_CONFIG_FILE), read by cpack before
# it builds each package.

# cpack's source packages take whatever lies in the source tree, build
# directories and their packages included; the source tarball is the dist
# target's.
if(DEFINED CPACK_INSTALLED_DIRECTORIES)
  message(FATAL_ERROR "prime-census makes no source package with cpack. The source tarball is "
                      "made from a git checkout with: cmake --build --preset release --target dist")
endif()

# The packages' times are the release's, so that they come out the same
# byte for byte wherever and whenever they are made; a SOURCE_DATE_EPOCH
# set by whoever runs cpack still wins.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_PRIME_CENSUS_RELEASE_EPOCH})
endif()
# A ZIP writes each member's time as MS-DOS does, in local time, so the ZIP
# is made in UTC whatever the time zone of whoever runs cpack.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(ENV{TZ} UTC0)
endif()

# A Debian package of a C++ program without its Depends line installs, then
# fails to run where the runtime libraries are missing, so it is not built at
# all without the tool that works that line out.
# The same holds for file, with which cpack tells the programs it passes to
# dpkg-shlibdeps.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(PRIME_CENSUS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT PRIME_CENSUS_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (Debian package dpkg-dev) is needed to work out "
                        "the library dependencies of the Debian package")
  endif()
  find_program(PRIME_CENSUS_FILE file)
  if(NOT PRIME_CENSUS_FILE)
    message(FATAL_ERROR "file (Debian package file) is needed to find the programs whose "
                        "library dependencies the Debian package names")
  endif()
endif()

# The TGZ of a portable build (PRIME_CENSUS_PORTABLE) is the Linux tarball,
# prime-census-VERSION-linux-ARCH.tar.gz, all below a folder of that name.
# The other packages keep cpack's names.
if(CPACK_GENERATOR STREQUAL "TGZ" AND CPACK_PRIME_CENSUS_PORTABLE)
  set(CPACK_PACKAGE_FILE_NAME
      "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-linux-${CPACK_PRIME_CENSUS_LINUX_ARCH}")
endif()
