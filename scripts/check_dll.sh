#!/usr/bin/env bash
# Static check of the product: a PE32 DLL named "Quillo.DLL" that exports
# DoMyJob (ordinal 1) and LoadDll (ordinal 2) and nothing else, and imports
# only system DLLs.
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
echo "check_dll: $dll is PE32 Quillo.DLL, exports DoMyJob@1 LoadDll@2 only, system imports only"
