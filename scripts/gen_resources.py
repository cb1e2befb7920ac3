#!/usr/bin/env python3
"""Draws the library's bitmaps and icon (pure Python, no imaging library).

Writes src/res/Smile.bmp, Unsure.bmp, Dodgy.bmp, Grin.bmp (20 x 20),
Font.bmp (456 x 9) and MainIcon.ico (32 x 32 and 16 x 16). Run it again after
changing a drawing; the outputs are committed.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "src", "res")


def bmp24(width, height, pixels):
    """pixels[y][x] = (r, g, b), top row first."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixels[y][x]
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def canvas(w, h, colour):
    return [[colour for _ in range(w)] for _ in range(h)]


def blend(a, b, t):
    return tuple(int(round(a[i] * (1 - t) + b[i] * t)) for i in range(3))


def disc(px, cx, cy, r, colour, edge=None):
    """Anti-aliased filled circle; `edge` draws a 1-pixel rim."""
    h, w = len(px), len(px[0])
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= r - 0.5:
                c = colour
                if edge and d > r - 1.5:
                    c = edge
                px[y][x] = c
            elif d < r + 0.5:
                t = r + 0.5 - d
                px[y][x] = blend(px[y][x], edge or colour, t)


def arc(px, cx, cy, r, a0, a1, colour, width=1.2):
    h, w = len(px), len(px[0])
    for y in range(h):
        for x in range(w):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            ang = math.degrees(math.atan2(dy, dx))
            if a0 <= ang <= a1 and abs(d - r) < width:
                px[y][x] = blend(px[y][x], colour, min(1.0, width - abs(d - r)))


def line(px, x0, y0, x1, y1, colour, width=1.0):
    h, w = len(px), len(px[0])
    for y in range(h):
        for x in range(w):
            X, Y = x + 0.5, y + 0.5
            vx, vy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((X - x0) * vx + (Y - y0) * vy) / (vx * vx + vy * vy)))
            d = math.hypot(X - (x0 + t * vx), Y - (y0 + t * vy))
            if d < width:
                px[y][x] = blend(px[y][x], colour, min(1.0, width - d))


FACE_BG = (245, 249, 253)  # transparent colour of Smile, Unsure and Grin
WHITE = (255, 255, 255)    # transparent colour of Dodgy
INK = (60, 40, 10)


def face(bg, fill, rim):
    px = canvas(20, 20, bg)
    disc(px, 10, 10, 9, fill, rim)
    disc(px, 7, 8, 1.3, INK)
    disc(px, 13, 8, 1.3, INK)
    return px


def smile():
    px = face(FACE_BG, (255, 214, 64), (196, 140, 0))
    arc(px, 10, 10.5, 4.6, 20, 160, INK, 1.1)
    return px


def unsure():
    px = face(FACE_BG, (170, 200, 240), (70, 110, 170))
    line(px, 6.5, 14, 13.5, 13, INK, 0.9)
    return px


def dodgy():
    px = face(WHITE, (235, 80, 70), (150, 20, 20))
    arc(px, 10, 17.5, 4.6, -160, -20, INK, 1.1)
    return px


def grin():
    px = face(FACE_BG, (255, 214, 64), (196, 140, 0))
    for y in range(12, 16):
        for x in range(6, 15):
            if math.hypot(x + 0.5 - 10, (y + 0.5 - 11.5) * 1.4) < 4.6:
                px[y][x] = WHITE if y < 14 else (200, 60, 60)
    arc(px, 10, 11.5, 4.8, 5, 175, INK, 0.9)
    return px


# 57 glyphs of 8 x 9 pixels, in the scroller's order.
FONT_CHARS = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"[:57]
GLYPHS = {}


def font_strip():
    """456 x 9: 57 glyphs of 8 pixels, drawn from a small 5 x 7 pattern set."""
    from font5x7 import PATTERNS  # noqa: E402  (beside this script)
    px = canvas(456, 9, (0, 0, 0))
    for i, ch in enumerate(FONT_CHARS):
        rows = PATTERNS.get(ch, PATTERNS["?"])
        for y, bits in enumerate(rows):
            for x in range(5):
                if bits & (1 << (4 - x)):
                    top = (255, 255, 255)
                    bottom = (120, 190, 255)
                    c = blend(top, bottom, y / 6)
                    px[y + 1][i * 8 + x + 1] = c
    return px


def icon_image(size):
    px = canvas(size, size, (0, 0, 0))
    mask = [[1] * size for _ in range(size)]
    s = size / 32.0
    # a rounded page with a quill-like diagonal stroke and signature bytes
    for y in range(size):
        for x in range(size):
            X, Y = (x + 0.5) / s, (y + 0.5) / s
            if 4 <= X <= 26 and 2 <= Y <= 30:
                px[y][x] = blend((250, 250, 255), (210, 220, 245), Y / 32)
                mask[y][x] = 0
    for row in range(4):
        for col in range(3):
            x0, y0 = 7 + col * 6, 8 + row * 5
            for y in range(int(y0 * s), int((y0 + 2) * s) + 1):
                for x in range(int(x0 * s), int((x0 + 4) * s)):
                    if x < size and y < size:
                        px[y][x] = (60, 90, 170) if (row + col) % 3 else (200, 60, 60)
    img = [list(r) for r in px]
    line(img, 30 * s, 2 * s, 14 * s, 24 * s, (120, 70, 20), 1.6 * s)
    line(img, 30 * s, 2 * s, 22 * s, 8 * s, (230, 180, 90), 2.2 * s)
    for y in range(size):
        for x in range(size):
            if img[y][x] != (0, 0, 0):
                mask[y][x] = 0
    return img, mask


def ico(sizes):
    images = []
    for size in sizes:
        px, mask = icon_image(size)
        xor = bytearray()
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b = px[y][x]
                xor += bytes((b, g, r, 0 if mask[y][x] else 255))
        and_row = ((size + 31) // 32) * 4
        andm = bytearray()
        for y in range(size - 1, -1, -1):
            bits = bytearray(and_row)
            for x in range(size):
                if mask[y][x]:
                    bits[x // 8] |= 0x80 >> (x % 8)
            andm += bits
        hdr = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
        images.append(hdr + bytes(xor) + bytes(andm))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    import sys
    sys.path.insert(0, HERE)
    os.makedirs(RES, exist_ok=True)
    outputs = {
        "Smile.bmp": bmp24(20, 20, smile()),
        "Unsure.bmp": bmp24(20, 20, unsure()),
        "Dodgy.bmp": bmp24(20, 20, dodgy()),
        "Grin.bmp": bmp24(20, 20, grin()),
        "Font.bmp": bmp24(456, 9, font_strip()),
        "MainIcon.ico": ico([32, 16]),
    }
    for name, data in outputs.items():
        with open(os.path.join(RES, name), "wb") as f:
            f.write(data)
    print("wrote", ", ".join(outputs))


if __name__ == "__main__":
    main()
