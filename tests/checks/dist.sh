#!/usr/bin/env bash
# What make distcheck does, for the source tarball (label release):
# dist.sh FOLDER, where FOLDER holds the package that package.sh build made
# of the work tree. The README's dist command makes the tarball twice with
# the same bytes; it holds exactly the files that git tracks; a tracked file
# with changes not committed stops it (tried in a clone). Unpacked in a
# fresh folder with no .git, the tarball builds and runs with the README's
# commands, passes the tests, and builds the same package, byte for byte;
# there, outside git, the dist target refuses.
set -Eeuo pipefail
shopt -s inherit_errexit
trap 'echo "dist.sh: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
cd "$(dirname "$0")/../.."
folder=$(realpath "${1:?usage: dist.sh FOLDER}")
fail() {
  echo "dist.sh: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
readme() {
  grep -qxF -- "$1" README.md || fail "README.md: expected the command line, came none: $1"
  sh -ec "$1"
}
dist='cmake --preset release && cmake --build --preset release --target dist'
name=$(sed -n '1s/^prime-census (\(.*\)) .*/prime-census-\1/p' NEWS)
tarball=build/release/$name.tar.gz

readme "$dist"
sha256sum "$tarball" | tee "$work/first"
readme "$dist" >/dev/null
sha256sum "$tarball" | cmp - "$work/first" || fail "a second run of the dist target made other bytes"
diff -u <(git ls-files | sed "s|^|$name/|") <(tar -tzf "$tarball" | grep -v '/$')

git clone -q . "$work/clone"
echo "# not committed" >>"$work/clone/NEWS"
! (cd "$work/clone" && sh -ec "$dist") >"$work/refused" 2>&1 ||
  fail "the dist target made a tarball of a clone with NEWS changed"
grep -q '^ *M NEWS$' "$work/refused" || fail "the dist target did not name NEWS: $(cat "$work/refused")"

tar -xzf "$tarball" -C "$work"
cd "$work/$name"
! git rev-parse --git-dir 2>/dev/null || fail "the unpacked tarball is inside a git work tree"
build='cmake --preset release && cmake --build --preset release && build/release/prime-census'
[[ $(readme "$build" | tail -n 1) == 78498 ]] ||
  fail "the README's build-and-run command in the tarball printed another count"
readme 'cmake --workflow --preset dev'
scripts/build-deb . "$work/deb"
cmp "$folder"/prime-census_*.deb "$work"/deb/prime-census_*.deb ||
  fail "the package built from the tarball differs from the work tree's"
! sh -ec "$dist" >"$work/refused" 2>&1 || fail "the dist target made a tarball outside git"
grep -q 'is made from a git checkout' "$work/refused" ||
  fail "the dist target outside git failed otherwise: $(cat "$work/refused")"
