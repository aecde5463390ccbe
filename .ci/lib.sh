# shellcheck shell=bash
# Helpers shared by the CI scripts; sourced, not run. Sourcing it also sets
# the shell options every CI script runs under; an ERR trap, so that any
# command that fails names itself: the stage, the script and line, the
# command and its status; and a work folder of the script's own, $work,
# removed when the script exits (on_exit adds what else runs then).

set -Eeuo pipefail
shopt -s inherit_errexit

# Warnings are errors in CI's builds, never in the builds users make: every
# preset takes PRIME_CENSUS_WERROR from the environment, where it is
# normally unset, and so off.
export PRIME_CENSUS_WERROR=ON

# The README's commands that CI runs verbatim.
# shellcheck disable=SC2034 # the scripts that source this file use them
{
  readme_build_command='cmake --preset release && cmake --build --preset release && build/release/prime-census'
  readme_test_command='cmake --workflow --preset dev'
  readme_package_command='cmake --workflow --preset package'
  readme_windows_command='cmake --workflow --preset mingw'
  readme_dist_command='cmake --preset release && cmake --build --preset release --target dist'
  readme_uninstall_command='cmake --build build/release --target uninstall'
}

# The stage that .ci/run is in, for the messages of the scripts it runs,
# after the prefix of a run inside another (the Debian 13 stage's).
export CI_STAGE=${CI_STAGE:-} CI_STAGE_PREFIX=${CI_STAGE_PREFIX:-}

