#!/usr/bin/env bash
# rpm_test.sh <rpm-dir> <app-id>
# Holds the RPM that build_rpm.sh left in <rpm-dir> to rpmlint (no error),
# checks what it declares, and checks the tree it unpacks to.
set -euo pipefail
rpms=("$1"/*.rpm) id=$2
package=${rpms[0]}
here=$(dirname "$0")
. "$here/check_tree.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
lint=$(rpmlint -c "$here/../../packaging/rpmlint.toml" "$package" 2>&1) || true
echo "$lint"
if grep -q ': E: ' <<<"$lint" || ! grep -q ' 0 errors' <<<"$lint"; then
  echo "FAIL: rpmlint reports errors"; status=1
fi

# The licence is marked as one; Requires names the libraries the binary links.
rpm -qp --licensefiles "$package" | grep -qx "/usr/share/licenses/virmeta/LICENSE" ||
  { echo "FAIL: LICENSE is not the package's licence file"; status=1; }
requires=$(rpm -qp --requires "$package")
for library in libc.so.6 libQt6Widgets.so.6 libQt6Gui.so.6; do
  grep -q "^$library()(64bit)$" <<<"$requires" ||
    { echo "FAIL: Requires does not name $library"; status=1; }
done

mkdir "$scratch/root"
(cd "$scratch/root" && rpm2cpio "$package" | cpio -idm --quiet)
check_tree "$scratch/root/usr" "$id" || status=1
[[ -f $scratch/root/usr/share/licenses/virmeta/LICENSE ]] || { echo "FAIL: no LICENSE"; status=1; }
exit $status
