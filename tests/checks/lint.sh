#!/usr/bin/env bash
# The checks of the tree's own text (label lint): lint.sh CHECK, where CHECK
# is one of
#   formatting    clang-format finds nothing to change in a C++ file
#   licensing     reuse lint: every file's licence and copyright, the REUSE way
#   copyright     cme, Debian's parser of the format, reads debian/copyright
#                 without an error (a warning is allowed)
#   shell         shellcheck -x finds nothing in the shell scripts that git
#                 tracks (named *.sh, or starting with a shell's #!)
#   documents     the facts that the documents copy agree with their homes:
#                 no version written out, the README's least CMake is
#                 cmake_minimum_required's, the table of architectures is
#                 the presets'
#   tidy-config   clang-tidy reads .clang-tidy without a word: a file it
#                 cannot read is an error message and then its default
#                 checks, not a failure
# Each needs its tool of .ci/packages (group lint), and fails without it.
set -Eeuo pipefail
shopt -s inherit_errexit
trap 'echo "lint.sh $1: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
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
  local file first scripts=()
  while IFS= read -r -d '' file; do
    first=
    [[ ! -f $file || -L $file ]] || IFS= read -r first <"$file" || true
    if [[ $file == *.sh || $first =~ ^#!.*[/\ ](ba|da|k)?sh([[:space:]]|$) ]]; then
      scripts+=("$file")
    fi
  done < <(git ls-files -z)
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

tidy-config() {
  local said
  said=$(clang-tidy --dump-config 2>&1 >/dev/null)
  [[ -z $said ]] || fail tidy-config "clang-tidy on reading .clang-tidy: $said"
}

case ${1:-} in
  formatting | licensing | copyright | shell | documents | tidy-config) "$1" ;;
  *) fail usage "lint.sh formatting|licensing|copyright|shell|documents|tidy-config" ;;
esac
