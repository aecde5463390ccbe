# Makes the source tarball with git archive: what is committed at HEAD, below
# PREFIX/ (the tarball's name less .tar.gz), every file rw-r--r-- or rwxr-xr-x,
# dated with the commit, with git's own gzip and line ends as committed,
# whatever the settings. A tracked file with changes not committed stops it:
# the tarball, named after the release, would not hold them.
# cmake -DSOURCE_DIR=... -DTARBALL=.../NAME.tar.gz -P dist.cmake
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changed RESULT_VARIABLE status ERROR_QUIET)
endif()
file(REAL_PATH ${SOURCE_DIR} source)
if(NOT GIT OR NOT status EQUAL 0 OR NOT top STREQUAL source)
  message(FATAL_ERROR "The source tarball is made from a git checkout with git, "
                      "and ${SOURCE_DIR} is not one")
endif()
if(NOT changed STREQUAL "")
  message(FATAL_ERROR "These tracked files have changes that are not committed "
                      "(commit or stash them first):\n${changed}")
endif()
get_filename_component(prefix ${TARBALL} NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" prefix ${prefix})
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} -c tar.umask=0022 -c core.autocrlf=false
                        -c "tar.tar.gz.command=git archive gzip" archive --format=tar.gz
                        --prefix=${prefix}/ -o ${TARBALL} HEAD COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Source tarball: ${TARBALL}")
