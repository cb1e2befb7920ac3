#!/usr/bin/env python3
"""Writes opcode_sweep.sig: signatures that walk both opcode maps, every
group member, every x87 form, the SIB and 16-bit address forms and the
prefixes. Each line is listed on its own at 00401000 by the golden test."""

PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67, 0xF0, 0xF2, 0xF3}
ONE_BYTE_GROUPS = [0x80, 0x81, 0x82, 0x83, 0x8F, 0xC0, 0xC1, 0xC6, 0xC7,
                   0xD0, 0xD1, 0xD2, 0xD3, 0xF6, 0xF7, 0xFE, 0xFF]
TWO_BYTE_GROUPS = [0x00, 0x01, 0x18, 0x1F, 0x71, 0x72, 0x73, 0xAE, 0xBA, 0xC7]
TAIL = [0x8B, 0x10, 0x20, 0x30, 0x40, 0x50]  # SIB, displacement and immediate bytes


def sig(*parts):
    flat = []
    for p in parts:
        flat.extend(p if isinstance(p, (list, tuple)) else [p])
    return " ".join("%02X" % b for b in flat)


lines = []
# Every one-byte opcode with a memory (SIB and disp8) and a register ModRM.
for op in range(256):
    if op in PREFIXES or op == 0x0F:
        continue
    lines.append(sig(op, 0x44, TAIL))
    lines.append(sig(op, 0xC1, TAIL))
# Every two-byte opcode the same way.
for op in range(256):
    lines.append(sig(0x0F, op, 0x44, TAIL))
    lines.append(sig(0x0F, op, 0xC1, TAIL))
# Every group member: direct address and register forms.
for op in ONE_BYTE_GROUPS:
    for reg in range(8):
        lines.append(sig(op, 0x05 | reg << 3, 0x00, 0x10, 0x40, 0x00, 0x11, 0x22, 0x33, 0x44))
        lines.append(sig(op, 0xC2 | reg << 3, 0x11, 0x22, 0x33, 0x44))
for op in TWO_BYTE_GROUPS:
    for reg in range(8):
        lines.append(sig(0x0F, op, 0x05 | reg << 3, 0x00, 0x10, 0x40, 0x00, 0x11))
        lines.append(sig(0x0F, op, 0xC2 | reg << 3, 0x11))
# x87: memory forms by Reg, and every register form.
for esc in range(0xD8, 0xE0):
    for reg in range(8):
        lines.append(sig(esc, 0x45 | reg << 3, 0xF8))
    for second in range(0xC0, 0x100):
        lines.append(sig(esc, second))
# Every SIB byte, without and with an 8-bit displacement.
for s in range(256):
    lines.append(sig(0x8B, 0x04, s, 0x00, 0x10, 0x40, 0x00))
    lines.append(sig(0x8B, 0x44, s, 0x80))
# 16-bit addressing: every mod 0-2 form.
for mod in range(3):
    for rm in range(8):
        lines.append(sig(0x67, 0x8B, mod << 6 | rm, 0x34, 0x12))
# Operand size on every one-byte opcode; F3 on every two-byte opcode.
for op in range(256):
    if op in PREFIXES or op == 0x0F:
        continue
    lines.append(sig(0x66, op, 0xC1, TAIL))
for op in range(256):
    lines.append(sig(0xF3, 0x0F, op, 0xC1, TAIL))
# Segment overrides, lock and rep, and their order.
for pre in (0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65):
    lines.append(sig(pre, 0x8B, 0x44, 0x8B, 0xFC))
    lines.append(sig(pre, 0xA1, 0x00, 0x10, 0x40, 0x00))
for pre in ([0xF0], [0xF3], [0xF2], [0xF0, 0xF2], [0xF3, 0xF0], [0x66, 0x67]):
    for op in (0xA4, 0xA5, 0xAA, 0xAB, 0x01, 0x90):
        lines.append(sig(pre, op, 0x08))

with open("opcode_sweep.sig", "w") as out:
    out.write("# One signature per line, listed on its own; see make_opcode_sweep.py.\n")
    out.write("\n".join(lines) + "\n")
print(len(lines), "signatures")
