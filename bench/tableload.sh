#!/usr/bin/env bash
# The README's load table: for each file size, every parser run as a whole
# process on a file in the page cache (one warm-up run first), the median
# throughput and the median peak resident memory of <runs> runs. Files are
# generated in a temporary folder and removed at the end.
# Usage: bench/tableload.sh <build> [runs] [MiB...]
#   FSCANF_MAX_MIB=N leaves fscanf out above N MiB (it reads ~65 MB/s).
set -euo pipefail
bench=$(cd "$1" && pwd)/bin/tableload_bench
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1 64 256 1024 4096)
parsers=(scalar sse2 avx2 tight fscanf)
folder=$(mktemp -d "${TMPDIR:-/tmp}/virmeta-loadbench-XXXXXX")
trap 'rm -rf "$folder"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

grep -o -w -E 'sse2|avx2|bmi1|bmi2' /proc/cpuinfo | sort -u | tr '\n' ' ' | sed 's/^/CPU flags used: /'
echo
printf '%-8s' "MiB"; printf ' %14s' "${parsers[@]}"; printf ' %10s\n' "peak RSS"
for mib in "${sizes[@]}"; do
  file=$folder/table-$mib.txt
  "$bench" --generate="$file" --mib="$mib"
  printf '%-8s' "$mib"
  peaks=()
  for parser in "${parsers[@]}"; do
    if [[ $parser == fscanf && -n ${FSCANF_MAX_MIB:-} && $mib -gt $FSCANF_MAX_MIB ]]; then
      printf ' %14s' "-"
      continue
    fi
    "$bench" --load="$file" --parser="$parser" >/dev/null  # warm the page cache
    out=$(for _ in $(seq "$runs"); do "$bench" --load="$file" --parser="$parser"; done)
    speed=$(sed -n 's/.* \([0-9]*\) MB\/s.*/\1/p' <<<"$out" | median)
    peaks+=("$(sed -n 's/.*peak RSS \([0-9]*\) KiB/\1/p' <<<"$out" | median)")
    printf ' %9s MB/s' "$speed"
  done
  printf ' %6s KiB\n' "$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1)"
  rm -f "$file"
done
