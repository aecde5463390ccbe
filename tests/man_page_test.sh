#!/usr/bin/env bash
# Checks that man renders the manual page without a warning, and that it
# names the program and says what it does.
# Skipped (status 77) where man is not installed.
# Usage: man_page_test.sh PAGE
source "${0%/*}/tool_check.sh" || exit 1
page=${1:?usage: man_page_test.sh PAGE}

need_tool "manual page check" man man-db
# man runs its formatters in a sandbox that refuses the calls a preloaded
# library may make (libfaketime's, under the Reproducible Builds checks);
# this checks the page, so man runs without preloads.
MANWIDTH=80 env -u LD_PRELOAD man --warnings -l "$page" >"$work/rendered" 2>"$work/warnings"
if [[ -s "$work/warnings" ]]; then
  echo "man warns about $page:" >&2
  cat "$work/warnings" >&2
  exit 1
fi
if ! grep -q 'prime-census - count the primes below one million by trial division' \
  "$work/rendered"; then
  cat "$work/rendered" >&2
  echo "the NAME section above does not say what prime-census does" >&2
  exit 1
fi
echo "$page renders without a warning"
