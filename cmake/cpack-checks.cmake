# Read by cpack before it builds each package. A Debian package of a C++
# program without its Depends line installs, then fails to run where the
# runtime libraries are missing, so it is not built at all without the tool
# that works that line out.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(PRIME_CENSUS_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT PRIME_CENSUS_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (Debian package dpkg-dev) is needed to work out "
                        "the library dependencies of the Debian package")
  endif()
endif()
