#!/usr/bin/env bash
# The real product, the 32-bit Quillo.DLL, run here: the GUI tests are built
# for i686 and a smoke set of them drives the DLL of build/win32 under Wine's
# 32-bit loader, which runs under user-mode emulation (scripts/setup32.sh).
# An emulated Wine process takes some ten seconds to start on a busy
# machine, so the whole set runs in one test process (its folder emptied
# before each test), next to a Wine server kept alive for the run. Skips, without failing, where this machine
# cannot run 32-bit code. A process that crashes after its tests have passed
# (in the DLL's unload, say) fails the run.
#   scripts/test32.sh                    the smoke set
#   scripts/test32.sh --filter PATTERN   other GUI tests (a gtest filter)
#   scripts/test32.sh --dll PATH         against another build of Quillo.DLL
#                                        (the planted fault of tests/dll/exit_crash_test.sh)
# With QUILLO_SHOTS=DIR the tests that take screenshots write them there (PNG).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-2}

# One or two tests for each thing the product does, in the order a user meets them.
SMOKE=(
  'PluginEntry.*'
  EditorList.ShowsTheDatabaseSortedByNameWithCounts
  EditorList.HeaderClicksSortStablyByEachColumn
  EditorFind.TypingSelectsThePrefixMatchThenTheSubstringMatch
  EditorCommands.AddAsksAboutMatchingSignaturesThenStoresSorted
  EditorCommands.UpdateOverwritesTheSelectedRowAndCountsOnlyOtherMatches
  EditorSelection.EnterInTheListFillsTheFieldsFromTheFocusedRow
  EditorCommands.RemoveEmptiesTheSelectedRowAndClearsTheFields
  EditorCommands.SaveDbWritesTheListAndKeepsTheOldFileAsBackup
  EpSigWindow.ARealProgramGivesTheBytesAtItsEntryPoint
  DisAsmWindow.FileModeListsTheEntryPointOfARealPeFile
  OptionsWindow.AFreshUserSeesTheDefaults
  About.EveryWayOfClosingEndsTheScrollerBeforeTheWindowIsGone
  Cleanup.DupePromptIsABorderlessFourButtonBoxOverTheDisabledEditor
  ImportDrop.DroppedUserDatabaseAddsItsNewSignatures
)
filter=$(IFS=:; echo "${SMOKE[*]}")
dll=$ROOT/build/win32/Quillo.DLL
usage="usage: test32.sh [--filter PATTERN] [--dll PATH]"
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) filter=${2:?$usage}; shift 2 ;;
    --dll) dll=$(realpath -- "${2:?$usage}"); shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
cd "$ROOT"

bash scripts/setup.sh
if ! bash scripts/setup32.sh --check; then
  echo "test32: skipped: this machine cannot run 32-bit Windows programs (see scripts/setup32.sh)"
  exit 0
fi

echo "== 32-bit product and GUI tests for i686"
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win32 -j"$JOBS" --target Quillo
cmake -S . -B build/win32-gui -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32-posix.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUILLO_GUI_TESTS=ON >/dev/null
cmake --build build/win32-gui -j"$JOBS" --target gui_tests host

# The test process's folder is the host's folder: the i686 tests and host
# beside the product DLL.
run=build/win32-gui/run
rm -rf "$run"
mkdir -p "$run"
cp build/win32-gui/gui_tests.exe build/win32-gui/host.exe "$run/"
cp "$dll" "$run/Quillo.DLL"

# shellcheck source=wine_env.sh
source scripts/wine_env.sh
trap '"$WINESERVER" -k >/dev/null 2>&1 || true; stop_display' EXIT
start_display
init_prefix
"$WINESERVER" -p >/dev/null 2>&1 </dev/null || true

echo "== 32-bit GUI smoke set under emulated Wine (one process; a few minutes)"
log=build/win32-gui/test32.log
start=$(date +%s)
shots=""
if [ -n "${QUILLO_SHOTS:-}" ]; then
  mkdir -p "$QUILLO_SHOTS"
  shots="Z:$(readlink -f "$QUILLO_SHOTS" | tr '/' '\\')"
fi
set +e
# Output to a file, not a pipe: Wine's helper processes keep inherited pipes open.
# The harness's watchdog ends a hung test; the outer limit ends a process that
# hangs where no watchdog runs any more (a crash dialog after the tests).
watchdog=${QUILLO_GUI_TIMEOUT:-1500}
QUILLO_FRESH_HOST_FOLDER=1 QUILLO_GUI_TIME_SCALE=3 QUILLO_GUI_TIMEOUT=$watchdog QUILLO_SHOTS="$shots" \
  timeout -k 30 $((watchdog + 300)) "$WINE32" "$run/gui_tests.exe" "--gtest_filter=$filter" >"$log" 2>&1 </dev/null
rc=$?
[ $rc -ne 124 ] || echo "test32: the process did not end within $((watchdog + 300)) s and was stopped"
set -e
sed -i 's/\r$//' "$log"  # Windows line ends
if [ -n "$shots" ]; then
  for bmp in "$QUILLO_SHOTS"/*.bmp; do
    [ -f "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
fi
# A test's own result line ends with its time; the summary names them again without.
grep -E "^\[ +(OK|FAILED) +\] .* \([0-9]+ ms\)$|^gui_tests:" "$log" || true
passed=$(grep -cE "^\[ +OK +\]" "$log" || true)
failed=$(grep -cE "^\[ +FAILED +\] [A-Za-z].* \([0-9]+ ms\)$" "$log" || true)
selected=$(grep -oE "^\[==========\] Running [0-9]+ test" "$log" | grep -oE "[0-9]+" | head -1)
if [ $rc -ne 0 ] && [ "$passed" -eq "${selected:-0}" ] && [ "$failed" -eq 0 ] &&
   grep -qE "^\[  PASSED  \] $passed tests?\.$" "$log"; then
  # Every test reported a pass and the process still ended abnormally: the
  # harness joins its own threads first, so this is the DLL's unload or exit path.
  echo "test32: the process crashed after its tests: $passed passed (exit code $rc)"
  failed=1
elif [ $rc -ne 0 ] || [ $((passed + failed)) -ne "${selected:-0}" ]; then
  # A crash or the watchdog: the tests that did not report count as failed.
  unreported=$(( ${selected:-1} - passed - failed ))
  failed=$(( failed + (unreported > 0 ? unreported : 0) ))
  [ "$failed" -gt 0 ] || failed=1
fi
[ "$failed" -eq 0 ] || tail -n 60 "$log"
echo "test32: run took $(( $(date +%s) - start )) s (exit code $rc)"
echo "test32: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ $rc -eq 0 ]
