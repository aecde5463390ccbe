# Makes ARCHIVE, the portable Linux tarball (.tar.gz) or the Windows ZIP, of
# the build tree TREE: the tree's stripped install, staged below one folder
# named after the archive, with the copyright files of what the link took
# from Debian's packages in DOCDIR/third-party (scripts/third-party). It
# goes into TREE, or to OUT; the stage is TREE/archive-stage, or STAGE. The
# bytes are the same wherever it is made: the members sorted by name,
# rw-r--r-- or rwxr-xr-x whatever the umask, every time the release's
# (EPOCH) or SOURCE_DATE_EPOCH where it is set; the tarball's owned by
# root, with GNU tar and gzip -n as Reproducible Builds recommend, the
# ZIP's set so by strip-nondeterminism.
# cmake -DTREE=... -DARCHIVE=... -DEPOCH=... -DDOCDIR=... -DTHIRD_PARTY=...
#       [-DOUT=...] [-DSTAGE=...] -P archive.cmake
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()
# Debian's strip dates a Windows program with SOURCE_DATE_EPOCH, or else
# with the time it runs.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
if(NOT DEFINED OUT)
  set(OUT ${TREE}/${ARCHIVE})
endif()
if(NOT DEFINED STAGE)
  set(STAGE ${TREE}/archive-stage)
endif()
string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" name ${ARCHIVE})
file(REMOVE_RECURSE ${STAGE} ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${TREE} --prefix ${STAGE}/${name} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${THIRD_PARTY} ${TREE}/prime-census.map ${STAGE}/${name}/${DOCDIR}/third-party
                COMMAND_ERROR_IS_FATAL ANY)
if(ARCHIVE MATCHES "\\.zip$")
  # A ZIP holds local times: strip-nondeterminism writes them in UTC.
  set(ENV{TZ} UTC0)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip -- ${name}
                  WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND strip-nondeterminism --type zip --timestamp ${EPOCH} ${OUT}
                  COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND tar --create --format=gnu --sort=name --owner=0 --group=0 --numeric-owner
                          --mode=go-w,a+rX --mtime=@${EPOCH} ${name}
                  COMMAND gzip -9 -n
                  WORKING_DIRECTORY ${STAGE} OUTPUT_FILE ${OUT} RESULTS_VARIABLE statuses)
  if(NOT statuses MATCHES "^0;0$")
    file(REMOVE ${OUT})
    message(FATAL_ERROR "tar and gzip (GNU's) could not make ${ARCHIVE}: ${statuses}")
  endif()
endif()
file(REMOVE_RECURSE ${STAGE})
message(STATUS "${OUT}")
