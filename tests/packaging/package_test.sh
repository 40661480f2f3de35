#!/usr/bin/env bash
# package_test.sh <build-dir> <app-id>
# Builds the Debian package into a scratch folder, unpacks it and checks its
# files and its control fields.
set -euo pipefail
build=$1 id=$2
. "$(dirname "$0")/check_tree.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: expected one .deb, got: ${debs[*]}"; exit 1; }
deb=${debs[0]}

status=0
dpkg-deb -x "$deb" "$scratch/root"
check_tree "$scratch/root/usr" "$id" || status=1

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == virmeta ]] || { echo "FAIL: Package is '$(field Package)'"; status=1; }
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
  { echo "FAIL: Architecture is '$(field Architecture)'"; status=1; }
[[ -n $(field Version) && -n $(field Maintainer) && -n $(field Section) ]] ||
  { echo "FAIL: Version, Maintainer or Section missing"; status=1; }
# Depends is computed from the binary, so it names the libraries it links.
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libqt6widgets6; do
  [[ $depends =~ (^|[ ,])$library([ ,]|$) ]] ||
    { echo "FAIL: Depends does not name $library"; status=1; }
done
exit $status
