# shellcheck shell=bash
# The harness of the project's check scripts: CI's (.ci/), the checks of
# tests/checks/ but link_map_check.sh, scripts/release-files and
# scripts/spdx-document. Sourced, not run, it
#   - sets the options they all run under: a command that fails stops the
#     script, in a pipeline, a subshell or a command substitution too (one
#     in another command's argument stops it once that command has run);
#   - reports each failure in one line: harness_prefix (which the script
#     sets; CI's names its stage), the script and line of the command that
#     failed, the command or check, and what was expected against what came;
#   - gives the script a work folder, $work, removed when it exits, after the
#     actions that on_exit adds;
#   - defines the expectations, expect_*, each a check that fails so.
# A failure, once reported, ends the shells around it (the subshell, the
# command substitution, a script of this harness that ran the one that
# failed) with the status $harness_reported (113) and no second line.

set -Eeuo pipefail
shopt -s inherit_errexit

harness_prefix=${harness_prefix-}
# The status of a shell that has reported its failure, which the shells
# around it take as reported; a status that no tool of CI's ends with.
harness_reported=113

# harness_report FRAME MESSAGE...: prints the failure line on standard
# error, after an empty line, since the output above may not have ended its
# last line. The place is that of the caller FRAME frames up, skipping the
# functions of scripts/lib/: the line of the check or command that failed.
harness_report() {
  local frame=$1
  shift
  while [[ ${BASH_SOURCE[frame + 1]} == */scripts/lib/*.sh && $((frame + 2)) -lt ${#BASH_SOURCE[@]} ]]; do
    frame=$((frame + 1))
  done
  printf '\n%s%s:%s: %s\n' "$harness_prefix" "${BASH_SOURCE[frame + 1]#"$PWD"/}" \
    "${BASH_LINENO[frame]}" "$*" >&2
}

harness_on_error() {
  local status=$?
  if ((status != harness_reported)); then
    harness_report 1 "$BASH_COMMAND: expected status 0, came $status"
  fi
  harness_stop
}
trap harness_on_error ERR

# fail MESSAGE...: stops the script with the message, at the caller's line.
fail() {
  harness_report 1 "$*"
  harness_stop
}

# Ends the shell with the status $harness_reported; in a subshell, the
# script too, which a command substitution in another command's argument
# would not stop otherwise.
harness_stop() {
  if ((BASHPID != $$)); then
    kill -USR1 $$
  fi
  exit "$harness_reported"
}
trap 'exit "$harness_reported"' USR1

# The work folder, and what runs when the script exits: the actions that
# on_exit adds, the last added first, then the folder's removal.
work=$(mktemp -d)
harness_exit_actions=()
harness_on_exit() {
  local i
  for ((i = ${#harness_exit_actions[@]} - 1; i >= 0; i--)); do
    eval "${harness_exit_actions[i]}" || echo "on exit: failed: ${harness_exit_actions[i]}" >&2
  done
  rm -rf "$work"
}
trap harness_on_exit EXIT

# on_exit COMMAND [ARGUMENT...]: runs the command when the script exits,
# whether it succeeds or fails.
on_exit() {
  local command
  printf -v command '%q ' "$@"
  harness_exit_actions+=("$command")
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

# expect_equal WHAT EXPECTED CAME: fails unless the two texts are equal.
expect_equal() {
  [[ "$3" == "$2" ]] || fail "$1: expected \"$2\", came \"$3\""
}

# expect_same_bytes WHAT EXPECTED_FILE CAME_FILE: fails unless the two files
# hold the same bytes; if they do not, shows how they differ: line by line
# where both are plain lines of text, byte by byte otherwise.
expect_same_bytes() {
  if ! cmp -s "$2" "$3"; then
    {
      if grep -Iq . "$2" && grep -Iq . "$3" && ! grep -q $'\r' "$2" "$3"; then
        diff -u --label expected --label came "$2" "$3" | head -n 40 || true
      else
        echo "expected ($2):"
        od -c "$2" | head -n 20
        echo "came ($3):"
        od -c "$3" | head -n 20
      fi
    } >&2
    fail "$1: came other bytes than expected, as shown above"
  fi
}

# expect_empty WHAT FILE: fails unless the file is empty, and shows it if not.
expect_empty() {
  if [[ -s "$2" ]]; then
    show_file "$2"
    fail "$1: expected nothing, came $(wc -c <"$2") bytes, shown above"
  fi
}

# expect_line WHAT PATTERN FILE: fails unless a line of the file matches the
# extended regular expression, and shows the file if none does.
expect_line() {
  if ! grep -Eq -- "$2" "$3"; then
    show_file "$3"
    fail "$1: expected a line that matches /$2/, came none (above)"
  fi
}

# expect_exact_line WHAT LINE FILE: fails unless the file has the line given,
# whole and as it stands, and shows the file if it has not.
expect_exact_line() {
  if ! grep -qxF -- "$2" "$3"; then
    show_file "$3"
    fail "$1: expected the line \"$2\", came none (above)"
  fi
}

# expect_failure WHAT COMMAND...: fails if the command succeeds; its output
# is kept in $work/failure for the caller to look at.
expect_failure() {
  local what=$1
  shift
  if "$@" >"$work/failure" 2>&1; then
    show_file "$work/failure"
    fail "$what: expected a failure, came success: $*"
  fi
}

# expect_links_inside FOLDER: fails unless every relative link of the
# Markdown files below the folder leads to a file or folder inside it.
expect_links_inside() {
  local document target links
  while IFS= read -r -d '' document; do
    links=$(grep -oE '\]\([^)]*\)' "$document" | sed 's/^](//; s/)$//') || true
    while IFS= read -r target; do
      target=${target%%#*}
      if [[ -n $target && $target != *:* ]]; then
        [[ -e ${document%/*}/$target ]] ||
          fail "${document#"$1"/} links to $target: expected inside $1, came nothing there"
      fi
    done <<<"$links"
  done < <(find "$1" -name '*.md' -print0)
}

# The shared libraries that the ELF program named asks for (NEEDED), one a
# line.
needed_libraries() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}

# The compile line of src/main.cpp in the Ninja build tree named.
main_compile_line() {
  local commands
  commands=$(ninja -C "$1" -t commands prime-census)
  grep -- ' -c .*src/main\.cpp$' <<<"$commands" || fail "no compile line of src/main.cpp in $1"
}

# expect_hardened PROGRAM BUILD_TREE: fails unless the ELF program has the
# hardening properties that the build gives it, each checked by its name in
# hardening-check's report, whatever other lines that has, and its build
# tree's compile line of src/main.cpp defines _FORTIFY_SOURCE. Two of the
# report's properties are not the program's to give. Fortification shows in
# the binary only where a fortifiable call has a size the compiler can see,
# and the program's memcpy calls (those of std::string) have none: hence the
# compile line. Control-flow marking needs every object linked in to carry
# it, and Debian 12's Scrt1.o and crti.o do not. hardening-check reads the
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
  main_compile_line "$2" >"$work/compile-line"
  cat "$work/compile-line"
  expect_line "the compile line of src/main.cpp in $2" ' -D_FORTIFY_SOURCE=[0-9]' \
    "$work/compile-line"
}

# run_readme COMMAND_LINE: fails unless README.md shows the command line
# alone on a line, then runs it as a user would, each of its commands joined
# by && in turn, so that a failure names its own command.
run_readme() {
  local command commands
  grep -qxF -- "$1" "${source_tree:?}/README.md" ||
    fail "README.md: expected the command line that CI runs, came none: $1"
  mapfile -t commands <<<"${1// && /$'\n'}"
  for command in "${commands[@]}"; do
    eval "$command"
  done
}
