#!/usr/bin/env bash
# quillo-cluster with 2 local workers against quillo scan --threads 2 on the
# same files (Wine's PE DLLs, about 1.2 GB) and the same 50,000-signature
# database as bench/scan_compare.sh; then the figures behind the README's
# sizing: bytes per second of one core, the time a database takes to load
# (paid once per slice), and the scheduler's own cost per task.
# Each timing is the best of RUNS runs (default 3), taken in turn.
#
#   bench/cluster_compare.sh [FOLDER...]   default: Wine's 64-bit and 32-bit PE DLLs
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build/bench-rel}
RUNS=${RUNS:-3}
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(/usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows)

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j2 --target quillo make_scan_db >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/make_scan_db" 50000 "$WORK/db.txt"
QUILLO=$BUILD/quillo
DRIVER=$ROOT/companion/cluster/quillo-cluster
bytes=$("$QUILLO" scan list "${folders[@]}" 2>/dev/null | /usr/bin/python3 -c \
  'import json, sys; print(sum(json.loads(l).get("size", 0) for l in sys.stdin))')
echo "corpus: ${folders[*]}: $(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 1e6}') MB"

declare -A best
measure() {  # label, command...
  local label=$1; shift
  local start end wall
  start=$(date +%s.%N)
  "$@" >"$WORK/$label.out" 2>"$WORK/$label.err" || true
  end=$(date +%s.%N)
  wall=$(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.2f", e - s}')
  if [ -z "${best[$label]:-}" ] || awk -v a="$wall" -v b="${best[$label]}" 'BEGIN {exit !(a < b)}'; then
    best[$label]=$wall
  fi
}
for run in $(seq "$RUNS"); do
  measure single "$QUILLO" scan "$WORK/db.txt" "${folders[@]}" --threads 2
  measure cluster "$DRIVER" scan "$WORK/db.txt" "${folders[@]}" --workers 2 --quillo "$QUILLO"
  measure one_core "$QUILLO" scan "$WORK/db.txt" "${folders[@]}" --threads 1
done
cmp -s "$WORK/single.out" "$WORK/cluster.out" && same="the same output" || same="DIFFERENT OUTPUT"
echo
echo "== best of $RUNS, wall seconds (the machine is shared: other builds disturb it)"
echo "  quillo scan --threads 2:            ${best[single]} s"
echo "  quillo-cluster --workers 2:         ${best[cluster]} s ($same)"
echo "  ratio: $(awk -v a="${best[cluster]}" -v b="${best[single]}" 'BEGIN {printf "%.3f", a / b}')x (target at most 1.15x)"
echo "  one core (--threads 1):             ${best[one_core]} s," \
     "$(awk -v b="$bytes" -v t="${best[one_core]}" 'BEGIN {printf "%.0f", b / 1e6 / t}') MB/s per core"
grep -E "^database" "$WORK/single.err" | sed 's/^/  quillo: /'

echo
echo "== the scheduler's cost per task: 2,000 empty tasks on 2 local workers"
/usr/bin/python3 - <<'EOF'
import time
import dask
from distributed import Client, LocalCluster

if __name__ == "__main__":
    dask.config.set({"distributed.worker.multiprocessing-method": "fork"})
    start = time.monotonic()
    with LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=":0", silence_logs=50) as cluster, \
            Client(cluster) as client:
        ready = time.monotonic()
        best = None
        for _ in range(3):
            t = time.monotonic()
            client.gather(client.map(lambda i: i, range(2000), pure=False))
            best = min(best or 1e9, time.monotonic() - t)
    print("  cluster start: %.2f s; %.2f ms per task (best of 3, wall, 2 workers)" % (ready - start, best / 2000 * 1e3))
EOF
