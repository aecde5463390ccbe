# shellcheck shell=bash
# shellcheck disable=SC2154 # the variables of harness.sh, facts.sh and .ci/run, which sources this
# The stages of .ci/run that build and check on the build machine, each a
# function stage_NAME: a README command, a workflow preset or a label of the
# maintainers' checks (tests/checks/), and what only the machine can check
# beyond CTest: installing as root, reprotest, Wine. Sourced by .ci/run,
# after scripts/lib/harness.sh and scripts/lib/facts.sh.

# The program's output, in $work/expected.
expected_output() {
  census_output >"$work/expected"
}

# expect_linked PROGRAM LIBRARY: fails unless the ELF program is linked
# against the shared library, so that a toolchain preset is known to be in
# effect.
expect_linked() {
  needed_libraries "$1" >"$work/needed"
  expect_exact_line "the shared libraries of $1" "$2" "$work/needed"
}

# The maintainers' checks of a label run in the package preset's tree,
# configured first, where they are registered.
stage_lint() {
  cmake --preset package >/dev/null
  ctest --preset checks -L lint
}

stage_readme-build() {
  expected_output
  run_readme "$readme_build_command" | tee "$work/readme-build"
  tail -n 1 "$work/readme-build" >"$work/readme-build-last"
  expect_same_bytes "the last line of the README's build-and-run command" \
    "$work/expected" "$work/readme-build-last"
}

stage_readme-test() {
  run_readme "$readme_test_command"
}

stage_bench() {
  cmake --workflow --preset bench
}

stage_configure() {
  cmake --preset package >/dev/null
  ctest --preset checks -L configure
}

# The README's package command, the checks of what it made, and, as root,
# the package installed, run and removed cleanly.
stage_package() {
  local deb
  deb=$(deb_name)
  run_readme "$readme_package_command"
  ctest --preset checks -L package
  install_package "build/package/$deb"
}

# install_package DEB: installs it with dpkg, runs the program on the PATH
# and finds its manual page, then removes it, leaving nothing of its own.
install_package() {
  local path page
  expected_output
  # Should a check fail while the package is installed, it is removed on
  # exit; once removed below, removing it again does nothing.
  on_exit remove_package
  dpkg -i "$1"
  hash -r
  path=$(command -v prime-census)
  expect_equal "the prime-census on the PATH" /usr/bin/prime-census "$path"
  prime-census >"$work/output"
  expect_same_bytes "the installed prime-census" "$work/expected" "$work/output"
  page=$(man -w prime-census)
  expect_equal "the manual page that man finds" /usr/share/man/man1/prime-census.1.gz "$page"
  dpkg-query -L prime-census >"$work/package-paths"
  dpkg -r prime-census
  expect_removed "$work/package-paths"
}

remove_package() {
  dpkg -r prime-census >/dev/null 2>&1 || true
}

# expect_removed PATHS_FILE: fails unless dpkg no longer lists the package
# as installed, and every path it had is gone but the directories that it
# shares with other packages, such as /usr/bin.
expect_removed() {
  local left path
  # dpkg forgets a removed package that has no configuration files; one that
  # it still lists must be listed as not installed.
  if left=$(dpkg-query -W -f='${db:Status-Status}' prime-census 2>/dev/null); then
    expect_equal "the package's status after dpkg -r" not-installed "$left"
  fi
  while read -r path; do
    [[ -d "$path" || ! -e "$path" ]] || fail "after dpkg -r: expected $path gone, came still there"
  done <"$1"
}

stage_release() {
  ctest --preset checks -L release
}

