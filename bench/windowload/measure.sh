#!/usr/bin/env bash
# The load through the window next to the core reader, on generated table
# files of 1 MiB to 4 GiB: for each file, windowload_bench (window path and
# core reader, same process, medians of the repetitions), then the tight
# scalar parser on the same file for reference.
# Usage: bench/windowload/measure.sh [build folder] [repetitions] [MiB ...]
set -euo pipefail
build=${1:-build}
repetitions=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 64 256 1024 4096)
export QT_QPA_PLATFORM=offscreen

folder=$(mktemp -d "${TMPDIR:-/tmp}/virmeta-windowload-XXXXXX")
trap 'rm -rf "$folder"' EXIT
for mib in "${sizes[@]}"; do
  file="$folder/table-${mib}MiB.txt"
  "$build/bin/tableload_bench" --generate="$file" --mib="$mib"
  echo "== $mib MiB"
  "$build/bin/windowload_bench" --file="$file" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true 2>/dev/null
  for _ in $(seq "$repetitions"); do
    "$build/bin/tableload_bench" --load="$file" --parser=tight
  done | sed -n 's/.* \([0-9]*\) MB\/s.*/\1/p' | sort -n |
    awk '{ v[NR] = $1 } END { printf "tight parser: median %s MB/s\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
  rm -f "$file"
done
