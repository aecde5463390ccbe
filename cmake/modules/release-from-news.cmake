# The release's facts come from the first entry of debian/changelog (NEWS is
# a link to it):
#   prime-census (VERSION) DISTRIBUTION; urgency=URGENCY
#   ...
#    -- NAME <ADDRESS>  Sat, 12 Dec 2026 00:00:00 +0000
# Its date is the release's one time stamp, as debhelper takes
# SOURCE_DATE_EPOCH from a package's changelog:
# the date of the manual page (PRIME_CENSUS_RELEASE_DATE, in
# man/prime-census.1.in), and the time of every file in the portable tarball
# and the Windows ZIP (PRIME_CENSUS_RELEASE_EPOCH, which the archive target
# of cmake/modules/archives.cmake hands to its script). A SOURCE_DATE_EPOCH
# set where the archives are made wins.
#
# Sets PRIME_CENSUS_RELEASE_DATE (YYYY-MM-DD) and PRIME_CENSUS_RELEASE_EPOCH
# (seconds since 1970-01-01 00:00:00 UTC). A date
# that does not exist (31 Feb, 24:61), or whose day of the week is not that
# date's, stops the configuration. The entry's version is not compared with
# the project's: a binNMU (1.2.0+b1) or a derivative (1.2.0ubuntu1) adds an
# entry of its own and still builds; the lint check Lint.ReleaseVersion holds
# the project's own tree to project()'s version.
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} heading LIMIT_COUNT 1)
if(NOT heading MATCHES "^prime-census \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with a release: prime-census (VERSION) ...")
endif()
file(STRINGS ${changelog} trailers REGEX "^ -- ")
list(GET trailers 0 trailer)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-][0-9][0-9][0-9][0-9])$")
  message(FATAL_ERROR "debian/changelog: the first release's closing line is not "
                      "' -- NAME <ADDRESS>  Day, DD Mon YYYY HH:MM:SS +ZZZZ': ${trailer}")
endif()
# math() reads numbers such as "08" as decimal.
math(EXPR day "${CMAKE_MATCH_2}")
list(FIND months "${CMAKE_MATCH_3}" month)
math(EXPR month "${month} + 1")
set(year ${CMAKE_MATCH_4})
math(EXPR hours "${CMAKE_MATCH_5}")
math(EXPR minutes "${CMAKE_MATCH_6}")
math(EXPR seconds "${CMAKE_MATCH_7}")
set(zone ${CMAKE_MATCH_8})
string(REGEX REPLACE "^(.)(..)(..)$" "\\1 (\\2 * 3600 + \\3 * 60)" offset ${zone})
string(REGEX REPLACE "^...(..)$" "\\1" offset_minutes ${zone})
string(REGEX REPLACE "^ -- .+ <[^>]+>  " "" date "${trailer}")
string(SUBSTRING "${date}" 0 3 weekday_named)
# The days of each month, February's in a leap year of the Gregorian calendar.
set(month_days 31 28 31 30 31 30 31 31 30 31 30 31)
set(days_in_month 0)
if(month GREATER 0)
  math(EXPR index "${month} - 1")
  list(GET month_days ${index} days_in_month)
  math(EXPR by4 "${year} % 4")
  math(EXPR by100 "${year} % 100")
  math(EXPR by400 "${year} % 400")
  if(month EQUAL 2 AND ((by4 EQUAL 0 AND NOT by100 EQUAL 0) OR by400 EQUAL 0))
    set(days_in_month 29)
  endif()
endif()
if(month EQUAL 0 OR day LESS 1 OR day GREATER days_in_month OR hours GREATER 23
   OR minutes GREATER 59 OR seconds GREATER 59 OR offset_minutes GREATER 59)
  message(FATAL_ERROR "debian/changelog: the first release's date is not a date: ${date}")
endif()
math(EXPR seconds "${hours} * 3600 + ${minutes} * 60 + ${seconds} - ${offset}")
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
math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
                + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR PRIME_CENSUS_RELEASE_EPOCH "86400 * ${days} + ${seconds}")

# 1970-01-01 was a Thursday.
set(weekdays Thu Fri Sat Sun Mon Tue Wed)
math(EXPR index "((${days} % 7) + 7) % 7")
list(GET weekdays ${index} weekday)
if(NOT weekday_named STREQUAL weekday)
  message(FATAL_ERROR "debian/changelog: the first release's date is not a date: ${date} "
                      "(that day is a ${weekday})")
endif()
