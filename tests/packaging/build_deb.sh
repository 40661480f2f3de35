#!/usr/bin/env bash
# build_deb.sh <build-dir> <out-dir>
# Builds the Debian package from the build's install rules into <out-dir>,
# emptied first, for the package tests to examine: exactly one .deb.
set -euo pipefail
build=$1 out=$2

# As `make package` does: the .deb's own members take their modes from it.
umask 022
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
debs=("$out"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb, got: ${debs[*]}"; exit 1; }
echo "built ${debs[0]}"
