#!/usr/bin/env bash
# build-debian.sh <out-dir> [dpkg-buildpackage options...]
# Builds Debian's source package and the binary packages from it with
# `dpkg-buildpackage -us -uc`, everything into <out-dir> (emptied first).
# The upstream tarball holds the files git tracks in this work tree, as they
# are now, without debian/; debian/ comes beside it as the Debian part.
# The build log is <out-dir>/build.log. lintian then examines the source and
# the binary packages: any error, warning or info tag that no override
# explains fails the build.
set -euo pipefail
out=$(realpath -m "$1")
shift
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
cd "$top"

name=$(dpkg-parsechangelog -SSource)
version=$(dpkg-parsechangelog -SVersion)
upstream=${version%-*}
# The work tree's tracked files as a commit, or HEAD when nothing changed.
# (git stash create fails while the index has stale file times, as after a
# checkout whose files were touched since: refreshed first.)
git update-index -q --refresh >/dev/null || true
snapshot=$(git stash create)
snapshot=${snapshot:-HEAD}

rm -rf "$out"
mkdir -p "$out"
orig=$out/${name}_$upstream.orig.tar.xz
git archive --format=tar --prefix="$name-$upstream/" "$snapshot" -- . ':(exclude)debian' |
  xz -9 >"$orig"
tar -C "$out" -xf "$orig"
git archive --format=tar "$snapshot" debian | tar -C "$out/$name-$upstream" -x

cd "$out/$name-$upstream"
if ! dpkg-buildpackage -us -uc "$@" >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log"
  echo "FAIL: dpkg-buildpackage failed, the whole log is $out/build.log" >&2
  exit 1
fi
cd "$out"
changes=("$out"/*.changes)
lintian=$(lintian --fail-on none --pedantic --display-info --display-experimental --show-overrides \
  "${changes[@]}" 2>&1)
lintian=$(grep -v '^running with root privileges' <<<"$lintian" || true)
echo "$lintian"
if grep -q -E '^[EWI]: ' <<<"$lintian"; then
  echo "FAIL: lintian reports errors, warnings or info tags that are not overridden" >&2
  exit 1
fi
ls -1 "$out"/*.dsc "$out"/*.changes
ls -1 "$out"/*.deb 2>/dev/null || true  # none for a source-only build (-S)
