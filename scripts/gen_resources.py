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


FACE_BG = (245, 249, 253)  # transparent colour of Smile, Unsure and Grin
WHITE = (255, 255, 255)    # transparent colour of Dodgy
INK = (60, 40, 10)


def sample(w, h, shade, n):
    """Samples shade(x, y) -> colour or None n x n times per pixel; returns
    rows of (samples covered, summed colour of the covered samples)."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            acc, hits = [0.0, 0.0, 0.0], 0
            for sy in range(n):
                for sx in range(n):
                    c = shade(x + (sx + 0.5) / n, y + (sy + 0.5) / n)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            row.append((hits, acc))
        rows.append(row)
    return rows


def coverage(w, h, shade, n=8):
    """Rows of (covered fraction, mean colour of the covered samples)."""
    return [[(hits / (n * n), tuple(int(round(a / hits)) for a in acc) if hits else (0, 0, 0))
             for hits, acc in row] for row in sample(w, h, shade, n)]


def keyed(w, h, shade, key):
    """A picture on a colour-keyed background: a pixel is the shape's colour
    when the shape covers most of it, else the key. Edges are not blended
    with the key, so no light fringe shows on the list's tinted rows."""
    px = canvas(w, h, key)
    for y, row in enumerate(coverage(w, h, shade)):
        for x, (cov, c) in enumerate(row):
            if cov >= 0.5:
                px[y][x] = c if c != key else (c[0], c[1], max(0, c[2] - 1))
    return px


