# Sourced by the scripts that run Windows programs: a private Wine prefix
# under build/, a virtual X display when there is none, and fonts mapped to
# metric-compatible faces.
ROOT="${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINE64=/usr/lib/wine/wine64
# 32-bit programs (the product) run in the same prefix under the 32-bit
# loader, emulated (scripts/setup32.sh); Wine's own processes stay 64-bit.
WINE32=/usr/lib/wine/wine

# Under emulation a 32-bit Wine process spends a minute reserving its
# address space unless scripts/noreplace_mmap.c is preloaded into it. The
# loader picks the library for its own architecture ($LIB); the 64-bit one
# is empty, so that 64-bit programs take the same setting quietly.
build_mmap_fix() {
  local dir="$ROOT/build/wine-preload" src="$ROOT/scripts/noreplace_mmap.c"
  local lib32="$dir/lib/i386-linux-gnu/noreplace_mmap.so" lib64="$dir/lib/x86_64-linux-gnu/noreplace_mmap.so"
  [[ "$dir" != *[[:space:]:]* ]] || return 0  # the variable splits paths at blanks and colons
  if [ ! -f "$lib32" ] || [ "$src" -nt "$lib32" ] || [ ! -f "$lib64" ]; then
    mkdir -p "$(dirname "$lib32")" "$(dirname "$lib64")"
    gcc -m32 -O2 -fPIC -shared -nostdlib -o "$lib32" "$src" &&
      gcc -O2 -fPIC -shared -nostdlib -x c /dev/null -o "$lib64" || return 0
  fi
  export LD_PRELOAD="$dir/\$LIB/noreplace_mmap.so${LD_PRELOAD:+ $LD_PRELOAD}"
}
if [ -x "$WINE32" ]; then build_mmap_fix; fi
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

# A desktop session loads X resources onto its display; a bare Xvfb has
# none, and then every font Wine selects into a window's DC makes Xlib look
# for ~/.Xdefaults again (two failed file opens per selection, thousands per
# editor run). A resource file that nothing reads gives Xlib a database to
# keep. (A property on the display would not last: Xvfb resets whenever its
# last client goes.)
give_resource_database() {
  local file="$ROOT/build/x-resources"
  mkdir -p "$ROOT/build"
  [ -f "$file" ] || echo "quillo.display: virtual" >"$file"
  export XENVIRONMENT="$file"
}

start_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return; fi
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      give_resource_database
      for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return; sleep 0.1; done
      echo "wine_env: Xvfb on :$n did not start" >&2
      return 1
    fi
  done
  echo "wine_env: no free display number" >&2
  return 1
}

stop_display() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

init_prefix() {
  if [ ! -f "$WINEPREFIX/.quillo-ready" ]; then
    echo "wine_env: creating the Wine prefix in $WINEPREFIX (once)"
    mkdir -p "$WINEPREFIX"
    "$WINE64" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
    # The editor asks for Tahoma, Verdana, Arial and Courier New.
    local key='HKCU\Software\Wine\Fonts\Replacements'
    for pair in "Arial=Liberation Sans" "Courier New=Liberation Mono" "Verdana=DejaVu Sans" \
                "Times New Roman=Liberation Serif"; do
      "$WINE64" reg add "$key" /v "${pair%%=*}" /t REG_SZ /d "${pair#*=}" /f >/dev/null 2>&1
    done
    "$WINESERVER" -w
    touch "$WINEPREFIX/.quillo-ready"
  fi
  # wineboot fills syswow64 only when the 32-bit loader is there: bring a
  # prefix made before it up to date (once).
  if [ -x "$WINE32" ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
    echo "wine_env: adding the 32-bit part to the Wine prefix in $WINEPREFIX (once)"
    "$WINE64" wineboot -u >/dev/null 2>&1
    "$WINESERVER" -w
  fi
  # Wine's own fonts (Tahoma, and Marlett for the caption buttons) are not
  # always found where the package puts them; the prefix's Fonts folder is.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts"
    cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
  fi
}
