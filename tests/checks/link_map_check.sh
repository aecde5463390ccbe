#!/usr/bin/env bash
# Lists what the linker put into the program from outside the project, and
# checks that a notices file (THIRD-PARTY-NOTICES) names all of it.
#
# What is read is a GNU ld link map (-Wl,-Map=FILE) of the program, or a
# build tree in which Ninja built the program: its link command is then run
# again, in a scratch folder, with -Wl,-Map added, and the tree is left as
# it is. From the map come the object files that the link loaded (the
# start-up code: Scrt1.o, crtbeginS.o, crt2.o, ...) and the archive members
# that it included to satisfy a reference; those given by a relative path
# are the project's own, as CMake names them, and are left out, and so are
# the shared libraries, which stay outside the program, and the linker's
# own stubs.
#
# Each is looked up with dpkg -S: the Debian package that holds it, and that
# package's copyright file. The check fails unless
# - the notices name each object file (Scrt1.o) and, for each archive
#   member, the member (libc_nonshared.a(stack_chk_fail_local.oS)) or the
#   whole archive (libstdc++.a), by file name; and
# - a quote of the notices is from that copyright file: a "From" paragraph
#   names it, or another path of the same file (the folders of
#   /usr/share/doc/ of one source package are often links to one).
# Where dpkg is missing, or the copyright file is not installed, the second
# part is not checked, and says so.
#
# Usage: link_map_check.sh MAP|BUILD_TREE NOTICES
#        link_map_check.sh --list MAP|BUILD_TREE
# --list prints each item, one a line: the file, "(MEMBER)" after an
# archive's, and the Debian package that holds it; nothing is checked.
# Exit status: 0 all named, 1 something is not, 2 the map or the notices
# cannot be had, or the usage is wrong.
set -euo pipefail
shopt -s inherit_errexit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

usage="usage: link_map_check.sh MAP|BUILD_TREE NOTICES, or --list MAP|BUILD_TREE"
list_only=0
if [[ ${1:-} == --list ]]; then
  list_only=1
  shift
fi
source=${1:-}
notices=${2:-}
if [[ -z $source ]] || ! { ((list_only)) || [[ -n $notices ]]; }; then
  echo "$usage" >&2
  exit 2
fi
stop() {
  echo "link_map_check: $*" >&2
  exit 2
}

