# The portable Linux program (PRIME_CENSUS_PORTABLE): one that runs on any
# Linux distribution of its architecture whose GNU C library is recent
# enough, because it needs nothing else of the machine but libgcc_s, which
# glibc loads to unwind a cancelled thread and distributions install with it
# (README.md). The C++ runtime is linked into it, as its Runtime Library
# Exception allows; the C library and its loader stay shared, since a static
# glibc would bring the LGPL's duties for the program and name lookups (NSS)
# that fail unless the machine's glibc is the very same version. libgcc stays
# shared too: its static unwinder (libgcc_eh.a) asks for glibc 2.35's
# _dl_find_object, where the program otherwise needs glibc 2.34, the floor
# that Debian 12's start-up files and libstdc++.a set. The hardening options
# are those of every build (cmake/modules/hardening.cmake).
#
# Defines the INTERFACE target census-portable, which carries the link
# options (none with the option off), and PRIME_CENSUS_LINUX_ARCH, the
# architecture in the name of the tarball that the archive target makes of
# such a build (cmake/modules/archives.cmake).
option(PRIME_CENSUS_PORTABLE
       "Link the C++ runtime into the program, for a Linux tarball that runs on any distribution"
       OFF)
# The presets of the cross architectures name theirs (CMakePresets.json);
# the build machine's is its processor's, as uname -m prints it.
set(PRIME_CENSUS_LINUX_ARCH "${CMAKE_SYSTEM_PROCESSOR}" CACHE STRING
    "The architecture in the portable tarball's name, as users know it (x86_64, aarch64, armhf, ...)")

add_library(census-portable INTERFACE)
if(NOT PRIME_CENSUS_PORTABLE)
  return()
endif()

# -static-libstdc++ is the GCC and Clang drivers' option for ELF targets;
# Clang's links whichever C++ library it uses, libstdc++ or libc++, in. A
# sanitized build needs the sanitizers' runtimes, shared libraries of the
# build machine.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  message(FATAL_ERROR "PRIME_CENSUS_PORTABLE makes a program for Linux, "
                      "and this build is for ${CMAKE_SYSTEM_NAME}")
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  message(FATAL_ERROR "PRIME_CENSUS_PORTABLE needs GCC or Clang, not ${CMAKE_CXX_COMPILER_ID}")
endif()
if(PRIME_CENSUS_SANITIZE)
  message(FATAL_ERROR "PRIME_CENSUS_PORTABLE and PRIME_CENSUS_SANITIZE do not go together: "
                      "the sanitizers' runtimes are shared libraries of the build machine")
endif()
# What the program does not use of the runtime is left out (--gc-sections):
# beside halving the program, this drops the calls of unused parts into the
# C library, and with them the newer glibc that those would ask for
# (std::random_device's arc4random, of glibc 2.36, for one).
target_link_options(census-portable INTERFACE -static-libstdc++ LINKER:--gc-sections)
