# shellcheck shell=bash
# shellcheck disable=SC2154 # the variables of harness.sh, facts.sh and .ci/run, which sources this
# The stages of .ci/run that build the portable Linux programs with their
# workflow presets, the build machine's (portable) and each architecture's
# (cross, whose GoogleTest tests run under qemu), and check each tarball as
# a user gets it, running its program in a root that holds nothing but it,
# its loader and the C library: under chroot, or under qemu with -L. Sourced by
# .ci/run, after scripts/lib/harness.sh, scripts/lib/facts.sh and
# .ci/stages.sh.

# The files of a tarball below its top folder NAME, with their modes and
# owners.
tarball_listing() {
  sed "s|NAME|$1|" <<'LISTING'
drwxr-xr-x 0/0 NAME/
drwxr-xr-x 0/0 NAME/bin/
-rwxr-xr-x 0/0 NAME/bin/prime-census
drwxr-xr-x 0/0 NAME/share/
drwxr-xr-x 0/0 NAME/share/doc/
drwxr-xr-x 0/0 NAME/share/doc/prime-census/
-rw-r--r-- 0/0 NAME/share/doc/prime-census/CONTRIBUTING.md
-rw-r--r-- 0/0 NAME/share/doc/prime-census/LICENSE
-rw-r--r-- 0/0 NAME/share/doc/prime-census/README.md
-rw-r--r-- 0/0 NAME/share/doc/prime-census/THIRD-PARTY-NOTICES
drwxr-xr-x 0/0 NAME/share/doc/prime-census/bench/
-rw-r--r-- 0/0 NAME/share/doc/prime-census/bench/README.md
-rw-r--r-- 0/0 NAME/share/doc/prime-census/changelog.gz
-rw-r--r-- 0/0 NAME/share/doc/prime-census/copyright
drwxr-xr-x 0/0 NAME/share/doc/prime-census/docs/
-rw-r--r-- 0/0 NAME/share/doc/prime-census/docs/platforms.md
-rw-r--r-- 0/0 NAME/share/doc/prime-census/docs/utilities.md
drwxr-xr-x 0/0 NAME/share/man/
drwxr-xr-x 0/0 NAME/share/man/man1/
-rw-r--r-- 0/0 NAME/share/man/man1/prime-census.1.gz
LISTING
}

# The portable program of the build machine, and the same bytes when packed
# again under umask 077 on another file system (a tmpfs lists a folder's
# files in another order); installed with cmake --install and undone with
# the uninstall target, nothing of it is left.
stage_portable() {
  run_readme "$readme_portable_command"
  check_tarball build/portable
  local repack=$work/repack
  if [[ -d /dev/shm && -w /dev/shm ]]; then
    repack=/dev/shm/prime-census-repack-$$
    on_exit rm -rf "$repack"
  fi
  mkdir "$repack"
  (cd build/portable && umask 077 && cpack -G TGZ -B "$repack" >/dev/null)
  expect_same_bytes "$tarball packed again under umask 077 in $repack" "$tarball" \
    "$repack/${tarball##*/}"
  cmake --install build/portable --prefix "$work/portable-prefix" >/dev/null
  cmake --build build/portable --target uninstall >/dev/null
  find "$work/portable-prefix" -path '*prime-census*' >"$work/left"
  expect_empty "what the uninstall target left of the portable install" "$work/left"
}

# Each architecture's workflow, its tests under qemu with the host's 32-bit
# runtime libraries hidden, so that only the cross compilers' sysroots can
# serve (binfmt_misc is not used either); then its tarball. Last, the glibc
# that the README gives against the newest that the programs ask for.
stage_cross() {
  local arch list architectures start timings=()
  list=$(architectures)
  mapfile -t architectures <<<"$list"
  for arch in "${architectures[@]}"; do
    start=$SECONDS
    echo "-- $arch"
    without_host_32bit_libraries cmake --workflow --preset "$arch"
    check_tarball "build/$arch"
    timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$arch")")
  done
  printf '%s\n' "${timings[@]}"
  expect_readme_glibc build/portable "${architectures[@]/#/build/}"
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

