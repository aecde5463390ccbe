#!/usr/bin/env bash
# The checks of how the build configures (label configure), each in build
# trees of its own below a work folder: configure.sh CHECK WERROR, where
# WERROR is the value of PRIME_CENSUS_WERROR that those builds take, and
# CHECK is one of
#   alone      without GoogleTest, a plain configure builds the program and
#              says in one line that the tests are not built, and looks for
#              no Google Benchmark; asked for, the tests need GoogleTest
#   hardening  _FORTIFY_SOURCE under a packager's flags and compilers: a
#              level that the compiler or the flags already set stands, and
#              nothing is redefined
#   install    the install and uninstall of README.md and docs/install.md
#              (cmake --install, the uninstall target), of the portable
#              build, which installs the most: into a new prefix in a folder
#              that does not exist either, under a umask that would leave
#              every directory it makes to its owner alone, each is still
#              rwxr-xr-x and the installed program prints the count; undone,
#              nothing is left. Where gzip is missing, the manual page and
#              the changelog are installed plain
set -Eeuo pipefail
shopt -s inherit_errexit
check=${1:-}
trap 'echo "configure.sh $check: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
cd "$(dirname "$0")/../.."
werror=${2:-OFF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "configure.sh: $*" >&2
  exit 1
}

alone() {
  # GoogleTest neither installed (as far as the build can tell) nor in a
  # source directory.
  local -a no_gtest=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DPRIME_CENSUS_GTEST_SOURCE_DIR="$work/no-googletest")
  cmake -S . -B "$work/plain" -DPRIME_CENSUS_WERROR="$werror" "${no_gtest[@]}" | tee "$work/log"
  grep -q '^-- Tests not built: GoogleTest is found neither' "$work/log" ||
    fail "a configure without GoogleTest does not say that the tests are not built"
  ! grep '^benchmark_DIR' "$work/plain/CMakeCache.txt" ||
    fail "a plain configure looked for Google Benchmark"
  [[ ! -e $work/no-googletest ]] || fail "the configure made GoogleTest's missing source directory"
  cmake --build "$work/plain"
  [[ $("$work/plain/prime-census") == 78498 ]] || fail "the program built alone prints another count"
  # Asked for, the tests need GoogleTest.
  expect_gtest_required "a configure with -DBUILD_TESTING=ON" \
    cmake -S . -B "$work/required" -DBUILD_TESTING=ON "${no_gtest[@]}"
  expect_gtest_required "the dev preset" cmake --preset dev -B "$work/dev" "${no_gtest[@]}"
}

# expect_gtest_required WHAT COMMAND...: fails unless the configure command
# fails, saying that the tests need GoogleTest.
expect_gtest_required() {
  local what=$1 why
  shift
  ! why=$("$@" 2>&1) || fail "$what without GoogleTest: expected a failure, came success"
  # CMake wraps the message's lines where it likes.
  tr -s ' \n' ' ' <<<"$why" | grep 'BUILD_TESTING is ON, but GoogleTest is found neither' >/dev/null ||
    fail "$what without GoogleTest failed otherwise than for GoogleTest: $why"
}

# build_with_flags COMPILER FLAGS EXPECTED: builds the release program with
# the compiler named and, where FLAGS is "debian", Debian's flags exported,
# CPPFLAGS folded into CXXFLAGS as debhelper does; fails unless the compile
# line defines _FORTIFY_SOURCE as EXPECTED says.
build_with_flags() {
  (
    if [[ $2 == debian ]]; then
      local flags
      flags=$(dpkg-buildflags --export=sh)
      eval "$flags"
      # shellcheck disable=SC2153 # CPPFLAGS is one of those dpkg-buildflags exports
      export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
    fi
    rm -rf "$work/flags"
    cmake --preset release -B "$work/flags" -DPRIME_CENSUS_WERROR="$werror" \
      -DCMAKE_CXX_COMPILER="$1" >/dev/null
    cmake --build "$work/flags"
  )
  local line fortify
  line=$(ninja -C "$work/flags" -t commands prime-census | grep -- ' -c .*src/main\.cpp$')
  fortify=$(grep -o -- '-D_FORTIFY_SOURCE=[0-9]*' <<<"$line") || true
  [[ $fortify == "$3" ]] ||
    fail "_FORTIFY_SOURCE with $1 and $2 flags: expected \"$3\", came \"$fortify\", in: $line"
}

hardening() {
  # A compiler that defines _FORTIFY_SOURCE itself, as Ubuntu's does.
  printf '#!/bin/sh\nexec g++ -D_FORTIFY_SOURCE=2 "$@"\n' >"$work/fortifying-g++"
  chmod +x "$work/fortifying-g++"
  build_with_flags g++ debian -D_FORTIFY_SOURCE=2
  build_with_flags "$work/fortifying-g++" debian -D_FORTIFY_SOURCE=2
  build_with_flags "$work/fortifying-g++" no ""
}

install() {
  local prefix=$work/new/prefix line
  grep -qxF 'sudo cmake --install build/release --prefix /usr/local' README.md ||
    fail "README.md: expected the line 'sudo cmake --install build/release --prefix /usr/local'"
  grep -qxF 'cmake --build build/release --target uninstall' docs/install.md ||
    fail "docs/install.md: expected the line 'cmake --build build/release --target uninstall'"
  cmake --preset release -B "$work/tree" -DPRIME_CENSUS_WERROR="$werror" \
    -DPRIME_CENSUS_PORTABLE=ON >/dev/null
  cmake --build "$work/tree" >/dev/null
  # shellcheck disable=SC2016 # the inner shell expands it
  sh -c 'umask 077 && exec "$@"' sh cmake --install "$work/tree" --prefix "$prefix"
  [[ -z $(find "$work/new" -type d ! -perm 755) ]] || fail "cmake --install made directories not 755"
  [[ $("$prefix/bin/prime-census") == 78498 ]] || fail "the installed program printed otherwise"
  cmake --build "$work/tree" --target uninstall
  [[ -z $(find "$prefix" -name '*prime-census*') ]] || fail "the uninstall left: $(find "$prefix")"
  # Without gzip (GZIP_EXE empty, which find_program then leaves alone).
  cmake --preset release -B "$work/plain" -DPRIME_CENSUS_WERROR="$werror" -DGZIP_EXE= >/dev/null
  cmake --build "$work/plain" >/dev/null
  cmake --install "$work/plain" --prefix "$work/plain-prefix" >/dev/null
  for line in share/man/man1/prime-census.1 share/doc/prime-census/changelog; do
    [[ -f $work/plain-prefix/$line ]] || fail "without gzip, no plain $line was installed"
  done
}

case ${1:-} in
  alone | hardening | install) "$1" ;;
  *) fail "usage: configure.sh alone|hardening|install [WERROR]" ;;
esac
