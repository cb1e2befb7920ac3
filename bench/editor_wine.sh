#!/usr/bin/env bash
# The editor on a 50,000-signature UserDB.TXT under Wine, measured against
# the native load of the same file in the same run:
#   ready for input     target: within 2 times the native fresh-process load
#   a header click      target: re-sorted and repainted within 40 ms
#   a Find keystroke    target: within 10 ms
# and the native load itself (targets: within 3 times a plain line pass over
# the file; in a fresh process within 1.5 times a repeated load).
# The editor's figures come from the EditorTiming GUI test (QUILLO_TIMING=1),
# the native load from userdb_bench on the file that test wrote: one load in
# a fresh process, like the editor's first load (the one the target is read
# against), and loads repeated in one process with the heap already grown.
# The machine may be shared: processor times are shown beside wall times.
#   bench/editor_wine.sh [RUNS]      RUNS editor runs (default 3), medians shown
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
runs=${1:-3}
JOBS=${JOBS:-2}

bash scripts/setup.sh
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j"$JOBS" >/dev/null
cmake -S . -B build/bench-rel -DCMAKE_BUILD_TYPE=Release -DQUILLO_BENCH=ON >/dev/null
cmake --build build/bench-rel -j"$JOBS" --target userdb_bench >/dev/null

source scripts/wine_env.sh
start_display
trap stop_display EXIT
init_prefix

figures=build/editor-wine-figures.txt
: >"$figures"
run_dir=build/win64/guitest-runs/EditorTiming.FiftyThousandSignatures
database=build/editor-wine-UserDB.TXT
# A first run makes the database; the measured runs copy it in, so that the
# editor's process has built nothing on its heap before the load.
QUILLO_TIMING=1 python3 scripts/run_gui_tests.py build/win64 --filter "EditorTiming.*" >/dev/null
cp "$run_dir/UserDB.TXT" "$database"
for _ in $(seq "$runs"); do
  QUILLO_TIMING=1 QUILLO_TIMING_DB="Z:$(realpath "$database" | tr / '\\')" \
    python3 scripts/run_gui_tests.py build/win64 --filter "EditorTiming.*" >/dev/null
  grep -E "^(editor ready|header click|Find keystroke)" "$run_dir/output.log" >>"$figures"
done
QUILLO_BENCH_DB="$database" build/bench-rel/userdb_bench --benchmark_filter='BM_PlainPass|BM_Load$|BM_LoadInFreshProcess' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out=build/editor-wine-native.json --benchmark_out_format=json >/dev/null 2>&1

python3 - "$figures" build/editor-wine-native.json "$runs" <<'EOF'
import json, re, statistics, sys
figures, native_json, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
lines = open(figures).read().splitlines()
def numbers(prefix):
    return [[float(x) for x in re.findall(r"([0-9.]+) ms", l)] for l in lines if l.startswith(prefix)]
ready = numbers("editor ready")
clicks = numbers("header click")
keys = numbers("Find keystroke")
medians = {b["run_name"]: b for b in json.load(open(native_json))["benchmarks"]
           if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"}
warm = medians["BM_Load"]["real_time"]  # ms, loads repeated in one process
warm_cpu = medians["BM_Load"]["cpu_time"]
plain = medians["BM_PlainPass"]["real_time"]  # ms, reading and splitting the file's lines only
plain_cpu = medians["BM_PlainPass"]["cpu_time"]
fresh = medians["BM_LoadInFreshProcess/manual_time"]["real_time"]  # ms, one load in a new process
fresh_cpu = medians["BM_LoadInFreshProcess/manual_time"].get("cpu_ms", 0)
ready_wall = statistics.median(r[0] for r in ready)
ready_cpu = statistics.median(r[1] for r in ready)
print(f"native load of the same file: {fresh:.0f} ms in a fresh process (as the editor's first load), "
      f"{warm:.0f} ms repeated in one process, {plain:.1f} ms a plain line pass (medians of 5)")
print(f"native load / plain pass: {warm / plain:.2f}x wall, {warm_cpu / plain_cpu:.2f}x processor (target: at most 3x)")
print(f"native fresh-process / repeated load: {fresh / warm:.2f}x wall, {fresh_cpu / warm_cpu:.2f}x processor "
      f"(target: at most 1.5x)")
print(f"editor ready under Wine: {ready_wall:.0f} ms wall ({ready_cpu:.0f} ms processor) = "
      f"{ready_wall / fresh:.2f}x the fresh-process load (target: at most 2x), {ready_wall / warm:.2f}x the repeated load")
per_column = [clicks[i::4] for i in range(4)]
for name, column in zip(["Signature", "EP Only", "Rating", "Name"], per_column):
    print(f"header click, {name}: {statistics.median(c[0] for c in column):.1f} ms wall "
          f"({statistics.median(c[-1] for c in column):.0f} ms processor), "
          f"worst {max(c[0] for c in column):.1f} ms (target: 40 ms)")
print(f"Find keystroke, worst per run: median {statistics.median(k[0] for k in keys):.1f} ms wall "
      f"({statistics.median(k[1] for k in keys):.0f} ms processor), "
      f"worst {max(k[0] for k in keys):.1f} ms (target: 10 ms); {runs} runs")
EOF
