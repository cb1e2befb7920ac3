#!/usr/bin/env bash
# The GUI test runners against Quillo.DLL with a fault planted in its unload
# path (tests/dll/planted_unload_fault.cpp): the test passes, then the
# process crashes while it ends. Each runner must fail the run and name the
# crash: the 64-bit runner under Wine (the harness names Quillo.DLL; as a
# control, the same test with the shipped DLL passes), and scripts/test32.sh
# under emulated 32-bit Wine where this machine runs it (there the fault ends
# the process before Wine can report it: exit code 139). One short test each;
# and a 32-bit run whose tests all fail ends cleanly, every test reported.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
cd "$ROOT" || exit 1
JOBS=${JOBS:-2}
TEST=PluginEntry.LoadDllAnswersTheDisplayNameEveryTime
passed=0 failed=0

# Counts one case: `ok` is 0 when the run came out as expected.
count() {  # ok, label, log file
  if [ "$1" -eq 0 ]; then
    echo "PASS $2"; passed=$((passed + 1))
  else
    echo "FAIL $2:"; tail -n 30 "$3"; failed=$((failed + 1))
  fi
}

# The run failed (exit code) and its output has every line of the pattern list.
failed_naming() {  # exit code, log file, pattern...
  local rc=$1 log=$2
  shift 2
  [ "$rc" -ne 0 ] || return 1
  for pattern in "$@"; do grep -qE "$pattern" "$log" || return 1; done
}

echo "== 64-bit runner, shipped and planted DLL"
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j"$JOBS" --target Quillo QuilloPlantedUnloadFault gui_tests host >/dev/null || exit 1
out=build/exit-crash  # this check's logs
rm -rf "$out" && mkdir -p "$out"
(
  # shellcheck source=../../scripts/wine_env.sh
  source scripts/wine_env.sh
  trap '"$WINESERVER" -k >/dev/null 2>&1 || true; stop_display' EXIT
  start_display && init_prefix
  # Output to a file, not a pipe: Wine's helper processes keep inherited pipes open.
  python3 scripts/run_gui_tests.py build/win64 --filter "$TEST" >"$out"/shipped.log 2>&1
  echo $? >"$out"/shipped.rc
  python3 scripts/run_gui_tests.py build/win64 --filter "$TEST" --dll build/win64/planted/Quillo.DLL \
    >"$out"/planted.log 2>&1
  echo $? >"$out"/planted.rc
)
grep -qx "gui: 1 passed, 0 failed, 0 skipped" "$out"/shipped.log &&
  [ "$(cat "$out"/shipped.rc)" -eq 0 ]
count $? "64-bit, shipped DLL: $TEST passes" "$out"/shipped.log
crash_line="gui_tests: crashed while the process ended: exception C[0-9A-F]{7} at [0-9A-Fa-fx]+ in Quillo\.DLL"
failed_naming "$(cat "$out"/planted.rc)" "$out"/planted.log \
  "^FAIL $TEST .*: the process crashed after its tests: 1 passed \(exit code [0-9]+\)$" "$crash_line"
count $? "64-bit, planted DLL: the run fails naming the crash after the test" "$out"/planted.log

echo "== scripts/test32.sh, planted DLL and a DLL that does not load"
if bash scripts/setup32.sh --check >/dev/null 2>&1; then
  cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/win32 -j"$JOBS" --target QuilloPlantedUnloadFault >/dev/null || exit 1
  bash scripts/test32.sh --dll build/win32/planted/Quillo.DLL --filter "$TEST" >"$out"/32.log 2>&1
  failed_naming $? "$out"/32.log \
    "^test32: the process crashed after its tests: 1 passed \(exit code [0-9]+\)$" "^test32: 1 passed, 1 failed$"
  count $? "32-bit, planted DLL: test32.sh fails naming the crash after the test" "$out"/32.log
  # The failing path ends cleanly too: a DLL that does not load (the 64-bit
  # one) fails every test, each reports, and the process exits with 1.
  bash scripts/test32.sh --dll build/win64/Quillo.DLL --filter 'PluginEntry.*' >"$out"/32-unloadable.log 2>&1
  failed_naming $? "$out"/32-unloadable.log "^ 3 FAILED TESTS$" "^test32: run took [0-9]+ s \(exit code 1\)$" \
    "^test32: 0 passed, 3 failed$"
  count $? "32-bit, a DLL that does not load: every test fails and reports, exit code 1" \
    "$out"/32-unloadable.log
else
  echo "SKIP 32-bit: this machine cannot run 32-bit Windows programs (see scripts/setup32.sh)"
fi
echo "exit_crash_test: $passed passed, $failed failed"
[ $failed -eq 0 ]
