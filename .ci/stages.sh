# shellcheck shell=bash disable=SC2154 # stage and work are .ci/run's
# The stages of .ci/run, each a function stage_NAME that runs a README
# command, a workflow preset or a label of the maintainers' checks
# (tests/checks/), and checks what only CI checks: reprotest, Wine, the
# portable programs each in a root of its own, the release files, Debian
# 13. Each works in $work, build/ci/STAGE, which .ci/run makes anew.
# Sourced by .ci/run, under set -e.

census=78498 # what the program prints

fail() {
  echo "CI: [${CI_STAGE_PREFIX:-}$stage] $*" >&2
  exit 1
}

# readme LINE: runs the command line as README.md shows it, alone on a line.
readme() {
  grep -qxF -- "$1" README.md || fail "README.md: expected the command line, came none: $1"
  sh -ec "$1"
}

version() {
  sed -n 's/^project(prime-census VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt
}

# checks LABEL: the maintainers' checks of the label, in the checks preset's
# tree, each test building what it needs.
checks() {
  cmake --preset checks >/dev/null
  ctest --preset checks -L "$1"
}

# as_root COMMAND...: runs the command as root of a user namespace of its
# own and of a mount namespace, where it may chroot and mount without
# changing the machine; as root, in a mount namespace alone.
as_root() {
  if ((EUID == 0)); then
    unshare --mount "$@"
  else
    unshare --map-root-user --mount "$@"
  fi
}

# tracked_copy FOLDER: the files that git tracks, as they are in the work
# tree, copied into FOLDER.
tracked_copy() {
  mkdir -p "$1"
  git ls-files -z | tar -c --null -T - | tar -x -C "$1"
}

stage_lint() { checks lint; }
stage_configure() { checks configure; }
stage_release() { checks release; }
stage_bench() { cmake --workflow --preset bench; }
stage_sanitize() { cmake --workflow --preset sanitize; }
stage_tidy() { cmake --workflow --preset tidy; }

stage_readme-build() {
  readme 'cmake --preset release && cmake --build --preset release && build/release/prime-census' |
    tee "$work/output"
  [[ $(tail -n 1 "$work/output") == "$census" ]] || fail "the README's build printed another count"
}

stage_readme-test() { readme 'cmake --workflow --preset dev'; }

# The README's way to build the package is what scripts/build-deb runs.
stage_package() {
  grep -qxF 'dpkg-buildpackage -us -uc -b' README.md || fail "README.md: no dpkg-buildpackage line"
  grep -qF 'dpkg-buildpackage -us -uc -b' scripts/build-deb
  checks package
}

# Two builds of the package from the tracked files, tests included, whose
# packages must be the same bytes, with every variation that runs here.
stage_reproducible() {
  # The user and group cannot vary: Debian 12's reprotest switches users
  # with "sudo -h localhost", which Debian 12's sudo refuses. The host and
  # domain names vary in a user namespace, which a system may refuse.
  local vary=(--vary=-user_group)
  unshare --map-root-user --uts true 2>/dev/null || vary+=(--vary=-domain_host)
  tracked_copy "$work/prime-census"
  (cd "$work" && reprotest --verbosity 1 --store-dir "$work/store" "${vary[@]}" prime-census)
}

stage_clang() {
  cmake --workflow --preset clang
  ninja -C build/clang -t commands prime-census | grep -- ' -std=c++20 .*src/main\.cpp$' >/dev/null ||
    fail "the clang preset does not compile as C++20"
  linked build/clang/prime-census libstdc++.so.6
}

stage_libcxx() {
  cmake --workflow --preset libcxx
  linked build/libcxx/prime-census libc++.so.1
  linked build/libcxx/tests/is_prime_test libc++.so.1
}

# linked PROGRAM LIBRARY: fails unless the program asks for the library.
linked() {
  readelf -d "$1" | grep -F "(NEEDED)                     Shared library: [$2]" >/dev/null ||
    fail "$1 is not linked with $2"
}

