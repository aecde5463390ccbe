# What the source tarball (make-source-tarball.cmake) and the portable Linux
# tarball (sorted-tarball.cmake) share, included by both: GNU tar's options
# that make an archive the same bytes from run to run, owner and group 0,
# modes 644 or 755 and every time the one given, and gzip without a name or
# time stamp.
#
# reproducible_tar(EPOCH): sets REPRODUCIBLE_TAR to the GNU tar command that
# writes such an archive to standard output (the caller adds what goes in),
# and REPRODUCIBLE_GZIP to the gzip command to pipe it through; where GNU tar
# or gzip is missing, sets REPRODUCIBLE_TAR_MISSING to what is, and the two
# commands to nothing.
function(reproducible_tar epoch)
  find_program(PRIME_CENSUS_TAR NAMES gtar tar)
  find_program(PRIME_CENSUS_GZIP gzip)
  set(missing "")
  if(PRIME_CENSUS_TAR)
    execute_process(COMMAND ${PRIME_CENSUS_TAR} --version OUTPUT_VARIABLE tar_version ERROR_QUIET)
  endif()
  if(NOT tar_version MATCHES "GNU tar")
    list(APPEND missing "GNU tar")
  endif()
  if(NOT PRIME_CENSUS_GZIP)
    list(APPEND missing gzip)
  endif()
  set(REPRODUCIBLE_TAR_MISSING "${missing}" PARENT_SCOPE)
  if(missing)
    set(REPRODUCIBLE_TAR "" PARENT_SCOPE)
    set(REPRODUCIBLE_GZIP "" PARENT_SCOPE)
    return()
  endif()
  set(REPRODUCIBLE_TAR ${PRIME_CENSUS_TAR} --create --file=- --format=gnu --owner=0 --group=0
      --numeric-owner --mode=a+rX,go-w --mtime=@${epoch} PARENT_SCOPE)
  set(REPRODUCIBLE_GZIP ${PRIME_CENSUS_GZIP} -9 -n PARENT_SCOPE)
endfunction()
