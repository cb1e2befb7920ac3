#!/usr/bin/env bash
# Runs the editor: builds the 64-bit DLL and the stand-in host, then starts
# the host under Wine inside a Wine virtual desktop (as a Windows user sees
# it: captions and frames drawn by Wine, message boxes closing at once),
# which opens the editor on the file given (optional). With --db the editor
# opens a copy of that UserDB.TXT, put beside the host; the file itself is
# never changed. Without an X display a virtual one is started and a
# screenshot of the desktop is written to build/editor.png once it is up.
#   scripts/run.sh [--db USERDB.TXT] [PEFILE]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
db=""
if [ "${1:-}" = "--db" ]; then
  db=$(readlink -f "${2:?usage: run.sh [--db USERDB.TXT] [PEFILE]}")
  [ -f "$db" ] || { echo "run: no such file: $2" >&2; exit 1; }
  shift 2
fi
target=""
if [ -n "${1:-}" ]; then target="Z:$(readlink -f "$1" | tr '/' '\\')"; fi
cd "$ROOT"
bash scripts/setup.sh
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j2 --target Quillo host
mkdir -p build/run
cp build/win64/Quillo.DLL build/win64/host.exe build/run/
if [ -n "$db" ]; then
  cp "$db" build/run/UserDB.TXT
  chmod u+w build/run/UserDB.TXT
  echo "run: the editor opens a copy of $db (build/run/UserDB.TXT)"
fi
had_display=1
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then had_display=0; fi
source scripts/wine_env.sh
start_display
init_prefix
desktop=(explorer /desktop=Quillo,1280x800)
if [ $had_display -eq 1 ]; then
  exec "$WINE64" "${desktop[@]}" build/run/host.exe "$target"
fi
"$WINE64" "${desktop[@]}" build/run/host.exe "$target" &
host=$!
trap 'kill $host 2>/dev/null; "$WINESERVER" -k >/dev/null 2>&1; stop_display' EXIT INT TERM
# The screenshot once the editor's window is there (or after a minute).
for _ in $(seq 60); do
  xwininfo -root -tree 2>/dev/null | grep -q "Sig Editor" && break
  sleep 1
done
sleep 2
import -window root build/editor.png && echo "run: screenshot in build/editor.png (virtual display $DISPLAY)"
echo "run: the editor runs on the virtual display; press Ctrl+C to stop"
wait $host || true
