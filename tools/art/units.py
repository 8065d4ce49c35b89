"""Unit symbols in a map-symbol style, 31 x 31.

The frame tells the side: side 0 a rectangle, side 1 a diamond (so the two
armies differ by shape, not only by blue and red); the grey "finished"
picture keeps the rectangle. The glyph inside tells the kind; dots above
the frame tell the weight class of beasts (one light, two middle, three
heavy); two wheels under the glyph mark a transport.
"""

import math

from artlib import Canvas, INK, star_points

FILL = {0: (120, 178, 238), 1: (238, 118, 104), 2: (196, 196, 190)}
EDGE = {0: (18, 36, 70), 1: (70, 16, 12), 2: (60, 60, 58)}
GLYPH = {0: INK, 1: INK, 2: (62, 62, 60)}

CX = CY = 15.5

# kind -> (glyph list, weight dots, wheels)
KINDS = {
    "hq": (["crown"], 0, False),
    "infantry": (["cross"], 0, False),
    "scout": (["slash"], 0, False),
    "engineer": (["bridge"], 0, False),
    "fort": (["tower"], 0, False),
    "lightbeast": (["head", "slash"], 1, False),
    "middlebeast": (["head"], 2, False),
    "heavybeast": (["head", "bar"], 3, False),
    "lightdestroyer": (["fang"], 1, False),
    "heavydestroyer": (["fang2"], 3, False),
    "art": (["flame"], 0, False),
    "support": (["bolt"], 0, False),
    "artbeast": (["hornflame"], 0, False),
    "summonscout": (["spark", "slash"], 0, False),
    "summontransport": (["spark"], 0, True),
    "beasttransport": (["head"], 0, True),
}


class Frame:
    """Geometry of the side's frame: the glyph box and the dot row."""

    def __init__(self, side):
        self.side = side
        if side == 1:
            self.hw, self.hh = 7.0, 6.4     # glyph box half sizes
            self.dots_y = 6.3
            self.wheel_y = 21.6
        else:
            self.hw, self.hh = 12.4, 8.0
            self.dots_y = 2.9
            self.wheel_y = 21.0
        self.box_cx, self.box_cy = CX, CY

    def outline(self):
        if self.side == 1:
            return [(CX, 0.6), (30.4, CY), (CX, 30.4), (0.6, CY)]
        return [(1.5, 6.5), (29.5, 6.5), (29.5, 24.5), (1.5, 24.5)]


def _frame(c, f, fort):
    side = f.side
    pts = f.outline()
    c.poly([(x + 0.8, y + 1.0) for x, y in pts], fill=(0, 0, 0, 70))
    if fort and side != 1:
        # battlements on the top edge
        top = [(1.5, 7.0), (1.5, 1.2), (5.0, 1.2), (5.0, 4.6), (8.5, 4.6), (8.5, 1.2), (12.0, 1.2),
               (12.0, 4.6), (15.5, 4.6), (15.5, 1.2), (19.0, 1.2), (19.0, 4.6), (22.5, 4.6),
               (22.5, 1.2), (26.0, 1.2), (26.0, 4.6), (29.5, 4.6), (29.5, 7.0)]
        c.poly(top, fill=FILL[side])
        c.line(top, EDGE[side], 1.3)
    if fort and side == 1:
        for a in (-1, 1):
            x = CX + a * 7.0
            c.rect(x - 1.8, 5.2, x + 1.8, 9.2, fill=FILL[side], outline=EDGE[side], width=1.1)
    c.poly(pts, fill=FILL[side])
    # a soft highlight along the upper part of the fill
    if side == 1:
        c.poly([(CX, 3.0), (27.0, CY - 1), (CX, 12.0), (4.0, CY - 1)], fill=(255, 255, 255, 40))
    else:
        c.rect(3, 8, 28, 13, fill=(255, 255, 255, 40))
    c.poly(pts, outline=EDGE[side], width=1.5)


