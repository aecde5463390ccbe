# Cross-builds for another Debian architecture with Debian's GNU cross
# compilers (package g++-TRIPLE) and runs what the build runs, the tests
# included, under qemu's user-mode emulation (package qemu-user). The target's
# libraries are those of the cross compiler's sysroot, /usr/TRIPLE, given to
# qemu with -L; neither binfmt_misc nor the build machine's own multiarch
# libraries are used.
#
# Set PRIME_CENSUS_CROSS_TRIPLE (e.g. aarch64-linux-gnu) and
# PRIME_CENSUS_QEMU_CPU (the X of qemu-X, e.g. aarch64), as the presets do,
# and PRIME_CENSUS_QEMU_MODEL to have qemu emulate that processor model
# (qemu's -cpu) instead of one that has every feature, so that the program
# is known to run on the architecture's baseline.
foreach(variable PRIME_CENSUS_CROSS_TRIPLE PRIME_CENSUS_QEMU_CPU)
  if(NOT ${variable})
    message(FATAL_ERROR "debian-cross.cmake needs ${variable}")
  endif()
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PRIME_CENSUS_CROSS_TRIPLE PRIME_CENSUS_QEMU_CPU
     PRIME_CENSUS_QEMU_MODEL)
set(triple ${PRIME_CENSUS_CROSS_TRIPLE})

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${triple})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${PRIME_CENSUS_QEMU_CPU} -L /usr/${triple})
if(PRIME_CENSUS_QEMU_MODEL)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${PRIME_CENSUS_QEMU_MODEL})
endif()

# Libraries, headers and packages come from the target's sysroot only;
# programs that run during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
