#!/usr/bin/env bash
# Checks each exit status that the manual page gives for a signal, "SIGNAME
# (a shell reports STATUS[; on MIPS, STATUS])", against 128 plus that
# signal's number in the headers of the compiler's own target, the MIPS
# status where the target is MIPS.
# Usage: signal_status_test.sh PAGE COMPILER
set -euo pipefail
page=${1:?usage: signal_status_test.sh PAGE COMPILER}
compiler=${2:?usage: signal_status_test.sh PAGE COMPILER}
target=$("$compiler" -dumpmachine)
statements=$(grep -oE 'SIG[A-Z]+ \(a shell reports [0-9]+(; on MIPS, [0-9]+)?\)' "$page") || {
  echo "$page states no status of a signal" >&2
  exit 1
}
while read -r name _ _ _ status _ _ mips; do
  status=${status%[;)]}
  [[ -z $mips || $target != mips* ]] || status=${mips%)}
  number=$(echo "$name" | "$compiler" -E -P -include signal.h -x c - | tail -n 1)
  if [[ $((128 + number)) != "$status" ]]; then
    echo "$page: $name ends a program with $status, but $name is $number on $target" >&2
    exit 1
  fi
  echo "$name: $number on $target, a shell reports $status"
done <<<"$statements"
