#!/usr/bin/env bash
# build_rpm.sh <build-dir> <out-dir>
# Builds the RPM from the build's install rules as `make rpm` does into
# <out-dir>, emptied first, for the RPM tests to examine: exactly one .rpm.
set -euo pipefail
build=$1 out=$2

umask 022
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G RPM -B "$out" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log"; exit 1; }
rpms=("$out"/*.rpm)
[[ ${#rpms[@]} -eq 1 && -f ${rpms[0]} ]] || { echo "FAIL: expected one .rpm, got: ${rpms[*]}"; exit 1; }
echo "built ${rpms[0]}"
