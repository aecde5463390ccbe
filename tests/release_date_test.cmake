# Checks how cmake/modules/release-from-news.cmake reads the release from the
# top of debian/changelog: the time stamp of its closing line, across leap
# days, leading zeros and time zones, against epochs worked out apart from it
# (GNU date -u -d and dpkg-parsechangelog -STimestamp agree on each); that a
# release of another version than the project's, as a binNMU's, is read
# (BINNMU); and that a DATE that is not one stops it. A case that must
# stop runs in a cmake of its own, which must fail, saying EXPECT (a regular
# expression; the message's white space is read as single spaces).
# cmake -DMODULE=.../release-from-news.cmake -DWORK_DIR=...
#       [-DDATE=... -DEXPECT=...] -P release_date_test.cmake
if(DEFINED EXPECT)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} -DWORK_DIR=${WORK_DIR} "-DDATE=${DATE}"
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " said "${output}")
  if(status EQUAL 0 OR NOT said MATCHES "${EXPECT}")
    message(FATAL_ERROR "expected a stop that says /${EXPECT}/, came status ${status}:\n${output}")
  endif()
  return()
endif()

function(read_release work version date)
  file(WRITE ${work}/debian/changelog "prime-census (${version}) unstable; urgency=medium\n\n"
                          "  * A release.\n\n -- A Maintainer <a@example.org>  ${date}\n")
  set(PROJECT_SOURCE_DIR ${work})
  set(PROJECT_VERSION 1.0.0)
  include(${MODULE})
  set(epoch ${PRIME_CENSUS_RELEASE_EPOCH} PARENT_SCOPE)
  set(day ${PRIME_CENSUS_RELEASE_DATE} PARENT_SCOPE)
endfunction()

# The case itself, which ends well only where the module lets it through.
if(DEFINED DATE)
  read_release(${WORK_DIR} 1.0.0 "${DATE}")
  message(STATUS "the date ${DATE} was taken: ${epoch}, ${day}")
  return()
endif()

# A binNMU's entry, of another version than the project's, is read as any.
read_release(${WORK_DIR} 1.0.0+b1 "Sun, 13 Dec 2026 10:00:00 +0000")
if(NOT epoch STREQUAL 1797156000 OR NOT day STREQUAL 2026-12-13)
  message(SEND_ERROR "a binNMU's entry: read as ${epoch}, ${day}")
endif()

set(cases
    "Thu, 01 Jan 1970 00:00:00 +0000|0|1970-01-01"
    "Tue, 29 Feb 2000 23:59:59 +0000|951868799|2000-02-29"
    "Wed, 1 Mar 2000 01:00:00 +0100|951868800|2000-03-01"
    "Thu, 29 Feb 2024 12:30:00 -0930|1709244000|2024-02-29"
    "Sun, 09 Aug 2026 08:09:08 +0000|1786262948|2026-08-09"
    "Sat, 12 Dec 2026 00:00:00 +0000|1797033600|2026-12-12"
    "Wed, 31 Dec 2098 23:00:00 -0100|4070908800|2098-12-31"
    "Mon, 01 Mar 2100 00:00:00 +0000|4107542400|2100-03-01")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 date)
  list(GET case 1 expected_epoch)
  list(GET case 2 expected_day)
  read_release(${WORK_DIR} 1.0.0 "${date}")
  if(NOT epoch STREQUAL expected_epoch OR NOT day STREQUAL expected_day)
    message(SEND_ERROR "${date}: read as ${epoch}, ${day}; "
                       "expected ${expected_epoch}, ${expected_day}")
  endif()
endforeach()
