#!/usr/bin/env bats
# lint.sh release-version: the project's changelog begins with the release of
# project()'s version, exactly; a binNMU's or a derivative's entry is no
# release of the project's own.

setup() {
  set -o pipefail
  lint=$BATS_TEST_DIRNAME/lint.sh
  cd "$BATS_TEST_TMPDIR" || exit 1
  echo 'project(prime-census VERSION 1.2.0 LANGUAGES CXX)' >CMakeLists.txt
}

# An entry of VERSION at the top of a changelog, dated DATE or 12 Dec 2026.
changelog() {
  printf '%s\n' "prime-census ($1) unstable; urgency=medium" '' '  * A release.' '' \
    " -- A Maintainer <a@example.org>  ${2:-Sat, 12 Dec 2026 00:00:00 +0000}" >changelog
}

@test "the release of project()'s version passes" {
  changelog 1.2.0
  run "$lint" release-version "$PWD/changelog" "$PWD/CMakeLists.txt"
  [ "$status" -eq 0 ]
  [ "$output" = "release 1.2.0" ]
}

@test "an entry of another version fails, naming both" {
  local version
  for version in 1.2.0+b1 1.2.0ubuntu1 1.2.1 1.2; do
    changelog "$version"
    run "$lint" release-version "$PWD/changelog" "$PWD/CMakeLists.txt"
    [ "$status" -eq 1 ]
    [[ $output == *"changelog begins with release $version, but project()'s version is 1.2.0"* ]]
  done
}

@test "an entry dated in the future fails" {
  changelog 1.2.0 "$(date -R -d tomorrow)"
  run "$lint" release-version "$PWD/changelog" "$PWD/CMakeLists.txt"
  [ "$status" -eq 1 ]
  [[ $output == *"release 1.2.0 is dated in the future"* ]]
}