def _dots(c, f, n, col):
    if not n:
        return
    step = 4.2
    x0 = CX - step * (n - 1) / 2
    for i in range(n):
        c.disc(x0 + i * step, f.dots_y, 1.9 if f.side != 1 else 1.6, col)


def _wheels(c, f, col):
    for dx in (-4.0, 4.0):
        c.disc(CX + dx, f.wheel_y, 2.1, (250, 250, 245), outline=col, width=1.1)
        c.disc(CX + dx, f.wheel_y, 0.6, col)


def _head(c, x, y, k, col, fill):
    """A horned beast head centred at (x, y), k = half height."""
    # horns
    for s in (-1, 1):
        c.poly([(x + s * 0.25 * k, y - 0.35 * k), (x + s * 0.75 * k, y - 0.7 * k),
                (x + s * 1.05 * k, y - 1.15 * k), (x + s * 1.0 * k, y - 0.55 * k),
                (x + s * 0.55 * k, y - 0.05 * k)], fill=col)
    # skull and muzzle
    c.poly([(x - 0.62 * k, y - 0.45 * k), (x + 0.62 * k, y - 0.45 * k), (x + 0.55 * k, y + 0.25 * k),
            (x + 0.3 * k, y + 0.85 * k), (x - 0.3 * k, y + 0.85 * k), (x - 0.55 * k, y + 0.25 * k)],
           fill=col)
    # eyes
    for s in (-1, 1):
        c.poly([(x + s * 0.16 * k, y - 0.12 * k), (x + s * 0.46 * k, y - 0.26 * k),
                (x + s * 0.4 * k, y + 0.04 * k)], fill=fill)


FLAME = [(0, 1.0), (-0.52, 0.78), (-0.78, 0.3), (-0.7, -0.2), (-0.52, -0.75), (-0.28, -0.3),
         (-0.1, -0.62), (0.06, -1.05), (0.3, -0.5), (0.5, -0.78), (0.72, -0.25), (0.78, 0.3),
         (0.52, 0.78)]
FLAME_IN = [(0, 0.78), (-0.3, 0.52), (-0.32, 0.15), (-0.08, -0.2), (0.05, 0.05), (0.2, -0.12),
            (0.34, 0.2), (0.3, 0.55)]


def _flame(c, x, y, k, col, fill, hollow=True):
    c.poly([(x + px * k, y + py * k) for px, py in FLAME], fill=col)
    if hollow:
        c.poly([(x + px * k, y + py * k) for px, py in FLAME_IN], fill=fill)


