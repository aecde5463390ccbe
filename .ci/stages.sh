# shellcheck shell=bash disable=SC2154 # stage and work are .ci/run's
# The stages of .ci/run, each a function stage_NAME that runs a workflow
# preset or a label of the maintainers' checks (tests/checks/), but for
# reproducible, release-files and debian13, and what only CI checks,
# described above the stage that checks it.
# The presets build in their own trees; a stage keeps its own files in
# $work, build/ci/STAGE, which .ci/run makes anew. Sourced by .ci/run,
# under set -e.

fail() {
  echo "CI: [${CI_STAGE_PREFIX:-}$stage] $*" >&2
  exit 1
}

# checks LABEL: the maintainers' checks of the label, in the checks preset's
# tree, each test building what it needs.
checks() {
  cmake --preset checks >/dev/null
  ctest --preset checks -L "$1"
}

# tracked_copy FOLDER: the files that git tracks, as they are in the work
# tree, copied into FOLDER.
tracked_copy() {
  mkdir -p "$1"
  git ls-files -z | tar -c --null -T - | tar -x -C "$1"
}

stage_lint() { checks lint; }
stage_configure() { checks configure; }
stage_bench() { cmake --workflow --preset bench; }
stage_sanitize() { cmake --workflow --preset sanitize; }
stage_tidy() { cmake --workflow --preset tidy; }

# The checks of the package, piuparts' among them, which needs root, and of
# the release, the README's build-and-run and test commands in the source
# tarball among them, all with the one package that their fixture builds;
# in the debian13 stage's throwaway root, which can make no root for
# piuparts, all but piuparts'.
stage_package() {
  local labels='package|piuparts|release'
  [[ -z ${PRIME_CENSUS_THROWAWAY_ROOT:-} ]] || labels='package|release'
  [[ $labels != *piuparts* ]] || ((EUID == 0)) || fail "piuparts needs root"
  checks "$labels"
}

# Two builds of the package from the tracked files, tests included, whose
# packages must be the same bytes, with every variation that runs here.
stage_reproducible() {
  # The user and group cannot vary: Debian 12's reprotest switches users
  # with "sudo -h localhost", which Debian 12's sudo refuses. The host and
  # domain names vary in a user namespace, which a system may refuse.
  local vary=(--vary=-user_group)
  unshare --map-root-user --uts true 2>/dev/null || vary+=(--vary=-domain_host)
  tracked_copy "$work/prime-census"
  env -C "$work" reprotest --verbosity 1 --store-dir "$work/store" "${vary[@]}" prime-census
}

stage_clang() { cmake --workflow --preset clang; }
stage_libcxx() { cmake --workflow --preset libcxx; }
stage_fuzz() { cmake --workflow --preset fuzz; }

# The release files, with the tests and checks of each; and at the same
# time, the same bytes again (--untested) from a clone that holds a document
# git does not track and a preset's tree configured otherwise, as a
# developer may leave them, in another time zone, with the caller's
# compilers first on the PATH, flags, tools' options and release-files' own
# variables set, and git's settings in HOME and in the clone's repository.
# The SPDX document passes SPDX's own validator, pyspdxtools, which Debian
# has in unstable only: in a throwaway root of unstable.
stage_release-files() {
  local again validator
  git clone -q . "$work/clone"
  # The build roots are made once a run.
  mkdir -p "$work/clone/build" build/roots
  ln -s "$PWD/build/roots" "$work/clone/build/roots"
  echo "# Draft" >"$work/clone/docs/DRAFT.md"
  env -C "$work/clone" cmake --preset portable -DPRIME_CENSUS_HARDENING=OFF >/dev/null
  mkdir "$work/bin" "$work/home"
  printf '[tar "tar.gz"]\n\tcommand = gzip -c -1\n[core]\n\tautocrlf = true\n' |
    tee -a "$work/clone/.git/config" >"$work/home/.gitconfig"
  printf '#!/bin/sh\nexit 1\n' >"$work/bin/c++"
  chmod +x "$work/bin/c++"
  ln -s c++ "$work/bin/g++"
  env -C "$work/clone" PATH="$work/bin:$PATH" HOME="$work/home" TZ=Asia/Tokyo CXX=clang++ \
    CXXFLAGS=-fno-omit-frame-pointer DEB_BUILD_OPTIONS=nocheck DEB_CXXFLAGS_APPEND=-O0 \
    SOURCE_DATE_EPOCH=1 DPKG_DEB_COMPRESSOR_TYPE=gzip TAR_OPTIONS=--exclude=LICENSE \
    GZIP=--rsyncable PRIME_CENSUS_RELEASE_ENV=clean PRIME_CENSUS_RELEASE_HOME="$work/home" \
    scripts/release-files --untested >"$work/again.log" 2>&1 &
  again=$!
  scripts/release-files
  env -C build/release-files sha256sum -c SHA256SUMS
  diff -u <(ls build/release-files) <(cut -d' ' -f3 build/release-files/SHA256SUMS |
    cat - <(echo SHA256SUMS) | LC_ALL=C sort)
  # shellcheck disable=SC2016 # "$1" is the root, for the hooks' shell
  DOCUMENT=$(realpath build/release-files/*.spdx) scripts/debian-root strap --variant=apt \
    --include=python3-spdx-tools --customize-hook='cp "$DOCUMENT" "$1/tmp/document.spdx"' \
    --customize-hook='chroot "$1" pyspdxtools -i /tmp/document.spdx' sid /dev/null \
    >"$work/validate-spdx.log" 2>&1 &
  validator=$!
  wait "$again" || { tail -n 60 "$work/again.log" >&2; fail "the second release failed"; }
  cmp build/release-files/SHA256SUMS "$work/clone/build/release-files/SHA256SUMS"
  wait "$validator" ||
    { cat "$work/validate-spdx.log" >&2; fail "the SPDX document failed validation"; }
  echo "pyspdxtools: the SPDX document is valid"
}

# The stages that run again on Debian 13, and the portable workflow, whose
# programs are built on Debian 12 for a release, in a throwaway root of
# Debian 13's build root (scripts/release-files --roots), on a copy of the
# work tree's tracked files (a git repository of its own, for the checks
# that ask git).
# On Debian 13 or later, testing and unstable among them, the stages of the
# table are themselves those of Debian 13, and this one does nothing.
debian13_stages=(lint bench clang libcxx sanitize tidy package)
stage_debian13() {
  local release roots
  release=$(. /etc/os-release && echo "${VERSION_ID:-}")
  if [[ -z $release || ${release%%.*} -ge 13 ]]; then
    echo "this machine runs Debian 13 or later: the other stages are Debian 13's"
    return
  fi
  roots=$(scripts/release-files --roots)
  tracked_copy "$work/prime-census"
  git -C "$work/prime-census" init -q
  git -C "$work/prime-census" add -A
  git -C "$work/prime-census" -c user.name=CI -c user.email=ci@localhost commit -qm "work tree"
  scripts/debian-root run "$(grep /trixie- <<<"$roots")" "$work/prime-census" "$work/out" \
    env CI=true CI_STAGE_PREFIX="Debian 13: " PRIME_CENSUS_THROWAWAY_ROOT=1 PRIME_CENSUS_WERROR=ON \
    bash -c '.ci/run "$@" && cmake --workflow --preset portable' bash "${debian13_stages[@]}"
}
