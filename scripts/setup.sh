#!/usr/bin/env bash
# Installs everything the builds and tests need (Debian packages only).
# Safe to run again: it does nothing when the tools are already there.
set -euo pipefail

need=(cmake g++ clang make
      mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
      googletest libgtest-dev libbenchmark-dev libcapstone-dev libzydis-dev
      wine64 xvfb x11-utils imagemagick fonts-wine fonts-liberation fonts-dejavu-core
      python3 libclang-rt-14-dev llvm
      yara python3-pefile libhyperscan-dev
      python3-distributed)

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# 32-bit Windows programs (the product itself) under emulation; skips with a
# message where this machine cannot run them.
bash "$(dirname "$0")/setup32.sh"
