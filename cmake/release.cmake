# The release's facts come from its entry at the top of NEWS, which is a
# changelog in Debian's format:
#   prime-census (VERSION) DISTRIBUTION; urgency=URGENCY
#   ...
#    -- NAME <ADDRESS>  Sat, 12 Dec 2026 00:00:00 +0000
# Its date is the release's one time stamp: the date of the manual page and,
# unless SOURCE_DATE_EPOCH is set where they are made, the time of every file
# in the package and the source tarball, so that a build from git and one
# from the tarball agree (as debhelper takes SOURCE_DATE_EPOCH from a
# package's changelog).
#
# Sets PRIME_CENSUS_RELEASE_DATE (YYYY-MM-DD), PRIME_CENSUS_RELEASE_EPOCH
# (seconds since 1970-01-01 00:00:00 UTC) and PRIME_CENSUS_MAINTAINER.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS heading LIMIT_COUNT 1)
if(NOT heading MATCHES "^prime-census \\(([^)]+)\\) ")
  message(FATAL_ERROR "NEWS does not begin with a release: prime-census (VERSION) ...")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS begins with release ${CMAKE_MATCH_1}, "
                      "but the project's version is ${PROJECT_VERSION}")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS trailers REGEX "^ -- ")
list(GET trailers 0 trailer)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-][0-9][0-9][0-9][0-9])$")
  message(FATAL_ERROR "NEWS: the first release's closing line is not "
                      "' -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ': ${trailer}")
endif()
set(PRIME_CENSUS_MAINTAINER "${CMAKE_MATCH_1}")
# math() reads numbers such as "08" as decimal.
math(EXPR day "${CMAKE_MATCH_2}")
list(FIND months "${CMAKE_MATCH_3}" month)
math(EXPR month "${month} + 1")
set(year ${CMAKE_MATCH_4})
math(EXPR seconds "${CMAKE_MATCH_5} * 3600 + ${CMAKE_MATCH_6} * 60 + ${CMAKE_MATCH_7}")
string(REGEX REPLACE "^(.)(..)(..)$" "\\1 (\\2 * 3600 + \\3 * 60)" offset ${CMAKE_MATCH_8})
math(EXPR seconds "${seconds} - ${offset}")
if(month EQUAL 0)
  message(FATAL_ERROR "NEWS: no such month in the first release's date: ${CMAKE_MATCH_3}")
endif()
string(REGEX REPLACE "^(.)$" "0\\1" mm ${month})
string(REGEX REPLACE "^(.)$" "0\\1" dd ${day})
set(PRIME_CENSUS_RELEASE_DATE "${year}-${mm}-${dd}")

# Days since 1970-01-01 of a date in the proleptic Gregorian calendar, with
# years counted from March so that the leap day comes last.
if(month LESS_EQUAL 2)
  math(EXPR year "${year} - 1")
  math(EXPR month "${month} + 9")
else()
  math(EXPR month "${month} - 3")
endif()
math(EXPR PRIME_CENSUS_RELEASE_EPOCH "86400 * (${year} * 365 + ${year} / 4 - ${year} / 100
                                      + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1
                                      - 719468) + ${seconds}")
