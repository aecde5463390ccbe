# shellcheck shell=bash
# shellcheck disable=SC2154 # the variables of harness.sh, facts.sh and .ci/run, which sources this
# The Debian 13 stage of .ci/run: the stages of debian13_stages again, on
# Debian 13 (trixie). On an earlier release they run in a root of their own,
# made with debootstrap from the Debian mirror that this machine's apt is
# configured with, on a fresh clone of the commit under test; the root is
# kept between runs in $PRIME_CENSUS_DEBIAN13_ROOT (by default
# /var/cache/prime-census-ci/debian13; remove it to start afresh), with the
# packages that the stages installed in it. On Debian 13 or later, testing
# and unstable among them, no root is made: .ci/run runs those stages on the
# machine itself, before this one. Sourced by .ci/run.

debian13_stages=(lint readme-build readme-test bench clang libcxx sanitize tidy package portable)

# Whether this machine runs Debian 13 or later, testing and unstable among
# them, where .ci/run runs the stages of debian13_stages before this one.
debian13_here() {
  local release system
  release=$(debian_release)
  system=$(system_name)
  [[ $system == Debian* && (-z $release || $release -ge 13) ]]
}

stage_debian13() {
  local system
  if debian13_here; then
    system=$(system_name)
    echo "this machine runs $system: no Debian 13 root is made, and the stages" \
      "${debian13_stages[*]} ran on it above"
    return
  fi
  debian13_root
  run_in_debian13 "${debian13_stages[@]}"
}

# Makes the root, unless an earlier run did, and puts a fresh clone of the
# checkout in it, at /prime-census.
debian13_root() {
  local mirror
  root=${PRIME_CENSUS_DEBIAN13_ROOT:-/var/cache/prime-census-ci/debian13}
  if [[ -e $root/.prime-census-root-complete ]]; then
    echo "-- the Debian 13 root in $root, as made by an earlier run"
  else
    # shellcheck disable=SC2016 # $(REPO_URI) is apt's placeholder, not the shell's
    mirror=$(apt-get indextargets --format '$(REPO_URI)' \
      'Identifier: Packages' 'Origin: Debian' 'Label: Debian' | head -n 1)
    [[ -n $mirror ]] || fail "a Debian mirror in apt's configuration: expected one, came none"
    echo "-- making a Debian 13 root in $root from $mirror"
    rm -rf "$root"
    mkdir -p "${root%/*}"
    if ! debootstrap --variant=minbase trixie "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
      tail -n 20 "$work/debootstrap.log" >&2
      fail "debootstrap --variant=minbase trixie $root $mirror: expected status 0, came a failure"
    fi
    touch "$root/.prime-census-root-complete"
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  rm -rf "$root/prime-census"
  git clone -q . "$root/prime-census"
}

# run_in_debian13 STAGE...: runs .ci/run with the stages in the root. The
# root is bound onto itself, so that it is a mount point and `unshare
# --mount` works inside it; every mount is gone when the namespace ends.
run_in_debian13() {
  # shellcheck disable=SC2016 # the inner shell expands them
  unshare --mount --propagation private bash -c '
    set -e
    root=$1
    shift
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      LANG=C.UTF-8 CI=true CI_STAGE_PREFIX="Debian 13: " \
      bash /prime-census/.ci/run "$@"' bash "$root" "$@"
}
