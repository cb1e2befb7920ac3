#!/bin/sh
# Builds the small PE files the unit tests read. The entry code is tiny.S;
# tiny_a.exe and tiny_b.exe differ in one byte (entry + 9), tiny64.exe is a
# 64-bit image of the same code bytes.
set -eu
cd "$(dirname "$0")"
flags="-nostdlib -nostartfiles -Wl,-e,start -Wl,--file-alignment,0x200 -s"
i686-w64-mingw32-gcc $flags -DVARIANT=0x11 -o tiny_a.exe tiny.S
i686-w64-mingw32-gcc $flags -DVARIANT=0x22 -o tiny_b.exe tiny.S
i686-w64-mingw32-gcc $flags -shared -DVARIANT=0x33 -o tiny_c.dll tiny.S
x86_64-w64-mingw32-gcc $flags -DVARIANT=0x44 -o tiny64.exe tiny.S
# relink_a.exe and relink_b.exe: relink.c at two image bases, the second with
# a function more between the entry point and its callees.
relink="-O1 -fno-toplevel-reorder -fno-inline -Wl,--no-insert-timestamp"
i686-w64-mingw32-gcc $flags $relink -o relink_a.exe relink.c
i686-w64-mingw32-gcc $flags $relink -DEXTRA -Wl,--image-base,0x10000000 -o relink_b.exe relink.c
