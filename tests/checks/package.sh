#!/usr/bin/env bash
# The checks of the Debian package that the package workflow made in the
# build tree TREE (label package), as a distribution takes it:
# package.sh CHECK TREE, where CHECK is one of
#   lintian    lintian finds nothing (its non-standard-dir-perm finds a
#              directory that is not rwxr-xr-x)
#   umask      built again from a clone made under umask 077, with the
#              uncommitted changes of the tracked files, by the
#              README's command under that umask, it is the same bytes
#   contents   its files, every time in it the release's, its changelog NEWS
#   hardening  the program's hardening properties, by hardening-check's names
#   depends    the Depends line names the C and C++ runtimes, and is the one
#              that the README quotes for the Debian release this machine runs
# Installing, running and removing it needs root: CI does that.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/harness.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/facts.sh" || exit 1
tree=$(realpath "${2:?usage: package.sh CHECK TREE}")
cd "$source_tree"
package=$tree/$(deb_name)
[[ -f $package ]] || fail "$package: expected, as the package workflow makes it, came none"

lintian_check() {
  lintian --version
  local status=0
  lintian --display-info --pedantic -E --no-override "$package" >"$work/lintian" || status=$?
  expect_empty "lintian's tags for $package" "$work/lintian"
  expect_equal "lintian's status on $package" 0 "$status"
}

umask_check() {
  (
    umask 077
    git clone -q . "$work/umask077"
    git diff HEAD --binary >"$work/changes"
    git -C "$work/umask077" apply --allow-empty "$work/changes"
    cd "$work/umask077"
    eval "$readme_package_command"
  )
  local again=$work/umask077/build/package/${package##*/} member
  sha256sum "$package" "$again"
  if ! cmp -s "$package" "$again"; then
    diffoscope --text - "$package" "$again" >"$work/diffoscope" || true
    head -n 40 "$work/diffoscope" >&2
    # diffoscope's first heading that names a member, below the ar
    # archive's own list of members.
    member=$(sed -n 's/^├── //p' "$work/diffoscope" | grep -vxF 'file list' | head -n 1) || true
    fail "$package built under umask $(umask) and under umask 077: expected the same bytes," \
      "came a difference first in ${member:-the list of members} (diffoscope's report above)"
  fi
}

contents() {
  TZ=UTC dpkg-deb -c "$package" >"$work/contents"
  cat "$work/contents"
  awk '$1 !~ /^d/ {print $6}' "$work/contents" >"$work/files"
  cat >"$work/expected-files" <<'FILES'
./usr/bin/prime-census
./usr/share/doc/prime-census/changelog.gz
./usr/share/doc/prime-census/copyright
./usr/share/man/man1/prime-census.1.gz
FILES
  expect_same_bytes "the files in the package" "$work/expected-files" "$work/files"
  local time
  time=$(release_time '%Y-%m-%d %H:%M')
  package_times "$package" >"$work/times"
  expect_equal "the times in the package" "$time" "$(cat "$work/times")"
  dpkg-deb -x "$package" "$work/root"
  gzip -dc "$work/root/usr/share/doc/prime-census/changelog.gz" >"$work/changelog"
  expect_same_bytes "the package's changelog" NEWS "$work/changelog"
}

hardening() {
  dpkg-deb -x "$package" "$work/root"
  expect_hardened "$work/root/usr/bin/prime-census" "$tree"
}

depends() {
  local depends release quoted
  depends=$(dpkg-deb -f "$package" Depends)
  echo "Depends: $depends"
  # The package names of the line, one a line, without their versions.
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' >"$work/depends"
  expect_exact_line "the package's dependencies" libc6 "$work/depends"
  expect_exact_line "the package's dependencies" libstdc++6 "$work/depends"
  # The README quotes the line of each Debian release it names ("on Debian
  # 12: `...`"); testing and unstable have none, and move too fast to quote.
  release=$(debian_release)
  if [[ -z $release ]]; then
    echo "Depends: not compared with README.md, which quotes numbered Debian releases only"
    return
  fi
  tr '\n' ' ' <README.md >"$work/readme"
  quoted=$(sed -n "s/.*on Debian $release: \`\([^\`]*\)\`.*/\1/p" "$work/readme")
  expect_equal "the Depends line that README.md quotes for Debian $release" "$quoted" "$depends"
}

case ${1:-} in
  lintian) lintian_check ;;
  umask) umask_check ;;
  contents | hardening | depends) "$1" ;;
  *) fail "usage: package.sh lintian|umask|contents|hardening|depends TREE" ;;
esac
