#!/usr/bin/env bash
# Runs the editor: builds the 64-bit DLL and the stand-in host, then starts
# the host under Wine, which opens the editor on the file given (optional).
# Without an X display a virtual one is started and a screenshot of the
# editor is written to build/editor.png once it is up.
#   scripts/run.sh [PEFILE]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
bash scripts/setup.sh
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/win64 -j2 --target Quillo host
mkdir -p build/run
cp build/win64/Quillo.DLL build/win64/host.exe build/run/
had_display=1
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then had_display=0; fi
source scripts/wine_env.sh
start_display
init_prefix
target=""
if [ -n "${1:-}" ]; then target="Z:$(readlink -f "$1" | tr '/' '\\')"; fi
if [ $had_display -eq 1 ]; then
  exec "$WINE64" build/run/host.exe "$target"
fi
"$WINE64" build/run/host.exe "$target" &
host=$!
trap 'kill $host 2>/dev/null; "$WINESERVER" -k >/dev/null 2>&1; stop_display' EXIT INT TERM
sleep 6
import -window root build/editor.png && echo "run: screenshot in build/editor.png (virtual display $DISPLAY)"
echo "run: the editor runs on the virtual display; press Ctrl+C to stop"
wait $host || true
