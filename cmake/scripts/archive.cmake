# Makes ARCHIVE, the portable Linux tarball (.tar.gz) or the Windows ZIP, in
# the build tree TREE: its stripped install below one folder named after
# it, with the copyright files of what the link took from Debian's packages
# (scripts/third-party) in DOCDIR/third-party. The bytes are the same
# wherever it is made: the members sorted by name, owned by root, rw-r--r--
# or rwxr-xr-x whatever the umask, every time the release's (EPOCH) or
# SOURCE_DATE_EPOCH where it is set, with GNU tar and gzip -n as
# Reproducible Builds recommend; the ZIP is made the same by
# strip-nondeterminism.
# cmake -DTREE=... -DARCHIVE=... -DEPOCH=... -DDOCDIR=... -DTHIRD_PARTY=... -P archive.cmake
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()
# Debian's strip dates a Windows program with SOURCE_DATE_EPOCH, or else
# with the time it runs.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" name ${ARCHIVE})
set(stage ${TREE}/archive-stage)
file(REMOVE_RECURSE ${stage} ${TREE}/${ARCHIVE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${TREE} --prefix ${stage}/${name} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${THIRD_PARTY} ${TREE}/prime-census.map ${stage}/${name}/${DOCDIR}/third-party
                COMMAND_ERROR_IS_FATAL ANY)
if(ARCHIVE MATCHES "\\.zip$")
  # A ZIP holds local times: strip-nondeterminism writes them in UTC.
  set(ENV{TZ} UTC0)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${TREE}/${ARCHIVE} --format=zip -- ${name}
                  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND strip-nondeterminism --type zip --timestamp ${EPOCH} ${TREE}/${ARCHIVE}
                  COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
                          --mode=go-w,a+rX --mtime=@${EPOCH} ${name}
                  COMMAND gzip -9 -n
                  WORKING_DIRECTORY ${stage} OUTPUT_FILE ${TREE}/${ARCHIVE} RESULTS_VARIABLE statuses)
  if(NOT statuses MATCHES "^0;0$")
    file(REMOVE ${TREE}/${ARCHIVE})
    message(FATAL_ERROR "tar and gzip (GNU's) could not make ${ARCHIVE}: ${statuses}")
  endif()
endif()
file(REMOVE_RECURSE ${stage})
message(STATUS "${TREE}/${ARCHIVE}")