# Prints "CI: [stage] script:line: " followed by the arguments to standard
# error, on a line of its own whatever was printed before: after an empty
# line, since the output above may not have ended its last line. The place
# is the first one, from FRAME frames up, outside these helpers: the line of
# the check that failed.
ci_say() {
  local frame=$1
  shift
  while [[ ${BASH_SOURCE[frame + 1]} == */lib.sh && $((frame + 2)) -lt ${#BASH_SOURCE[@]} ]]; do
    frame=$((frame + 1))
  done
  printf '\nCI: %s%s:%s: %s\n' "${CI_STAGE:+[${CI_STAGE_PREFIX:-}$CI_STAGE] }" \
    "${BASH_SOURCE[frame + 1]}" "${BASH_LINENO[frame]}" "$*" >&2
}

ci_on_error() {
  local status=$?
  ci_say 1 "failed with status $status: $BASH_COMMAND"
}
trap ci_on_error ERR

# Stops the script with the message given, and where it was called from.
fail() {
  ci_say 1 "$*"
  exit 1
}

# The work folder, and what runs when the script exits: the actions that
# on_exit adds, the last added first, then the folder's removal.
work=$(mktemp -d)
exit_actions=()
on_exit_run() {
  local i
  for ((i = ${#exit_actions[@]} - 1; i >= 0; i--)); do
    eval "${exit_actions[i]}" || ci_say 0 "on exit: failed: ${exit_actions[i]}"
  done
  rm -rf "$work"
}
trap on_exit_run EXIT

# on_exit COMMAND [ARGUMENT...]: runs the command when the script exits,
# whether it succeeds or fails.
on_exit() {
  local command
  printf -v command '%q ' "$@"
  exit_actions+=("$command")
}

# show_file FILE: shows the file on standard error, only its first and last
# 20 lines where it has more than 40, each line ended with a line feed.
show_file() {
  awk 'NR <= 20 { print; next }
       { last[NR % 20] = $0 }
       END {
         first = NR > 40 ? NR - 19 : 21
         if (NR > 40) printf "[... %d lines left out ...]\n", NR - 40
         for (i = first; i <= NR; i++) print last[i % 20]
       }' "$1" >&2
}

# expect_equal WHAT EXPECTED ACTUAL: fails unless the two texts are equal.
expect_equal() {
  [[ "$3" == "$2" ]] || fail "$1: expected \"$2\", got \"$3\""
}

# expect_same_bytes WHAT EXPECTED_FILE ACTUAL_FILE: fails unless the two
# files hold the same bytes; if they do not, shows how they differ: line by
# line where both are plain lines of text, byte by byte otherwise.
expect_same_bytes() {
  if ! cmp -s "$2" "$3"; then
    {
      if grep -Iq . "$2" && grep -Iq . "$3" && ! grep -q $'\r' "$2" "$3"; then
        diff -u --label expected --label got "$2" "$3" | head -n 40 || true
      else
        echo "expected ($2):"
        od -c "$2" | head -n 20
        echo "got ($3):"
        od -c "$3" | head -n 20
      fi
    } >&2
    fail "$1: the bytes differ"
  fi
}

# expect_empty WHAT FILE: fails unless the file is empty, and shows it if not.
expect_empty() {
  if [[ -s "$2" ]]; then
    show_file "$2"
    fail "$1: expected nothing, got $(wc -c <"$2") bytes, shown above"
  fi
}

# expect_line WHAT PATTERN FILE: fails unless a line of the file matches the
# extended regular expression, and shows the file if none does.
expect_line() {
  if ! grep -Eq -- "$2" "$3"; then
    show_file "$3"
    fail "$1: no line above matches /$2/"
  fi
}

# expect_exact_line WHAT LINE FILE: fails unless the file has the line given,
# whole and as it stands, and shows the file if it has not.
expect_exact_line() {
  if ! grep -qxF -- "$2" "$3"; then
    show_file "$3"
    fail "$1: no line above is \"$2\""
  fi
}

# expect_failure WHAT COMMAND...: fails if the command succeeds; its output
# is kept in $work/failure for the caller to look at.
expect_failure() {
  local what=$1
  shift
  if "$@" >"$work/failure" 2>&1; then
    show_file "$work/failure"
    fail "$what: expected a failure, but it succeeded: $*"
  fi
}

# expect_links_inside FOLDER: fails unless every relative link of the
# Markdown files below the folder leads to a file or folder inside it.
expect_links_inside() {
  local document target
  while IFS= read -r -d '' document; do
    while IFS= read -r target; do
      target=${target%%#*}
      if [[ -n $target && $target != *:* ]]; then
        [[ -e ${document%/*}/$target ]] ||
          fail "${document#"$1"/} links to $target, which $1 does not hold"
      fi
    done < <(grep -oE '\]\([^)]*\)' "$document" | sed 's/^](//; s/)$//' || true)
  done < <(find "$1" -name '*.md' -print0)
}

# Fails unless README.md shows the command given, alone on a line.
expect_in_readme() {
  grep -qxF "$1" README.md || fail "README.md no longer shows the command that CI runs: $1"
}

# The project's version, as configured in the build tree named.
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# The path of the Debian package that the package command builds in the
# tree it is run in.
deb_path() {
  echo "build/package/prime-census_$(project_version build/package)_$(dpkg --print-architecture).deb"
}

# The distinct times of the package named, in UTC, one "YYYY-MM-DD HH:MM" a line.
package_times() {
  TZ=UTC dpkg-deb -c "$1" | awk '{print $4, $5}' | sort -u
}

# Runs the README's build-and-run command, showing its output, and fails
# unless that output ends with the bytes of the file named, the program's.
expect_readme_build_prints() {
  expect_in_readme "$readme_build_command"
  eval "$readme_build_command" | tee "$work/readme-build"
  tail -n 1 "$work/readme-build" >"$work/readme-build-last"
  expect_same_bytes "the last line of the README's build-and-run command in $PWD" \
    "$1" "$work/readme-build-last"
}

# The Debian architectures other than the build machine's: those that
# CMakePresets.json has a preset for, one a line.
cross_architectures() {
  cmake -P cmake/scripts/cross-architectures.cmake
}

# Runs a command with the host's 32-bit runtime libraries out of sight, in a
# mount namespace of its own, so that a program run under qemu finds only the
# libraries of the root that qemu's -L names, not the host's of its kind.
without_host_32bit_libraries() {
  # shellcheck disable=SC2016 # the inner shell expands them
  unshare --mount bash -c '
    for dir in /lib32 /usr/lib32 /lib/i386-linux-gnu /usr/lib/i386-linux-gnu; do
      if [[ -d $dir ]]; then mount -t tmpfs none "$dir"; fi
    done
    exec "$@"' bash "$@"
}

# The shared libraries that the ELF program named asks for (NEEDED), one a
# line.
needed_libraries() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}

# The time of the release, the date of NEWS's first entry, in UTC, in the
# format of date(1) given.
release_time() {
  date -u -d "@$(dpkg-parsechangelog -l NEWS -STimestamp)" "+$1"
}

# The major version of the Debian release this machine runs, where it is a
# numbered one; nothing on testing, unstable and other systems.
debian_release() {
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
  sed -n 's/^PRETTY_NAME="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/os-release
}

# expect_hardened PROGRAM BUILD_TREE: fails unless the ELF program has the
# hardening properties that the build gives it, each checked by its name in
# hardening-check's report, whatever other lines that has, and its build
# tree's compile line of src/main.cpp defines _FORTIFY_SOURCE. Two of the
# report's properties are not the program's to give. Fortification shows in
# the binary only where a fortifiable call has a size the compiler can see,
# and the program's memcpy calls (those of std::string) have none: hence the
# compile line. Control-flow marking needs every object linked in to carry
# it, and Debian 12's crt1.o and crti.o do not. hardening-check reads the
# programs of every architecture.
expect_hardened() {
  local property
  hardening-check "$1" >"$work/hardening" 2>/dev/null || true
  cat "$work/hardening"
  for property in "Position Independent Executable" "Stack protected" \
    "Read-only relocations" "Immediate binding"; do
    expect_equal "hardening-check's \"$property\" for $1" yes \
      "$(sed -n "s/^ *$property: \([a-z]*\).*/\1/p" "$work/hardening")"
  done
  main_compile_line "$2" | tee "$work/compile-line"
  expect_line "the compile line of src/main.cpp in $2" ' -D_FORTIFY_SOURCE=[0-9]' \
    "$work/compile-line"
}

# The compile line of src/main.cpp in the Ninja build tree named.
main_compile_line() {
  ninja -C "$1" -t commands prime-census | grep -- ' -c .*src/main\.cpp$' ||
    fail "no compile line of src/main.cpp in $1"
}
