#!/usr/bin/env bash
# build_deb.sh <build-dir> <out-dir>
# Builds the Debian package from the build's install rules into <out-dir>,
# emptied first, for the package tests to examine: exactly one .deb.
set -euo pipefail
build=$1 out=$2

# A group-writable umask, as many desktops set, must not reach the modes of
# the package's files and folders. (The .deb's own archive members do take
# theirs from it; `make package` runs cpack under umask 022 for them.)
umask 002
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
debs=("$out"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb, got: ${debs[*]}"; exit 1; }
echo "built ${debs[0]}"
