#!/usr/bin/env bash
# The checks of the Debian package (labels package and piuparts):
# package.sh CHECK FOLDER, where CHECK is one of
#   build        builds the source and binary packages into FOLDER, emptied
#                first, from the tracked files of the work tree
#                (build-deb, where debian/rules clean then leaves
#                the files it found): the fixture that the others need. The
#                build makes one binary package, prime-census, no -dbgsym;
#                its tests run and all pass, unless DEB_BUILD_OPTIONS has
#                nocheck, and then none runs
#   lintian      lintian finds nothing in the source and binary packages
#                (on Debian 13 and later, but what asks the package to be of
#                their release rather than Debian 12: see lintian_check)
#   contents     its files, every time in it the release's, its changelog
#                debian/changelog
#   hardening    the program's hardening properties, by hardening-check's names
#   depends      its Depends line names the C, GCC and C++ runtimes
#   autopkgtest  the README's lines install and remove the package, and the
#                tests of debian/tests/control pass, run by autopkgtest's
#                null runner in a Debian root of their own, made with
#                mmdebstrap of the suite and mirror of the machine's apt;
#                where the machine is itself a throwaway root
#                (PRIME_CENSUS_THROWAWAY_ROOT, CI's Debian 13 stage), there
#   source       the source package leaves out build/, the build trees and
#                roots of a work tree, and git's .git/, which dpkg-source
#                leaves out by default; FOLDER unused
#   versions     a binNMU's entry and a derivative's, added by dch as Debian's
#                buildds and derivatives add them, build unchanged into a
#                package of that version (tests not run); FOLDER unused
#   piuparts     (label piuparts) piuparts installs, removes and purges it
#                in a root of that suite, and nothing is left; it needs
#                root, and is skipped (status 77) for another user
set -Eeuo pipefail
shopt -s inherit_errexit
check=${1:-}
trap 'echo "package.sh $check: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
cd "$(dirname "$0")/../.."
folder=${2:?usage: package.sh CHECK FOLDER}
fail() {
  echo "package.sh $check: $*" >&2
  exit 1
}
checks=" build lintian contents hardening depends autopkgtest source versions piuparts "
[[ $checks == *" $check "* ]] || fail "usage: package.sh CHECK FOLDER, CHECK one of:$checks"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ $check != build && $check != versions && $check != source ]]; then
  package=$(echo "$folder"/prime-census_*.deb)
  [[ -f $package ]] ||
    fail "$folder: expected one package, as package.sh build makes it, came $package"
fi

source_check() {
  local listing
  mkdir -p "$work/tree/build/roots" "$work/tree/.git"
  git ls-files -z | tar -c --null -T - | tar -x -C "$work/tree"
  echo "a root" >"$work/tree/build/roots/root.tar"
  echo "a repository" >"$work/tree/.git/HEAD"
  (cd "$work" && dpkg-source -b tree) >/dev/null
  listing=$(tar -tJf "$work"/*.tar.xz)
  ! grep -E '^[^/]*/(build|\.git)/' <<<"$listing" ||
    fail "the source package holds build/ or .git/ (above)"
  echo "the source package holds neither build/ nor .git/"
}

versions() {
  local version new log=$work/log
  version=$(dpkg-parsechangelog -SVersion)
  for new in "$version+b1" "${version}ubuntu1"; do
    rm -rf "$work/tree" "$work"/*.deb
    mkdir "$work/tree"
    git ls-files -z | tar -c --null -T - | tar -x -C "$work/tree"
    if [[ $new == *+b1 ]]; then
      (cd "$work/tree" && DEBEMAIL="CI <ci@example.org>" dch --preserve --bin-nmu "Rebuild.")
    else
      (cd "$work/tree" && DEBEMAIL="CI <ci@example.org>" dch --preserve -v "$new" "Derived.")
    fi
    (cd "$work/tree" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b -Pnocheck) \
      >"$log" 2>&1 || { tail -n 30 "$log" >&2; fail "version $new: dpkg-buildpackage failed"; }
    [[ -f $work/prime-census_${new}_$(dpkg --print-architecture).deb ]] ||
      fail "version $new: came no package of it: $(cd "$work" && echo *.deb)"
    echo "version $new: built"
  done
}

build() {
  local changes binary debs tests
  # The way to build the package of docs/install.md is what build-deb runs,
  # the source package too, for lintian.
  grep -qxF 'dpkg-buildpackage -us -uc -b' docs/install.md ||
    fail "docs/install.md: no line dpkg-buildpackage -us -uc -b"
  # shellcheck disable=SC2016 # build-deb's own words
  grep -qF 'dpkg-buildpackage -us -uc "${@:3}"' tests/checks/build-deb ||
    fail "tests/checks/build-deb runs dpkg-buildpackage otherwise"
  # Nothing of an earlier build may pass for this one's.
  rm -rf "$folder"
  tests/checks/build-deb . "$folder"
  # A -dbgsym package (a .deb, or Ubuntu's .ddeb) would be a second one,
  # which the checks of prime-census_*.deb would not see.
  changes=$(echo "$folder"/prime-census_*.changes)
  binary=$(sed -n 's/^Binary: //p' "$changes")
  debs=("$folder"/*.deb)
  [[ $binary == prime-census && ${#debs[@]} == 1 ]] ||
    fail "expected one binary package, prime-census; came $binary: ${debs[*]##*/}"
  # dh_auto_test's summary: ctest's, of every test, unless told not to test.
  tests=$(sed -n '/^[0-9]*% tests passed, /p' "$folder/build.log")
  if [[ ${DEB_BUILD_OPTIONS:-} =~ (^|[ ,])nocheck([ ,]|$) ]]; then
    [[ -z $tests ]] || fail "DEB_BUILD_OPTIONS has nocheck, yet the build ran tests: $tests"
    echo "no tests run: DEB_BUILD_OPTIONS has nocheck"
  else
    [[ $tests =~ ^100%\ tests\ passed,\ 0\ tests\ failed\ out\ of\ [1-9][0-9]*$ ]] ||
      fail "expected the build to run its tests, all passing; ctest's summary: ${tests:-none}"
    echo "$tests"
  fi
  ls "$folder"
}

