#!/usr/bin/env bats
# How scripts/release-files and scripts/debian-root run what they run: the
# root's command with its words as given, and the release in an environment
# of its own, leaving no release files where it fails.

setup() {
  set -o pipefail
  top=$(realpath "$BATS_TEST_DIRNAME/../..")
  cd "$BATS_TEST_TMPDIR" || exit 1
}

@test "debian-root run gives the command in the root its words as they are" {
  unshare --map-root-user true 2>/dev/null || skip "no user namespace can be made here"
  # A root of this machine's bash, env, mkdir and printf, and their libraries.
  mkdir -p root/usr/bin root/tmp in
  for program in bash env mkdir printf; do
    cp "$(type -P "$program")" root/usr/bin/
  done
  libraries=$(ldd root/usr/bin/* | awk '$3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' | sort -u)
  for library in $libraries; do
    mkdir -p "root${library%/*}"
    cp -L "$library" "root$library"
  done
  ln -s usr/bin root/bin
  tar -C root -cf root.tar .
  # shellcheck disable=SC2016 # a word that a shell must not expand
  run "$top/scripts/debian-root" run "$PWD/root.tar" "$PWD/in" "$PWD/out" \
    printf '<%s>\n' one 'two words' "it's" '$HOME' 'a;b' $'new\nline'
  echo "$output"
  [ "$status" -eq 0 ]
  [[ $output == *$'<one>\n<two words>\n<it\'s>\n<$HOME>\n<a;b>\n<new\nline>'* ]]
}

@test "release-files runs in an environment of its own and leaves no release files where it fails" {
  mkdir tree
  git -C "$top" ls-files -z | tar -C "$top" -c --null -T - | tar -x -C tree
  # Where it makes the roots, the stand-in of debian-root records its
  # environment, and fails.
  printf '#!/bin/sh\nenv >"%s/environment"\nexit 1\n' "$PWD" >tree/scripts/debian-root
  git -C tree init -q
  git -C tree add -A
  git -C tree -c user.name=T -c user.email=t@example.org commit -qm tree
  mkdir -p tree/build/release-files home
  touch tree/build/release-files/prime-census.tar.gz home/.gitconfig
  run env PRIME_CENSUS_RELEASE_ENV=clean PRIME_CENSUS_RELEASE_HOME="$PWD/home" HOME="$PWD/home" \
    GZIP=-1 tree/scripts/release-files
  echo "$output"
  [ "$status" -eq 1 ]
  [ ! -e tree/build/release-files ]
  cat environment
  grep -qx 'PATH=/usr/sbin:/usr/bin:/sbin:/bin' environment
  grep -qx 'LC_ALL=C' environment
  grep -qx 'TZ=UTC' environment
  run grep -E "^(PRIME_CENSUS_RELEASE_ENV|GZIP)=|^HOME=$PWD/home\$" environment
  [ "$status" -eq 1 ]
}
