#!/usr/bin/env bash
# check-reproducible.sh [<work-dir>]
# A maintainer check, not part of `make test` (two whole package builds,
# a few minutes; needs root): clones HEAD twice and builds Debian's source
# and binary packages in each clone with packaging/build-debian.sh, the
# second time varied in every way a builder's machine may differ:
#   folder      <work-dir>/a/virmeta       <work-dir>/second-build/deeper/virmeta
#   time        first                       later, every checked-out file dated 2001-02-03
#   umask       022                         002
#   locale      LC_ALL=C.UTF-8              LC_ALL=C (or $SECOND_LOCALE)
#   time zone   UTC                         Pacific/Kiritimati (UTC+14)
#   user        root                        nobody (65534), HOME=/nonexistent
#   host name   this machine's              another, in a UTS namespace of its own
#   jobs        parallel=<nproc>            parallel=3
# Every package and the source package must come out byte-identical; a
# difference is shown by diffoscope. It then builds cpack's .deb from the
# first build's tree, as `make package` does, and checks that it installs
# the same files as dpkg-buildpackage's (compare-packages.sh).
# NOCHECK=1 builds both without the tests (DEB_BUILD_OPTIONS and
# DEB_BUILD_PROFILES nocheck), which give the same packages, faster.
# Needs debhelper, git, util-linux (unshare, setpriv), diffoscope.
set -euo pipefail
second_locale=${SECOND_LOCALE:-C}
nocheck=""
if [[ -n ${NOCHECK:-} ]]; then
  nocheck=nocheck
  export DEB_BUILD_PROFILES=nocheck
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(git -C "$here" rev-parse --show-toplevel)
work=$(realpath -m "${1:-$(mktemp -d /tmp/virmeta-repro.XXXXXX)}")
mkdir -p "$work"
chmod 755 "$work"  # the second build's user must reach its folder
echo "work folder: $work"

clone() {
  rm -rf "$1"
  mkdir -p "$(dirname "$1")"
  git clone -q --no-hardlinks "$top" "$1"
}

first=$work/a/virmeta
clone "$first"
echo "build 1: $first, umask 022, C.UTF-8, UTC, root, parallel=$(nproc)"
(
  umask 022
  export LC_ALL=C.UTF-8 TZ=UTC DEB_BUILD_OPTIONS="parallel=$(nproc) $nocheck"
  "$first/packaging/build-debian.sh" "$work/a/out"
)

second=$work/second-build/deeper/virmeta
clone "$second"
find "$second" -exec touch -h -d '2001-02-03 04:05:06' {} +
mkdir -p "$work/second-build/out"
chown -R 65534:65534 "$work/second-build"
echo "build 2: $second, umask 002, $second_locale, UTC+14, nobody, other host name, parallel=3, files dated 2001"
unshare --uts sh -c '
  hostname reproducible-second-build
  umask 002
  exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -u LANG -u LANGUAGE LC_ALL="$3" TZ=Pacific/Kiritimati HOME=/nonexistent \
      DEB_BUILD_OPTIONS="parallel=3 $4" GIT_COMMITTER_NAME=builder GIT_COMMITTER_EMAIL=builder@invalid \
      "$1/packaging/build-debian.sh" "$2"' sh "$second" "$work/second-build/out" "$second_locale" "$nocheck"

status=0
cd "$work/a/out"
for file in *.deb *.dsc *.debian.tar.xz *.orig.tar.xz; do
  other=$work/second-build/out/$file
  if [[ ! -f $other ]]; then
    echo "FAIL: the second build made no $file"; status=1
  elif cmp -s "$file" "$other"; then
    echo "identical: $file ($(sha256sum "$file" | cut -c1-16)…)"
  else
    echo "FAIL: $file differs, diffoscope's report is $work/$file.diffoscope.txt"
    diffoscope --text "$work/$file.diffoscope.txt" "$file" "$other" >/dev/null || true
    head -n 40 "$work/$file.diffoscope.txt"
    status=1
  fi
done

# cpack's package of the same build, as `make package` makes it.
objdir=$(echo "$work"/a/out/virmeta-*/obj-*)
(umask 022 && cpack --config "$objdir/CPackConfig.cmake" -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
"$here/compare-packages.sh" "$work"/a/out/virmeta_*.deb "$work"/cpack/virmeta_*.deb || status=1
exit $status
