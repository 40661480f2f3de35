#!/usr/bin/env bash
# metainfo_test.sh <metainfo.xml>
# The AppStream metadata passes `appstreamcli validate --pedantic` with no
# note at all, except these, which the validator gets wrong or which are
# kept on purpose:
#  - summary-first-word-not-capitalized, description-first-word-not-capitalized
#    on a text that does begin with a capital letter: the validator knows only
#    ASCII capitals, so Russian text always draws them;
#  - cid-contains-uppercase-letter for our own ID: a style hint that later
#    AppStream releases dropped; the ID names the desktop entry and the
#    icons, and renaming it would make a different application of it.
set -euo pipefail
metainfo=$1
export LC_ALL=C.UTF-8

output=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) && rc=0 || rc=$?
echo "$output"

# The first letter of the text that starts on <line> of the file.
first_letter() {
  local text
  text=$(sed -n "$1,\$p" "$metainfo" | tr '\n' ' ' | sed -e 's/<[^>]*>//g' -e 's/^[[:space:]]*//')
  echo "${text:0:1}"
}

faults=0
while IFS= read -r note; do
  [[ $note =~ ^[EWIP]:\ [^:]+:([0-9]+):\ ([a-z-]+)(\ (.*))?$ ]] || continue
  line=${BASH_REMATCH[1]} tag=${BASH_REMATCH[2]} arg=${BASH_REMATCH[4]}
  case $tag in
    summary-first-word-not-capitalized | description-first-word-not-capitalized)
      letter=$(first_letter "$line")
      [[ $letter == [[:upper:]] && $letter != [A-Z] ]] && continue ;;
    cid-contains-uppercase-letter)
      [[ $arg == org.virmeta.Virmeta ]] && continue ;;
  esac
  echo "FAIL: $note"
  faults=$((faults + 1))
done <<<"$output"

[[ $rc -eq 0 ]] || { echo "FAIL: appstreamcli exited with $rc"; exit 1; }
exit $((faults > 0))
