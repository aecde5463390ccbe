# Makes the source tarball: every file that git ls-files lists, below
# PREFIX/, and nothing else, from a work tree whose tracked files are as
# committed. Every run of the same tree gives the same bytes: the names in
# git's order, owner and group 0, modes 644 or 755, every time the release's
# (RELEASE_EPOCH), or SOURCE_DATE_EPOCH where it is set, and gzip without a
# name or time stamp.
#
# cmake -DSOURCE_DIR=... -DTARBALL=... -DPREFIX=... -DRELEASE_EPOCH=... -P make-source-tarball.cmake
foreach(variable SOURCE_DIR TARBALL PREFIX RELEASE_EPOCH)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make-source-tarball.cmake: ${variable} is not set")
  endif()
endforeach()

function(need)
  string(CONCAT what ${ARGN})
  message(FATAL_ERROR "The source tarball cannot be made: ${what}")
endfunction()

find_program(GIT git)
if(NOT GIT)
  need("it is made from a git checkout, and git is not installed")
endif()
execute_process(COMMAND ${GIT} rev-parse --show-toplevel WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE status)
file(REAL_PATH "${SOURCE_DIR}" source)
if(NOT status EQUAL 0 OR NOT top STREQUAL source)
  need("it is made from a git checkout of prime-census, and ${SOURCE_DIR} is not one")
endif()
# The tarball is named after the release, so it holds what is committed:
# a tracked file changed in the work tree or the index would slip into it.
execute_process(COMMAND ${GIT} status --porcelain --untracked-files=no
                WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE changed
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  need("git status failed in ${SOURCE_DIR}")
endif()
if(NOT changed STREQUAL "")
  string(REGEX REPLACE "\n$" "" changed "${changed}")
  need("these tracked files have changes that are not committed (commit or stash them "
       "first):\n${changed}")
endif()
set(epoch ${RELEASE_EPOCH})
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/reproducible-tar.cmake)
reproducible_tar(${epoch})
foreach(tool IN LISTS REPRODUCIBLE_TAR_MISSING)
  need("it needs ${tool}")
endforeach()
set(partial ${TARBALL}.partial)
# The prefix is put before each name, but not into the targets of symbolic
# links, which stay relative.
execute_process(
  COMMAND ${GIT} ls-files -z
  COMMAND ${REPRODUCIBLE_TAR} --no-recursion --null --files-from=- --transform=s|^|${PREFIX}/|S
  COMMAND ${REPRODUCIBLE_GZIP}
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_FILE ${partial}
  RESULTS_VARIABLE statuses)
if(NOT statuses MATCHES "^0;0;0$")
  file(REMOVE ${partial})
  message(FATAL_ERROR "The source tarball could not be made (git, tar, gzip: ${statuses})")
endif()
file(RENAME ${partial} ${TARBALL})
message(STATUS "Source tarball: ${TARBALL}")