def ellipse_in(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def near_segment(x, y, x0, y0, x1, y1, half_width):
    vx, vy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
    return math.hypot(x - (x0 + t * vx), y - (y0 + t * vy)) <= half_width


def rating_face(light, dark, rim, mouth, brows=None):
    """20 x 20: a round face lit from the top left, with a dark rim, eyes with
    a glint, and a mouth given as a test mouth(x, y)."""
    def shade(x, y):
        d = math.hypot(x - 10, y - 10)
        if d > 9.4:
            return None
        if d > 8.4:
            return rim
        for ex in (7.0, 13.0):
            if ellipse_in(x, y, ex, 7.9, 1.15, 1.65):
                return (250, 250, 240) if ellipse_in(x, y, ex - 0.35, 7.2, 0.45, 0.5) else INK
        if brows and brows(x, y):
            return INK
        if mouth(x, y):
            return INK
        if ellipse_in(x, y, 6.8, 4.9, 2.6, 1.5):
            return blend(light, (255, 255, 250), 0.55)  # highlight
        return blend(light, dark, min(1.0, math.hypot(x - 7, y - 5.5) / 11.0))
    return shade


def smile():
    def mouth(x, y):
        return y > 11.0 and 4.3 <= math.hypot(x - 10, y - 9.6) <= 5.5 and abs(x - 10) < 4.9
    return keyed(20, 20, rating_face((255, 236, 120), (236, 168, 20), (150, 95, 0), mouth), FACE_BG)


def unsure():
    def mouth(x, y):
        return near_segment(x, y, 6.6, 14.2, 13.4, 13.0, 0.7)

    def brows(x, y):
        return near_segment(x, y, 11.6, 4.9, 14.4, 4.2, 0.5)  # one raised brow
    return keyed(20, 20, rating_face((205, 225, 250), (120, 160, 220), (45, 80, 140), mouth, brows), FACE_BG)


def dodgy():
    def mouth(x, y):
        return y < 14.9 and 3.7 <= math.hypot(x - 10, y - 17.9) <= 4.9 and abs(x - 10) < 4.4

    def brows(x, y):
        return near_segment(x, y, 5.0, 4.6, 8.4, 5.9, 0.55) or near_segment(x, y, 15.0, 4.6, 11.6, 5.9, 0.55)
    return keyed(20, 20, rating_face((255, 150, 130), (205, 40, 35), (120, 15, 15), mouth, brows), WHITE)


SCROLLER_BG = (99, 0, 82)  # background of "Font": the scroller's transparent colour
GRIN_BG = (39, 54, 67)     # transparent colour of "Grin"


def supersample(w, h, shade, key, n=4):
    """Draws shade(x, y) -> colour or None at n x n samples per pixel. Edges
    are blended towards black, the scroller's visible background; pixels that
    nothing covers take the transparent colour `key`."""
    px = canvas(w, h, key)
    for y, row in enumerate(sample(w, h, shade, n)):
        for x, (hits, acc) in enumerate(row):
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


def icon_shade(simple):
    """MAINICON in 32-unit coordinates: a page of signature bytes (two rows
    of hex pairs, one masked pair in amber) under a blue quill whose nib
    rests on the page. `simple` draws fewer, bolder bytes for 16 x 16."""
    page_edge, page_top, page_bottom = (96, 108, 132), (255, 255, 255), (218, 228, 246)
    byte, masked = (38, 72, 150), (236, 150, 30)
    vane_light, vane_dark, shaft, nib = (110, 180, 240), (25, 85, 165), (15, 45, 100), (50, 35, 25)
    if simple:
        # On whole pixels of the 16 x 16 image (2 units each), so edges stay sharp.
        x0, y0, x1, y1, fold, edge = 4.0, 2.0, 26.0, 30.0, 6.0, 2.0
        rows = [(8.0, 3), (12.0, 2), (16.0, 3), (20.0, 1), (24.0, 2)]
        height, width, step, first = 2.0, 4.0, 6.0, 8.0
        masked_at = (2, 1)
    else:
        x0, y0, x1, y1, fold, edge = 4.0, 2.0, 24.5, 30.0, 6.0, 1.0
        rows = [(9.0, 3), (13.5, 3), (18.0, 3), (22.5, 2)]
        height, width, step, first = 2.6, 3.8, 5.8, 7.0
        masked_at = (1, 1)
    tip, top = (12.0, 27.0), (30.5, 1.5)

    def quill(x, y):
        ax, ay = top[0] - tip[0], top[1] - tip[1]
        length = math.hypot(ax, ay)
        t = ((x - tip[0]) * ax + (y - tip[1]) * ay) / (length * length)  # 0 at the nib, 1 at the top
        side = ((x - tip[0]) * ay - (y - tip[1]) * ax) / length           # signed distance from the shaft
        if t < 0 or t > 1:
            return None
        if t < 0.16:                                                      # nib: a narrowing point
            return nib if abs(side) <= 0.25 + 5.0 * t else None
        if abs(side) <= (0.7 if simple else 0.45):
            return shaft
        if t > 0.3:
            width = (4.2 if simple else 3.8) * math.sin(math.pi * (t - 0.3) / 0.72) ** 0.8
            if abs(side) <= width:
                barbs = 0.5 + 0.5 * math.sin(t * (28 if simple else 48) + side * 0.6)
                return blend(vane_light, vane_dark, 0.35 * barbs + 0.5 * (side > 0))
        return None

    def page(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return None
        dx, dy = x - (x1 - fold), y - y0
        if dx > 0 and dy < fold:                                          # the folded corner
            if dx > dy + 0.9:
                return None
            if dx > dy:
                return page_edge
            return (200, 210, 230) if dx + (fold - dy) > fold - 0.9 else (236, 241, 250)
        if x < x0 + edge or x > x1 - edge or y < y0 + edge or y > y1 - edge:
            return page_edge
        for r, (ry, count) in enumerate(rows):
            for c in range(count):
                bx = first + c * step
                if bx <= x < bx + width and ry <= y < ry + height:
                    return masked if (r, c) == masked_at else byte
        return blend(page_top, page_bottom, (y - y0) / (y1 - y0))

    def shade(x, y):
        return quill(x, y) or page(x, y)
    return shade


def icon_image(size):
    """Rows of (r, g, b, a) for a size x size icon image."""
    shade = icon_shade(size < 24)
    scale = 32.0 / size
    rows = coverage(size, size, lambda x, y: shade(x * scale, y * scale))
    return [[(c[0], c[1], c[2], int(round(cov * 255))) for cov, c in row] for row in rows]


def ico(sizes):
    """A 32-bit icon with an alpha channel (and the AND mask of its fully
    transparent pixels for systems that ignore alpha)."""
    images = []
    for size in sizes:
        px = icon_image(size)
        xor = bytearray()
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b, a = px[y][x]
                xor += bytes((b, g, r, a))
        and_row = ((size + 31) // 32) * 4
        andm = bytearray()
        for y in range(size - 1, -1, -1):
            bits = bytearray(and_row)
            for x in range(size):
                if px[y][x][3] == 0:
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
