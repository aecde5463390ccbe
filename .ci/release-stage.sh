# shellcheck shell=bash disable=SC2154 # $work is harness.sh's
# CI's release-files stage: scripts/release-files, what it makes, and that
# it makes the same bytes again in a clone, in another time zone, after
# every preset's own tree there was configured otherwise. Sourced by
# .ci/run, after scripts/lib/harness.sh and scripts/lib/facts.sh.

release_out=build/release-files

stage_release-files() {
  # The release is made where its notices quote the toolchain truly; on a
  # Debian release other than the one they quote, where a quote no longer
  # stands, the check names it and is skipped (77), and scripts/release-files
  # must refuse to make a release.
  local notices_status=0
  tests/notices_test.sh THIRD-PARTY-NOTICES >"$work/notices" || notices_status=$?
  if ((notices_status == 77)); then
    expect_release_refused
    return
  fi
  scripts/release-files
  expect_release_files
  # Again in a clone, in another time zone, after every preset's own tree
  # there was configured with another option, as a developer may leave
  # them: the same bytes, since nothing cached in those trees reaches a
  # release.
  git clone -q . "$work/clone"
  (
    # shellcheck disable=SC2164 # set -e stops the script, naming the cd
    cd "$work/clone"
    configure_preset_trees PRIME_CENSUS_HARDENING=OFF
    TZ=Asia/Tokyo scripts/release-files >/dev/null
  )
  expect_same_bytes "SHA256SUMS of scripts/release-files in a clone with TZ=Asia/Tokyo whose presets' own trees have PRIME_CENSUS_HARDENING=OFF" \
    "$release_out/SHA256SUMS" "$work/clone/$release_out/SHA256SUMS"
}

expect_release_refused() {
  cat "$work/notices"
  echo "release-files: no release made on this machine; scripts/release-files refuses it"
  expect_failure "scripts/release-files where the notices quote another release" \
    scripts/release-files
  expect_line "why scripts/release-files refused" 'does not quote this machine.s toolchain' \
    "$work/failure"
}

# The files of the release: their sums, the list of them, the SPDX document's
# package of each and its licences, and the .deb, the same as the package
# stage's where that ran.
expect_release_files() {
  local sum name
  (cd "$release_out" && sha256sum -c SHA256SUMS)
  expect_release_file_list
  while read -r sum name; do
    [[ $name == *.spdx ]] || expect_spdx_package "$name" "$sum"
  done <"$release_out/SHA256SUMS"
  expect_spdx_licences
  expect_spdx_notices_entry
  if [[ -f build/package/CMakeCache.txt && -f build/package/$(deb_name) ]]; then
    expect_same_bytes "the .deb of scripts/release-files against the package stage's" \
      "build/package/$(deb_name)" "$release_out/$(deb_name)"
  fi
}

# Every file of the release, and only those, at the top of its folder: one
# portable tarball for the build machine and one for each architecture,
# named as its build tree was configured.
expect_release_file_list() {
  local version preset
  version=$(project_version)
  {
    echo SHA256SUMS
    echo "prime-census-$version-win64.zip"
    echo "prime-census-$version.spdx"
    echo "prime-census-$version.tar.gz"
    deb_name
    for preset in portable $(architectures); do
      echo "prime-census-$version-linux-$(cached "$release_out/trees/$preset" PRIME_CENSUS_LINUX_ARCH).tar.gz"
    done
  } | LC_ALL=C sort >"$work/release-expected"
  find "$release_out" -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort >"$work/release-came"
  expect_same_bytes "the files of $release_out" "$work/release-expected" "$work/release-came"
}

# The release's SPDX document.
spdx_document() {
  echo "$release_out/prime-census-$(project_version).spdx"
}

# expect_spdx_package NAME SUM: the SPDX document describes the release file
# as a package with its sha256; each program (the .deb's, the ZIP's, a
# portable tarball's) CONTAINS what its link includes, each a package from
# Debian, and on Linux the GNU C library's start-up code among them.
expect_spdx_package() {
  local spdx id component
  spdx=$(spdx_document)
  spdx_paragraph "$spdx" PackageFileName "$1" >"$work/spdx-package"
  expect_exact_line "the SPDX package of $1" "PackageChecksum: SHA256: $2" "$work/spdx-package"
  [[ $1 == *.deb || $1 == *.zip || $1 == *-linux-*.tar.gz ]] || return 0
  id=$(sed -n 's/^SPDXID: //p' "$work/spdx-package")
  expect_line "what the SPDX document says $1 contains" "^Relationship: $id CONTAINS " "$spdx"
  sed -n "s/^Relationship: $id CONTAINS //p" "$spdx" >"$work/spdx-contains"
  : >"$work/spdx-suppliers"
  while read -r component; do
    spdx_paragraph "$spdx" SPDXID "$component" >"$work/spdx-component"
    expect_line "the SPDX package of $component, in $1" \
      '^PackageSupplier: Organization: Debian \(package [^ ]+\)$' "$work/spdx-component"
    grep '^PackageSupplier: ' "$work/spdx-component" >>"$work/spdx-suppliers"
  done <"$work/spdx-contains"
  [[ $1 == *.zip ]] ||
    expect_line "the GNU C library among the components that $1 contains (their suppliers)" \
      '^PackageSupplier: Organization: Debian \(package libc6-dev(-[a-z0-9]+-cross)?\)$' \
      "$work/spdx-suppliers"
}

