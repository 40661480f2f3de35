#!/usr/bin/env bash
# Times the program's start-up to its first painted window against a plain Qt
# window with the same widgets, as whole processes under the offscreen
# platform: median wall time (hyperfine) and median peak resident memory.
# Usage: bench/startup/measure.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-40}
export QT_QPA_PLATFORM=offscreen

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for program in virmeta_firstpaint minimal_firstpaint; do
  binary="$build/bin/$program"
  csv=$(mktemp)
  hyperfine --style none --warmup 5 --runs "$runs" --export-csv "$csv" "$binary" >/dev/null
  seconds=$(awk -F, 'NR == 2 { print $4 }' "$csv")  # command,mean,stddev,median,...
  rm -f "$csv"
  rss=$(for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$binary" 2>&1 >/dev/null | tail -n 1; done | median)
  printf '%-20s median %6.1f ms   peak RSS %6.1f MiB\n' "$program" \
    "$(awk -v s="$seconds" 'BEGIN { print s * 1000 }')" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
done
