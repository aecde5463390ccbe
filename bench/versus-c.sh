#!/usr/bin/env bash
# Times the census side by side with the same trial division written as plain
# C and compiled with gcc -O2: whole processes, several runs each, medians.
# Needs gcc, hyperfine and python3 (Debian packages gcc, hyperfine, python3).
# Usage: bench/versus-c.sh BUILD_DIR [RUNS]
set -euo pipefail
shopt -s inherit_errexit
build=${1:?usage: bench/versus-c.sh BUILD_DIR [RUNS]}
runs=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "versus-c: $*" >&2
  exit 1
}

for tool in gcc hyperfine python3; do
  command -v "$tool" >/dev/null || fail "$tool is needed and not installed"
done
[[ -x "$build/prime-census" ]] || fail "$build/prime-census is missing: build $build first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -O2 -o "$work/trial-division-c" "$here/trial_division.c" -lm
cmp -s <("$build/prime-census") <("$work/trial-division-c") ||
  fail "the C baseline prints another count"

hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  "$build/prime-census" "$work/trial-division-c" >/dev/null
python3 - "$work/times.json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
medians = [statistics.median(r["times"]) * 1000 for r in results]
for name, median in zip(("prime-census", "plain C, gcc -O2"), medians):
    print(f"{name:18} median {median:7.1f} ms")
print(f"prime-census / plain C: {medians[0] / medians[1]:.3f}")
PY