# check_tarball TREE: the tarball that the tree's workflow packed: its name,
# files, owners, modes and times, a gzip header without name or time, the
# documents, what its program asks of the machine, its hardening, the
# architecture's name in the documents, and its run in a root of its own.
# Sets tarball.
check_tarball() {
  local tree=$1 arch name root time program
  arch=$(cached "$tree" PRIME_CENSUS_LINUX_ARCH)
  name=prime-census-$(project_version)-linux-$arch
  tarball=$tree/$name.tar.gz
  ls "$tree"/*.tar.gz >"$work/made"
  expect_equal "the tarballs that cpack -G TGZ made in $tree" "$tarball" "$(cat "$work/made")"
  sha256sum "$tarball"
  TZ=UTC tar -tvzf "$tarball" --numeric-owner --full-time >"$work/verbose"
  awk '{print $1, $2, $6}' "$work/verbose" >"$work/listing"
  tarball_listing "$name" >"$work/expected-listing"
  expect_same_bytes "the files, modes and owners of $tarball" "$work/expected-listing" \
    "$work/listing"
  awk '{print $4, $5}' "$work/verbose" | sort -u >"$work/times"
  time=$(release_time '%Y-%m-%d %H:%M:%S')
  expect_equal "the times in $tarball" "$time" "$(cat "$work/times")"
  od -An -tx1 -j3 -N5 "$tarball" | tr -d ' \n' >"$work/gzip-header"
  expect_equal "the flags and time of $tarball's gzip header" 0000000000 "$(cat "$work/gzip-header")"
  root=$work/root-$arch
  mkdir "$root"
  tar -xzf "$tarball" --strip-components=1 -C "$root"
  expect_documents "$root/share/doc/prime-census"
  program=$root/bin/prime-census
  file "$program"
  expect_asks_only_libc "$program"
  expect_hardened "$program" "$tree"
  expect_architecture_named "$tree" "$arch"
  expected_output
  runner "$tree" "$root" "$program"
  expect_runs "$program in a root of its own" "$work/expected" "${run[@]}"
}

# expect_documents FOLDER: the licence, the README and the notices, as in
# the tree, and every link of the documents inside the folder.
expect_documents() {
  local file
  for file in LICENSE README.md THIRD-PARTY-NOTICES; do
    expect_same_bytes "$file in the tarball" "$file" "$1/$file"
  done
  expect_links_inside "$1"
}

# loader_of PROGRAM: the loader that the ELF program names, by its path.
loader_of() {
  local loader
  loader=$(readelf -l "$1" | sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
  [[ $loader == /* ]] || fail "$1: expected a loader (readelf -l), came \"$loader\""
  echo "$loader"
}

# expect_asks_only_libc PROGRAM: fails unless the program asks for no shared
# library but the C library's (libc, libm) and its loader.
expect_asks_only_libc() {
  local library loader
  loader=$(loader_of "$1")
  needed_libraries "$1" >"$work/needed"
  echo "loader: $loader; NEEDED: $(paste -sd' ' "$work/needed")"
  while read -r library; do
    case $library in
      libc.so.6 | libm.so.6 | "${loader##*/}") ;;
      *) fail "$1 needs $library (readelf -d): expected only the C library and its loader" ;;
    esac
  done <"$work/needed"
}

