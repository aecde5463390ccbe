#!/usr/bin/env bash
# What make distcheck does, for the source tarball (label release):
# dist.sh TREE, after the package workflow has made its package in the build
# tree TREE. The README's dist command makes the tarball twice with the same
# bytes; it holds exactly the files that git tracks, as committed; a tracked
# file with changes not committed stops it (tried in a clone, the checkout
# is left alone), and so does cpack's source package. Unpacked in a fresh
# folder with no .git, the tarball builds and runs with the README's
# commands, passes the tests, and builds a Debian package byte-identical to
# the one of TREE; there, outside git, the dist target refuses.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/harness.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/facts.sh" || exit 1
tree=$(realpath "${1:?usage: dist.sh TREE}")
cd "$source_tree"
version=$(project_version)
name=prime-census-$version
tarball=build/release/$name.tar.gz
checkout_package=$tree/$(deb_name)
[[ -f $checkout_package ]] ||
  fail "$checkout_package: expected, as the package workflow makes it, came none"
census_output >"$work/expected"

run_readme "$readme_dist_command"
sha256sum "$tarball" | tee "$work/first"
run_readme "$readme_dist_command" >/dev/null
sha256sum "$tarball" >"$work/second"
expect_same_bytes "the tarball's sha256 on a second dist run" "$work/first" "$work/second"

# In a clone, a tracked file with changes not committed stops it, named.
git clone -q . "$work/clone"
echo "# not committed" >>"$work/clone/NEWS"
expect_failure "the dist target with NEWS changed" \
  env -C "$work/clone" sh -c "$readme_dist_command"
expect_line "why the dist target refused a changed NEWS" '^ *M NEWS$' "$work/failure"

# cpack's source packages, which would take the build trees along, are refused.
expect_failure "package_source" cmake --build --preset release --target package_source
expect_line "why package_source failed" 'makes no source package with cpack' "$work/failure"

tar -tzf "$tarball" >"$work/listed"
git ls-files | sed "s|^|$name/|" >"$work/tracked"
expect_same_bytes "the tarball's files against git ls-files" "$work/tracked" "$work/listed"
echo "files: $(wc -l <"$work/listed") in the tarball, as git ls-files lists them"

tar -xzf "$tarball" -C "$work"
cd "$work/$name"
[[ ! -e .git ]] || fail "the unpacked tree: expected no .git, came one"
if git rev-parse --git-dir >/dev/null 2>&1; then
  fail "the unpacked tree: expected outside any git work tree, came inside one"
fi
source_tree=$PWD
run_readme "$readme_build_command" | tee "$work/build-output"
tail -n 1 "$work/build-output" >"$work/output"
expect_same_bytes "the last line of the README's build-and-run command in the tarball" \
  "$work/expected" "$work/output"
run_readme "$readme_test_command"
run_readme "$readme_package_command"
sha256sum "build/package/${checkout_package##*/}" "$checkout_package"
expect_same_bytes "the package built from the tarball against the checkout's" \
  "$checkout_package" "build/package/${checkout_package##*/}"

expect_failure "the dist target outside a git checkout" sh -c "$readme_dist_command"
expect_line "why the dist target failed outside git" 'is made from a git checkout' "$work/failure"
