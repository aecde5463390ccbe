# Helpers shared by the CI scripts; sourced, not run.

# The README's commands that CI runs verbatim.
readme_build_command='cmake --preset release && cmake --build --preset release && build/release/prime-census'
readme_test_command='cmake --workflow --preset dev'
readme_package_command='cmake --workflow --preset package'
readme_dist_command='cmake --preset release && cmake --build --preset release --target dist'
readme_uninstall_command="xargs -d '\\n' rm -f -- <build/release/install_manifest.txt"

fail() {
  echo "CI: $*" >&2
  exit 1
}

# Fails unless README.md shows the command given, alone on a line.
expect_in_readme() {
  grep -qxF "$1" README.md || fail "README.md no longer shows the command that CI runs: $1"
}

# The path of the Debian package that the package command builds in the
# tree it is run in.
deb_path() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
  echo "build/package/prime-census_${version}_$(dpkg --print-architecture).deb"
}
