#!/usr/bin/env bash
# The checks of the Debian package (label package): package.sh CHECK FOLDER,
# where CHECK is one of
#   build      builds it into FOLDER from the tracked files of the work tree
#              (scripts/build-deb): the fixture that the others need
#   lintian    lintian finds nothing in it
#   contents   its files, every time in it the release's, its changelog NEWS
#   hardening  the program's hardening properties, by hardening-check's names
#   depends    its Depends line names the C and C++ runtimes
#   install    installed by apt into a Debian root of its own, made with
#              mmdebstrap, its program is on the PATH and prints the count
#              and its manual page is where man looks; removed, it leaves
#              nothing. Where the machine is itself a throwaway root
#              (PRIME_CENSUS_THROWAWAY_ROOT, CI's Debian 13 stage), there.
set -Eeuo pipefail
shopt -s inherit_errexit
trap 'echo "package.sh $1: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
cd "$(dirname "$0")/../.."
folder=${2:?usage: package.sh CHECK FOLDER}
fail() {
  echo "package.sh: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ $1 != build ]]; then
  package=$(echo "$folder"/prime-census_*.deb)
  [[ -f $package ]] || fail "$folder: expected one package, as package.sh build makes it, came $package"
fi

lintian_check() {
  lintian --version
  lintian --display-info --pedantic -E --no-override "$package" | tee "$work/tags"
  [[ ! -s $work/tags ]] || fail "lintian's tags above, for $package"
}

contents() {
  TZ=UTC dpkg-deb -c "$package" | tee "$work/contents"
  diff -u - <(awk '$1 !~ /^d/ { print $6 }' "$work/contents") <<'FILES'
./usr/bin/prime-census
./usr/share/doc/prime-census/changelog.gz
./usr/share/doc/prime-census/copyright
./usr/share/man/man1/prime-census.1.gz
FILES
  local time
  time=$(date -u -d "@$(dpkg-parsechangelog -l NEWS -STimestamp)" '+%Y-%m-%d %H:%M')
  diff -u <(echo "$time") <(awk '{ print $4, $5 }' "$work/contents" | sort -u)
  dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/prime-census/changelog.gz |
    gzip -dc | cmp - NEWS
}

hardening() {
  dpkg-deb -x "$package" "$work/root"
  hardening-check "$work/root/usr/bin/prime-census" | tee "$work/report" || true
  # Fortification and control-flow marking are not the program's to show:
  # its calls that could be fortified have no size the compiler can see,
  # and Debian 12's start-up files carry no marking.
  for property in "Position Independent Executable" "Stack protected" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $property: yes" "$work/report" || fail "hardening-check: $property is not yes"
  done
}

depends() {
  local depends
  depends=$(dpkg-deb -f "$package" Depends)
  echo "Depends: $depends"
  for library in libc6 libstdc++6; do
    grep -qE "(^|, )${library//+/\\+}( |,|$)" <<<"$depends" ||
      fail "Depends: expected $library, came: $depends"
  done
}

# The steps in the root, as root there: install, run, find the page,
# remove, and nothing of the package left.
# shellcheck disable=SC2016 # expanded by the shell in the root
in_root='set -e
apt-get install -y -qq "$1" >/dev/null
[ "$(command -v prime-census)" = /usr/bin/prime-census ]
[ "$(prime-census)" = 78498 ]
dpkg -L prime-census >/tmp/paths
grep -qx /usr/share/man/man1/prime-census.1.gz /tmp/paths
dpkg -r prime-census >/dev/null
while read -r path; do [ -d "$path" ] || [ ! -e "$path" ]; done </tmp/paths
echo "installed, ran, removed: $1"'

install() {
  if [[ -n ${PRIME_CENSUS_THROWAWAY_ROOT:-} ]]; then
    sh -c "$in_root" sh "$package"
    return
  fi
  local mirror suite
  # shellcheck disable=SC2016 # apt's placeholders
  read -r mirror suite < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' \
    'Identifier: Packages' 'Origin: Debian' 'Label: Debian')
  cp "$package" "$work/"
  mmdebstrap --mode=unshare --variant=apt --quiet \
    --customize-hook="copy-in $work/${package##*/} /tmp" \
    --customize-hook="chroot \"\$1\" sh -c '$in_root' sh /tmp/${package##*/}" \
    "$suite" /dev/null "$mirror"
}

case ${1:-} in
  build) scripts/build-deb . "$folder" ;;
  lintian) lintian_check ;;
  contents | hardening | depends | install) "$1" ;;
  *) fail "usage: package.sh build|lintian|contents|hardening|depends|install FOLDER" ;;
esac
