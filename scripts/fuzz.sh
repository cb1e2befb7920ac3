#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan) in
# build/fuzz and runs them, one after the other.
#   scripts/fuzz.sh [SECONDS]        every target for SECONDS (default 60)
#   scripts/fuzz.sh --smoke          every target briefly over its seed corpus
#   FUZZ_TARGETS="disasm sig_text"   only these targets (names without _fuzz)
# Seeds are in fuzz/corpus/<target>/; what a run adds goes to
# build/fuzz/corpus/<target>/, and a crashing input to build/fuzz/findings/.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
BUILD=build/fuzz

smoke=0
seconds=60
case "${1:-}" in
  --smoke) smoke=1 ;;
  "") ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] | --smoke" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

bash scripts/setup.sh
cmake -S . -B "$BUILD" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLO_FUZZ=ON \
  -DQUILLO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"${JOBS:-2}" --target fuzzers >/dev/null

targets=${FUZZ_TARGETS:-$(cd fuzz && ls ./*_fuzz.cpp | sed -E 's|^\./||; s|_fuzz\.cpp$||')}
# The file readers' targets write their input to a scratch file each run:
# keep it in memory where the machine has a tmpfs.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for t in $targets; do
  exe="$BUILD/${t}_fuzz"
  seeds="fuzz/corpus/$t"
  work="$BUILD/corpus/$t"
  [ $smoke -eq 1 ] && work="$BUILD/corpus/smoke/$t" && rm -rf "$work"
  mkdir -p "$work" "$BUILD/findings" "$BUILD/logs"
  log="$BUILD/logs/$t.log"
  [ $smoke -eq 1 ] && log="$BUILD/logs/$t-smoke.log"
  if [ $smoke -eq 1 ]; then
    # Every seed once, then a few thousand mutations of them.
    args=(-runs=2000 -max_total_time=5)
  else
    args=(-max_total_time="$seconds")
  fi
  set +e
  TIMEFORMAT='%U %S'
  { time "$exe" "${args[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$BUILD/findings/$t-" "$work" "$seeds" >"$log" 2>&1; } 2>"$log.cpu"
  rc=$?
  set -e
  runs=$(awk '/^stat::number_of_executed_units/ {n = $2} END {print n}' "$log")
  secs=$(sed -nE 's/^Done [0-9]+ runs in ([0-9]+) second.*/\1/p' "$log" | tail -n 1)
  cpu=$(awk '{printf "%d", $1 + $2}' "$log.cpu")
  if [ $rc -eq 0 ]; then
    echo "fuzz $t: ${runs:-?} runs in ${secs:-?} s (${cpu:-?} s of CPU), corpus $(ls "$work" | wc -l) + $(ls "$seeds" | wc -l) seeds"
  else
    echo "fuzz $t: FAILED (exit $rc), see $log"
    grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -n 8 | sed 's/^/    /' || true
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
  exit 1
fi
