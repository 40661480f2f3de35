#!/usr/bin/env bash
# The one place that names the Debian packages the project needs.
# Installs only what is missing, as root directly or through sudo.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # keeping a file's ACLs and extended attributes when it is saved
  libattr1-dev libacl1-dev
  # window layer (libxcb1-dev: the window manager's frame extents on X11)
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n libxcb1-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev hyperfine time
  # the save on the file systems users meet: ext4 images with inode flags,
  # exFAT and NTFS through their FUSE drivers, sshfs to a loopback sshd
  e2fsprogs exfat-fuse exfatprogs ntfs-3g fuse3 sshfs openssh-server openssh-client
  # hardening: sanitizers and fuzzing
  clang-14 libclang-rt-14-dev
  # desktop integration checks and packaging
  desktop-file-utils appstream dpkg-dev file lintian
  # manual page
  scdoc
  # Debian's source package and its autopkgtest (make deb), the RPM and
  # rpmlint (make rpm and its test), diffoscope for
  # packaging/check-reproducible.sh
  debhelper autopkgtest rpm cpio rpmlint diffoscope-minimal
  # maintainer tools: packaging/icons/render.sh (the build only copies its
  # PNGs) and packaging/check-base-install.sh
  librsvg2-bin debootstrap
  # fonts for rendering text offscreen, screenshots
  fonts-dejavu-core xvfb xauth
  # the tests on a real X server: a window manager, reading windows from
  # outside (xwininfo, xprop), the desktop's resolution (xrdb), a user's
  # keys and clicks
  openbox x11-utils x11-xserver-utils xdotool
  # sessions: a session bus with the accessibility bus, read as a screen
  # reader reads it (libatspi), real keys and clicks (libxdo), a Latin and
  # Cyrillic keyboard (setxkbmap), and more window managers, two of them
  # compositing managers that place windows themselves
  dbus-daemon at-spi2-core libatspi2.0-dev libxdo-dev x11-xkb-utils xfwm4 mutter icewm
  # the other window managers the window's place is tried under (marco
  # reads its settings' schemas from mate-settings-daemon-common, kwin
  # draws its frames with kwin-style-breeze)
  metacity kwin-x11 kwin-style-breeze fluxbox marco mate-settings-daemon-common
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
