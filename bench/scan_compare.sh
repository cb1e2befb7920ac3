#!/usr/bin/env bash
# quillo scan side by side with the tools maintainers use today, in one run,
# on the same files and the same realistic 50,000-signature database
# (bench/database_fixture.h: mostly ep_only, 10-60 bytes, masked addresses):
#   1. deep scan: quillo scan --threads 2 against yara -r -p 2 on the exported
#      rules (compiled beforehand with yarac, and from source);
#   2. entry-point scan: quillo scan with the database's ep_only signatures
#      against peutils' match over the same files in one Python process;
#   3. quillo's resident memory while scanning with all 50,000;
#   4. the deep-scan engine: the atom index against Hyperscan
#      (scan_engine_bench, files in memory, one thread).
# Each timing is the best of RUNS runs (default 3), taken in turn.
#
#   bench/scan_compare.sh [FOLDER...]   default: Wine's 64-bit and 32-bit PE DLLs
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build/bench-rel}
RUNS=${RUNS:-3}
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(/usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows)

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target quillo make_scan_db scan_engine_bench >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# One folder of links, so that yara (one target) and quillo see the same files.
mkdir "$WORK/corpus"
n=0
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || { echo "note: $folder is missing"; continue; }
  for f in "$folder"/*; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    ln -s "$f" "$WORK/corpus/$n-$(basename "$f")"
  done
done
find -L "$WORK/corpus" -type f > "$WORK/files.txt"
bytes=$(find -L "$WORK/corpus" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
mb=$(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 1e6}')
echo "corpus: $n files, $mb MB"

"$BUILD/make_scan_db" 50000 "$WORK/db.txt"
"$BUILD/quillo" yara export "$WORK/db.txt" -o "$WORK/db.yar" 2>"$WORK/export.log" || true
head -2 "$WORK/export.log"
# The ep_only signatures that every tool can read (peutils stops at a malformed one).
awk 'BEGIN {RS = "\r\n\r\n"; ORS = "\r\n\r\n"} /ep_only = true/ && !/signature = [^\r]*( [0-9A-F?]|[^0-9A-F? \r])\r/' \
  "$WORK/db.txt" > "$WORK/ep.txt"
echo "ep_only database: $(grep -c '^\[' "$WORK/ep.txt") signatures"
start=$(date +%s.%N)
yarac -w "$WORK/db.yar" "$WORK/db.yarc"
compile=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN {printf "%.2f", e - s}')
echo "yarac: $compile s to compile $(grep -c '^rule ' "$WORK/db.yar") rules"

# Best wall time (and its user+system time and peak memory) of RUNS runs.
declare -A best_wall best_cpu best_rss
measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$WORK/time" "$@" >"$WORK/$label.out" 2>"$WORK/$label.err" || true
  read -r wall user sys rss < <(tail -n 1 "$WORK/time")  # after "Command exited with non-zero status"
  if [ -z "${best_wall[$label]:-}" ] || awk -v a="$wall" -v b="${best_wall[$label]}" 'BEGIN {exit !(a < b)}'; then
    best_wall[$label]=$wall
    best_cpu[$label]=$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}')
    best_rss[$label]=$rss
    cp "$WORK/$label.out" "$WORK/$label.best"
  fi
}
for run in $(seq "$RUNS"); do
  measure quillo "$BUILD/quillo" scan "$WORK/db.txt" "$WORK/corpus" --threads 2
  measure yara_compiled yara -r -p 2 -w -C "$WORK/db.yarc" "$WORK/corpus"
  measure yara_source yara -r -p 2 -w "$WORK/db.yar" "$WORK/corpus"
  measure quillo_ep "$BUILD/quillo" scan "$WORK/ep.txt" "$WORK/corpus" --threads 1
  measure peutils /usr/bin/python3 "$ROOT/bench/peutils_ep.py" "$WORK/ep.txt" "$WORK/files.txt"
done

rate() { awk -v b="$bytes" -v t="$1" 'BEGIN {printf "%.0f", b / 1e6 / t}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", a / b}'; }
echo
echo "== deep scan, 50,000 signatures, 2 threads (best of $RUNS; wall s, cpu s, MB/s, matches)"
for label in quillo yara_compiled yara_source; do
  printf "  %-14s %7s s %7s s %6s MB/s %6s lines\n" "$label" "${best_wall[$label]}" "${best_cpu[$label]}" \
    "$(rate "${best_wall[$label]}")" "$(wc -l < "$WORK/$label.best")"
done
echo "  quillo is $(ratio "${best_wall[yara_compiled]}" "${best_wall[quillo]}")x the throughput of yara -C," \
     "$(ratio "${best_wall[yara_source]}" "${best_wall[quillo]}")x of yara from source"
grep -E "^database|^scanned" "$WORK/quillo.err" | sed 's/^/  quillo: /'
echo
echo "== entry-point scan, $(grep -c '^\[' "$WORK/ep.txt") ep_only signatures, 1 thread (best of $RUNS)"
read -r pload pscan pfiles pmatched < "$WORK/peutils.best"
echo "  peutils: ${best_wall[peutils]} s wall (database $pload s, match $pscan s), $pfiles files, $pmatched matched"
echo "  quillo:  ${best_wall[quillo_ep]} s wall, $(cut -f1 "$WORK/quillo_ep.best" | sort -u | wc -l) files matched"
grep -E "^database|^scanned" "$WORK/quillo_ep.err" | sed 's/^/  quillo: /'
echo "  quillo is $(ratio "${best_wall[peutils]}" "${best_wall[quillo_ep]}")x faster in all," \
     "$(ratio "$pscan" "${best_wall[quillo_ep]}")x against peutils' matching loop alone"
echo
echo "== memory: quillo scan with 50,000 signatures: $((best_rss[quillo] / 1024)) MiB resident at most"
echo
echo "== deep-scan engine, files in memory, 1 thread"
QUILLO_SCAN_CORPUS="$WORK/corpus" QUILLO_SCAN_CORPUS_MB=${ENGINE_MB:-300} "$BUILD/scan_engine_bench" \
  --benchmark_min_time=1 2>/dev/null | grep -E "^BM_|^Benchmark"
