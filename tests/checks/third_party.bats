#!/usr/bin/env bats
# scripts/third-party: what a program's link took from Debian's packages,
# and the copyright files that go with a program that leaves Debian.

setup() {
  set -o pipefail
  third_party=$BATS_TEST_DIRNAME/../../scripts/third-party
  cd "$BATS_TEST_TMPDIR" || exit 1
  # The runtimes that the portable program links, by a file of each: the C
  # library's start-up code, GCC's, and the C++ library, which is linked in.
  runtimes=(Scrt1.o crtbeginS.o libstdc++.a)
  # the native ones: a root that cross-builds may hold a foreign libc6-dev too
  arch=$(dpkg --print-architecture)
}

# A program that uses the C++ library as the real one does, linked as the
# portable one is (cmake/modules/portable.cmake), with its map.
link() {
  cat >main.cpp <<'EOF'
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>
int main(int argc, char **argv) {
  try {
    std::vector<std::string> words(argv, argv + argc);
    if (words.size() > 1) throw std::invalid_argument("unexpected " + words[1]);
    std::cout << std::to_string(words.size()) << '\n';
  } catch (const std::exception &e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
EOF
  g++ -c main.cpp
  g++ -static-libstdc++ -Wl,--gc-sections -Wl,-Map=program.map -o program main.o
}

# The Debian package that holds the compiler's FILE.
package_of() {
  dpkg -S "$(realpath "$(g++ -print-file-name="$1")")" | sed -n '1s/:.*//p'
}

@test "each runtime that the link took files from is listed with its version and source" {
  link
  run "$third_party" program.map
  [ "$status" -eq 0 ]
  for file in "${runtimes[@]}"; do
    package=$(package_of "$file")
    fields=$(dpkg-query -W -f='${Version} ${source:Package} ${source:Version}' "$package:$arch")
    line=$(awk -F'\t' -v package="$package" '$1 == package' <<<"$output" | tr '\t' ' ')
    echo "$file, of $package: $line"
    # its own source package is the source of its code
    [[ $line == "$package $fields ${fields#* } "*"$file"* ]]
  done
}

@test "the notices: each runtime's copyright file, whole, the licences it names, and its source" {
  link
  run "$third_party" program.map notices
  [ "$status" -eq 0 ]
  for file in "${runtimes[@]}"; do
    package=$(package_of "$file")
    cmp "notices/$package/copyright" "/usr/share/doc/$package/copyright"
    source=$(dpkg-query -W -f='${Version}, from source ${source:Package} ${source:Version}' \
      "$package:$arch")
    line=$(awk -v package="$package" '$1 == package' notices/SOURCES)
    echo "$file, of $package: $line"
    [[ $line == "$package $source: "*"$file"* ]]
  done
  libc=$(package_of Scrt1.o)
  grep -q /usr/share/common-licenses/LGPL-2.1 "notices/$libc/copyright"
  cmp notices/common-licenses/LGPL-2.1 /usr/share/common-licenses/LGPL-2.1
}

@test "a package that another source package built of a library's source names that source too" {
  # dpkg's database of packages as Debian's cross and MinGW compilers have
  # them, and one whose Built-Using names a source of another's code.
  mkdir -p dpkg/info
  fields='Status: install ok installed\nArchitecture: all\nMaintainer: nobody\nDescription: x'
  sed "/^Version: /i $fields" >dpkg/status <<'EOF'
Package: libc6-dev-arm64-cross
Version: 2.36-8cross1
Source: cross-toolchain-base (66)
Built-Using: binutils (= 2.40-2), linux (= 6.1.4-1), gcc-12 (= 12.2.0-14), glibc (= 2.36-8)

Package: g++-mingw-w64-x86-64-posix
Version: 12.2.0-14+deb12u1+25.2+b1
Source: gcc-mingw-w64 (25.2)
Built-Using: gcc-12 (= 12.2.0-14+deb12u1)

Package: libbar-dev
Version: 1.2-1
Source: bar
Built-Using: baz (= 1.2)
EOF
  for package in libc6-dev-arm64-cross g++-mingw-w64-x86-64-posix libbar-dev; do
    echo "/opt/$package/a.o" >"dpkg/info/$package.list"
    echo "LOAD /opt/$package/a.o" >>program.map
  done
  run env DPKG_ADMINDIR="$PWD/dpkg" "$third_party" program.map
  [ "$status" -eq 0 ]
  # PACKAGE VERSION SOURCE SOURCE_VERSION BUILT_BY BUILT_BY_VERSION FILES
  diff -u - <(tr '\t' ' ' <<<"$output") <<'EOF'
g++-mingw-w64-x86-64-posix 12.2.0-14+deb12u1+25.2+b1 gcc-12 12.2.0-14+deb12u1 gcc-mingw-w64 25.2 a.o
libbar-dev 1.2-1 bar 1.2-1 bar 1.2-1 a.o
libc6-dev-arm64-cross 2.36-8cross1 glibc 2.36-8 cross-toolchain-base 66 a.o
EOF
}

@test "a linked file that no package holds fails, named" {
  printf 'LOAD /usr/lib/x86_64-linux-gnu/Scrt1.o\nLOAD /opt/nowhere/crt9.o\n' >program.map
  run "$third_party" program.map notices
  [ "$status" -eq 1 ]
  [[ $output == *"no Debian package holds /opt/nowhere/crt9.o"* ]]
  [ ! -e notices/SOURCES ]
}

@test "what is not a link map fails" {
  echo 'not a map' >program.map
  run "$third_party" program.map
  [ "$status" -eq 1 ]
  [[ $output == *"not a map of GNU ld's"* ]]
}
