#!/usr/bin/env bash
# lintian_test.sh <deb-dir>
# Holds the Debian package that build_deb.sh left in <deb-dir> to Debian's
# standard: lintian must report no error, warning or info tag. A tag that
# stays for a reason is overridden in the package, with the reason beside
# it; an override that no longer matches anything is itself a tag and fails
# too.
set -euo pipefail
debs=("$1"/*.deb)
deb=${debs[0]}

# Pedantic and experimental tags are shown for the reader but do not fail;
# overridden ones are shown with their reasons. lintian's own --fail-on
# counts overridden info tags once they are shown, so the tags are read here.
output=$(lintian --fail-on none --display-info --pedantic --display-experimental \
  --show-overrides "$deb" 2>&1) || { echo "$output"; echo "FAIL: lintian did not run"; exit 1; }
output=$(grep -v '^running with root privileges' <<<"$output" || true)
echo "$output"
if grep -q -E '^[EWI]: ' <<<"$output"; then
  echo "FAIL: lintian reports errors, warnings or info tags that are not overridden"
  exit 1
fi
echo "lintian: no error, warning or info tag"
