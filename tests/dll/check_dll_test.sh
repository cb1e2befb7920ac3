#!/usr/bin/env bash
# scripts/check_dll.sh against tiny plug-ins with the product's exports: one
# that uses only what Windows XP has passes; each with a planted Vista-only
# import fails and names it.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/plugin.c" <<'SRC'
#include <windows.h>
SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE ready;
const char* __cdecl LoadDll(void) { return "Planted"; }
int __cdecl DoMyJob(HWND owner, const char* path, DWORD a, DWORD b) {
  (void)owner; (void)path; (void)a; (void)b;
  return (int)(PLANTED);
}
SRC

# planted call | import that must be named ("" = none: the check passes)
cases=(
  "GetTickCount()|"
  "GetTickCount64()|GetTickCount64"
  "(AcquireSRWLockExclusive(&lock), 1)|AcquireSRWLockExclusive"
  "(InitializeConditionVariable(&ready), 1)|InitializeConditionVariable"
)
passed=0 failed=0
for c in "${cases[@]}"; do
  call=${c%%|*} expected=${c#*|}
  dll="$work/Quillo.DLL"
  rm -f "$dll"
  if ! i686-w64-mingw32-gcc -shared -O1 -D_WIN32_WINNT=0x0600 "-DPLANTED=$call" "$work/plugin.c" \
      "$ROOT/src/res/Quillo.def" -o "$dll" -Wl,--kill-at 2>"$work/cc.log"; then
    echo "FAIL $call: does not build"; cat "$work/cc.log"; failed=$((failed + 1)); continue
  fi
  out=$(bash "$ROOT/scripts/check_dll.sh" "$dll" 2>&1)
  rc=$?
  if [ -z "$expected" ] && [ $rc -eq 0 ]; then ok=1
  elif [ -n "$expected" ] && [ $rc -ne 0 ] && grep -q "lacks: .*\b$expected\b" <<<"$out"; then ok=1
  else ok=0; fi
  if [ $ok -eq 1 ]; then echo "PASS $call"; passed=$((passed + 1))
  else echo "FAIL $call (exit $rc): $out"; failed=$((failed + 1)); fi
done
echo "check_dll_test: $passed passed, $failed failed"
[ $failed -eq 0 ]
