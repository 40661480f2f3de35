#!/usr/bin/env bash
# rpm_test.sh <build-dir> <app-id>
# Builds the RPM from the build's install rules as `make rpm` does, holds it
# to rpmlint (no error), checks what it declares, then installs it with rpm
# into a scratch root, checks the installed tree and removes it again.
# The system's libraries are not in that root's RPM database, so the
# install does not check Requires (--nodeps); they are checked here.
set -euo pipefail
build=$1 id=$2
here=$(dirname "$0")
. "$here/check_tree.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
umask 022
cpack --config "$build/CPackConfig.cmake" -G RPM -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
rpms=("$scratch"/out/*.rpm)
[[ ${#rpms[@]} -eq 1 && -f ${rpms[0]} ]] || { echo "FAIL: expected one .rpm, got: ${rpms[*]}"; exit 1; }
package=${rpms[0]}
echo "built $(basename "$package")"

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

# Debian's rpm keeps its database under $HOME and warns that apt, not rpm,
# installs packages here; the scratch root keeps its own.
root=$scratch/root
in_root() { rpm --root "$root" --dbpath /var/lib/rpm "$@" 2> >(grep -v -e 'use Alien instead' -e 'know what you are doing' >&2); }
in_root --initdb
in_root -i --nodeps "$package"
check_tree "$root/usr" "$id" || status=1
[[ -f $root/usr/share/licenses/virmeta/LICENSE ]] || { echo "FAIL: LICENSE not installed"; status=1; }
in_root -e virmeta
left=$(cd "$root" && find . -path ./var/lib/rpm -prune -o ! -type d -print)
[[ -z $left ]] || { echo "FAIL: removing the package left: $left"; status=1; }
exit $status
