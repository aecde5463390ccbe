# shellcheck shell=bash
# The project's facts, each read from its one home in the tree or on the
# machine; sourced by CI (.ci/), by the checks (tests/checks/,
# tests/notices_test.sh), and by scripts/release-files and
# scripts/spdx-document. It defines commands and constants, and changes no
# shell option. A fact that cannot be read is an error, said on standard
# error, with a status other than 0; cached gives nothing for an entry
# that the tree's cache does not have.

# The top of the source tree.
source_tree=$(cd "${BASH_SOURCE[0]%/*}/../.." && pwd)

# The README's commands, which CI runs as the README shows them.
# shellcheck disable=SC2034 # the scripts that source this file use them
{
  readme_build_command='cmake --preset release && cmake --build --preset release && build/release/prime-census'
  readme_test_command='cmake --workflow --preset dev'
  readme_package_command='cmake --workflow --preset package'
  readme_portable_command='cmake --workflow --preset portable'
  readme_windows_command='cmake --workflow --preset mingw'
  readme_dist_command='cmake --preset release && cmake --build --preset release --target dist'
  readme_uninstall_command='cmake --build build/release --target uninstall'
}

# What the program prints: the number of primes below one million.
census_output() {
  echo 78498
}

# package_times DEB: the distinct times of the files in the Debian package,
# in UTC, "YYYY-MM-DD HH:MM" a line.
package_times() {
  TZ=UTC dpkg-deb -c "$1" | awk '{print $4, $5}' | sort -u
}

# fact_error WHAT: says that the fact named cannot be read, where the
# harness is loaded as its failure at the caller's line, else on standard
# error, and returns 1.
fact_error() {
  if declare -F fail >/dev/null; then
    fail "cannot read $1"
  fi
  echo "${BASH_SOURCE[1]##*/}: cannot read $1" >&2
  return 1
}

# The version: project() in CMakeLists.txt.
project_version() {
  local version
  version=$(sed -n 's/^project(prime-census VERSION \([0-9.]*\) .*/\1/p' "$source_tree/CMakeLists.txt")
  [[ -n $version ]] || { fact_error "the version from project() in $source_tree/CMakeLists.txt" ||
    return; }
  echo "$version"
}

# The Debian architectures that the presets cross-build for, one a line.
architectures() {
  cmake -P "$source_tree/scripts/lib/architectures.cmake"
}

# The configure presets that are not hidden, one a line, in the order of
# CMakePresets.json.
configure_presets() {
  local presets
  presets=$(cd "$source_tree" && cmake --list-presets=configure | sed -n 's/^  "\([^"]*\)".*/\1/p')
  [[ -n $presets ]] || { fact_error "the configure presets from cmake --list-presets=configure" ||
    return; }
  echo "$presets"
}

# The time of the release, the date of the first entry of NEWS, in seconds
# since 1970 (as the build reads it: cmake/modules/release-from-news.cmake).
release_epoch() {
  dpkg-parsechangelog -l "$source_tree/NEWS" -STimestamp
}

# release_time FORMAT: the time of the release in UTC, in date(1)'s FORMAT.
release_time() {
  local epoch
  epoch=$(release_epoch)
  date -u -d "@$epoch" "+$1"
}

# cached TREE NAME: the value of the cache entry NAME of the build tree TREE.
cached() {
  [[ -f $1/CMakeCache.txt ]] || { fact_error "$2: $1 is not a configured build tree" || return; }
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# compiler_of TREE: the C++ compiler that the build tree TREE uses, by path.
compiler_of() {
  local compiler
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
    "$1"/CMakeFiles/[0-9]*/CMakeCXXCompiler.cmake)
  [[ -n $compiler ]] || { fact_error "the C++ compiler of $1" || return; }
  echo "${compiler%%$'\n'*}"
}

# The Debian package's file name for this machine's architecture.
deb_name() {
  local version architecture
  version=$(project_version)
  architecture=$(dpkg --print-architecture)
  echo "prime-census_${version}_$architecture.deb"
}

# The tracked files that have changes not committed, as git status lists
# them; nothing where there are none.
tracked_changes() {
  git -C "$source_tree" status --porcelain --untracked-files=no
}

# The major version of the Debian release this machine runs, where it is a
# numbered one; nothing on testing, unstable and other systems.
debian_release() {
  [[ -r /etc/os-release ]] || return 0
  (
    # shellcheck source=/dev/null # the machine's file, not the tree's
    source /etc/os-release
    if [[ ${ID:-} == debian && -n ${VERSION_ID:-} ]]; then
      echo "${VERSION_ID%%.*}"
    fi
  )
}

# The name of the system this machine runs, as os-release gives it.
system_name() {
  (
    if [[ -r /etc/os-release ]]; then
      # shellcheck source=/dev/null # the machine's file, not the tree's
      source /etc/os-release
    fi
    echo "${PRETTY_NAME:-another system}"
  )
}
