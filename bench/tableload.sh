#!/usr/bin/env bash
# The README's load table: for each file size, every parser run as a whole
# process on a file in the page cache (one warm-up run first), the median
# throughput and the median peak resident memory of <runs> runs; next to
# them `wc -l` and `cat FILE >/dev/null` on the same file in the same run,
# the limits a reader that only looks at each byte once is measured against.
# The runs go round the parsers and the two tools in turn, so that the
# machine's drift touches all alike. Parsers report the load's time inside
# the process; the two tools, and AVX2 once more for the ratio, are timed as
# whole processes. Files are generated in a temporary folder and removed at
# the end.
# Usage: bench/tableload.sh <build> [runs] [MiB...]
#   FSCANF_MAX_MIB=N leaves fscanf out above N MiB (it reads ~50 MB/s).
set -euo pipefail
bench=$(cd "$1" && pwd)/bin/tableload_bench
runs=${2:-5}
shift $(( $# < 2 ? $# : 2 ))
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1 64 256 1024 4096)
parsers=(scalar sse2 avx2 tight fscanf)
tools=(wc cat)
folder=$(mktemp -d "${TMPDIR:-/tmp}/virmeta-loadbench-XXXXXX")
trap 'rm -rf "$folder"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# Runs `what` (a parser or a tool) once on `file`; prints the parser's line,
# then "process <microseconds>".
run_once() {
  local what=$1 file=$2 start out
  start=$(now_us)
  case $what in
    wc) out=$(wc -l "$file") ;;
    cat) cat "$file" >/dev/null; out= ;;
    *) out=$("$bench" --load="$file" --parser="$what") ;;
  esac
  echo "$out"
  echo "process $(( $(now_us) - start ))"
}

grep -o -w -E 'sse2|ssse3|avx2|bmi1|bmi2|avx512bw' /proc/cpuinfo | sort -u | tr '\n' ' ' | sed 's/^/CPU flags: /'
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s' "MiB"; printf ' %14s' "${parsers[@]}"
printf ' %14s %14s %14s %12s %10s\n' "avx2 process" "wc -l" "cat" "avx2/wc -l" "peak RSS"
for mib in "${sizes[@]}"; do
  file=$folder/table-$mib.txt
  "$bench" --generate="$file" --mib="$mib"
  bytes=$(stat -c %s "$file")
  active=()
  for what in "${parsers[@]}" "${tools[@]}"; do
    if [[ $what == fscanf && -n ${FSCANF_MAX_MIB:-} && $mib -gt $FSCANF_MAX_MIB ]]; then continue; fi
    active+=("$what")
    run_once "$what" "$file" >/dev/null  # warm the page cache
  done
  declare -A out=()
  for _ in $(seq "$runs"); do
    for what in "${active[@]}"; do out[$what]+="$(run_once "$what" "$file")"$'\n'; done
  done
  speed_in() { sed -n 's/.* \([0-9]*\) MB\/s.*/\1/p' <<<"${out[$1]}" | median; }
  speed_process() {
    local us
    us=$(sed -n 's/^process //p' <<<"${out[$1]}" | median)
    awk -v b="$bytes" -v us="$us" 'BEGIN {printf "%.0f", b / us}'
  }
  printf '%-8s' "$mib"
  peaks=()
  for parser in "${parsers[@]}"; do
    if [[ -z ${out[$parser]+set} ]]; then printf ' %14s' "-"; continue; fi
    peaks+=("$(sed -n 's/.*peak RSS \([0-9]*\) KiB/\1/p' <<<"${out[$parser]}" | median)")
    printf ' %9s MB/s' "$(speed_in "$parser")"
  done
  avx2=$(speed_process avx2)
  wc=$(speed_process wc)
  printf ' %9s MB/s %9s MB/s %9s MB/s %12s' "$avx2" "$wc" "$(speed_process cat)" \
    "$(awk -v a="$avx2" -v w="$wc" 'BEGIN {printf "%.2f", a / w}')"
  printf ' %6s KiB\n' "$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1)"
  unset out
  rm -f "$file"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
