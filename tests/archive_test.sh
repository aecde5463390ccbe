#!/usr/bin/env bash
# Checks the archive that the archive target made, the portable Linux
# tarball or the Windows ZIP, as a user gets it:
#   archive_test.sh contents ARCHIVE SOURCE_DIR EPOCH
#     below one folder named after it, the files of tests/archive_*.txt,
#     which docs/install.md lists too (of a tarball, owned by root, rw-r--r-- or
#     rwxr-xr-x, every time EPOCH or SOURCE_DATE_EPOCH, and a gzip header
#     without name or time); LICENSE and the README as in the source, each
#     link of its documents leading inside it; in third-party/, the
#     copyright file of each Debian package that SOURCES names, the C
#     library's among them;
#   archive_test.sh again ARCHIVE SOURCE_DIR SCRIPT CMAKE SETTING...
#     made again by the archive script (cmake SETTING... -P SCRIPT) under
#     umask 077, in another time zone, its files staged on another file
#     system (a tmpfs lists a folder's files in another order), it is the
#     same bytes;
#   archive_test.sh program ARCHIVE SOURCE_DIR COMPILER [EMULATOR...]
#     its Linux program asks for no shared library but the C library,
#     libgcc_s and its loader and, in a root that holds nothing but it, those
#     libraries, copied from the compiler's, prints the count and
#     nothing else: chrooted (in a user namespace of its own, unless run as
#     root), or under the emulator with the root as its -L; README.md and
#     docs/platforms.md name its architecture; and where this machine runs
#     the Debian release that README.md names ("Built on Debian N, the
#     program needs glibc X.Y or later"), it asks for no glibc newer than
#     X.Y. The Windows program prints the count under the emulator;
#   archive_test.sh hardened ARCHIVE SOURCE_DIR
#     its Linux program has the hardening that the build gives it, as
#     hardening-check names it, and the tree's compile line fortifies; the
#     Windows program is marked for high-entropy ASLR and DEP, as objdump -p
#     gives its DllCharacteristics;
#   archive_test.sh installed ARCHIVE SOURCE_DIR [EMULATOR...]
#     the README's commands, word for word, install the Linux program into
#     the ~/.local of a new home that has a ~/.local/bin already, which keeps
#     its mode and file; the program prints the count (under the emulator)
#     and man finds its page through PATH; the removal commands of
#     docs/install.md then leave nothing of it but empty folders.
# Where hardening-check is missing, its check is skipped (status 77).
set -Eeuo pipefail
shopt -s inherit_errexit
check=$1 archive=$2 source_dir=$3
trap 'echo "archive_test.sh $check: line $LINENO: $BASH_COMMAND: status $?" >&2' ERR
shift 3
fail() {
  echo "archive_test.sh $check: $*" >&2
  exit 1
}
need() {
  command -v "$1" >/dev/null || { echo "skipped: $1 is not installed (package $2)"; exit 77; }
}
work=$(mktemp -d)
shm=""
trap 'rm -rf "$work" ${shm:+"$shm"}' EXIT
name=${archive##*/}
name=${name%.zip}
name=${name%.tar.gz}
cmake -E chdir "$work" cmake -E tar xf "$archive"
top=$work/$name
[[ $(ls "$work") == "$name" ]] || fail "expected one folder, $name, came: $(ls "$work")"
if [[ $archive == *.zip ]]; then
  docs=$top
else
  docs=$top/share/doc/prime-census
fi

contents() {
  local epoch=${SOURCE_DATE_EPOCH:-$1}
  if [[ $archive == *.zip ]]; then
    (cd "$top" && find . -type f ! -path './third-party/*' | LC_ALL=C sort) |
      diff -u - "$source_dir/tests/archive_zip.txt"
  else
    TZ=UTC tar -tvzf "$archive" --numeric-owner --full-time >"$work/listing"
    sed "s|NAME|$name|" "$source_dir/tests/archive_tarball.txt" >"$work/expected"
    awk '$6 !~ /third-party\/./ { print $1, $2, $6 }' "$work/listing" |
      diff -u "$work/expected" -
    date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S' >"$work/expected"
    awk '{ print $4, $5 }' "$work/listing" | sort -u | diff -u "$work/expected" -
    [[ $(od -An -tx1 -j3 -N5 "$archive" | tr -d ' \n') == 0000000000 ]] ||
      fail "its gzip header has a name or a time"
  fi
  cmp "$source_dir/LICENSE" "$docs/LICENSE"
  cmp "$source_dir/README.md" "$docs/README.md"
  local documents document links target sources package
  # Lists are captured first, so that a failing command stops the check.
  documents=$(find "$top" -name '*.md')
  mapfile -t documents <<<"$documents"
  for document in "${documents[@]}"; do
    links=$({ grep -oE '\]\([^)]*\)' "$document" || true; } | sed 's/^](//; s/)$//')
    while read -r target; do
      target=${target%%#*}
      [[ -z $target || $target == *:* || -e ${document%/*}/$target ]] ||
        fail "${document#"$top"/} links to $target, which is not in the archive"
    done <<<"$links"
  done
  grep -E '^(libc6-dev|mingw-w64-)' "$docs/third-party/SOURCES" >/dev/null ||
    fail "third-party/SOURCES names no C library"
  sources=$(sed '1,/^$/d' "$docs/third-party/SOURCES")
  while read -r package _; do
    [[ -z $package || -s $docs/third-party/$package/copyright ]] ||
      fail "third-party/ has no copyright of $package"
  done <<<"$sources"
}

again() {
  # The EXIT trap removes the folder on /dev/shm, however the check ends.
  local stage=$work
  if [[ -w /dev/shm ]]; then
    shm=$(mktemp -d /dev/shm/prime-census.XXXXXX)
    stage=$shm
  fi
  # A zone far from UTC: the ZIP's times are local times where nothing fixes them.
  (umask 077 && TZ=Asia/Tokyo "${@:2}" -DOUT="$work/again" -DSTAGE="$stage/stage" -P "$1" \
    >/dev/null)
  cmp "$archive" "$work/again"
}

program() {
  local compiler=$1 emulator=("${@:2}")
  if [[ $archive == *.zip ]]; then
    "${emulator[@]}" "$top/prime-census.exe" >"$work/out" 2>"$work/err"
    printf '78498\r\n' | cmp - "$work/out"
    [[ ! -s $work/err ]] || fail "the program wrote to standard error: $(cat "$work/err")"
    return
  fi
  local program=$top/bin/prime-census loader libraries library from triple chroot
  local arch=${name##*-linux-}
  loader=$(readelf -l "$program" | sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
  mkdir -p "$work/root/bin" "$work/root/lib" "$work/root${loader%/*}"
  cp "$program" "$work/root/bin/"
  libraries=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  mapfile -t libraries <<<"$libraries"
  for library in "${libraries[@]}"; do
    case $library in
      libc.so.6 | libm.so.6 | libgcc_s.so.1)
        cp -L "$("$compiler" -print-file-name="$library")" "$work/root/lib/"
        ;;
      "${loader##*/}") ;; # a program may ask for its loader by name too
      *) fail "the program asks for $library: expected only the C library, libgcc_s and the loader" ;;
    esac
  done
  triple=$("$compiler" -dumpmachine)
  from=$("$compiler" -print-file-name="${loader##*/}")
  # mips64el's loader is in its sysroot's lib64, where the compiler does not look.
  [[ $from == /* ]] || from=/usr/$triple$loader
  cp -L "$from" "$work/root$loader"
  if ((${#emulator[@]})); then
    # debian-cross.cmake's emulator, qemu-CPU -L SYSROOT [-cpu MODEL], with
    # the root in place of the sysroot.
    env -i "${emulator[0]}" -L "$work/root" "${emulator[@]:3}" "$work/root/bin/prime-census" \
      >"$work/out" 2>"$work/err"
  else
    chroot=$(PATH=$PATH:/usr/sbin:/sbin command -v chroot)
    ((EUID == 0)) || chroot="unshare --map-root-user $chroot"
    # shellcheck disable=SC2086 # the command's words
    env -i $chroot "$work/root" /bin/prime-census >"$work/out" 2>"$work/err"
  fi
  echo 78498 | cmp - "$work/out"
  [[ ! -s $work/err ]] || fail "the program wrote to standard error: $(cat "$work/err")"
  sed -n '/^### Any other Linux distribution: the portable program/,/^##/p' \
    "$source_dir/README.md" | grep -F "\`$arch\`" >/dev/null ||
    fail "README.md's portable section does not name \`$arch\`"
  grep -E "^\|.*\| $triple \|.*\| \`$arch\` \|\$" "$source_dir/docs/platforms.md" >/dev/null ||
    fail "docs/platforms.md: the row of $triple does not end with \`$arch\`"
  local stated here versions newest
  stated=$(tr '\n' ' ' <"$source_dir/README.md" | tr -s ' ' | sed -n \
    's/.*Built on Debian \([0-9]*\), the program needs glibc \([0-9.]*\) or later.*/\1 \2/p')
  [[ -n $stated ]] || fail "README.md: no \"Built on Debian N, the program needs glibc X.Y or later\""
  here=$(. /etc/os-release && echo "${VERSION_ID:-}")
  versions=$(readelf -V "$program" | sed -n 's/.*Name: GLIBC_\([0-9.]*\).*/\1/p')
  newest=$(sort -V <<<"$versions" | tail -n 1)
  if [[ $here != "${stated% *}" ]]; then
    echo "README.md gives the glibc of a build on Debian ${stated% *}; built here: $newest"
  elif [[ $(printf '%s\n' "$newest" "${stated#* }" | sort -V | tail -n 1) != "${stated#* }" ]]; then
    fail "README.md says glibc ${stated#* }; built on Debian $here, the program needs $newest"
  fi
}

hardened() {
  local property tree=${archive%/*} objdump=x86_64-w64-mingw32-objdump
  if [[ $archive == *.zip ]]; then
    # MinGW-w64's linker sets these unless told otherwise, and the build does
    # not tell it. Its objdump comes with its compiler; the machine's may read
    # the program too.
    command -v "$objdump" >/dev/null || objdump=objdump
    "$objdump" -p "$top/prime-census.exe" >"$work/headers"
    sed -n '/^DllCharacteristics/,/^[^[:space:]]/s/^[[:space:]]\+//p' "$work/headers" >"$work/dll"
    for property in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
      grep -qx "$property" "$work/dll" ||
        fail "prime-census.exe: DllCharacteristics lacks $property: $(tr '\n' ' ' <"$work/dll")"
    done
    return
  fi
  need hardening-check devscripts
  hardening-check "$top/bin/prime-census" >"$work/hardening" || true
  # Fortification and control-flow marking show only where the program's
  # calls have sizes the compiler sees, and every start-up file is marked:
  # the compile line fortifies.
  for property in "Position Independent Executable" "Stack protected" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $property: yes" "$work/hardening" || fail "hardening-check: $property is not yes"
  done
  grep -E -- '-D_FORTIFY_SOURCE=[0-9] .*src/main\.cpp"' "$tree/compile_commands.json" >/dev/null ||
    fail "$tree compiles src/main.cpp without _FORTIFY_SOURCE"
}

# Runs a command line of DOCUMENT (README.md or docs/install.md), which must
# be there word for word, in the folder that holds the archive, for the user
# whose home is $work/home; the words after it go before the line's own.
readme() {
  grep -qxF -- "$2" "$source_dir/$1" || fail "$1: expected the line, came none: $2"
  (cd "$work/downloads" &&
    HOME=$work/home sh -ec "\"\$@\" ${2//prime-census-VERSION-linux-ARCH/$name}" sh "${@:3}")
}

installed() {
  # shellcheck disable=SC2088 # the README's words, which sh -c expands
  local install='mkdir -p ~/.local && tar -xzf prime-census-VERSION-linux-ARCH.tar.gz' \
    run='~/.local/bin/prime-census' \
    remove=('rm ~/.local/bin/prime-census ~/.local/share/man/man1/prime-census.1.gz'
      'rm -r ~/.local/share/doc/prime-census') \
    line local=$work/home/.local modes page
  install+=' --strip-components=1 --no-overwrite-dir -C ~/.local'
  mkdir -p "$work/downloads" "$local/bin"
  ln -s "$archive" "$work/downloads/"
  echo "another program" >"$local/bin/other"
  chmod 700 "$local/bin"
  chmod 640 "$local/bin/other"
  readme README.md "$install"
  readme README.md "$run" "$@" >"$work/out"
  echo 78498 | cmp - "$work/out"
  # --no-overwrite-dir leaves the user's own folder as it was.
  modes=$(stat -c %a "$local/bin" "$local/bin/other")
  [[ $modes == $'700\n640' ]] ||
    fail "the home's .local/bin and its file came with modes ${modes/$'\n'/ }, not 700 640"
  if command -v man >/dev/null; then
    # man-db looks for the pages of each PATH folder .../bin in .../share/man.
    page=$(HOME=$work/home PATH=$local/bin:$PATH env -u MANPATH man -w prime-census)
    [[ $page == "$local/share/man/man1/prime-census.1.gz" ]] ||
      fail "man with ~/.local/bin on PATH finds the page elsewhere: $page"
  else
    echo "man is not installed (package man-db): where it finds the page is not checked"
  fi
  for line in "${remove[@]}"; do
    readme docs/install.md "$line"
  done
  (cd "$work/home" && find . | LC_ALL=C sort) >"$work/left"
  diff -u - "$work/left" <<'EOF'
.
./.local
./.local/bin
./.local/bin/other
./.local/share
./.local/share/doc
./.local/share/man
./.local/share/man/man1
EOF
}

case $check in
  contents | again | program | hardened | installed) "$check" "$@" ;;
  *) fail "usage: archive_test.sh contents|again|program|hardened|installed ARCHIVE SOURCE_DIR" \
    "..." ;;
esac
