#!/usr/bin/env bash
# check-base-install.sh <virmeta_*.deb>
# A maintainer check, not part of `make test` (it downloads a Debian 12 base
# system, a few minutes): installs the package with apt into a scratch base
# root, first without and then with its Recommends, lists what each brings
# in, and starts the installed program on a private Xvfb display to see that
# its window comes up. Needs root, debootstrap, Xvfb and xwininfo.
set -euo pipefail
deb=$(realpath "$1")
mirror=${MIRROR:-http://deb.debian.org/debian}

root=$(mktemp -d /tmp/virmeta-base.XXXXXX)
chmod 755 "$root"  # apt's download user must reach its lists inside
xvfb=""
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  umount "$root/tmp/.X11-unix" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

echo "debootstrap bookworm into $root ..."
debootstrap bookworm "$root" "$mirror" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/root/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
package=/root/$(basename "$deb")

in_root apt-get update -qq
for mode in --no-install-recommends --install-recommends; do
  echo "== apt install $mode: new packages"
  in_root apt-get install -s "$mode" "$package" |
    sed -n '/^The following NEW packages/,/^[0-9]* upgraded/p'
done
in_root apt-get install -y -qq --install-recommends "$package" >/dev/null

mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
exec {fd}< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & echo $!)
read -r xvfb <&"$fd"
read -r display <&"$fd"
chroot "$root" env -i HOME=/root LANG=ru_RU.UTF-8 DISPLAY=":$display" \
  timeout 10 /usr/bin/virmeta >"$root/run.log" 2>&1 &
program=$!
shown=""
for _ in $(seq 50); do
  shown=$(DISPLAY=":$display" xwininfo -root -tree 2>/dev/null | grep '"Вирмета"' || true)
  [[ -n $shown ]] && break
  sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
if [[ -z $shown ]]; then
  echo "FAIL: no window came up"; cat "$root/run.log"; exit 1
fi
echo "window:$shown"