# The map: the one given, or that of the build tree's link, run again.
if [[ -d $source ]]; then
  tree=$(realpath "$source")
  command -v ninja >/dev/null || stop "ninja is needed to read the link command of $tree"
  link=$(ninja -C "$tree" -t commands prime-census 2>/dev/null | tail -n 1) ||
    stop "$tree is not a build tree of Ninja's with the target prime-census"
  link=${link#: && }
  link=${link% && :}
  [[ $link == *" -o "* ]] || stop "the last command for prime-census in $tree links nothing: $link"
  # The scratch folder reaches the tree's inputs, named relative to it, by
  # links; the program and whatever else the link writes land in it.
  mkdir "$work/link"
  read -ra words <<<"$link"
  output=""
  for word in "${words[@]}"; do
    if [[ $output == -o ]]; then
      output=$word
      continue
    fi
    [[ $word == -o ]] && output=-o
    top=${word%%/*}
    if [[ $word != /* && $word != -* && -e $tree/$word && ! -e $work/link/$top ]]; then
      ln -s "$tree/$top" "$work/link/$top"
    fi
  done
  map=$work/link.map
  if ! (cd "$work/link" && eval "$link -Wl,-Map=$map") >"$work/link.log" 2>&1; then
    cat "$work/link.log" >&2
    stop "linking prime-census again, in $work/link, failed: $link"
  fi
  echo "link map of $tree/$output, linked again: $link -Wl,-Map=..." >&2
else
  map=$source
  [[ -r $map ]] || stop "no link map $map"
fi
grep -q '^Archive member included\|^LOAD ' "$map" ||
  stop "$map is not a link map of GNU ld (-Wl,-Map=FILE): no LOAD line"

# The items, "FILE" or "FILE(MEMBER)", the files by absolute paths.
awk '
  /^Archive member included to satisfy reference/ { members = 1; next }
  # The section ends at the next heading: a line at the margin that is no
  # member, "ARCHIVE(MEMBER)".
  members && /^[^ \t]/ && !/^[^ \t]+\.a\(/ { members = 0 }
  members && /^\// { print $1 }
  /^LOAD \// && $2 !~ /\.(a|so)$/ && $2 !~ /\.so\./ { print $2 }
' "$map" | LC_ALL=C sort -u >"$work/items"
[[ -s $work/items ]] || stop "$map names nothing linked from outside the project"

# The items' files, each by its canonical path, and the Debian package that
# holds it ("-" where none is known).
sed 's/(.*//' "$work/items" | LC_ALL=C sort -u >"$work/files"
while read -r file; do
  printf '%s\t%s\n' "$file" "$(realpath -m "$file")"
done <"$work/files" >"$work/paths"
: >"$work/owners"
if command -v dpkg >/dev/null; then
  # One dpkg -S for all: "PACKAGE[:ARCH][, PACKAGE...]: PATH" for each that
  # a package holds.
  cut -f2 "$work/paths" | xargs -d '\n' dpkg -S 2>/dev/null | sed 's/^\([^:,]*\)[^ ]*: /\1\t/' \
    >"$work/owners" || true
fi
# package_of FILE: the package that holds FILE, or "-".
package_of() {
  awk -F'\t' -v file="$1" '
    FILENAME == ARGV[1] && $1 == file { path = $2 }
    FILENAME == ARGV[2] && path != "" && $2 == path && !found { print $1; found = 1 }
    END { if (!found) print "-" }' "$work/paths" "$work/owners"
}

if ((list_only)); then
  # As package_of gives it, for all the items at once.
  awk -F'\t' 'FILENAME == ARGV[1] { path[$1] = $2; next }
    FILENAME == ARGV[2] { if (!($2 in owner)) owner[$2] = $1; next }
    { file = $0; sub(/\(.*/, "", file); p = path[file]
      print $0 "\t" (p != "" && p in owner ? owner[p] : "-") }' \
    "$work/paths" "$work/owners" "$work/items"
  exit 0
fi
[[ -r $notices ]] || stop "no notices file $notices"

# The notices as one line, and the copyright files that their "From"
# paragraphs name, each by its canonical path where it is installed.
tr -s '[:space:]' ' ' <"$notices" >"$work/text"
awk '
  /^From \/usr\/share\/doc\// { from = 1 }
  from {
    line = $0
    while (match(line, /\/usr\/share\/doc\/[^ :]+\/copyright/)) {
      print substr(line, RSTART, RLENGTH)
      line = substr(line, RSTART + RLENGTH)
    }
    if (/:$/) from = 0
  }
' "$notices" | LC_ALL=C sort -u >"$work/quoted"
while read -r file; do
  if [[ -e $file ]]; then realpath "$file"; fi
done <"$work/quoted" | LC_ALL=C sort -u >"$work/quoted-canonical"

# named NAME [NOT_BEFORE]: whether the notices name NAME as a word, not
# followed by the characters NOT_BEFORE.
named() {
  local name
  name=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')
  grep -qE "(^|[^[:alnum:]_.+-])$name(\$|[^[:alnum:]_+${2:-}-])" "$work/text"
}

problems=()
echo "linked into the program from outside the project (from $map):"
while read -r file; do
  base=${file##*/}
  path=$(realpath -m "$file")
  package=$(package_of "$file")
  held="Debian package $package"
  [[ $package != - ]] || held="no Debian package known"
  mapfile -t members < <(grep -F "$file(" "$work/items" | sed 's/.*(\(.*\))$/\1/')
  if ((${#members[@]})); then
    what="$base(${members[0]})"
    if ((${#members[@]} > 1)); then
      what="$base(${members[0]}, ... ${#members[@]} members)"
    fi
    unnamed=()
    if ! named "$base" '('; then
      for member in "${members[@]}"; do
        named "$base($member)" || unnamed+=("$member")
      done
    fi
    if ((${#unnamed[@]} == ${#members[@]} && ${#members[@]} > 1)); then
      problems+=("$base, $path ($held), is not named in $notices, nor any of the ${#members[@]} members included: ${unnamed[*]}")
    else
      for member in "${unnamed[@]}"; do
        problems+=("$base($member), from $path ($held), is not named in $notices")
      done
    fi
  else
    what=$base
    named "$base" || problems+=("$base, $path ($held), is not named in $notices")
  fi
  copyright=""
  if [[ $package != - ]]; then
    copyright=/usr/share/doc/$package/copyright
    if [[ ! -e $copyright ]]; then
      echo "  not checked: $copyright, of $base's package, is not installed"
    elif ! grep -qxF "$(realpath "$copyright")" "$work/quoted-canonical"; then
      also=$(realpath "$copyright")
      [[ $also == "$copyright" ]] && also="" || also=" (or $also)"
      problems+=("$base comes from the Debian package $package, and no \"From\" paragraph of $notices names its copyright file, $copyright$also")
    fi
  elif command -v dpkg >/dev/null; then
    echo "  not checked: no Debian package holds $path"
  fi
  printf '  %-52s %s\n' "$what" "${package}${copyright:+ ($copyright)}"
done <"$work/files"
command -v dpkg >/dev/null || echo "  not checked: the packages and their copyright files (dpkg is not installed)"

if ((${#problems[@]})); then
  printf '%s\n' "${problems[@]/#/link_map_check: }"
  echo "Name what is linked in $notices, with the notices it owes (see CONTRIBUTING.md, Releasing)."
  exit 1
fi
echo "$notices names all of it"