# Two builds of a clean clone, tests included, whose packages must be the
# same bytes, with every variation that runs here; then a SOURCE_DATE_EPOCH
# given by whoever builds wins over the release's date.
stage_reproducible() {
  # The user and group cannot vary: Debian 12's reprotest switches users
  # with "sudo -h localhost", which Debian 12's sudo refuses.
  local deb vary=(--vary=-user_group)
  # The host and domain names vary in a user namespace of their own, which
  # a system may refuse (a chroot does).
  if ! unshare -r --uts true 2>/dev/null; then
    echo "reprotest: host and domain names not varied: this system makes no user namespace"
    vary+=(--vary=-domain_host)
  fi
  git clone -q . "$work/source"
  (
    # shellcheck disable=SC2164 # set -e stops the script, naming the cd
    cd "$work"
    reprotest --verbosity 1 --store-dir "$work/reprotest" "${vary[@]}" \
      -c "$readme_test_command && $readme_package_command" "$work/source" 'build/package/*.deb'
  )
  (
    # shellcheck disable=SC2164 # set -e stops the script, naming the cd
    cd "$work/source"
    cmake --workflow --preset package >/dev/null
    SOURCE_DATE_EPOCH=1700000000 cpack --preset package >/dev/null
  )
  deb=$(deb_name)
  package_times "$work/source/build/package/$deb" >"$work/times"
  expect_equal "the times of a package built with SOURCE_DATE_EPOCH=1700000000" \
    "2023-11-14 22:13" "$(cat "$work/times")"
}

stage_clang() {
  cmake --workflow --preset clang
  main_compile_line build/clang >"$work/compile-line"
  expect_line "the clang preset's C++ standard" ' -std=c\+\+20 ' "$work/compile-line"
  expect_linked build/clang/prime-census libstdc++.so.6
}

stage_libcxx() {
  cmake --workflow --preset libcxx
  expect_linked build/libcxx/prime-census libc++.so.1
  expect_linked build/libcxx/tests/is_prime_test libc++.so.1
}

stage_sanitize() {
  cmake --workflow --preset sanitize
}

stage_tidy() {
  cmake --workflow --preset tidy
}

# The README's Windows command, then the ZIP as a user gets it: its files,
# the links of its documents, and its program under Wine.
stage_windows() {
  # Wine wants a runtime directory of the user's own, which a login session
  # would have made.
  local -x WINEDEBUG=-all XDG_RUNTIME_DIR=$work/xdg-runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  wineboot --init 2>/dev/null # sets up the Wine prefix once, before anything runs in it
  run_readme "$readme_windows_command"
  local version
  version=$(project_version)
  mkdir "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$source_tree/build/mingw/prime-census-$version-win64.zip")
  (cd "$work/zip" && find . -type f | sed 's|^\./[^/]*/||' | LC_ALL=C sort) >"$work/zip-files"
  printf '%s\n' CONTRIBUTING.md LICENSE README.md THIRD-PARTY-NOTICES bench/README.md \
    docs/platforms.md docs/utilities.md prime-census.exe >"$work/zip-expected"
  expect_same_bytes "the files in the ZIP" "$work/zip-expected" "$work/zip-files"
  expect_links_inside "$work/zip"
  expected_output
  # Windows' text-mode stream writes each line feed as a carriage return
  # and a line feed.
  sed 's/$/\r/' "$work/expected" >"$work/expected-crlf"
  expect_runs "the ZIP's prime-census.exe" "$work/expected-crlf" wine "$work"/zip/*/prime-census.exe
}

# expect_runs WHAT EXPECTED_FILE COMMAND...: fails unless the command prints
# the bytes of the file, nothing on standard error, and ends with status 0.
expect_runs() {
  local what=$1 expected=$2 status=0
  shift 2
  "$@" >"$work/out" 2>"$work/err" || status=$?
  expect_same_bytes "the output of $what" "$expected" "$work/out"
  expect_empty "the standard error of $what" "$work/err"
  expect_equal "the status of $what" 0 "$status"
}

# The README's install, into a new prefix in a folder that does not exist
# either, under a umask that would leave every directory it makes to its
# owner alone: each must still be rwxr-xr-x; then the README's uninstall.
stage_install() {
  local prefix=$work/new/prefix
  (
    umask 077
    cmake --install build/release --prefix "$prefix"
  )
  find "$work/new" -type d ! -perm 755 -printf '%m %p\n' >"$work/modes"
  expect_empty "directories that cmake --install made under umask 077 and not with mode 755" \
    "$work/modes"
  expected_output
  expect_runs "the installed program" "$work/expected" "$prefix/bin/prime-census"
  run_readme "$readme_uninstall_command"
  find "$prefix" -name '*prime-census*' >"$work/left"
  expect_empty "prime-census paths left after the README's uninstall command" "$work/left"
}