# The README's Windows command, then the ZIP as a user gets it: its files,
# the links of its documents, and its program under Wine; made again, the
# same.
stage_windows() {
  local -x WINEDEBUG=-all XDG_RUNTIME_DIR=$work/xdg-runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  wineboot --init 2>/dev/null
  readme 'cmake --workflow --preset mingw'
  local zip
  zip=$PWD/build/mingw/prime-census-$(version)-win64.zip
  (cd "$work" && cmake -E tar xf "$zip")
  (cd "$work"/prime-census-*-win64 && find . -type f ! -path './third-party/*' | sort) >"$work/files"
  diff -u - "$work/files" <<'FILES'
./CONTRIBUTING.md
./LICENSE
./README.md
./bench/README.md
./docs/platforms.md
./docs/utilities.md
./prime-census.exe
FILES
  notices "$work"/prime-census-*-win64/third-party
  links_inside "$work"/prime-census-*-win64
  # Windows' text-mode stream writes each line feed as a carriage return
  # and a line feed.
  wine "$work"/prime-census-*-win64/prime-census.exe >"$work/out" 2>"$work/err"
  cmp "$work/out" <(printf '%s\r\n' "$census")
  [[ ! -s $work/err ]] || fail "the ZIP's program wrote to standard error: $(cat "$work/err")"
  same_again mingw
}

# notices FOLDER: the folder of third-party notices names the C library's
# package, and holds the copyright file of each package it names.
notices() {
  local package
  grep -qE '^libc6-dev|^mingw-w64' "$1/SOURCES" || fail "$1/SOURCES names no C library"
  while read -r package _; do
    [[ -s $1/$package/copyright ]] || fail "$1: no copyright file of $package"
  done < <(sed '1,/^$/d' "$1/SOURCES")
}

