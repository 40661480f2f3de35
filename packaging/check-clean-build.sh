#!/usr/bin/env bash
# check-clean-build.sh <virmeta_*.dsc>
# A maintainer check, not part of `make test` (it downloads a Debian 12
# build system and the build dependencies, several minutes; needs root and
# debootstrap): unpacks the source package in a scratch Debian 12 root that
# has only what a buildd starts from (debootstrap's buildd variant:
# build-essential), lets apt install its Build-Depends and lists what that
# brings in, then builds it there as an ordinary user, the whole test suite
# included, as a buildd would. A build dependency missing from
# debian/control fails the build or shows as a skipped test in the log,
# which is kept beside the .dsc as clean-build.log.
set -euo pipefail
dsc=$(realpath "$1")
log=$(dirname "$dsc")/clean-build.log
mirror=${MIRROR:-http://deb.debian.org/debian}
# KEEP_ROOT=1 keeps the scratch root afterwards, to look into a failure.

root=$(mktemp -d /tmp/virmeta-buildd.XXXXXX)
chmod 755 "$root"  # apt's download user must reach its lists inside
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  if [[ -n ${KEEP_ROOT:-} ]]; then echo "root kept: $root"; else rm -rf "$root"; fi
}
trap cleanup EXIT

echo "debootstrap --variant=buildd bookworm into $root ..."
debootstrap --variant=buildd bookworm "$root" "$mirror" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/build"
dcmd=("$dsc" "$(dirname "$dsc")"/$(basename "$dsc" .dsc | sed 's/-[^-]*$//').orig.tar.*
  "$(dirname "$dsc")"/$(basename "$dsc" .dsc).debian.tar.*)
cp "${dcmd[@]}" "$root/build/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

in_root apt-get update -qq
echo "== apt-get build-dep: new packages"
in_root apt-get build-dep -y --no-install-recommends "/build/$(basename "$dsc")" >"$root/build-dep.log" 2>&1 ||
  { cat "$root/build-dep.log"; exit 1; }
sed -n '/^The following NEW packages/,/^[0-9]* upgraded/p' "$root/build-dep.log"

echo "== dpkg-buildpackage as an ordinary user"
in_root useradd --create-home builder
in_root chown -R builder /build
if ! chroot "$root" su - builder -c \
  "cd /build && dpkg-source -x $(basename "$dsc") src >/dev/null && cd src && dpkg-buildpackage -us -uc -b" \
  >"$log" 2>&1; then
  grep -A 40 -E 'tests passed|tests failed' "$log" || tail -n 60 "$log"
  echo "FAIL: the build failed, its log is $log"
  exit 1
fi
grep -E 'tests passed|tests failed' "$log"
echo "skipped tests, by reason:"
{ grep -A1 -E '^[0-9]+: .*: Skipped$' "$log" | grep -v -E ': Skipped$|^--$' || true
  grep -E '^[0-9]+: SKIP' "$log" || true; } | sed 's/^[0-9]*: //' | sort | uniq -c
ls "$root/build"/*.deb