# The SPDX document defines each licence that it names by a LicenseID once.
expect_spdx_licences() {
  sed -n 's/^LicenseID: //p' "$(spdx_document)" | LC_ALL=C sort | uniq -d >"$work/spdx-twice"
  expect_empty "the licences that the SPDX document defines more than once" "$work/spdx-twice"
}

# The SPDX document's entry for THIRD-PARTY-NOTICES, which reuse writes,
# has the licences and copyrights of its stanza of .reuse/dep5.
expect_spdx_notices_entry() {
  spdx_paragraph "$(spdx_document)" FileName ./THIRD-PARTY-NOTICES >"$work/spdx-notices"
  expect_line "the SPDX document's entry for THIRD-PARTY-NOTICES" '^LicenseInfoInFile: ' \
    "$work/spdx-notices"
  dep5_stanza THIRD-PARTY-NOTICES >"$work/dep5-notices"
  expect_line "the stanza of THIRD-PARTY-NOTICES in .reuse/dep5" '^License: ' "$work/dep5-notices"
  sed -n 's/^License: //p' "$work/dep5-notices" | tr ' ' '\n' | grep -vxE 'AND|OR|WITH' |
    LC_ALL=C sort -u >"$work/notices-expected"
  sed -n 's/^LicenseInfoInFile: //p' "$work/spdx-notices" | LC_ALL=C sort >"$work/notices-came"
  expect_same_bytes "the licences of THIRD-PARTY-NOTICES in the SPDX document against .reuse/dep5" \
    "$work/notices-expected" "$work/notices-came"
  expect_spdx_notices_copyrights
}

# expect_spdx_notices_copyrights: the copyrights of $work/spdx-notices, the
# SPDX document's entry, against those of $work/dep5-notices, the stanza.
expect_spdx_notices_copyrights() {
  awk '/^Copyright:/ { on = 1; sub(/^Copyright: */, ""); print; next }
    on && /^ / { sub(/^ /, ""); print; next } { on = 0 }' "$work/dep5-notices" |
    LC_ALL=C sort >"$work/notices-expected"
  awk '/^FileCopyrightText: <text>/ { on = 1; sub(/^[^>]*>/, "") }
    on { done = sub(/<\/text>$/, ""); print; if (done) on = 0 }' "$work/spdx-notices" |
    LC_ALL=C sort >"$work/notices-came"
  expect_same_bytes "the copyrights of THIRD-PARTY-NOTICES in the SPDX document against .reuse/dep5" \
    "$work/notices-expected" "$work/notices-came"
}

# dep5_stanza FILE: the stanza of .reuse/dep5 whose Files names FILE.
dep5_stanza() {
  awk -v file="$1" 'BEGIN { RS = "" }
    { split($0, lines, "\n"); n = split(lines[1], names, " ")
      for (i = 2; i <= n; i++) if (names[1] == "Files:" && names[i] == file) { print; next } }' \
    .reuse/dep5
}

# spdx_paragraph DOCUMENT TAG VALUE: the paragraph of the SPDX document that
# has the line "TAG: VALUE".
spdx_paragraph() {
  awk -v line="$2: $3" 'BEGIN { RS = "" } index("\n" $0 "\n", "\n" line "\n")' "$1"
}

# configure_preset_trees NAME=VALUE: configures every preset in its own
# tree, build/PRESET, with the cache entry given.
configure_preset_trees() {
  local preset value
  for preset in $(configure_presets); do
    echo "== cmake --preset $preset -D$1"
    cmake --preset "$preset" "-D$1" >"$work/configure" 2>&1 || {
      show_file "$work/configure"
      fail "cmake --preset $preset -D$1: expected status 0, came a failure (above)"
    }
    value=$(cached "build/$preset" "${1%%=*}")
    expect_equal "${1%%=*} in build/$preset" "${1#*=}" "$value"
  done
}
