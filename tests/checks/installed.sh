#!/usr/bin/env bash
# The check of a Debian package of the release, which scripts/release-build
# runs as root in a build root: installed.sh ARCH DEB WHAT [lenient], where
# DEB is the package of ARCH and WHAT says how its build was tested. Its
# Depends names the architecture's own C, GCC and C++ runtimes and no cross
# package. dpkg installs it into a root of ARCH and of the build root's
# release that holds only those, debconf and base-files (whose links /lib ->
# usr/lib a merged /usr needs), which mmdebstrap makes from the build root's
# apt sources and the .debs kept for the run, where scripts/debian-root run
# lends them (/tmp/debs). There its program prints the count, a foreign one
# under the build root's static qemu-user, as scripts/architectures.cmake runs
# it, with neither binfmt_misc nor the build machine's libraries, and its
# manual page is where man looks. Prints what it found, in one line.
set -Eeuo pipefail
shopt -s inherit_errexit
trap 'echo "installed.sh: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
cd "$(dirname "$0")/../.."
arch=${1:?usage: installed.sh ARCH DEB WHAT} deb=$(realpath "${2:?}") root=$(mktemp -d)
fail() {
  echo "installed.sh $arch: $*" >&2
  exit 1
}
read -r _ mirror suite _ </etc/apt/sources.list
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ :(].*//')
for library in libc6 libgcc-s1 libstdc++6; do
  grep -qxF "$library" <<<"$names" || fail "Depends names no $library: $depends"
done
[[ $depends != *-cross* ]] || fail "Depends names a cross package: $depends"
# shellcheck disable=SC2016 # "$1" is the root, for the hook's shell
if ! DEBS=/tmp/debs/$suite mmdebstrap --mode=chrootless --variant=custom --arch="$arch" \
  --include=base-files,debconf,libc6,libgcc-s1,libstdc++6 \
  --aptopt='Acquire::Check-Valid-Until "false"' --setup-hook='mkdir -p "$1/var/cache/apt/archives"
    ! [ -d "$DEBS" ] || find "$DEBS" -name "*.deb" -exec ln -s -t "$1/var/cache/apt/archives" {} +' \
  "$suite" "$root" "$mirror" >"$root.log" 2>&1; then
  # The mirror may lack an architecture's runtimes of a release other than
  # the build root's: where the caller allows it (lenient), that is said.
  missing=$(grep -o '[^/ ]*\.deb  404  Not Found' "$root.log" | sed 's/  404.*//' | sort -u) || true
  [[ ${4:-} == lenient && -n $missing ]] || { cat "$root.log" >&2; fail "no root of $arch"; }
  echo "$arch: ${deb##*/}: not installed in a root of $arch of $suite: the mirror lacks" \
    "${missing//$'\n'/ }"
  exit 0
fi
dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-script-chrootless -i "$deb" >/dev/null
qemu=() under=""
if [[ $arch != "$(dpkg --print-architecture)" ]]; then
  words=$(cmake -DQEMU="$arch" -P scripts/architectures.cmake)
  IFS=';' read -r -a qemu <<<"$words"
  # Debian 12's qemu-user-static, or Debian 13's link to qemu-user's.
  cp "/usr/bin/${qemu[0]}-static" "$root/"
  qemu[0]=/${qemu[0]}-static
  under=" under ${qemu[*]}"
fi
printed=$(chroot "$root" "${qemu[@]}" /usr/bin/prime-census)
[[ $printed == 78498 ]] || fail "the installed program printed $printed"
[[ -f $root/usr/share/man/man1/prime-census.1.gz ]] ||
  fail "no manual page at /usr/share/man/man1/prime-census.1.gz"
echo "$arch: ${deb##*/}: $3; Depends: $depends; installed in a root of $arch of $suite," \
  "prints $printed$under; man page: /usr/share/man/man1/prime-census.1.gz"
