#!/usr/bin/env bash
# The checks of the tree's own text (label lint): lint.sh CHECK, where CHECK
# is one of
#   formatting    clang-format finds nothing to change in a C++ file
#   licensing     reuse lint: every file's licence and copyright, the REUSE way
#   shell         shellcheck -x finds nothing in the shell scripts that git
#                 tracks (named *.sh, or starting with a shell's #!)
#   documents     the documents copy no fact out of its home: no version
#                 written out, the README's least CMake, the architectures
#   tidy-config   clang-tidy reads .clang-tidy without a word: a file it
#                 cannot read is an error message and then its default
#                 checks, not a failure
# Each but documents needs its tool of .ci/packages (group lint), and fails
# without it.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/harness.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/facts.sh" || exit 1
cd "$source_tree"

# need TOOL: fails unless the tool is installed.
need() {
  command -v "$1" >/dev/null || fail "$1: expected installed (.ci/packages, group lint), came missing"
  "$1" --version | head -n 2
}

formatting() {
  need clang-format
  git ls-files -z '*.cpp' '*.hpp' '*.c' | xargs -0 clang-format --dry-run --Werror
}

licensing() {
  need reuse
  reuse lint
}

shell() {
  need shellcheck
  local file first scripts=()
  git ls-files -z >"$work/files"
  while IFS= read -r -d '' file; do
    first=
    if [[ -f $file ]]; then
      IFS= read -r first <"$file" || true
    fi
    if [[ $file == *.sh || $first =~ ^#!.*[/\ ](ba|da|k)?sh([[:space:]]|$) ]]; then
      scripts+=("$file")
    fi
  done <"$work/files"
  echo "shell scripts: ${scripts[*]}"
  shellcheck -x "${scripts[@]}"
}

# The documents name no version (its home is project() in CMakeLists.txt),
# the README's least CMake is cmake_minimum_required's, and the table of
# Debian architectures in docs/platforms.md has a row for exactly the
# architectures that the presets build for.
documents() {
  local version minimum documents=(README.md CONTRIBUTING.md docs/*.md bench/README.md)
  version=$(project_version)
  grep -nF -- "$version" "${documents[@]}" >"$work/versions" || true
  expect_empty "documents that write the version $version out (write VERSION)" "$work/versions"

  minimum=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\)).*/\1/p' CMakeLists.txt)
  tr '\n' ' ' <README.md >"$work/readme"
  grep -qF "CMake $minimum or later" "$work/readme" ||
    fail "README.md: expected \"CMake $minimum or later\", as CMakeLists.txt requires, came none"

  architectures >"$work/architectures"
  sort -o "$work/architectures" "$work/architectures"
  # The rows of the table whose preset has the row's name.
  sed -n "/^## Debian's release architectures/,/^## /p" docs/platforms.md >"$work/section"
  # shellcheck disable=SC2016 # the backquotes are Markdown's, around the preset's name
  sed -n 's/^| \([a-z0-9]*\)[^|]* | `\1` |.*/\1/p' "$work/section" | sort >"$work/rows"
  expect_same_bytes "the architectures of docs/platforms.md against the presets" \
    "$work/architectures" "$work/rows"
  echo "documents: no version written out; architectures: $(paste -sd' ' "$work/rows")"
}

tidy-config() {
  need clang-tidy
  clang-tidy --dump-config >"$work/config" 2>"$work/errors"
  expect_empty "what clang-tidy says on reading .clang-tidy" "$work/errors"
}

case ${1:-} in
  formatting | licensing | shell | documents | tidy-config) "$1" ;;
  *) fail "usage: lint.sh formatting|licensing|shell|documents|tidy-config" ;;
esac
