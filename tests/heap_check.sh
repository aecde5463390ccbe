#!/usr/bin/env bash
# Checks that the census allocates nothing of its own: valgrind's heap summary
# of prime-census must equal that of a C++ program that only prints a number,
# built by the same build with the same compiler, standard library and flags
# (print_number.cpp), both writing to the same kind of standard output.
# Skipped (status 77) where valgrind is not installed.
# Usage: heap_check.sh PRIME_CENSUS PRINT_NUMBER
source "${0%/*}/tool_check.sh" || exit 1
census=${1:?usage: heap_check.sh PRIME_CENSUS PRINT_NUMBER}
reference=${2:?usage: heap_check.sh PRIME_CENSUS PRINT_NUMBER}

fail() {
  echo "heap check: $*" >&2
  exit 1
}

need_tool "heap check" valgrind valgrind

# Prints the "total heap usage" line of a program's valgrind run.
heap_usage() {
  local status=0
  valgrind --tool=memcheck --error-exitcode=2 --log-file="$work/valgrind.log" "$1" \
    >"$work/out" || status=$?
  if ! grep -so 'total heap usage: .*' "$work/valgrind.log"; then
    [[ -f "$work/valgrind.log" ]] && cat "$work/valgrind.log" >&2
    fail "valgrind cannot run $1 (status $status)"
  fi
  ((status == 0)) || fail "$1 under valgrind ended with status $status"
}

census_usage=$(heap_usage "$census")
reference_usage=$(heap_usage "$reference")
echo "prime-census:           $census_usage"
echo "printing a number only: $reference_usage"
[[ "$census_usage" == "$reference_usage" ]] || fail "the census allocates beyond printing a number"
