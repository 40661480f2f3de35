#!/usr/bin/env bash
# The one place that names the Debian packages the project needs, by
# purpose. Installs what is missing of the groups named, as root directly or
# through sudo.
# Usage: scripts/install-deps.sh GROUP...
#   build      building and running the program (make run)
#   test       every test and benchmark, packaging included (make test)
#   hardening  sanitizers and fuzzing (make sanitize, make fuzz)
#   maintainer the maintainer checks outside make test (icons, base install,
#              reproducibility)
set -euo pipefail

group_build=(
  cmake g++ make pkg-config
  # keeping a file's ACLs and extended attributes when it is saved
  libattr1-dev libacl1-dev
  # window layer (libxcb1-dev: the window manager's frame extents on X11),
  # Qt's own texts in the user's language
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n libxcb1-dev
)
group_test=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev hyperfine time
  # the save on the file systems users meet: ext4 images with inode flags,
  # exFAT and NTFS through their FUSE drivers, sshfs to a loopback sshd
  e2fsprogs exfat-fuse exfatprogs ntfs-3g fuse3 sshfs openssh-server openssh-client
  # desktop integration checks and packaging, the manual page
  desktop-file-utils appstream dpkg-dev file lintian scdoc
  # Debian's source package and its autopkgtest (make deb), the RPM and
  # rpmlint (make rpm and its test)
  debhelper autopkgtest rpm cpio rpmlint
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
  # what a screen reader says (make soak): Orca, speaking through
  # speech-dispatcher into a transcript
  orca speech-dispatcher python3-pyatspi
  # the other window managers the window's place is tried under (marco
  # reads its settings' schemas from mate-settings-daemon-common, kwin
  # draws its frames with kwin-style-breeze)
  metacity kwin-x11 kwin-style-breeze fluxbox marco mate-settings-daemon-common
)
group_hardening=(clang-14 libclang-rt-14-dev)
group_maintainer=(
  # packaging/icons/render.sh (the build only copies its PNGs),
  # packaging/check-base-install.sh, diffoscope for
  # packaging/check-reproducible.sh
  librsvg2-bin debootstrap diffoscope-minimal
)

[[ $# -gt 0 ]] || { echo "usage: $0 build|test|hardening|maintainer..." >&2; exit 2; }
packages=()
for group in "$@"; do
  case $group in
  build) packages+=("${group_build[@]}") ;;
  test) packages+=("${group_test[@]}") ;;
  hardening) packages+=("${group_hardening[@]}") ;;
  maintainer) packages+=("${group_maintainer[@]}") ;;
  *) echo "$0: no group '$group'" >&2; exit 2 ;;
  esac
done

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
"${sudo[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}" </dev/null
