#!/usr/bin/env bash
# Makes 32-bit Windows programs runnable here: this kernel runs no 32-bit
# code itself, so i386 ELF files are handed to qemu-i386-static through
# binfmt_misc, and Wine's 32-bit loader (wine32:i386) runs on top.
# Safe to run again. Exits 0 with a "setup32: skipped" message when this
# machine cannot run 32-bit code (no binfmt_misc, not root); callers check
# with `scripts/setup32.sh --check`, which exits 1 when 32-bit Wine is not
# usable.
set -euo pipefail

BINFMT=/proc/sys/fs/binfmt_misc
QEMU=/usr/bin/qemu-i386-static
WINE32=/usr/lib/wine/wine

usable() {
  [ -x "$WINE32" ] && [ -x "$QEMU" ] && [ -e "$BINFMT/qemu-i386" ] &&
    grep -q '^enabled' "$BINFMT/qemu-i386" 2>/dev/null
}

if [ "${1:-}" = "--check" ]; then
  usable
  exit
fi
if usable; then exit 0; fi

skip() { echo "setup32: skipped, 32-bit Windows programs cannot run here: $*" >&2; exit 0; }

[ "$(id -u)" -eq 0 ] || skip "registering qemu-i386 with binfmt_misc needs root"
[ -d "$BINFMT" ] || skip "the kernel offers no binfmt_misc"

export DEBIAN_FRONTEND=noninteractive
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# The emulator first: some i386 packages run their own programs when they
# are configured, which needs the registration below.
if ! installed qemu-user-static; then
  echo "setup32: installing qemu-user-static"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null
fi

if [ ! -e "$BINFMT/register" ]; then
  mount -t binfmt_misc binfmt_misc "$BINFMT" 2>/dev/null || skip "the kernel offers no binfmt_misc (mount failed)"
fi
if [ ! -e "$BINFMT/qemu-i386" ]; then
  # i386 ELF executables and shared objects; F opens the emulator now, so
  # it serves in every mount namespace; P keeps argv[0] as Wine expects.
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$QEMU"':FP' \
    > "$BINFMT/register" || skip "qemu-i386 cannot be registered with binfmt_misc"
fi
grep -q '^enabled' "$BINFMT/qemu-i386" || echo 1 > "$BINFMT/qemu-i386"

if ! installed wine32:i386; then
  echo "setup32: installing wine32:i386 (once; a few minutes)"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends wine32:i386 >/dev/null
fi

usable || skip "wine32 or qemu-i386 is still missing after installing"
echo "setup32: 32-bit Windows programs run under $WINE32 through $QEMU"