# expect_architecture_named TREE ARCH: the README's section on the portable
# program names ARCH, and the row of the tree's Debian architecture in
# docs/platforms.md has it in its last column.
expect_architecture_named() {
  local debian_arch=${1##*/} triple
  sed -n '/^### As a portable Linux program/,/^##/p' README.md >"$work/readme-portable"
  grep -qF "\`$2\`" "$work/readme-portable" ||
    fail "README.md's section on the portable program: expected \`$2\` named, came none"
  # The build machine's tree is its own Debian architecture's; another
  # architecture's is named after its preset.
  triple=$(cached "$1" PRIME_CENSUS_CROSS_TRIPLE)
  [[ -n $triple ]] || debian_arch=$(dpkg --print-architecture)
  expect_line "the row of $debian_arch in docs/platforms.md, whose last column is \`$2\`" \
    "^\| ${debian_arch}[ |].*\| \`$2\` \|\$" docs/platforms.md
}

# runner TREE ROOT PROGRAM: sets run to the command that runs the program,
# unpacked in the root, alone: chroot for the build machine's, qemu with -L for another architecture's
# (its model where the tree names one), the host's 32-bit libraries hidden.
# The root gets the loader where the program looks for it, and the
# libraries in /lib, where every loader looks, each copied from the C
# library that the tree's compiler linked against.
runner() {
  local tree=$1 root=$2 compiler loader triple library from cpu model path
  compiler=$(compiler_of "$tree")
  loader=$(loader_of "$3")
  mkdir -p "$root/lib" "$root${loader%/*}"
  needed_libraries "$3" >"$work/needed"
  sort -u "$work/needed" - <<<"${loader##*/}" >"$work/root-libraries"
  triple=$(cached "$tree" PRIME_CENSUS_CROSS_TRIPLE)
  while read -r library; do
    from=$("$compiler" -print-file-name="$library")
    # mips64el's loader is in its sysroot's lib64, where the compiler does
    # not look.
    if [[ $from != /* && $library == "${loader##*/}" && -n $triple ]]; then
      from=/usr/$triple$loader
    fi
    [[ -e $from ]] || fail "$compiler -print-file-name=$library: expected a path, came $from"
    if [[ $library == "${loader##*/}" ]]; then
      cp -L "$from" "$root$loader"
    else
      cp -L "$from" "$root/lib/$library"
    fi
  done <"$work/root-libraries"
  cpu=$(cached "$tree" PRIME_CENSUS_QEMU_CPU)
  if [[ -z $cpu ]]; then
    path=$(command -v chroot)
    run=(env -i "$path" "$root" /bin/prime-census)
    return
  fi
  model=$(cached "$tree" PRIME_CENSUS_QEMU_MODEL)
  path=$(command -v "qemu-$cpu")
  run=(without_host_32bit_libraries env -i "$path" -L "$root"
    ${model:+-cpu "$model"} "$root/bin/prime-census")
}

# expect_readme_glibc TREE...: where this machine runs the Debian release
# that README.md names ("Built on Debian N, the program needs glibc X.Y or
# later"), X.Y is the newest GLIBC_ symbol version that the programs of the
# trees' tarballs ask for.
expect_readme_glibc() {
  local tree stated readme_debian readme_glibc newest release system
  tr '\n' ' ' <README.md | tr -s ' ' >"$work/readme-text"
  stated=$(sed -n 's/.*Built on Debian \([0-9]*\), the program needs glibc \([0-9.]*\) or later.*/\1 \2/p' \
    "$work/readme-text")
  [[ -n $stated ]] ||
    fail "README.md: expected \"Built on Debian N, the program needs glibc X.Y or later\", came none"
  readme_debian=${stated% *} readme_glibc=${stated#* }
  for tree in "$@"; do
    tar -xzf "$tree"/prime-census-*-linux-*.tar.gz -O --wildcards '*/bin/prime-census' \
      >"$work/program"
    readelf -V "$work/program" | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*_//' >>"$work/glibc"
  done
  newest=$(sort -V "$work/glibc" | tail -n 1)
  release=$(debian_release)
  if [[ $release != "$readme_debian" ]]; then
    system=$(system_name)
    echo "README.md gives the glibc of a build on Debian $readme_debian; this machine runs" \
      "$system, whose programs need glibc $newest: not compared"
    return
  fi
  expect_equal "the glibc that README.md says the program needs, built on Debian $readme_debian, against the newest GLIBC_ symbol version that the programs ask for" \
    "$readme_glibc" "$newest"
}
