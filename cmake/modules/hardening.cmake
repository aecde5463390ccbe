# The compiler's and linker's hardening options for GCC and Clang on ELF
# targets, a selection of those of Debian's dpkg-buildflags and of the
# OpenSSF guide to compiler options hardening for C and C++:
#   _FORTIFY_SOURCE=3 in the configurations that optimise (Release,
#   RelWithDebInfo, MinSizeRel), unless the compiler or the flags given
#   (CXXFLAGS, CMAKE_CXX_FLAGS) already define it at some level;
#   -fstack-protector-strong, -fstack-clash-protection, and control-flow
#   protection where the target has it (-fcf-protection on x86,
#   -mbranch-protection=standard on 64-bit Arm);
#   position-independent executables;
#   -z relro, -z now and -z noexecstack at link time.
# An option that the compiler or linker does not take is left out. The
# interface target census-hardening carries them to the targets that link it;
# it is empty where they do not apply.
option(PRIME_CENSUS_HARDENING "Build with the compiler's and linker's hardening options" ON)
add_library(census-hardening INTERFACE)
if(NOT PRIME_CENSUS_HARDENING OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   OR NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Compilers such as Ubuntu's define _FORTIFY_SOURCE themselves when they
# optimise, and packagers pass their own level; a second definition would
# be a redefinition warning, so the level already chosen stands.
set(CMAKE_REQUIRED_FLAGS -O2)
set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles("
  #ifndef _FORTIFY_SOURCE
  #error not defined
  #endif
  int main() { return 0; }" PRIME_CENSUS_FORTIFY_PREDEFINED)
unset(CMAKE_REQUIRED_FLAGS)
if(PRIME_CENSUS_FORTIFY_PREDEFINED)
  message(STATUS "_FORTIFY_SOURCE: as the compiler and the flags given define it")
else()
  # Without optimisation it does nothing, and the C library warns about it.
  target_compile_definitions(census-hardening INTERFACE
                             $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=3>)
endif()

# Clang takes a flag for another target with only a warning, which -Werror
# makes a failure here.
set(CMAKE_REQUIRED_FLAGS -Werror)
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection
             -mbranch-protection=standard)
  string(MAKE_C_IDENTIFIER "PRIME_CENSUS_HAS${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    target_compile_options(census-hardening INTERFACE ${flag})
  endif()
endforeach()

unset(CMAKE_REQUIRED_FLAGS)

check_pie_supported(LANGUAGES CXX)
set_target_properties(census-hardening PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)

foreach(flag -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
  string(MAKE_C_IDENTIFIER "PRIME_CENSUS_HAS${flag}" supported)
  check_linker_flag(CXX ${flag} ${supported})
  if(${supported})
    target_link_options(census-hardening INTERFACE ${flag})
  endif()
endforeach()
