# shellcheck shell=bash disable=SC2154 # stage and work are .ci/run's
# The stages of .ci/run, each a function stage_NAME that runs a README
# command, a workflow preset or a label of the maintainers' checks
# (tests/checks/), but for reproducible, release-files and debian13, and
# what only CI checks, described above the stage that checks it.
# The presets build in their own trees; a stage keeps its own files in
# $work, build/ci/STAGE, which .ci/run makes anew. Sourced by .ci/run,
# under set -e.

census=78498 # what the program prints

fail() {
  echo "CI: [${CI_STAGE_PREFIX:-}$stage] $*" >&2
  exit 1
}

# readme LINE: runs the command line as README.md shows it, alone on a line,
# a command of its && list at a time, so that a failure names its own.
readme() {
  grep -qxF -- "$1" README.md || fail "README.md: expected the command line, came none: $1"
  local commands command
  mapfile -t commands <<<"${1// && /$'\n'}"
  for command in "${commands[@]}"; do
    eval "$command"
  done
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
stage_release() { checks release; }
stage_bench() { cmake --workflow --preset bench; }
stage_sanitize() { cmake --workflow --preset sanitize; }
stage_tidy() { cmake --workflow --preset tidy; }

# The README's build-and-run command, whose last line must be the count.
stage_readme-build() {
  readme 'cmake --preset release && cmake --build --preset release && build/release/prime-census' \
    >"$work/output"
  cat "$work/output"
  [[ $(tail -n 1 "$work/output") == "$census" ]] || fail "the README's build printed another count"
}

stage_readme-test() { readme 'cmake --workflow --preset dev'; }

# The README's way to build the package is what scripts/build-deb runs, the
# source package too, for lintian.
stage_package() {
  grep -qxF 'dpkg-buildpackage -us -uc -b' README.md || fail "README.md: no dpkg-buildpackage line"
  # shellcheck disable=SC2016 # build-deb's own words
  grep -qF 'dpkg-buildpackage -us -uc "${@:3}"' scripts/build-deb
  checks package
}

# piuparts needs root: the one stage that does.
stage_piuparts() {
  ((EUID == 0)) || fail "piuparts needs root"
  checks piuparts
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

# The README's Windows command, whose tests run the ZIP's program under Wine.
stage_windows() {
  # Wine's prefix, and the runtime folder that a login would make, go in the
  # stage's folder.
  local -x WINEDEBUG=-all WINEPREFIX=$work/wine XDG_RUNTIME_DIR=$work/xdg-runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  wineboot --init 2>/dev/null # sets the prefix up once, before the tests use it
  readme 'cmake --workflow --preset mingw'
}

# The README's portable workflow, whose tests check its tarball.
stage_portable() { readme 'cmake --workflow --preset portable'; }

# Each architecture's workflow, its tests, those of its tarball among them,
# under qemu with the host's 32-bit libraries hidden, so that only the cross
# compilers' sysroots serve.
stage_cross() {
  local arch list
  list=$(cmake -P scripts/architectures.cmake)
  for arch in $list; do
    echo "-- $arch"
    without_host_32bit_libraries cmake --workflow --preset "$arch"
  done
}

# Runs a command with the host's 32-bit libraries out of sight, so that a
# program run under qemu finds only those of the root that qemu's -L names:
# in a mount namespace of its own, and, but as root, a user namespace in
# which it may mount.
without_host_32bit_libraries() {
  local user=()
  ((EUID == 0)) || user=(--map-root-user)
  # shellcheck disable=SC2016 # the inner shell expands them
  unshare "${user[@]}" --mount bash -c 'for dir in /lib32 /usr/lib32 /lib/i386-linux-gnu /usr/lib/i386-linux-gnu; do
      [[ ! -d $dir ]] || mount -t tmpfs none "$dir"
    done
    exec "$@"' bash "$@"
}

# The release files, and the same bytes again from a clone, in another time
# zone, with the caller's compilers first on the PATH, flags and tools'
# options set and git's settings in HOME, after presets' own trees there
# were configured otherwise, as a developer may leave them. The SPDX
# document passes SPDX's validator.
stage_release-files() {
  local preset validator
  scripts/release-files
  env -C build/release-files sha256sum -c SHA256SUMS
  diff -u <(ls build/release-files) <(cut -d' ' -f3 build/release-files/SHA256SUMS |
    cat - <(echo SHA256SUMS) | LC_ALL=C sort)
  # SPDX's validator, which waits mostly on the mirror, runs while the
  # second release builds.
  .ci/validate-spdx build/release-files/*.spdx >"$work/validate-spdx.log" 2>&1 &
  validator=$!
  git clone -q . "$work/clone"
  # The build roots are made once a run.
  mkdir "$work/clone/build"
  ln -s "$PWD/build/roots" "$work/clone/build/roots"
  for preset in portable mingw arm64; do
    env -C "$work/clone" cmake --preset "$preset" -DPRIME_CENSUS_HARDENING=OFF >/dev/null
  done
  mkdir "$work/bin" "$work/home"
  printf '[tar "tar.gz"]\n\tcommand = gzip -c -1\n' >"$work/home/.gitconfig"
  printf '#!/bin/sh\nexit 1\n' >"$work/bin/c++"
  chmod +x "$work/bin/c++"
  ln -s c++ "$work/bin/g++"
  env -C "$work/clone" PATH="$work/bin:$PATH" HOME="$work/home" TZ=Asia/Tokyo CXX=clang++ \
    CXXFLAGS=-fno-omit-frame-pointer DEB_BUILD_OPTIONS=nocheck DEB_CXXFLAGS_APPEND=-O0 \
    SOURCE_DATE_EPOCH=1 DPKG_DEB_COMPRESSOR_TYPE=gzip TAR_OPTIONS=--exclude=LICENSE \
    GZIP=--rsyncable scripts/release-files >/dev/null
  cmp build/release-files/SHA256SUMS "$work/clone/build/release-files/SHA256SUMS"
  wait "$validator" ||
    { cat "$work/validate-spdx.log" >&2; fail "the SPDX document failed validation"; }
  echo "pyspdxtools: the SPDX document is valid"
}

# The stages that run again on Debian 13, in a root of Debian 13 made with
# mmdebstrap, on a copy of the work tree's tracked files (a git repository
# of its own, for the checks that ask git), thrown away at the end. On
# Debian 13 or later, testing and unstable among them, the stages of the
# table are themselves those of Debian 13, and this one does nothing.
debian13_stages=(lint readme-build readme-test bench clang libcxx sanitize tidy package portable)
debian13_here() {
  local release
  release=$(. /etc/os-release && echo "${VERSION_ID:-}")
  [[ -z $release || ${release%%.*} -ge 13 ]]
}

stage_debian13() {
  if debian13_here; then
    echo "this machine runs Debian 13 or later: the other stages are Debian 13's"
    return
  fi
  local mirror
  mirror=$(scripts/debian-mirror | cut -d' ' -f1)
  tracked_copy "$work/prime-census"
  git -C "$work/prime-census" init -q
  git -C "$work/prime-census" add -A
  git -C "$work/prime-census" -c user.name=CI -c user.email=ci@localhost commit -qm "work tree"
  # eatmydata spares the stages' installs their syncs: its hooks come after
  # theirs, as the order of the options is that of the hooks.
  # shellcheck disable=SC2016 # $1 is the root, which mmdebstrap gives the hook
  mmdebstrap --mode=unshare --variant=apt --quiet \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    --customize-hook="copy-in $work/prime-census /" \
    --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CI=true CI_STAGE_PREFIX="Debian 13: " PRIME_CENSUS_THROWAWAY_ROOT=1 \
      bash /prime-census/.ci/run '"${debian13_stages[*]}" \
    --hook-dir=/usr/share/mmdebstrap/hooks/eatmydata \
    trixie /dev/null "$mirror"
}
