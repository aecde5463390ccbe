#!/usr/bin/env bash
# What make distcheck does, for the source tarball (label release):
# dist.sh FOLDER, where FOLDER holds the package that package.sh build made
# of the work tree. The dist command of docs/install.md makes the tarball
# twice with the same bytes; it holds exactly the files that git tracks, each with
# git's mode (rw-r--r--, rwxr-xr-x or a symbolic link), every folder
# rwxr-xr-x, all owned by root and dated with the commit; a tracked file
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
# readme [DOCUMENT] LINE: runs the command line, which DOCUMENT (README.md)
# must hold word for word.
readme() {
  local document=README.md
  (($# == 1)) || { document=$1 && shift; }
  grep -qxF -- "$1" "$document" || fail "$document: expected the command line, came none: $1"
  sh -ec "$1"
}
dist='cmake --preset release && cmake --build --preset release --target dist'
name=$(sed -n '1s/^prime-census (\(.*\)) .*/prime-census-\1/p' debian/changelog)
tarball=build/release/$name.tar.gz

readme docs/install.md "$dist"
sha256sum "$tarball" | tee "$work/first"
readme docs/install.md "$dist" >/dev/null
sha256sum "$tarball" | cmp - "$work/first" || fail "a second run of the dist target made other bytes"
# Each tracked file with git's mode, every folder rwxr-xr-x, all owned by
# root and dated with the commit: as name, mode, owner, date and time.
commit=$(git log -1 --format=%ct)
commit=$(date -u -d "@$commit" '+%Y-%m-%d %H:%M:%S')
git ls-files -s | awk -F '\t' -v prefix="$name/" -v owned="0/0 $commit" '
  BEGIN { mode[100644] = "-rw-r--r--"; mode[100755] = "-rwxr-xr-x"
          mode[120000] = "lrwxrwxrwx" }
  { split($1, entry, " "); print prefix $2, (entry[1] in mode ? mode[entry[1]] : entry[1]), owned }
' | LC_ALL=C sort >"$work/expected"
TZ=UTC tar -tvzf "$tarball" --numeric-owner --full-time >"$work/listing"
awk '$1 !~ /^d/ { print $6, $1, $2, $4, $5 }' "$work/listing" | LC_ALL=C sort |
  diff -u "$work/expected" -
awk -v owned="drwxr-xr-x 0/0 $commit" '$1 ~ /^d/ && $1 " " $2 " " $4 " " $5 != owned' \
  "$work/listing" >"$work/folders"
[[ ! -s $work/folders ]] ||
  fail "folders that are not drwxr-xr-x 0/0 $commit:"$'\n'"$(cat "$work/folders")"

git clone -q . "$work/clone"
echo "# not committed" >>"$work/clone/debian/changelog"
! (cd "$work/clone" && sh -ec "$dist") >"$work/refused" 2>&1 ||
  fail "the dist target made a tarball of a clone with debian/changelog changed"
grep -q '^ *M debian/changelog$' "$work/refused" ||
  fail "the dist target did not name debian/changelog: $(cat "$work/refused")"

tar -xzf "$tarball" -C "$work"
cd "$work/$name"
! git rev-parse --git-dir 2>/dev/null || fail "the unpacked tarball is inside a git work tree"
build='cmake --preset release && cmake --build --preset release && build/release/prime-census'
[[ $(readme "$build" | tail -n 1) == 78498 ]] ||
  fail "the README's build-and-run command in the tarball printed another count"
readme 'cmake --workflow --preset dev'
tests/checks/build-deb . "$work/deb"
cmp "$folder"/prime-census_*.deb "$work"/deb/prime-census_*.deb ||
  fail "the package built from the tarball differs from the work tree's"
! sh -ec "$dist" >"$work/refused" 2>&1 || fail "the dist target made a tarball outside git"
grep -q 'is made from a git checkout' "$work/refused" ||
  fail "the dist target outside git failed otherwise: $(cat "$work/refused")"
