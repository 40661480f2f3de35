# Checks an installed tree: check_tree <prefix-dir> <app-id>.
# Sourced by the install and package tests; prints each fault and returns 1
# if there was any.
check_tree() {
  local prefix=$1 id=$2 faults=0
  local desktop=$prefix/share/applications/$id.desktop
  local metainfo=$prefix/share/metainfo/$id.metainfo.xml

  fault() { echo "FAIL: $*"; faults=$((faults + 1)); }

  [[ -f $prefix/bin/virmeta && -x $prefix/bin/virmeta ]] ||
    fault "no executable $prefix/bin/virmeta"
  [[ -f $desktop ]] || fault "no desktop entry $desktop"
  [[ -f $prefix/share/icons/hicolor/scalable/apps/$id.svg ]] ||
    fault "no scalable icon $id.svg"
  [[ -f $metainfo ]] || fault "no metainfo $metainfo"

  # Each fixed size is a PNG of exactly that size, so no SVG plugin is needed.
  local size png
  for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [[ ! -f $png ]]; then
      fault "no ${size}px icon $png"
    elif ! file -b "$png" | grep -q "^PNG image data, $size x $size,"; then
      fault "${size}px icon is $(file -b "$png")"
    fi
  done

  # Manual page and changelog gzip-compressed, as man and Debian expect.
  local doc
  for doc in share/man/man1/virmeta.1.gz share/doc/virmeta/changelog.gz; do
    if [[ ! -f $prefix/$doc ]]; then
      fault "no $doc"
    elif ! gzip -t "$prefix/$doc" 2>/dev/null; then
      fault "$doc is not gzip-compressed"
    fi
  done
  [[ -f $prefix/share/doc/virmeta/copyright ]] || fault "no share/doc/virmeta/copyright"

  if [[ -f $desktop ]]; then
    # Exec must start a program this tree installs, Icon must name an icon
    # in it, so a menu built from the tree can launch and show the program.
    local exec icon
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -n $exec && -x $prefix/bin/$exec ]] ||
      fault "desktop entry runs '$exec', which is not in $prefix/bin"
    [[ -n $icon ]] && compgen -G "$prefix/share/icons/hicolor/*/apps/$icon.*" >/dev/null ||
      fault "desktop entry shows icon '$icon', which is not installed"
  fi
  if [[ -f $metainfo ]]; then
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
      fault "metainfo does not launch $id.desktop"
    grep -q "<binary>virmeta</binary>" "$metainfo" ||
      fault "metainfo does not provide the virmeta binary"
  fi
  return $((faults > 0))
}
