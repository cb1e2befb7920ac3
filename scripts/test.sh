#!/usr/bin/env bash
# The whole test run: native unit tests (plain and under sanitizers), the
# static check of the 32-bit product, the GUI tests of the 64-bit build
# under Wine, and a smoke set of them against the 32-bit product under
# emulated 32-bit Wine (scripts/test32.sh), with the check that a crash in
# the DLL's unload path fails those runs. Installs what it needs first.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    native unit tests only
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
JOBS=${JOBS:-2}
quick=0
[ "${1:-}" = "--quick" ] && quick=1

bash scripts/setup.sh

summary=()
total_pass=0
total_fail=0

run_ctest() {  # build dir, label
  local out
  set +e
  out=$(cd "$1" && ctest --output-on-failure -j"$JOBS" 2>&1)
  local rc=$?
  set -e
  echo "$out" | tail -n 30
  local line passed failed
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" <<<"$out" | tail -1)
  failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$(( $(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line") - failed ))
  total_pass=$((total_pass + passed)); total_fail=$((total_fail + failed))
  summary+=("$2: $passed passed, $failed failed")
  return $rc
}

# Adds a "NAME: N passed, N failed" line to the totals; false when it is
# missing or counts a failure.
count_line() {  # line, label
  if [[ "$1" =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]; then
    total_pass=$((total_pass + BASH_REMATCH[1])); total_fail=$((total_fail + BASH_REMATCH[2]))
    summary+=("$2: ${BASH_REMATCH[1]} passed, ${BASH_REMATCH[2]} failed")
    [ "${BASH_REMATCH[2]}" -eq 0 ]
  else
    total_fail=$((total_fail + 1)); summary+=("$2: did not run")
    return 1
  fi
}

status=0
echo "== native build and unit tests"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j"$JOBS"
run_ctest build/native native || status=1

if [ $quick -eq 0 ]; then
  echo "== unit tests under AddressSanitizer and UBSan"
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLO_SANITIZE=ON -DQUILLO_BENCH=OFF >/dev/null
  cmake --build build/sanitize -j"$JOBS" --target unit_tests quillo
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/sanitize sanitizers || status=1

  if [ -x scripts/fuzz.sh ]; then
    echo "== fuzz targets, briefly, on their corpora"
    if bash scripts/fuzz.sh --smoke; then summary+=("fuzz smoke: passed"); else summary+=("fuzz smoke: FAILED"); status=1; fi
  fi

  echo "== 32-bit product"
  cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/win32 -j"$JOBS" --target Quillo
  if bash scripts/check_dll.sh build/win32/Quillo.DLL; then
    total_pass=$((total_pass + 1)); summary+=("dll check: 1 passed, 0 failed")
  else
    total_fail=$((total_fail + 1)); summary+=("dll check: 0 passed, 1 failed"); status=1
  fi
  set +e
  planted=$(bash tests/dll/check_dll_test.sh 2>&1)
  planted_rc=$?
  set -e
  echo "$planted"
  count_line "$(tail -1 <<<"$planted")" "dll check, planted imports" || status=1
  [ $planted_rc -eq 0 ] || status=1

  echo "== 64-bit build and GUI tests under Wine"
  cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/win64 -j"$JOBS"
  # shellcheck source=wine_env.sh
  source scripts/wine_env.sh
  # Wine's helper processes and the virtual display must not outlive the run.
  trap '"$WINESERVER" -k >/dev/null 2>&1 || true; stop_display' EXIT
  start_display
  init_prefix
  "$WINESERVER" -p >/dev/null 2>&1 </dev/null || true
  # Output to a file, not a pipe: Wine's helper processes keep inherited pipes open.
  set +e
  python3 scripts/run_gui_tests.py build/win64 --jobs "${GUI_JOBS:-1}" ${QUILLO_SHOTS:+--shots "$QUILLO_SHOTS"} \
    > build/gui-tests.log 2>&1
  gui_rc=$?
  set -e
  cat build/gui-tests.log
  gui_out=$(cat build/gui-tests.log)
  "$WINESERVER" -k 2>/dev/null || true
  stop_display
  line=$(grep -E "^gui: [0-9]+ passed, [0-9]+ failed" <<<"$gui_out" | tail -1)
  if [ -n "$line" ]; then
    p=$(sed -E 's/gui: ([0-9]+) passed.*/\1/' <<<"$line"); f=$(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$line")
    total_pass=$((total_pass + p)); total_fail=$((total_fail + f)); summary+=("$line")
  else
    total_fail=$((total_fail + 1)); summary+=("gui: did not run")
  fi
  [ $gui_rc -eq 0 ] || status=1

  echo "== the 32-bit product under emulated 32-bit Wine"
  set +e
  bash scripts/test32.sh > build/test32.log 2>&1
  t32_rc=$?
  set -e
  cat build/test32.log
  if grep -q "^test32: skipped" build/test32.log; then
    summary+=("32-bit GUI smoke: skipped (no 32-bit emulation here)")
  else
    count_line "$(grep -E "^test32: [0-9]+ passed" build/test32.log | tail -1)" "32-bit GUI smoke" || status=1
    [ $t32_rc -eq 0 ] || status=1
  fi

  echo "== a crash in the DLL's unload path fails the GUI runs (planted)"
  set +e
  bash tests/dll/exit_crash_test.sh > build/exit-crash-test.log 2>&1
  exit_crash_rc=$?
  set -e
  cat build/exit-crash-test.log
  count_line "$(tail -1 build/exit-crash-test.log)" "GUI runs, planted unload crash" || status=1
  [ $exit_crash_rc -eq 0 ] || status=1
fi

echo
echo "== summary"
printf '  %s\n' "${summary[@]}"
echo "total: $total_pass passed, $total_fail failed"
exit $status
