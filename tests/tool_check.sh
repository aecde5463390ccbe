# shellcheck shell=bash
# What the checks of the built program with tools of the machine share;
# sourced, not run: the shell options, a work directory $work removed on
# exit, and the way to skip a check. ctest takes status 77 as "skipped"
# (SKIP_RETURN_CODE in tests/CMakeLists.txt).
set -euo pipefail
shopt -s inherit_errexit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# skip CHECK REASON: ends the check as skipped, saying why.
skip() {
  echo "$1 skipped: $2"
  exit 77
}

# need_tool CHECK COMMAND PACKAGE: skips the check where COMMAND is missing.
need_tool() {
  command -v "$2" >/dev/null || skip "$1" "$2 is not installed (Debian package $3)"
}
