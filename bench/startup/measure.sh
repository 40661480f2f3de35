#!/usr/bin/env bash
# The program's start-up against a plain Qt window with the same widgets,
# as whole processes, in two ways:
#  - exec to the first map of the window on a real X server (an Xvfb of its
#    own, no window manager), the programs alternated run by run in one run
#    of firstmap_bench, with each run's ratio and the peak memory; the plain
#    window also with the program's font, to tell what that font costs;
#  - exec to the first paint under the offscreen platform, both programs in
#    one hyperfine run, and the median peak resident memory of 5 runs.
# Usage: bench/startup/measure.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-100}
bin=$(cd "$build/bin" && pwd)

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

scratch=$(mktemp -d)
xvfb=""
trap '[[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.05; done
display=:$(head -n 1 "$scratch/display")

echo "Exec to first map on Xvfb ($display), $runs runs each, alternated:"
env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$scratch/runtime" \
  "$bin/firstmap_bench" "$runs" "$bin/virmeta" "$bin/minimal_formfont_firstpaint" "$bin/minimal_firstpaint"

echo
echo "Exec to first paint, offscreen, in one hyperfine run:"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/runtime"
hyperfine -N --style basic --warmup 5 --runs "$runs" "$bin/virmeta_firstpaint" "$bin/minimal_firstpaint" |
  grep -E "Benchmark|Time|times faster"
for program in virmeta_firstpaint minimal_firstpaint; do
  rss=$(for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$bin/$program" 2>&1 >/dev/null | tail -n 1; done | median)
  printf '%-20s peak RSS %6.1f MiB\n' "$program" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
done
