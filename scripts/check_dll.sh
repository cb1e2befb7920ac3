#!/usr/bin/env bash
# Static check of the product: a PE32 DLL named "Quillo.DLL" that exports
# DoMyJob (ordinal 1) and LoadDll (ordinal 2) and nothing else, imports
# only system DLLs, and loads on Windows XP SP3: no function that came later.
set -euo pipefail
dll="${1:?usage: check_dll.sh Quillo.DLL}"
dump=$(i686-w64-mingw32-objdump -p "$dll")
fail() { echo "check_dll: $*" >&2; exit 1; }

grep -q "file format pei-i386" <<<"$dump" || fail "not a PE32 (i386) image"
grep -qE "^Magic[[:space:]]+010b" <<<"$dump" || fail "optional header is not PE32"
grep -qE "^Name[[:space:]]+[0-9a-f]+ Quillo\.DLL$" <<<"$dump" || fail "module name is not Quillo.DLL"

exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/{f=1;next} f&&/^\t\[/{print $NF} f&&!/^\t\[/{f=0}' <<<"$dump" | sort | tr '\n' ' ')
[ "$exports" = "DoMyJob LoadDll " ] || fail "exports are '$exports'"
grep -qE "^\s*\[\s*0\] \+base\[\s*1\]" <<<"$dump" || fail "no ordinal 1"
np=$(awk '/^\[Ordinal\/Name Pointer\] Table/{f=1;next} f&&/^\t\[/{print} f&&!/^\t\[/{f=0}' <<<"$dump")
# The name table lists names in order; ordinal base 1 maps index 0 to ordinal 1.
grep -qE "^\s*\[\s*0\] DoMyJob$" <<<"$np" || fail "DoMyJob is not ordinal 1"
grep -qE "^\s*\[\s*1\] LoadDll$" <<<"$np" || fail "LoadDll is not ordinal 2"
grep -qE "Ordinal Base[[:space:]]+1" <<<"$dump" || fail "ordinal base is not 1"

allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|advapi32|wininet|msimg32|msvcrt|ole32|shlwapi)\.dll$'
while read -r name; do
  lower=$(tr 'A-Z' 'a-z' <<<"$name")
  [[ "$lower" =~ $allowed ]] || fail "imports non-system DLL $name"
done < <(awk '/DLL Name:/{print $3}' <<<"$dump")
# The host runs on Windows XP SP3 and later: none of these (Vista or later)
# may be imported, nor may the image ask for a later subsystem.
xp_lacks=(
  # slim reader/writer locks, condition variables, one-time initialisation
  InitializeSRWLock AcquireSRWLockExclusive AcquireSRWLockShared ReleaseSRWLockExclusive
  ReleaseSRWLockShared TryAcquireSRWLockExclusive TryAcquireSRWLockShared
  InitializeConditionVariable SleepConditionVariableCS SleepConditionVariableSRW
  WakeConditionVariable WakeAllConditionVariable
  InitOnceInitialize InitOnceExecuteOnce InitOnceBeginInitialize InitOnceComplete
  # clocks, fibre-local storage, processors
  GetTickCount64 GetSystemTimePreciseAsFileTime QueryThreadCycleTime QueryProcessCycleTime
  FlsAlloc FlsFree FlsGetValue FlsSetValue GetCurrentProcessorNumber FlushProcessWriteBuffers
  GetLogicalProcessorInformationEx InterlockedCompareExchange64
  # the Vista "Ex" variants and newer file functions
  CreateEventExA CreateEventExW CreateMutexExA CreateMutexExW CreateSemaphoreExA CreateSemaphoreExW
  CreateWaitableTimerExA CreateWaitableTimerExW InitializeCriticalSectionEx
  GetFileInformationByHandleEx SetFileInformationByHandle CancelIoEx CancelSynchronousIo
  GetFinalPathNameByHandleA GetFinalPathNameByHandleW CreateSymbolicLinkA CreateSymbolicLinkW
  GetQueuedCompletionStatusEx SetFileCompletionNotificationModes CreateFile2 CopyFile2
  QueryFullProcessImageNameA QueryFullProcessImageNameW GetProductInfo GetErrorMode
  GetThreadErrorMode SetThreadErrorMode AddDllDirectory RemoveDllDirectory SetDefaultDllDirectories
  # thread pool
  CreateThreadpoolWork SubmitThreadpoolWork CloseThreadpoolWork WaitForThreadpoolWorkCallbacks
  CreateThreadpoolTimer SetThreadpoolTimer CreateThreadpoolWait TrySubmitThreadpoolCallback
  # locale names and the functions that take them
  LCIDToLocaleName LocaleNameToLCID GetLocaleInfoEx GetUserDefaultLocaleName GetSystemDefaultLocaleName
  CompareStringEx CompareStringOrdinal LCMapStringEx GetDateFormatEx GetTimeFormatEx GetNumberFormatEx
  GetCurrencyFormatEx EnumSystemLocalesEx IsValidLocaleName ResolveLocaleName GetCalendarInfoEx
  GetUserPreferredUILanguages GetThreadPreferredUILanguages SetThreadPreferredUILanguages
  GetSystemPreferredUILanguages GetProcessPreferredUILanguages FindNLSStringEx
  # registry
  RegGetValueA RegGetValueW RegDeleteTreeA RegDeleteTreeW RegCopyTreeA RegCopyTreeW
  RegSetKeyValueA RegSetKeyValueW RegDeleteKeyValueA RegDeleteKeyValueW RegLoadMUIStringA
  RegLoadMUIStringW RegDeleteKeyExA RegDeleteKeyExW
  # windows, dialogs, shell
  SetProcessDPIAware IsProcessDPIAware ChangeWindowMessageFilter ChangeWindowMessageFilterEx
  AddClipboardFormatListener RemoveClipboardFormatListener CalculatePopupWindowPosition
  TaskDialog TaskDialogIndirect LoadIconMetric LoadIconWithScaleDown
  SHGetKnownFolderPath SHCreateItemFromParsingName SHGetStockIconInfo
  # the secure C runtime, which XP's msvcrt.dll does not have
  _fseeki64 _ftelli64 strcpy_s strcat_s strncpy_s strncat_s sprintf_s vsprintf_s _snprintf_s
  _vsnprintf_s memcpy_s memmove_s _itoa_s _ultoa_s _i64toa_s fopen_s _wfopen_s _localtime64_s _gmtime64_s
)
imports=$(awk '/DLL Name:/{f=1;next} f&&/^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/{print $NF}' <<<"$dump")
late=()
for name in "${xp_lacks[@]}"; do
  grep -qx -- "$name" <<<"$imports" && late+=("$name")
done
[ ${#late[@]} -eq 0 ] || fail "imports what Windows XP SP3 lacks: ${late[*]}"
subsystem=$(awk '/^MajorSubsystemVersion/{a=$2} /^MinorSubsystemVersion/{b=$2} END{print a "." b}' <<<"$dump")
awk -v v="$subsystem" 'BEGIN{split(v,p,"."); exit !(p[1] < 5 || (p[1] == 5 && p[2] <= 1))}' ||
  fail "asks for subsystem $subsystem, later than Windows XP's 5.1"

echo "check_dll: $dll is PE32 Quillo.DLL, exports DoMyJob@1 LoadDll@2 only, system imports only, XP SP3 imports only"