def _glyph(c, f, name, col, fill):
    k = f.hh
    x, y = f.box_cx, f.box_cy
    hw, hh = f.hw, f.hh
    lw = 1.5 if f.side != 1 else 1.3
    if name == "cross":
        c.line([(x - hw, y - hh), (x + hw, y + hh)], col, lw)
        c.line([(x - hw, y + hh), (x + hw, y - hh)], col, lw)
    elif name == "slash":
        c.line([(x - hw, y + hh), (x + hw, y - hh)], col, lw)
    elif name == "bar":
        c.line([(x - hw, y + hh - 0.9), (x + hw, y + hh - 0.9)], col, lw)
    elif name == "bridge":
        w = hw * 0.62
        c.line([(x - w, y - 0.35 * k), (x + w, y - 0.35 * k)], col, lw + 0.4)
        for dx in (-w, 0, w):
            c.line([(x + dx, y - 0.35 * k), (x + dx, y + 0.55 * k)], col, lw + 0.4)
    elif name == "crown":
        w = 0.95 * k
        c.poly([(x - w, y + 0.6 * k), (x - w, y - 0.55 * k), (x - 0.5 * w, y - 0.05 * k),
                (x, y - 0.85 * k), (x + 0.5 * w, y - 0.05 * k), (x + w, y - 0.55 * k),
                (x + w, y + 0.6 * k)], fill=col)
        for dx in (-w, 0, w):
            c.disc(x + dx, y - (0.85 if dx == 0 else 0.6) * k, 0.13 * k + 0.4, col)
        c.rect(x - 0.55 * w, y + 0.15 * k, x + 0.55 * w, y + 0.35 * k, fill=fill)
    elif name == "tower":
        w = 0.8 * k
        c.rect(x - w, y - 0.45 * k, x + w, y + 0.85 * k, fill=col)
        for dx in (-w, -0.2 * k, 0.6 * k - 0.3):
            c.rect(x + dx, y - 0.85 * k, x + dx + 0.4 * k, y - 0.4 * k, fill=col)
        c.rect(x - 0.22 * k, y + 0.3 * k, x + 0.22 * k, y + 0.86 * k, fill=fill)
    elif name == "head":
        _head(c, x, y + 0.08 * k, 0.95 * k, col, fill)
    elif name == "fang":
        c.line([(x - hw, y + hh), (x, y - hh), (x + hw, y + hh)], col, lw + 0.3, joint=True)
    elif name == "fang2":
        c.line([(x - hw, y + hh), (x, y - hh), (x + hw, y + hh)], col, lw + 0.3, joint=True)
        c.line([(x - hw * 0.55, y + hh), (x, y - hh * 0.1), (x + hw * 0.55, y + hh)], col,
               lw + 0.3, joint=True)
    elif name == "flame":
        _flame(c, x, y, 0.95 * k, col, fill)
    elif name == "hornflame":
        _head(c, x, y + 0.32 * k, 0.72 * k, col, fill)
        _flame(c, x, y - 0.55 * k, 0.5 * k, col, fill, hollow=False)
    elif name == "bolt":
        s = k
        c.poly([(x + 0.25 * s, y - 1.0 * s), (x - 0.55 * s, y + 0.12 * s), (x - 0.02 * s, y + 0.12 * s),
                (x - 0.3 * s, y + 1.0 * s), (x + 0.6 * s, y - 0.22 * s), (x + 0.06 * s, y - 0.22 * s),
                (x + 0.42 * s, y - 1.0 * s)], fill=col)
    elif name == "spark":
        c.poly(star_points(x, y, 0.98 * k, 0.3 * k, 4, -90), fill=col)
        c.disc(x, y, 0.18 * k, fill)


def symbol(stem, side):
    glyphs, dots, wheels = KINDS[stem]
    c = Canvas(31, 31)
    f = Frame(side)
    _frame(c, f, stem == "fort")
    col, fill = GLYPH[side], FILL[side]
    if wheels:
        f.box_cy -= 2.2
        f.hh *= 0.78
    for g in glyphs:
        if g in ("slash", "cross", "bar"):
            # the line glyphs span the whole box even when shrunk for wheels
            _glyph(c, Frame(side), g, col, fill)
        else:
            _glyph(c, f, g, col, fill)
    if wheels:
        _wheels(c, f, col)
    _dots(c, f, dots, EDGE[side] if side != 1 else INK)
    return c.final()


def stack_plate():
    """Drawn under the top unit of a stack (the game turns it a quarter)."""
    c = Canvas(31, 31)
    c.rect(3.5, 3.5, 28.5, 28.5, fill=(0, 0, 0, 80), radius=3)
    c.rect(2.5, 2.5, 27.5, 27.5, fill=(150, 150, 146), outline=(40, 40, 38), width=1.3, radius=3)
    c.rect(5.0, 5.0, 25.0, 25.0, outline=(210, 210, 204), width=1.0, radius=2)
    return c.final()


def facing_cursor():
    """Facing marker: an arrow head pointing right (angle 0), rotated by the game."""
    c = Canvas(13, 13)
    c.poly([(12.2, 6.5), (2.0, 1.2), (4.6, 6.5), (2.0, 11.8)], fill=(255, 236, 120),
           outline=(40, 28, 0), width=1.2)
    return c.final()
