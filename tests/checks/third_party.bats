#!/usr/bin/env bats
# scripts/third-party: what a program's link took from Debian's packages,
# and the copyright files that go with a program that leaves Debian.

setup() {
  third_party=$BATS_TEST_DIRNAME/../../scripts/third-party
  cd "$BATS_TEST_TMPDIR"
}

# A program linked as the portable one is, with its map.
link() {
  echo 'int main() { return 0; }' >main.cpp
  g++ -c main.cpp
  g++ -static-libstdc++ -Wl,-Map=program.map -o program main.o
}

@test "each package that the link took files from is listed with its source and version" {
  link
  run "$third_party" program.map
  [ "$status" -eq 0 ]
  libc=$(dpkg-query -W -f='${Version}\t${source:Package}\t${source:Version}' libc6-dev)
  [[ $output == *"libc6-dev	$libc	"*Scrt1.o* ]]
}

@test "a program's notices are its packages' copyright files, whole, and the licences they name" {
  link
  run "$third_party" program.map notices
  [ "$status" -eq 0 ]
  cmp notices/libc6-dev/copyright /usr/share/doc/libc6-dev/copyright
  grep -q /usr/share/common-licenses/LGPL-2.1 notices/libc6-dev/copyright
  cmp notices/common-licenses/LGPL-2.1 /usr/share/common-licenses/LGPL-2.1
  source=$(dpkg-query -W -f='${source:Package} ${source:Version}' libc6-dev)
  grep -qF "libc6-dev $(dpkg-query -W -f='${Version}' libc6-dev), from source $source: " notices/SOURCES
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
