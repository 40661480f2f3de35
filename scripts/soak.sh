#!/usr/bin/env bash
# Long sessions: every window manager's session case run again with many
# seeds and many steps each, the window managers of one seed at once, each
# session in a process and on a desktop of its own. A failing session prints
# its seed and its steps; its log is kept.
#   scripts/soak.sh <build folder> [seeds] [steps a session] [first seed]
set -uo pipefail
build=${1:?usage: soak.sh <build folder> [seeds] [steps] [first seed]}
seeds=${2:-10}
steps=${3:-300}
first=${4:-1000}
cases=(Openbox1 Xfwm4 Mutter IceWM Metacity KWin Marco)
logs=$(mktemp -d "${TMPDIR:-/tmp}/virmeta-soak-XXXXXX")

failed=0
for ((seed = first; seed < first + seeds; ++seed)); do
  pids=()
  for case in "${cases[@]}"; do
    VIRMETA_SESSION_SEED=$seed VIRMETA_SESSION_STEPS=$steps \
      "$build/bin/session_test" --gtest_filter="Sessions/SessionTest.*/$case" \
      > "$logs/$case-$seed.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!cases[@]}"; do
    if wait "${pids[$i]}"; then
      rm -f "$logs/${cases[$i]}-$seed.log"
      echo "seed $seed, ${cases[$i]}: passed"
    else
      failed=$((failed + 1))
      echo "seed $seed, ${cases[$i]}: FAILED, log in $logs/${cases[$i]}-$seed.log"
      grep -A3 'Failure' "$logs/${cases[$i]}-$seed.log" | sed 's/^/    /'
    fi
  done
done
echo "soak: $seeds seeds x ${#cases[@]} window managers x $steps steps; $failed sessions failed"
[[ $failed -eq 0 ]]
