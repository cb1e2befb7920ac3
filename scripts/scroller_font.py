"""The about scroller's bitmap font: 7 x 7 glyphs with two-pixel stems, drawn
into 8 x 9 cells (a one-pixel drop shadow fills the eighth column and the last
row). ORDER is the order of the glyphs in the "Font" strip."""

ORDER = " !\"#$%'()@+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ"

_SOURCE = r"""
  |.......|.......|.......|.......|.......|.......|.......
! |..XX...|..XX...|..XX...|..XX...|..XX...|.......|..XX...
" |.XX.XX.|.XX.XX.|.XX.XX.|.......|.......|.......|.......
# |.XX.XX.|XXXXXXX|.XX.XX.|.XX.XX.|XXXXXXX|.XX.XX.|.......
$ |..XX...|.XXXXX.|XX.....|.XXXX..|....XX.|XXXXX..|..XX...
% |XX...X.|XX..XX.|...XX..|..XX...|.XX....|XX..XX.|X...XX.
' |...XX..|...XX..|..XX...|.......|.......|.......|.......
( |...XX..|..XX...|.XX....|.XX....|.XX....|..XX...|...XX..
) |.XX....|..XX...|...XX..|...XX..|...XX..|..XX...|.XX....
@ |.XXXXX.|XX...XX|XX.XXXX|XX.X.XX|XX.XXXX|XX.....|.XXXXX.
+ |.......|..XX...|..XX...|XXXXXX.|..XX...|..XX...|.......
, |.......|.......|.......|.......|..XX...|..XX...|.XX....
- |.......|.......|.......|XXXXXX.|.......|.......|.......
. |.......|.......|.......|.......|.......|..XX...|..XX...
/ |.....XX|....XX.|...XX..|..XX...|.XX....|XX.....|.......
0 |.XXXXX.|XX...XX|XX..XXX|XX.X.XX|XXX..XX|XX...XX|.XXXXX.
1 |..XX...|.XXX...|..XX...|..XX...|..XX...|..XX...|XXXXXX.
2 |.XXXXX.|XX...XX|.....XX|...XXX.|.XXX...|XX.....|XXXXXXX
3 |.XXXXX.|XX...XX|.....XX|..XXXX.|.....XX|XX...XX|.XXXXX.
4 |....XX.|...XXX.|..XXXX.|.XX.XX.|XXXXXXX|....XX.|....XX.
5 |XXXXXXX|XX.....|XXXXXX.|.....XX|.....XX|XX...XX|.XXXXX.
6 |..XXXX.|.XX....|XX.....|XXXXXX.|XX...XX|XX...XX|.XXXXX.
7 |XXXXXXX|.....XX|....XX.|...XX..|..XX...|..XX...|..XX...
8 |.XXXXX.|XX...XX|XX...XX|.XXXXX.|XX...XX|XX...XX|.XXXXX.
9 |.XXXXX.|XX...XX|XX...XX|.XXXXXX|.....XX|....XX.|.XXXX..
: |.......|..XX...|..XX...|.......|..XX...|..XX...|.......
; |.......|..XX...|..XX...|.......|..XX...|..XX...|.XX....
< |....XX.|...XX..|..XX...|.XX....|..XX...|...XX..|....XX.
= |.......|.......|XXXXXX.|.......|XXXXXX.|.......|.......
> |.XX....|..XX...|...XX..|....XX.|...XX..|..XX...|.XX....
? |.XXXXX.|XX...XX|.....XX|...XXX.|..XX...|.......|..XX...
A |..XXX..|.XX.XX.|XX...XX|XX...XX|XXXXXXX|XX...XX|XX...XX
B |XXXXXX.|XX...XX|XX...XX|XXXXXX.|XX...XX|XX...XX|XXXXXX.
C |.XXXXX.|XX...XX|XX.....|XX.....|XX.....|XX...XX|.XXXXX.
D |XXXXX..|XX..XX.|XX...XX|XX...XX|XX...XX|XX..XX.|XXXXX..
E |XXXXXXX|XX.....|XX.....|XXXXX..|XX.....|XX.....|XXXXXXX
F |XXXXXXX|XX.....|XX.....|XXXXX..|XX.....|XX.....|XX.....
G |.XXXXX.|XX...XX|XX.....|XX.XXXX|XX...XX|XX...XX|.XXXXX.
H |XX...XX|XX...XX|XX...XX|XXXXXXX|XX...XX|XX...XX|XX...XX
I |.XXXX..|..XX...|..XX...|..XX...|..XX...|..XX...|.XXXX..
J |...XXXX|....XX.|....XX.|....XX.|....XX.|XX..XX.|.XXXX..
K |XX...XX|XX..XX.|XX.XX..|XXXX...|XX.XX..|XX..XX.|XX...XX
L |XX.....|XX.....|XX.....|XX.....|XX.....|XX.....|XXXXXXX
M |XX...XX|XXX.XXX|XXXXXXX|XX.X.XX|XX...XX|XX...XX|XX...XX
N |XX...XX|XXX..XX|XXXX.XX|XX.XXXX|XX..XXX|XX...XX|XX...XX
O |.XXXXX.|XX...XX|XX...XX|XX...XX|XX...XX|XX...XX|.XXXXX.
P |XXXXXX.|XX...XX|XX...XX|XXXXXX.|XX.....|XX.....|XX.....
Q |.XXXXX.|XX...XX|XX...XX|XX...XX|XX.X.XX|XX..XX.|.XXX.XX
R |XXXXXX.|XX...XX|XX...XX|XXXXXX.|XX.XX..|XX..XX.|XX...XX
S |.XXXXX.|XX...XX|XX.....|.XXXXX.|.....XX|XX...XX|.XXXXX.
T |XXXXXX.|..XX...|..XX...|..XX...|..XX...|..XX...|..XX...
U |XX...XX|XX...XX|XX...XX|XX...XX|XX...XX|XX...XX|.XXXXX.
V |XX...XX|XX...XX|XX...XX|XX...XX|.XX.XX.|..XXX..|...X...
W |XX...XX|XX...XX|XX...XX|XX.X.XX|XXXXXXX|XXX.XXX|XX...XX
X |XX...XX|XX...XX|.XX.XX.|..XXX..|.XX.XX.|XX...XX|XX...XX
Y |XX..XX.|XX..XX.|XX..XX.|.XXXX..|..XX...|..XX...|..XX...
Z |XXXXXXX|.....XX|....XX.|...XX..|..XX...|.XX....|XXXXXXX
"""


def _parse(source):
    glyphs = {}
    for line in source.strip("\n").split("\n"):
        char, rows = line[0], line[3:].split("|")
        assert len(rows) == 7 and all(len(r) == 7 for r in rows), char
        glyphs[char] = [[c == "X" for c in row] for row in rows]
    return glyphs


GLYPHS = _parse(_SOURCE)
assert len(ORDER) == 57 and sorted(GLYPHS) == sorted(ORDER), "the strip needs one glyph per character"
