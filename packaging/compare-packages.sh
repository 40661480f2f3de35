#!/usr/bin/env bash
# compare-packages.sh <a.deb> <b.deb>
# Whether two builds of the package install the same files: the same
# paths, modes and owners, the same bytes in every file but the ELF
# programs (dh_strip links its copy to the -dbgsym package, cpack does not),
# and the same control fields but Installed-Size, which each tool counts
# its own way. Prints each difference; exits 1 if there is any.
set -euo pipefail
a=$1 b=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

listing() { dpkg-deb --fsys-tarfile "$1" | tar -tv --numeric-owner | awk '$6 != "./" { print $1, $2, $6 }'; }
fields() { dpkg-deb -f "$1" | awk '/^[^ ]/ { name = $1 } name != "Installed-Size:"' | LC_ALL=C sort; }

status=0
diff -u <(listing "$a") <(listing "$b") || { echo "FAIL: the packages list different files"; status=1; }
diff -u <(fields "$a") <(fields "$b") || { echo "FAIL: the packages have different fields"; status=1; }

dpkg-deb -x "$a" "$scratch/a"
dpkg-deb -x "$b" "$scratch/b"
while IFS= read -r -d '' file; do
  [[ -f $scratch/b/$file ]] || continue
  cmp -s -n 4 <(printf '\177ELF') "$scratch/a/$file" && continue
  cmp -s "$scratch/a/$file" "$scratch/b/$file" || { echo "FAIL: $file differs"; status=1; }
done < <(cd "$scratch/a" && find . -type f -print0)
[[ $status -eq 0 ]] && echo "same files: $(basename "$a") and $(basename "$b")"
exit $status
