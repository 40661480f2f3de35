#!/usr/bin/env bash
# package_test.sh <deb-dir> <app-id> <source-dir>
# Unpacks the Debian package that build_deb.sh left in <deb-dir> into a
# scratch folder and checks its files and its control fields, which must be
# those debian/control gives.
set -euo pipefail
debs=("$1"/*.deb) id=$2 source=$3
deb=${debs[0]}
. "$(dirname "$0")/check_tree.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
dpkg-deb -x "$deb" "$scratch/root"
check_tree "$scratch/root/usr" "$id" || status=1

# Folders rwxr-xr-x, files rw-r--r-- or, in bin, rwxr-xr-x, all root's.
odd=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner |
  awk '!(($1 == "drwxr-xr-x") || ($1 == "-rw-r--r--") || ($1 == "-rwxr-xr-x" && $6 ~ /^\.\/usr\/bin\//)) || $2 != "0/0"')
[[ -z $odd ]] || { echo "FAIL: files with other modes or owners:"; echo "$odd"; status=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == virmeta ]] || { echo "FAIL: Package is '$(field Package)'"; status=1; }
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
  { echo "FAIL: Architecture is '$(field Architecture)'"; status=1; }
[[ -n $(field Version) && -n $(field Maintainer) && -n $(field Section) ]] ||
  { echo "FAIL: Version, Maintainer or Section missing"; status=1; }
# Depends is computed from the binary, so it names the libraries it links.
depends=$(field Depends)
echo "Depends: $depends"
# libqt6gui6 also carries the xcb platform plugin that Qt loads at run time.
for library in libc6 libqt6widgets6 libqt6gui6; do
  [[ $depends =~ (^|[ ,])$library([ ,]|$) ]] ||
    { echo "FAIL: Depends does not name $library"; status=1; }
done
recommends=$(field Recommends)
echo "Recommends: $recommends"
for package in qt6-translations-l10n libxcursor1; do
  [[ $recommends =~ (^|[ ,])$package([ ,]|$) ]] ||
    { echo "FAIL: Recommends does not name $package"; status=1; }
done

# The upstream changelog names this release, on the day the metainfo gives
# it; the Debian changelog names the package's version.
doc=$scratch/root/usr/share/doc/virmeta
newest() { gzip -dc "$1" >"$scratch/changelog" && dpkg-parsechangelog -l "$scratch/changelog" "-S$2"; }
version=$(field Version)
if [[ -f $doc/changelog.gz ]]; then
  upstream=$(newest "$doc/changelog.gz" Version)
  date=$(date -u -d "$(newest "$doc/changelog.gz" Date)" +%F)
  [[ $upstream == "${version%-*}" ]] ||
    { echo "FAIL: changelog is for $upstream, the package is $version"; status=1; }
  metainfo=$scratch/root/usr/share/metainfo/$id.metainfo.xml
  release=$(grep -o -m1 '<release [^>]*>' "$metainfo" || true)
  [[ $release == *"version=\"$upstream\""* && $release == *"date=\"$date\""* ]] ||
    { echo "FAIL: metainfo's newest release is '$release', the changelog's $upstream of $date"; status=1; }
fi
if [[ ! -f $doc/changelog.Debian.gz ]]; then
  echo "FAIL: no changelog.Debian.gz"; status=1
elif [[ $(newest "$doc/changelog.Debian.gz" Version) != "$version" ]]; then
  echo "FAIL: changelog.Debian.gz is not for $version"; status=1
fi

# copyright: machine-readable, holder and licence text exactly as in LICENSE.
copyright=$doc/copyright
license=$source/LICENSE
if [[ -f $copyright ]]; then
  head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    { echo "FAIL: copyright is not in the machine-readable format"; status=1; }
  holder=$(sed -n 's/^Copyright (c) //p' "$license")
  grep -qx "Copyright: $holder" "$copyright" ||
    { echo "FAIL: copyright does not name '$holder'"; status=1; }
  # The stand-alone License paragraph, unfolded, against LICENSE's text.
  awk 'BEGIN { RS = ""; FS = "\n" } $1 ~ /^License: / && NF > 1 {
         for (i = 2; i <= NF; i++) print ($i == " ." ? "" : substr($i, 2)) }' "$copyright" >"$scratch/license"
  sed '1,/^Copyright (c) /d' "$license" | sed '1{/^$/d}' >"$scratch/license.expected"
  [[ -s $scratch/license.expected ]] && diff -u "$scratch/license.expected" "$scratch/license" ||
    { echo "FAIL: copyright's licence text differs from LICENSE"; status=1; }
fi
exit $status
