#!/usr/bin/env bash
# Checks that prime-census, its count refused by a full device, reports it in
# one line written to standard error by a single write, so that another
# writer to the same standard error cannot split it, and ends with status 1.
# Skipped (status 77) where strace or /dev/full is missing, or where strace
# may not trace.
# Usage: error_line_test.sh PRIME_CENSUS
source "${0%/*}/tool_check.sh" || exit 1
program=${1:?usage: error_line_test.sh PRIME_CENSUS}

need_tool "single-write check" strace strace
[[ -c /dev/full ]] || skip "single-write check" "this system has no /dev/full"
if ! strace -o /dev/null true 2>"$work/probe"; then
  skip "single-write check" "strace may not trace here: $(cat "$work/probe")"
fi

status=0
strace -o "$work/trace" -s 200 -e trace=write "$program" >/dev/full 2>/dev/null || status=$?
grep '^write(2,' "$work/trace" >"$work/writes" || true
expected='write(2, "prime-census: write error: No space left on device\n", 51) = 51'
if [[ $status -ne 1 || "$(cat "$work/writes")" != "$expected" ]]; then
  echo "expected status 1 and the one write: $expected" >&2
  echo "got status $status and the writes to standard error:" >&2
  cat "$work/writes" >&2
  exit 1
fi
echo "$(cat "$work/writes"), status $status"
