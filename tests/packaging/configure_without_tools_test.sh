#!/usr/bin/env bash
# configure_without_tools_test.sh <source-dir>
# A build host of another distribution has none of Debian's packaging tools
# and maybe no scdoc: configuring must work all the same, and say that there
# is no manual page then. The tools are hidden in a mount namespace of the
# test's own, which needs root; without it the test reports a skip.
set -euo pipefail
source=$1
tools=(scdoc dpkg-parsechangelog dpkg-shlibdeps dpkg-deb dpkg-buildpackage dh rpmbuild)

if [[ $(id -u) -ne 0 ]] || ! unshare -m true 2>/dev/null; then
  echo "SKIP: hiding programs needs root and a mount namespace"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Each tool is replaced by /dev/null, which is not executable: find_program
# and the shell pass it by.
hide=""
for tool in "${tools[@]}"; do
  path=$(command -v "$tool" || true)
  [[ -n $path ]] && hide+="mount --bind /dev/null $path && "
done
status=0
unshare -m sh -c "$hide"'cmake -S "$1" -B "$2" -DBUILD_TESTING=OFF -DVIRMETA_BENCHMARKS=OFF' sh \
  "$source" "$scratch/build" >"$scratch/log" 2>&1 || status=$?
cat "$scratch/log"
[[ $status -eq 0 ]] || { echo "FAIL: configuring without ${tools[*]} failed"; exit 1; }
grep -q "scdoc is not installed: no manual page" "$scratch/log" ||
  { echo "FAIL: configuring without scdoc does not say that there is no manual page"; exit 1; }
echo "configured without ${tools[*]}"
