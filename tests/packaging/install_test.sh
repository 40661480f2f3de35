#!/usr/bin/env bash
# install_test.sh <build-dir> <app-id>
# Installs the build, stripped as `make install` does, into a scratch root
# under two prefixes and checks that each lands where the prefix says, with a
# desktop entry that works there.
set -euo pipefail
build=$1 id=$2
. "$(dirname "$0")/check_tree.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for prefix in /usr /opt/virmeta; do
  root=$scratch/root${prefix//\//_}
  DESTDIR=$root cmake --install "$build" --prefix "$prefix" --strip >/dev/null
  echo "prefix $prefix:"
  check_tree "$root$prefix" "$id" || status=1
  # A stripped install keeps neither debug information nor the compiler's notes.
  sections=$(readelf -S -W "$root$prefix/bin/virmeta" | grep -o -E '\.(comment|note|debug_[a-z]+|symtab)( |$)' || true)
  [[ -z $sections ]] || { echo "FAIL: stripped program keeps" $sections; status=1; }
  # Nothing may escape the prefix.
  stray=$(cd "$root" && find . -type f ! -path ".$prefix/*")
  [[ -z $stray ]] || { echo "FAIL: installed outside $prefix: $stray"; status=1; }
done
exit $status
