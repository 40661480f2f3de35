#!/usr/bin/env bash
# Long sessions: every window manager's session case run again with many
# seeds and many steps each. A failing session prints its seed and steps.
#   scripts/soak.sh <build folder> [seeds] [steps a session] [first seed]
set -uo pipefail
build=${1:?usage: soak.sh <build folder> [seeds] [steps] [first seed]}
seeds=${2:-10}
steps=${3:-300}
first=${4:-1000}
cases=(Openbox1 Xfwm4 Mutter IceWM)

failed=0
for ((seed = first; seed < first + seeds; ++seed)); do
  # One seed under every window manager at once, each on its own desktop.
  if ! VIRMETA_SESSION_SEED=$seed VIRMETA_SESSION_STEPS=$steps \
      ctest --test-dir "$build" -R "^Sessions/SessionTest\..*/($(IFS='|'; echo "${cases[*]}"))( |\$)" \
        -j "${#cases[@]}" --timeout $((steps * 10 + 120)) --output-on-failure; then
    failed=$((failed + 1))
  fi
done
echo "soak: $seeds seeds x ${#cases[@]} window managers x $steps steps; $failed seeds failed"
[[ $failed -eq 0 ]]
