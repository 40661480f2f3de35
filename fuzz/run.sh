#!/usr/bin/env bash
# Runs every fuzz target in <bin> for <seconds> each, all at once, from a
# scratch copy of its seed corpus, then prints libFuzzer's final stats per
# target. Inputs that broke a target are kept in <bin>/../fuzz-findings/.
# Usage: fuzz/run.sh <bin> [seconds]
set -euo pipefail
bin=$(cd "$1" && pwd)
seconds=${2:-60}
corpus=$(cd "$(dirname "$0")/corpus" && pwd)
findings=$(dirname "$bin")/fuzz-findings
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"

names=()
for target in "$bin"/*_fuzz; do
  name=$(basename "$target" _fuzz)
  names+=("$name")
  mkdir -p "$scratch/$name/corpus" "$scratch/$name/artifacts"
  cp -r "$corpus/$name/." "$scratch/$name/corpus/" 2>/dev/null || true
  (cd "$scratch/$name" && "$target" corpus -max_total_time="$seconds" \
      -print_final_stats=1 -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=artifacts/ >log 2>&1; echo $? >rc) &
done
wait

failed=0
for name in "${names[@]}"; do
  dir=$scratch/$name
  stat() { sed -n "s/^stat::$1: *//p" "$dir/log" | tail -1; }
  seeds=$( (find "$corpus/$name" -type f 2>/dev/null || true) | wc -l)
  printf 'fuzz %-14s %12s execs  %8s exec/s  corpus %s -> %s  rc %s\n' "$name" \
    "$(stat number_of_executed_units)" "$(stat average_exec_per_sec)" \
    "$seeds" "$(find "$dir/corpus" -type f | wc -l)" "$(cat "$dir/rc")"
  if [[ $(cat "$dir/rc") != 0 ]]; then
    failed=1
    grep -E -A3 '^(FINDING|==[0-9]+==ERROR)|runtime error' "$dir/log" | head -40 || true
    cp -v "$dir"/artifacts/* "$findings/" 2>/dev/null || true
  fi
done
exit "$failed"
