#!/usr/bin/env bash
# Checks that a notices file (THIRD-PARTY-NOTICES) still quotes the
# toolchain's copyright files truly: each quote, the block indented by four
# spaces after a paragraph "From FILE[ and FILE...]:", must stand word for
# word in every file it names, the spacing and the "." lines of Debian's
# format aside. A file that is not installed is named and not checked; where
# none is, the check is skipped. Where the notices say which Debian
# release their quotes are from ("The quotes are those of Debian N"), a
# quote that no longer stands in the files of another release is named,
# and the check skipped: the release files are made on release N, with its
# toolchain, and the notices speak of that one. Paths are read below ROOT
# (default /).
# Usage: notices_test.sh NOTICES [ROOT]
# shellcheck source=tests/tool_check.sh
source "${0%/*}/tool_check.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/facts.sh" || exit 1
notices=${1:?usage: notices_test.sh NOTICES [ROOT]}
root=${2:-}

# The words of the text on standard input, one space between each: the
# indentation, line breaks and Debian's "." lines for blank ones are gone.
words() {
  sed 's/^[[:space:]]*//; /^\.$/d' | tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'
}

# Splits the notices into $work/quote-N, the quote's text, and
# $work/sources-N, the files it names, one a line.
awk -v dir="$work" '
  state == "quote" && ($0 == "" || /^    /) { print > (dir "/quote-" n); next }
  /^From \/usr\/share\/doc\// { state = "from"; n++; printf "" > (dir "/sources-" n) }
  state == "from" {
    line = $0
    while (match(line, /\/usr\/share\/doc\/[^ :]+\/copyright/)) {
      print substr(line, RSTART, RLENGTH) > (dir "/sources-" n)
      line = substr(line, RSTART + RLENGTH)
    }
    if (/:$/) state = "quote"
    next
  }
  { state = "" }
' "$notices"

quotes=0 checked=0 missing=() stale=()
for sources in "$work"/sources-*; do
  [[ -e $sources ]] || break
  quotes=$((quotes + 1))
  quote=$work/quote-${sources##*-}
  [[ -s $quote ]] || { stale+=("an empty quote after \"From $(paste -sd' ' "$sources")\""); continue; }
  text=$(words <"$quote")
  while read -r source; do
    if [[ ! -e $root$source ]]; then
      missing+=("$source")
      continue
    fi
    checked=$((checked + 1))
    if [[ "$(words <"$root$source")" != *"$text"* ]]; then
      stale+=("$source no longer has the quote: $(head -c 300 <<<"$text")...")
    fi
  done <"$sources"
done

((quotes)) || { echo "$notices: no quote (\"From /usr/share/doc/...:\") found"; exit 1; }
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sed '/^$/d' | sort -u)
for source in "${missing[@]}"; do
  echo "not checked: $source is not installed"
done
if ((${#stale[@]})); then
  for problem in "${stale[@]}"; do
    echo "$notices: $problem"
  done
  quoted_from=$(tr -s '[:space:]' ' ' <"$notices" |
    sed -n 's/.*The quotes are those of Debian \([0-9][0-9]*\)[^0-9].*/\1/p')
  release=$(debian_release)
  if [[ -n $release ]]; then
    this_release="Debian $release"
  else
    this_release=$(system_name)
  fi
  if [[ -n $quoted_from && $this_release != "Debian $quoted_from" ]]; then
    skip "The notices check" "$notices quotes the copyright files of Debian $quoted_from, and this machine runs $this_release, whose files differ as above"
  fi
  echo "Update the quote from the file named (see CONTRIBUTING.md, Releasing)."
  exit 1
fi
((checked)) || skip "The notices check" "none of the copyright files that $notices quotes is installed"
echo "$notices: $quotes quotes, $checked comparisons with the copyright files, all true"
