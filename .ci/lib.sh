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

# The project's version, as configured in the build tree named.
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# The path of the Debian package that the package command builds in the
# tree it is run in.
deb_path() {
  echo "build/package/prime-census_$(project_version build/package)_$(dpkg --print-architecture).deb"
}

# The distinct times of the package named, in UTC, one "YYYY-MM-DD HH:MM" a line.
package_times() {
  TZ=UTC dpkg-deb -c "$1" | awk '{print $4, $5}' | sort -u
}
