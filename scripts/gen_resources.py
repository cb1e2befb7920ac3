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


SCROLLER_BG = (99, 0, 82)  # background of "Font": the scroller's transparent colour
GRIN_BG = (39, 54, 67)     # transparent colour of "Grin"


def supersample(w, h, shade, key, n=4):
    """Draws shade(x, y) -> colour or None at n x n samples per pixel. Edges
    are blended towards black, the scroller's visible background; pixels that
    nothing covers take the transparent colour `key`."""
    px = canvas(w, h, key)
    for y in range(h):
        for x in range(w):
            acc, hits = [0.0, 0.0, 0.0], 0
            for sy in range(n):
                for sx in range(n):
                    c = shade(x + (sx + 0.5) / n, y + (sy + 0.5) / n)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits:
                c = tuple(int(round(a / (n * n))) for a in acc)
                px[y][x] = c if c != key else (c[0], c[1], c[2] + 1)
    return px


def grin():
    """20 x 20: a laughing face with an open mouth, lit from the top left."""
    def ellipse(x, y, cx, cy, rx, ry):
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2

    def shade(x, y):
        d = math.hypot(x - 10, y - 10)
        if d > 9.6:
            return None
        if d > 8.7:
            return (150, 70, 0)                                   # rim
        for ex in (6.9, 13.1):                                    # eyes, with a glint
            if ellipse(x, y, ex, 6.9, 1.35, 2.1) <= 1:
                return (255, 255, 255) if ellipse(x, y, ex - 0.4, 6.1, 0.5, 0.6) <= 1 else (45, 25, 5)
        m = ellipse(x, y, 10, 10.6, 5.9, 5.6)                     # mouth: lower half of an ellipse
        if y >= 10.6 and m <= 1:
            if m > 0.78 or y < 11.2:
                return (110, 45, 0)                               # lips
            if y < 12.8:
                return (255, 255, 250)                            # teeth
            if ellipse(x, y, 10, 16.2, 2.8, 1.9) <= 1:
                return (235, 90, 100)                             # tongue
            return (120, 15, 25)
        for cx in (4.6, 15.4):                                    # cheeks
            if ellipse(x, y, cx, 11.4, 1.5, 1.1) <= 1:
                return (255, 150, 60)
        t = min(1.0, math.hypot(x - 7, y - 5.5) / 12.0)           # yellow, brighter at the top left
        return blend((255, 248, 170), (240, 160, 0), t)

    return supersample(20, 20, shade, GRIN_BG)


# Text colours of the scroller font, top row to bottom row, and its shadow.
FONT_ROWS = [(255, 255, 255), (238, 230, 255), (218, 204, 252), (196, 178, 250),
             (174, 154, 246), (152, 130, 240), (132, 108, 232)]
FONT_SHADOW = (52, 22, 104)


def font_strip():
    """456 x 9: the 57 glyphs of the scroller font in strip order, one 8 x 9
    cell each: the glyph in rows 1 to 7 with a violet gradient over a shadow
    one pixel down and right."""
    from scroller_font import GLYPHS, ORDER  # noqa: E402  (beside this script)
    px = canvas(456, 9, SCROLLER_BG)
    for i, ch in enumerate(ORDER):
        on = GLYPHS[ch]
        for y in range(7):
            for x in range(7):
                if on[y][x]:
                    px[y + 2][i * 8 + x + 1] = FONT_SHADOW
        for y in range(7):
            for x in range(7):
                if on[y][x]:
                    px[y + 1][i * 8 + x] = FONT_ROWS[y]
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
