#!/usr/bin/env bash
# quillo diff on two 50,000-entry databases that differ in 1% of their
# entries (bench/make_diff_dbs.cpp):
#   1. the entry diff alone (quillo diff OLD NEW);
#   2. the corpus diff over Wine's PE DLLs and programs against one
#      quillo scan of the same files with NEW, and their ratio.
# Each figure is the best wall time of RUNS runs (default 3), taken in turn,
# with the user+system time of that run beside it; the machine is shared, so
# the best run is the one least disturbed.
#
#   bench/diff_compare.sh [FOLDER...]   default: Wine's 64-bit and 32-bit PE files
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build/bench-rel}
RUNS=${RUNS:-3}
THREADS=${THREADS:-2}
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(/usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows)

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target quillo make_diff_dbs >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$BUILD/make_diff_dbs" 50000 "$WORK/old.txt" "$WORK/new.txt"
existing=()
for folder in "${folders[@]}"; do
  if [ -d "$folder" ]; then existing+=("$folder"); else echo "note: $folder is missing"; fi
done
[ ${#existing[@]} -gt 0 ] || { echo "no corpus folder"; exit 2; }
files=$(find -L "${existing[@]}" -type f | wc -l)
mb=$(find -L "${existing[@]}" -type f -printf '%s\n' | awk '{s += $1} END {printf "%.1f", s / 1e6}')
echo "corpus: $files files, $mb MB; $THREADS threads"

declare -A best_wall best_cpu
measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %U %S" -o "$WORK/time" "$@" >"$WORK/$label.out" 2>"$WORK/$label.err" || true
  read -r wall user sys < <(tail -n 1 "$WORK/time")  # after "Command exited with non-zero status"
  if [ -z "${best_wall[$label]:-}" ] || awk -v a="$wall" -v b="${best_wall[$label]}" 'BEGIN {exit !(a < b)}'; then
    best_wall[$label]=$wall
    best_cpu[$label]=$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.2f", u + s}')
    cp "$WORK/$label.out" "$WORK/$label.best"
  fi
}
for run in $(seq "$RUNS"); do
  measure entries "$BUILD/quillo" diff "$WORK/old.txt" "$WORK/new.txt"
  measure scan "$BUILD/quillo" scan "$WORK/new.txt" "${existing[@]}" --threads "$THREADS"
  measure corpus "$BUILD/quillo" diff "$WORK/old.txt" "$WORK/new.txt" --corpus "${existing[@]}" --threads "$THREADS"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo
echo "== entry diff, 50,000 entries each (best of $RUNS)"
echo "  ${best_wall[entries]} s wall, ${best_cpu[entries]} s cpu (limit 1 s)"
grep '^totals:' "$WORK/entries.best" | sed 's/^/  /'
echo
echo "== corpus diff against one scan with NEW (best of $RUNS)"
echo "  quillo scan NEW:             ${best_wall[scan]} s wall, ${best_cpu[scan]} s cpu, $(wc -l < "$WORK/scan.best") matches"
echo "  quillo diff OLD NEW --corpus: ${best_wall[corpus]} s wall, ${best_cpu[corpus]} s cpu," \
     "$(grep -c $'\t' "$WORK/corpus.best" || true) names lost or gained"
grep '^corpus:' "$WORK/corpus.best" | head -2 | sed 's/^/  /'
echo "  ratio: $(ratio "${best_wall[corpus]}" "${best_wall[scan]}") wall," \
     "$(ratio "${best_cpu[corpus]}" "${best_cpu[scan]}") cpu (limit 1.3)"
