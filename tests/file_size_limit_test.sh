#!/usr/bin/env bash
# Checks what the manual page says of a count that exceeds a file-size limit
# (ulimit -f 0, standard output a regular file): with SIGXFSZ at its default,
# the signal ends the program, which writes nothing to standard error, and a
# shell reports the status that the page gives; where the signal is ignored
# or blocked, the write fails as any other, with status 1 and the line
# "prime-census: write error: File too large".
# Usage: file_size_limit_test.sh PAGE PROGRAM [EMULATOR...]
# A cross-built program runs under the emulator. qemu-user ends itself with
# the build machine's signal of the same name, so the status is 128 plus the
# build machine's SIGXFSZ, and the page's MIPS status shows only where a MIPS
# machine runs the program itself.
set -Eeuo pipefail
shopt -s inherit_errexit
trap 'echo "file_size_limit_test.sh: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
usage='usage: file_size_limit_test.sh PAGE PROGRAM [EMULATOR...]'
page=${1:?$usage}
run=("${@:3}" "${2:?$usage}")
fail() {
  echo "file_size_limit_test.sh: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

statement=$(grep -oE 'SIGXFSZ \(a shell reports [0-9]+(; on MIPS, [0-9]+)?\)' "$page") ||
  fail "$page states no status for SIGXFSZ"
read -r _ _ _ _ stated _ _ mips <<<"$statement"
stated=${stated%[;)]}
machine=$(uname -m)
[[ -z $mips || $machine != mips* ]] || stated=${mips%)}
number=$(kill -l XFSZ)
((128 + number == stated)) ||
  fail "$page gives $stated for SIGXFSZ, but SIGXFSZ is $number on this $machine"

# env sets the signal's disposition for the program, whatever this script
# inherited; no core file is written on the way out.
cases=(
  "--default-signal=XFSZ|$stated|"
  "--ignore-signal=XFSZ|1|prime-census: write error: File too large\n"
  "--block-signal=XFSZ|1|prime-census: write error: File too large\n"
)
for case in "${cases[@]}"; do
  IFS='|' read -r option expected message <<<"$case"
  # Standard error goes through a pipe: under the limit, no byte reaches a
  # regular file. This shell's own word on the signal is not the program's.
  status=0
  { (ulimit -c 0 -f 0 && exec env "$option" "${run[@]}" >"$work/out") 2>&1 |
    cat >"$work/err"; } 2>/dev/null || status=${PIPESTATUS[0]}
  # shellcheck disable=SC2059 # the message's line feed is written as \n
  printf "$message" >"$work/message"
  if [[ $status != "$expected" ]] || ! cmp -s "$work/message" "$work/err"; then
    fail "env $option: expected status $expected and on standard error" \
      "'$message', came $status and '$(cat "$work/err")'"
  fi
  echo "env $option: status $status, standard error '$message'"
done