# links_inside FOLDER: every relative link of its Markdown files leads to
# a file inside it.
links_inside() {
  local document target
  while IFS= read -r -d '' document; do
    while read -r target; do
      target=${target%%#*}
      [[ -z $target || $target == *:* || -e ${document%/*}/$target ]] ||
        fail "${document#"$1"/} links to $target, which is not in $1"
    done < <({ grep -oE '\]\([^)]*\)' "$document" || true; } | sed 's/^](//; s/)$//')
  done < <(find "$1" -name '*.md' -print0)
}

# The portable program of the build machine, its tarball as a user gets
# it, made again the same; installed with cmake --install and undone with
# the uninstall target, nothing is left.
stage_portable() {
  readme 'cmake --workflow --preset portable'
  tarball build/portable
  same_again portable
  cmake --install build/portable --prefix "$work/prefix" >/dev/null
  cmake --build build/portable --target uninstall >/dev/null
  [[ -z $(find "$work/prefix" -path '*prime-census*') ]] || fail "the uninstall target left files"
}

# same_again PRESET: the preset's archive, made again later in another tree
# under umask 077 on another file system (a tmpfs lists a folder's files in
# another order), is the same bytes as build/PRESET's.
same_again() {
  local again=$work/again
  [[ ! -w /dev/shm ]] || again=$(mktemp -d /dev/shm/prime-census.XXXXXX)
  (umask 077 && cmake --preset "$1" -B "$again" -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build "$again" --target archive >/dev/null)
  cmp build/"$1"/prime-census-*[pz] "$again"/prime-census-*[pz]
  rm -rf "$again"
}

# Each architecture's workflow, its tests under qemu with the host's 32-bit
# libraries hidden, so that only the cross compilers' sysroots serve; then
# its tarball. Last, the glibc that the README gives against the newest
# that the programs ask for.
stage_cross() {
  local arch
  for arch in $(cmake -P scripts/architectures.cmake); do
    echo "-- $arch"
    without_host_32bit_libraries cmake --workflow --preset "$arch"
    tarball "build/$arch"
  done
  readme_glibc
}

# Runs a command with the host's 32-bit libraries out of sight, so that a
# program run under qemu finds only those of the root that qemu's -L names.
without_host_32bit_libraries() {
  # shellcheck disable=SC2016 # the inner shell expands them
  as_root bash -c 'for dir in /lib32 /usr/lib32 /lib/i386-linux-gnu /usr/lib/i386-linux-gnu; do
      [[ ! -d $dir ]] || mount -t tmpfs none "$dir"
    done
    exec "$@"' bash "$@"
}

# tarball TREE: the tarball that the tree's workflow made: its name, files,
# owners, modes and times, its notices and documents, what its program
# asks of the machine, its hardening, and its run in a root that holds
# nothing but it, its loader and the C library.
tarball() {
  local arch name root program
  arch=$(sed -n 's/^PRIME_CENSUS_LINUX_ARCH:STRING=//p' "$1/CMakeCache.txt")
  name=prime-census-$(version)-linux-$arch
  [[ $(echo "$1"/*.tar.gz) == "$1/$name.tar.gz" ]] || fail "$1: expected $name.tar.gz alone"
  TZ=UTC tar -tvzf "$1/$name.tar.gz" --numeric-owner --full-time >"$work/listing"
  awk '$6 !~ /third-party\/./ { print $1, $2, $6 }' "$work/listing" |
    diff -u <(sed "s|NAME|$name|" .ci/tarball-listing) -
  awk '{ print $4, $5 }' "$work/listing" | sort -u |
    diff -u <(date -u -d "@$(dpkg-parsechangelog -l NEWS -STimestamp)" '+%Y-%m-%d %H:%M:%S') -
  [[ $(od -An -tx1 -j3 -N5 "$1/$name.tar.gz" | tr -d ' \n') == 0000000000 ]] ||
    fail "$name.tar.gz: its gzip header has a name or a time"
  root=$work/root-$arch
  mkdir "$root"
  tar -xzf "$1/$name.tar.gz" --strip-components=1 -C "$root"
  cmp LICENSE "$root/share/doc/prime-census/LICENSE"
  cmp README.md "$root/share/doc/prime-census/README.md"
  notices "$root/share/doc/prime-census/third-party"
  links_inside "$root/share/doc/prime-census"
  program=$root/bin/prime-census
  asks_only_libc "$program"
  hardened "$program" "$1"
  architecture_named "$1" "$arch"
  run_alone "$1" "$root"
}

# asks_only_libc PROGRAM: it asks for no shared library but the C
# library's (libc, libm) and its loader.
asks_only_libc() {
  local loader library
  loader=$(readelf -l "$1" | sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
  for library in $(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    [[ $library == libc.so.6 || $library == libm.so.6 || $library == "${loader##*/}" ]] ||
      fail "$1 needs $library: expected only the C library and its loader"
  done
}

# hardened PROGRAM TREE: hardening-check finds the properties that the
# build gives the program, and the tree's compile line fortifies. Its
# calls that could be fortified have no size the compiler sees, and
# Debian 12's start-up files carry no control-flow marking.
hardened() {
  local property
  hardening-check "$1" >"$work/hardening" || true
  for property in "Position Independent Executable" "Stack protected" \
    "Read-only relocations" "Immediate binding"; do
    grep -q "^ $property: yes" "$work/hardening" || fail "hardening-check: $1: $property is not yes"
  done
  ninja -C "$2" -t commands prime-census | grep -- ' -D_FORTIFY_SOURCE=[0-9] .*src/main\.cpp$' >/dev/null ||
    fail "$2 compiles src/main.cpp without _FORTIFY_SOURCE"
}

# architecture_named TREE ARCH: the README's section on the portable
# program names ARCH, and the row of the tree's Debian architecture in
# docs/platforms.md has it in its last column.
architecture_named() {
  local debian_arch=${1##*/}
  sed -n '/^### As a portable Linux program/,/^##/p' README.md | grep -F "\`$2\`" >/dev/null ||
    fail "README.md's section on the portable program does not name \`$2\`"
  [[ $debian_arch != portable ]] || debian_arch=$(dpkg --print-architecture)
  grep -qE "^\| ${debian_arch}[ |].*\| \`$2\` \|\$" docs/platforms.md ||
    fail "docs/platforms.md: the row of $debian_arch does not end with \`$2\`"
}

# run_alone TREE ROOT: runs ROOT/bin/prime-census with nothing else in the
# root but its loader and the libraries it asks for, copied from the C
# library that the tree's compiler linked against: chrooted for the build
# machine's program, under qemu with -L for another architecture's (the
# host's 32-bit libraries hidden); it prints the count and nothing else.
run_alone() {
  local tree=$1 root=$2 compiler triple loader library from cpu model
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' \
    "$tree"/CMakeFiles/[0-9]*/CMakeCXXCompiler.cmake)
  triple=$(sed -n 's/^PRIME_CENSUS_CROSS_TRIPLE:[A-Z]*=//p' "$tree/CMakeCache.txt")
  loader=$(readelf -l "$root/bin/prime-census" |
    sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
  mkdir -p "$root/lib" "$root${loader%/*}"
  for library in $(readelf -d "$root/bin/prime-census" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
    # mips64el's program asks for its loader by name too.
    [[ $library == "${loader##*/}" ]] && continue
    from=$("$compiler" -print-file-name="$library")
    cp -L "$from" "$root/lib/$library"
  done
  from=$("$compiler" -print-file-name="${loader##*/}")
  # mips64el's loader is in its sysroot's lib64, where the compiler does not look.
  [[ $from == /* || -z $triple ]] || from=/usr/$triple$loader
  cp -L "$from" "$root$loader"
  cpu=$(sed -n 's/^PRIME_CENSUS_QEMU_CPU:[A-Z]*=//p' "$tree/CMakeCache.txt")
  model=$(sed -n 's/^PRIME_CENSUS_QEMU_MODEL:[A-Z]*=//p' "$tree/CMakeCache.txt")
  if [[ -z $cpu ]]; then
    as_root env -i "$(command -v chroot)" "$root" /bin/prime-census >"$work/out" 2>"$work/err"
  else
    without_host_32bit_libraries env -i "$(command -v "qemu-$cpu")" -L "$root" \
      ${model:+-cpu "$model"} "$root/bin/prime-census" >"$work/out" 2>"$work/err"
  fi
  [[ $(cat "$work/out") == "$census" && ! -s $work/err ]] ||
    fail "$root/bin/prime-census alone printed \"$(cat "$work/out")\", and on standard error \"$(cat "$work/err")\""
}

# Where this machine runs the Debian release that README.md names ("Built on
# Debian N, the program needs glibc X.Y or later"), X.Y is the newest
# GLIBC_ symbol version that the portable programs ask for.
readme_glibc() {
  local stated newest tree
  stated=$(tr '\n' ' ' <README.md | tr -s ' ' |
    sed -n 's/.*Built on Debian \([0-9]*\), the program needs glibc \([0-9.]*\) or later.*/\1 \2/p')
  [[ -n $stated ]] || fail "README.md: no \"Built on Debian N, the program needs glibc X.Y or later\""
  newest=$(for tree in build/portable $(cmake -P scripts/architectures.cmake | sed 's|^|build/|'); do
    tar -xzOf "$tree"/prime-census-*.tar.gz --wildcards '*/bin/prime-census' >"$work/program"
    readelf -V "$work/program" | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*_//'
  done | sort -V | tail -n 1)
  if [[ $(. /etc/os-release && echo "${VERSION_ID:-}") != "${stated% *}" ]]; then
    echo "README.md gives the glibc of a build on Debian ${stated% *}; built here: $newest"
  elif [[ $newest != "${stated#* }" ]]; then
    fail "README.md says glibc ${stated#* }; the programs built on Debian ${stated% *} need $newest"
  fi
}

# The release files, and the same bytes again from a clone, in another time
# zone, with the caller's flags set, after every preset's own tree there was
# configured otherwise, as a developer may leave them. The SPDX document
# passes SPDX's validator.
stage_release-files() {
  local preset
  scripts/release-files
  (cd build/release-files && sha256sum -c SHA256SUMS)
  diff -u <(ls build/release-files) <(cut -d' ' -f3 build/release-files/SHA256SUMS |
    cat - <(echo SHA256SUMS) | LC_ALL=C sort)
  .ci/validate-spdx build/release-files/prime-census-"$(version)".spdx
  git clone -q . "$work/clone"
  for preset in portable mingw $(cmake -P scripts/architectures.cmake); do
    (cd "$work/clone" && cmake --preset "$preset" -DPRIME_CENSUS_HARDENING=OFF >/dev/null)
  done
  (cd "$work/clone" && TZ=Asia/Tokyo CXX=clang++ CXXFLAGS=-fno-omit-frame-pointer \
    DEB_BUILD_OPTIONS=nocheck DEB_CXXFLAGS_APPEND=-O0 SOURCE_DATE_EPOCH=1 scripts/release-files >/dev/null)
  cmp build/release-files/SHA256SUMS "$work/clone/build/release-files/SHA256SUMS"
}

# The README's install, into a new prefix in a folder that does not exist
# either, under a umask that would leave every directory it makes to its
# owner alone: each must still be rwxr-xr-x; then the README's uninstall.
stage_install() {
  local prefix=$work/new/prefix
  cmake --preset release >/dev/null && cmake --build --preset release >/dev/null
  (umask 077 && cmake --install build/release --prefix "$prefix")
  [[ -z $(find "$work/new" -type d ! -perm 755) ]] || fail "cmake --install made directories not 755"
  [[ $("$prefix/bin/prime-census") == "$census" ]] || fail "the installed program printed otherwise"
  readme 'cmake --build build/release --target uninstall'
  [[ -z $(find "$prefix" -name '*prime-census*') ]] || fail "the uninstall left files"
}

# The stages that run again on Debian 13, in a root of Debian 13 made with
# mmdebstrap, on a copy of the work tree's tracked files (a git repository
# of its own, for the checks that ask git), thrown away at the end. On
# Debian 13 or later, testing and unstable among them, they ran on the
# machine itself.
debian13_stages=(lint readme-build readme-test bench clang libcxx sanitize tidy package portable)
debian13_here() {
  local release
  release=$(. /etc/os-release && echo "${VERSION_ID:-}")
  [[ -z $release || ${release%%.*} -ge 13 ]]
}

stage_debian13() {
  if debian13_here; then
    echo "this machine runs Debian 13 or later: debian13 is the stages themselves"
    return
  fi
  local mirror
  # shellcheck disable=SC2016 # apt's placeholder
  mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' 'Origin: Debian' \
    'Label: Debian' | head -n 1)
  tracked_copy "$work/prime-census"
  git -C "$work/prime-census" init -q
  git -C "$work/prime-census" add -A
  git -C "$work/prime-census" -c user.name=CI -c user.email=ci@localhost commit -qm "work tree"
  # shellcheck disable=SC2016 # $1 is the root, which mmdebstrap gives the hook
  mmdebstrap --mode=unshare --variant=apt --quiet \
    --customize-hook="copy-in $work/prime-census /" \
    --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CI=true CI_STAGE_PREFIX="Debian 13: " PRIME_CENSUS_THROWAWAY_ROOT=1 \
      bash /prime-census/.ci/run '"${debian13_stages[*]}" \
    trixie /dev/null "$mirror"
}
