# Run by cpack after it has built the packages (CPACK_POST_BUILD_SCRIPTS).
#
# cpack writes a TGZ's members in the order in which the file system lists
# the staged files, which differs from one file system to another (ext4 and
# tmpfs, say), and so do the bytes. This writes the portable Linux tarball
# (PRIME_CENSUS_PORTABLE) again with GNU tar, as the source tarball is
# written: the members sorted by name, owner and group 0, modes 644 or 755,
# every time SOURCE_DATE_EPOCH (which cpack-project-config.cmake sets to the
# release's), and gzip without a name or time stamp, so that it comes out
# the same byte for byte.
if(NOT CPACK_PRIME_CENSUS_PORTABLE)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/reproducible-tar.cmake)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  reproducible_tar($ENV{SOURCE_DATE_EPOCH})
  if(REPRODUCIBLE_TAR_MISSING)
    message(FATAL_ERROR "GNU tar and gzip are needed to write ${package} the same byte for byte")
  endif()

  set(unpacked ${package}.unpacked)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  list(GET REPRODUCIBLE_TAR 0 tar)
  execute_process(COMMAND ${tar} --extract --gzip --file=${package}
                  WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB top RELATIVE ${unpacked} ${unpacked}/*)
  execute_process(
    COMMAND ${REPRODUCIBLE_TAR} --sort=name -- ${top}
    COMMAND ${REPRODUCIBLE_GZIP}
    WORKING_DIRECTORY ${unpacked}
    OUTPUT_FILE ${package}.partial
    RESULTS_VARIABLE statuses)
  file(REMOVE_RECURSE ${unpacked})
  if(NOT statuses MATCHES "^0;0$")
    file(REMOVE ${package}.partial)
    message(FATAL_ERROR "${package} could not be written again (tar, gzip: ${statuses})")
  endif()
  file(RENAME ${package}.partial ${package})
endforeach()