# The source package is made for Debian 12, whose lintian must find nothing
# in it, and builds unchanged on later releases, whose lintian (2.117 and
# later, where Debian 12's is 2.116.3) asks for what their own tools would
# make of it: there, and only there, these tags are shown but do not fail
# the check, each for its reason:
#   out-of-date-standards-version: Standards-Version is Debian 12's policy;
#   package-uses-old-debhelper-compat-version: 13 is Debian 12's newest
#     stable level;
#   redundant-rules-requires-root-no-field: Debian 12's dpkg has the root
#     when the field is missing, and its lintian asks for the field;
#   redundant-priority-optional-field: Debian 12's tools give no default.
# (Debian 12's lintian refuses to suppress a tag it does not know, so they
# are filtered out of what the check counts, not suppressed.)
lintian_check() {
  local later='^$'
  if dpkg --compare-versions "$(lintian --print-version)" ge 2.117~; then
    later='out-of-date-standards-version|package-uses-old-debhelper-compat-version'
    later+='|redundant-rules-requires-root-no-field|redundant-priority-optional-field'
  fi
  lintian --version
  lintian --display-info --pedantic -E --no-override "$folder"/prime-census_*.changes |
    tee "$work/all"
  # grep's status 1 is that no other tag came.
  grep -vE "^[A-Z]: [^ ]+ [a-z]*:? ?($later)( |$)" "$work/all" >"$work/tags" || (($? == 1))
  [[ ! -s $work/tags ]] || fail "lintian's tags above, for the packages of $folder"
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
  time=$(date -u -d "@$(dpkg-parsechangelog -STimestamp)" '+%Y-%m-%d %H:%M')
  diff -u <(echo "$time") <(awk '{ print $4, $5 }' "$work/contents" | sort -u)
  dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/doc/prime-census/changelog.gz |
    gzip -dc | cmp - debian/changelog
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
  for library in libc6 libgcc-s1 libstdc++6; do
    grep -qE "(^|, )${library//+/\\+}( |,|$)" <<<"$depends" ||
      fail "Depends: expected $library, came: $depends"
  done
}

# The suite and mirror of the machine's apt, of which the roots are made
# (scripts/debian-root mirror).
apt_source() {
  local line
  line=$(scripts/debian-root mirror)
  read -r mirror suite <<<"$line"
}

# The README's lines that install the package and remove it, word for word,
# as root with sudo standing in, in the folder that holds it; then the tests
# of the source package that the build made, of the package that it made
# (unsigned, as built). The null runner installs what the tests need on the
# machine it runs on, hence the root of their own; the unshare runner would
# need a range of the caller's in /etc/subuid, which CI's root may well not
# have.
# shellcheck disable=SC2016 # lines of the check's own shell
autopkgtest_check() {
  local suite mirror line
  local install='sudo apt install ./prime-census_*_$(dpkg --print-architecture).deb'
  local remove='sudo apt remove prime-census'
  for line in "$install" "$remove"; do
    grep -qxF -- "$line" README.md || fail "README.md: expected the line, came none: $line"
  done
  mkdir "$work/in"
  cp "$package" "$work/in/"
  dpkg-source -q -x "$folder"/prime-census_*.dsc "$work/in/source" >/dev/null
  # apt asks before it removes: the answer is yes.
  printf '%s\n' 'set -e' 'sudo() { "$@"; }' 'cd "$1"' "$install" 'test "$(prime-census)" = 78498' \
    "echo y | $remove" '! command -v prime-census' 'autopkgtest ./*.deb source/ -- null' \
    >"$work/in/check"
  if [[ -n ${PRIME_CENSUS_THROWAWAY_ROOT:-} ]]; then
    sh "$work/in/check" "$work/in"
    return
  fi
  apt_source
  # shellcheck disable=SC2016 # "$1" is the root, for the hooks' shell
  IN=$work/in scripts/debian-root strap --variant=apt --quiet --include=autopkgtest \
    --customize-hook='cp -R "$IN" "$1/tmp/in"' --customize-hook='chroot "$1" sh /tmp/in/check /tmp/in' \
    "$suite" /dev/null
}

# Install, remove and purge, in a root that mmdebstrap makes of the .debs
# kept for the run; there is no earlier version to upgrade from.
piuparts_check() {
  local suite mirror
  ((EUID == 0)) || { echo "skipped: piuparts needs root"; exit 77; }
  apt_source
  scripts/debian-root strap --variant=minbase --quiet "$suite" "$work/base.tar.gz"
  piuparts --no-check-valid-until --no-upgrade-test -b "$work/base.tar.gz" -d "$suite" \
    -m "$mirror" "$package"
}

case $check in
  lintian | autopkgtest | source | piuparts) "${check}_check" ;;
  *) "$check" ;;
esac
