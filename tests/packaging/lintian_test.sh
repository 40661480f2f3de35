#!/usr/bin/env bash
# lintian_test.sh <build-dir>
# Builds the Debian package and holds it to Debian's standard: lintian must
# report no error, warning or info tag. A tag that stays for a reason is
# overridden in the package, with the reason beside it; an override that no
# longer matches anything is itself a tag and fails too.
set -euo pipefail
build=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb, got: ${debs[*]}"; exit 1; }

# Pedantic and experimental tags are shown for the reader but do not fail;
# overridden ones are shown with their reasons. lintian's own --fail-on
# counts overridden info tags once they are shown, so the tags are read here.
output=$(lintian --fail-on none --display-info --pedantic --display-experimental \
  --show-overrides "${debs[0]}" 2>&1) || { echo "$output"; echo "FAIL: lintian did not run"; exit 1; }
output=$(grep -v '^running with root privileges' <<<"$output" || true)
echo "$output"
if grep -q -E '^[EWI]: ' <<<"$output"; then
  echo "FAIL: lintian reports errors, warnings or info tags that are not overridden"
  exit 1
fi
echo "lintian: no error, warning or info tag"
