#!/usr/bin/env bash
# Checks that the build made what it was configured for, from what it made:
#   build_check.sh runtime BINARY RUNTIME [BINARY RUNTIME]...
#     each ELF binary asks (readelf -d, of any architecture) for the shared
#     C++ runtime RUNTIME, libstdc++.so.6 or libc++.so.1, or for none where
#     RUNTIME is "none", the runtime linked in; and for no other;
#   build_check.sh standard COMPILE_COMMANDS SOURCE OPTION
#     each compile line of SOURCE in compile_commands.json has OPTION
#     (-std=c++17, say) as its last -std= option, the one that the compiler
#     follows;
#   build_check.sh cf-protection PROGRAM COMPILER
#     PROGRAM carries the mark of control-flow protection (x86's IBT or
#     Arm's BTI, as readelf -n shows the GNU property) exactly where every
#     start-up file that COMPILER links into a position-independent
#     program carries it, as the linker keeps the mark only then.
set -Eeuo pipefail
shopt -s inherit_errexit
check=${1:?usage: build_check.sh runtime|standard ...}
trap 'echo "build_check.sh $check: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
shift
fail() {
  echo "build_check.sh $check: $*" >&2
  exit 1
}

case $check in
runtime)
  (($# > 0 && $# % 2 == 0)) || fail "usage: build_check.sh runtime BINARY RUNTIME..."
  while (($#)); do
    binary=$1 expected=$2
    shift 2
    dynamic=$(readelf -d "$binary")
    # libc++abi.so.1, which libc++ brings beside it, is not a runtime of its own.
    runtimes=$(sed -n 's/.*(NEEDED).*\[\(lib\(stdc\|c\)++\.so\..*\)\]$/\1/p' <<<"$dynamic")
    runtimes=${runtimes:-none}
    [[ $runtimes == "$expected" ]] ||
      fail "$binary asks for the C++ runtime ${runtimes//$'\n'/ and }, expected $expected"
    echo "$binary: C++ runtime $runtimes"
  done
  ;;
standard)
  (($# == 3)) || fail "usage: build_check.sh standard COMPILE_COMMANDS SOURCE OPTION"
  commands=$1 source=$2 expected=$3
  # CMake writes each command on a line of its own, the source its last word.
  lines=$(grep -F -- '"command": ' "$commands") || fail "$commands holds no compile line"
  lines=$(grep -F -- " $source\"" <<<"$lines") || fail "$commands has no compile line of $source"
  mapfile -t lines <<<"$lines"
  for line in "${lines[@]}"; do
    options=$(grep -oE -- ' -std=[^ ]+' <<<"$line") ||
      fail "$source is compiled in no set standard: $line"
    option=$(tail -n 1 <<<"$options")
    option=${option# }
    [[ $option == "$expected" ]] ||
      fail "$source is compiled with $option, expected $expected: $line"
  done
  echo "$source: compiled with $option"
  ;;
cf-protection)
  (($# == 2)) || fail "usage: build_check.sh cf-protection PROGRAM COMPILER"
  mark='(x86|AArch64) feature: .*(IBT|BTI)'
  expected=marked
  for file in Scrt1.o crti.o crtbeginS.o crtendS.o crtn.o; do
    path=$("$2" -print-file-name="$file")
    notes=$(readelf -n "$path")
    grep -qE "$mark" <<<"$notes" || { expected="not marked ($file is not)"; break; }
  done
  notes=$(readelf -n "$1")
  actual="not marked"
  ! grep -qE "$mark" <<<"$notes" || actual=marked
  [[ $actual == "${expected%% *}"* ]] ||
    fail "$1 is $actual for control-flow protection, expected $expected"
  echo "$1: $actual for control-flow protection, as the start-up files: $expected"
  ;;
*) fail "no such check" ;;
esac
