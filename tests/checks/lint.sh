#!/usr/bin/env bash
# The checks of the tree's own text (label lint): lint.sh CHECK, where CHECK
# is one of
#   formatting    clang-format finds nothing to change in a C++ file
#   licensing     reuse lint: every file's licence and copyright, the REUSE way
#   copyright     cme, Debian's parser of the format, reads debian/copyright
#                 without an error (a warning is allowed)
#   shell         shellcheck -x finds nothing in the shell scripts that git
#                 tracks (named *.sh or *.bats, or starting with a shell's #!)
#   documents     the facts that the documents copy agree with their homes:
#                 no version written out, the README's least CMake is
#                 cmake_minimum_required's, the table of architectures is
#                 the presets'
#   release-version
#                 the first entry of CHANGELOG (debian/changelog) is of
#                 project()'s version in CMAKELISTS (CMakeLists.txt), exactly,
#                 and not dated in the future, where dpkg-deb would keep the
#                 build's times that come before it, not the release's:
#                 release-version [CHANGELOG CMAKELISTS]
#   tidy-config   clang-tidy reads .clang-tidy without a word: a file it
#                 cannot read is an error message and then its default
#                 checks, not a failure
# Each needs its tool of .ci/packages (groups build and lint) or of the
# build dependencies (cmake), and fails without it.
set -Eeuo pipefail
shopt -s inherit_errexit
check=${1:-}
trap 'echo "lint.sh $check: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
cd "$(dirname "$0")/../.."
fail() {
  echo "lint.sh $1: ${*:2}" >&2
  exit 1
}

formatting() {
  git ls-files -z '*.cpp' '*.hpp' '*.c' | xargs -0 clang-format --dry-run --Werror
}

licensing() {
  reuse lint
}

copyright() {
  cme check dpkg-copyright -file debian/copyright
}

shell() {
  local file first files scripts=()
  files=$(git ls-files)
  while IFS= read -r file; do
    first=
    [[ ! -f $file || -L $file ]] || IFS= read -r first <"$file" || true
    if [[ $file == *.sh || $file == *.bats || $first =~ ^#!.*[/\ ](ba|da|k)?sh([[:space:]]|$) ]]
    then
      scripts+=("$file")
    fi
  done <<<"$files"
  echo "shell scripts: ${scripts[*]}"
  shellcheck -x "${scripts[@]}"
}

# The documents name no version (its home is project() in CMakeLists.txt),
# the README's least CMake is cmake_minimum_required's, and the table of
# Debian architectures in docs/platforms.md has a row for exactly the
# architectures that the presets build for.
documents() {
  local version minimum
  version=$(sed -n 's/^project(prime-census VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
  if grep -nF -- "$version" README.md CONTRIBUTING.md docs/*.md bench/README.md; then
    fail documents "the documents above write the version $version out (write VERSION)"
  fi
  minimum=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\)).*/\1/p' CMakeLists.txt)
  tr '\n' ' ' <README.md | grep -F "CMake $minimum or later" >/dev/null ||
    fail documents "README.md: expected \"CMake $minimum or later\", as CMakeLists.txt requires"
  # shellcheck disable=SC2016 # the backquotes are Markdown's, around the preset's name
  diff -u --label presets --label docs/platforms.md <(cmake -P scripts/architectures.cmake | sort) \
    <(sed -n "/^## Debian's release architectures/,/^## /p" docs/platforms.md |
      sed -n 's/^| \([a-z0-9]*\)[^|]* | `\1` |.*/\1/p' | sort)
}

# The project's own tree is never binNMU'd: its changelog's first entry is
# the release of project()'s version, as the archives and documents name it.
release-version() {
  local changelog=${1:-debian/changelog} cmakelists=${2:-CMakeLists.txt} entry project time
  entry=$(dpkg-parsechangelog -l "$changelog" -SVersion)
  time=$(dpkg-parsechangelog -l "$changelog" -STimestamp)
  ((time <= $(date +%s))) || fail release-version "$changelog: release $entry is dated in the future"
  project=$(sed -n 's/^project(prime-census VERSION \([^ )]*\).*/\1/p' "$cmakelists")
  [[ -n $project ]] || fail release-version "$cmakelists: no project(prime-census VERSION ...)"
  [[ $entry == "$project" ]] ||
    fail release-version \
      "$changelog begins with release $entry, but project()'s version is $project"
  echo "release $entry"
}

tidy-config() {
  local said
  said=$(clang-tidy --dump-config 2>&1 >/dev/null)
  [[ -z $said ]] || fail tidy-config "clang-tidy on reading .clang-tidy: $said"
}

case ${1:-} in
  formatting | licensing | copyright | shell | documents | tidy-config) "$1" ;;
  release-version) "$@" ;;
  *) fail usage \
    "lint.sh formatting|licensing|copyright|shell|documents|release-version|tidy-config" ;;
esac
