#!/usr/bin/env bash
# rpm_install_test.sh <rpm-dir> <app-id>
# Installs the RPM that build_rpm.sh left in <rpm-dir> with rpm into a
# scratch root, checks the installed tree, and removes it again: nothing
# may stay. rpm changes root for that, which needs root; without it the
# test reports a skip. The system's libraries are in no RPM database there,
# so the install does not check Requires (--nodeps); rpm_test.sh does.
set -euo pipefail
rpms=("$1"/*.rpm) id=$2
package=${rpms[0]}
. "$(dirname "$0")/check_tree.sh"

if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: rpm --root changes root, which needs root"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Debian's rpm keeps its database under $HOME and warns that apt, not rpm,
# installs packages here; the scratch root keeps its own database.
root=$scratch/root
in_root() { rpm --root "$root" --dbpath /var/lib/rpm "$@" 2> >(grep -v -e 'use Alien instead' -e 'know what you are doing' >&2); }
in_root --initdb
in_root -i --nodeps "$package"
status=0
check_tree "$root/usr" "$id" || status=1
[[ -f $root/usr/share/licenses/virmeta/LICENSE ]] || { echo "FAIL: LICENSE not installed"; status=1; }
in_root -e virmeta
left=$(cd "$root" && find . -path ./var/lib/rpm -prune -o ! -type d -print)
[[ -z $left ]] || { echo "FAIL: removing the package left: $left"; status=1; }
exit $status
