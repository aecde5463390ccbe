#!/usr/bin/env bash
# Checks that prime-census, its count refused by a full device, reports it in
# one line written to standard error by a single write, so that another
# writer to the same standard error cannot split it, and ends with status 1.
# Skipped (status 77) where strace or /dev/full is missing, or where strace
# may not trace.
# Usage: error_line_test.sh PRIME_CENSUS
set -euo pipefail
shopt -s inherit_errexit
program=${1:?usage: error_line_test.sh PRIME_CENSUS}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! command -v strace >/dev/null; then
  echo "single-write check skipped: strace is not installed (Debian package strace)"
  exit 77
fi
if [[ ! -c /dev/full ]]; then
  echo "single-write check skipped: this system has no /dev/full"
  exit 77
fi
if ! strace -o /dev/null true 2>"$work/probe"; then
  echo "single-write check skipped: strace may not trace here: $(cat "$work/probe")"
  exit 77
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
