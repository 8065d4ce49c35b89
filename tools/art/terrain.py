"""Hex cells: terrain, extra features, roads, edge lines, flags and overlays.

Every cell is 41 x 41 with the hex centre at pixel (20, 20). Each terrain has
its minimap colour as its base and a pattern of its own (tufts, bushes,
puddles, cracks, boulders, ripples, waves), so the map reads without colour.
"""

import math

import numpy as np

from artlib import (Canvas, apply_mask, from_array, hex_edge_distance, hex_mask,
                    hex_points, rng, shade, value_noise, INK, SIDE_BLUE, SIDE_RED,
                    SIDE_GRAY)

TERRAIN_COLOURS = [
    (192, 220, 192),  # 0 grass
    (235, 228, 154),  # 1 flat ground
    (0, 128, 0),      # 2 thicket
    (128, 128, 0),    # 3 mud
    (148, 75, 54),    # 4 rough ground
    (82, 68, 50),     # 5 rocks
    (146, 184, 211),  # 6 shallows
    (66, 119, 230),   # 7 water
]
TERRAIN_NAMES = ["grass", "flat", "thicket", "mud", "rough", "rocks", "shallows", "water"]

MASK = hex_mask()
EDGE = hex_edge_distance()


def _inside_points(r, n, margin=4.0, spacing=6.0):
    """n well spread points inside the hex (final pixel coordinates)."""
    pts = []
    tries = 0
    while len(pts) < n and tries < 4000:
        tries += 1
        x, y = r.uniform(1, 40), r.uniform(1, 40)
        xi, yi = int(x), int(y)
        if EDGE[yi, xi] < margin:
            continue
        if all((x - a) ** 2 + (y - b) ** 2 >= spacing ** 2 for a, b in pts):
            pts.append((x, y))
    return pts


def _base(name, col, amount=0.10, cell=10):
    r = rng(name)
    n = value_noise(r, 41, 41, cell)
    f = 1.0 + (n - 0.5) * 2 * amount
    arr = np.zeros((41, 41, 4))
    for i in range(3):
        arr[:, :, i] = col[i] * f
    arr[:, :, 3] = 255
    return arr, r


def _finish(arr, feats=None):
    img = from_array(arr)
    if feats is not None:
        img.alpha_composite(feats.final())
    a = np.asarray(img, float).copy()
    # a soft grid line just inside the outline
    edge = (EDGE < 1.2)[:, :, None]
    a[:, :, :3] = np.where(edge, a[:, :, :3] * 0.72, a[:, :, :3])
    return apply_mask(from_array(a), MASK)


def terrain(kind):
    col = TERRAIN_COLOURS[kind]
    name = "T%03d" % kind
    arr, r = _base(name, col, 0.08 if kind != 2 else 0.14)
    c = Canvas(41, 41)
    dark = shade(col, 0.62)
    light = shade(col, 1.35)
    if kind == 0:  # grass: little "v" tufts
        for x, y in _inside_points(r, 14, 3, 5.5):
            c.line([(x - 2, y - 2.2), (x, y + 0.6), (x + 2, y - 2.2)], dark, 0.9, joint=True)
            c.line([(x, y + 0.6), (x, y - 2.6)], dark, 0.8)
    elif kind == 1:  # flat ground: sparse dots and a few dashes
        for x, y in _inside_points(r, 12, 3, 5.5):
            if r.random() < 0.5:
                c.disc(x, y, 0.7, shade(col, 0.7))
            else:
                c.line([(x - 1.8, y), (x + 1.8, y)], shade(col, 0.75), 0.8)
    elif kind == 2:  # thicket: round bushes with a dark rim and a highlight
        for x, y in _inside_points(r, 9, 4.0, 8.5):
            rr = r.uniform(3.6, 4.6)
            c.disc(x + 0.8, y + 1.0, rr, (0, 50, 0, 150))
            c.disc(x, y, rr, (30, 150, 40), outline=(0, 60, 0), width=0.9)
            c.disc(x - 1.2, y - 1.3, rr * 0.38, (110, 200, 100))
    elif kind == 3:  # mud: dark puddles and wavy stripes
        for x, y in _inside_points(r, 5, 5, 10):
            w = r.uniform(4, 6)
            c.ellipse(x - w, y - 1.8, x + w, y + 1.8, shade(col, 0.55), outline=shade(col, 0.45), width=0.6)
            c.ellipse(x - w * 0.5, y - 1.0, x + w * 0.2, y - 0.2, shade(col, 0.9))
        for y in (11, 20, 29):
            pts = [(x, y + 1.0 * math.sin(x * 0.7 + y)) for x in np.linspace(3, 38, 18)]
            c.line(pts, shade(col, 0.75), 0.7)
    elif kind == 4:  # rough ground: cracks and pebbles
        for x, y in _inside_points(r, 5, 5, 10):
            pts = [(x, y)]
            a = r.uniform(0, math.pi * 2)
            for _ in range(3):
                a += r.uniform(-0.9, 0.9)
                x += 3.0 * math.cos(a)
                y += 3.0 * math.sin(a)
                pts.append((x, y))
            c.line(pts, dark, 0.9, joint=True)
        for x, y in _inside_points(r, 8, 3, 5):
            c.disc(x, y, 1.0, light, outline=dark, width=0.5)
    elif kind == 5:  # rocks: angular boulders lit from the upper left
        for x, y in _inside_points(r, 6, 5, 10):
            s = r.uniform(3.5, 5.0)
            pts = []
            for i in range(6):
                a = i * math.pi / 3 + r.uniform(-0.3, 0.3)
                rr = s * r.uniform(0.7, 1.0)
                pts.append((x + rr * math.cos(a), y + rr * math.sin(a) * 0.85))
            c.poly([(px + 1, py + 1.2) for px, py in pts], fill=(20, 14, 8, 170))
            c.poly(pts, fill=shade(col, 1.45), outline=(30, 24, 16), width=0.8)
            c.poly([(x - s * 0.6, y - s * 0.1), (x - s * 0.1, y - s * 0.7), (x + s * 0.3, y - s * 0.2),
                    (x - s * 0.1, y + s * 0.2)], fill=shade(col, 1.75))
    elif kind == 6:  # shallows: short ripples and sand specks
        for x, y in _inside_points(r, 9, 3.5, 7):
            c.arc(x, y + 2, 3.0, 200, 340, (230, 245, 255), 0.9)
        for x, y in _inside_points(r, 6, 3, 6):
            c.disc(x, y, 0.8, (214, 206, 160))
    elif kind == 7:  # water: long waves
        for i, y in enumerate((9, 16, 23, 30)):
            off = (i % 2) * 3.5
            for x0 in np.arange(2 + off, 38, 9):
                pts = [(x0 + t, y - 1.3 * math.sin(t / 7 * math.pi)) for t in np.linspace(0, 6, 8)]
                c.line(pts, (170, 200, 255), 1.0)
    return _finish(arr, c)


# Extras: transparent features over the terrain ------------------------------

def _tree(c, x, y, s):
    c.disc(x + 0.9, y + 1.2, s, (0, 0, 0, 90))
    c.rect(x - 0.6, y + s * 0.4, x + 0.6, y + s * 1.1, fill=(80, 52, 30))
    c.disc(x, y, s, (40, 120, 50), outline=(10, 50, 15), width=0.8)
    c.disc(x - s * 0.35, y - s * 0.35, s * 0.4, (110, 180, 90))


def extra(key):
    r = rng("T%03d" % key)
    c = Canvas(41, 41)
    if key == 51:  # woods: a stand of round-crowned trees (cover)
        for x, y in sorted(_inside_points(r, 7, 5.5, 8.0), key=lambda p: p[1]):
            _tree(c, x, y, r.uniform(3.6, 4.6))
        # conifers in between, a shape of their own
        for x, y in _inside_points(r, 3, 7, 12):
            c.poly([(x, y - 5), (x + 3.2, y + 2.5), (x - 3.2, y + 2.5)], fill=(20, 90, 40),
                   outline=(5, 40, 15), width=0.7)
    elif key == 52:  # village: houses with pitched roofs
        spots = [(12, 14), (27, 13), (19, 26), (30, 26), (9, 26)]
        for i, (x, y) in enumerate(spots[:4 + (r.random() < 0.5)]):
            w, h = 8, 6
            c.rect(x - w / 2 + 1, y - h / 2 + 1.5, x + w / 2 + 1, y + h / 2 + 1.5, fill=(0, 0, 0, 90))
            c.rect(x - w / 2, y - h / 2 + 1, x + w / 2, y + h / 2 + 1, fill=(226, 210, 170),
                   outline=(60, 40, 25), width=0.8)
            c.poly([(x - w / 2 - 1, y - h / 2 + 1.5), (x, y - h / 2 - 3.5), (x + w / 2 + 1, y - h / 2 + 1.5)],
                   fill=(170, 60, 40), outline=(70, 25, 15), width=0.8)
            c.rect(x - 1, y + 0.8, x + 1, y + h / 2 + 1, fill=(70, 45, 25))
    elif key == 53:  # fields: ploughed strips in two directions
        c.poly(hex_points(20.5, 20.5, -6), fill=(200, 178, 90, 150))
        for i in range(-4, 5):
            x = 20.5 + i * 3
            c.line([(x - 6, 9), (x + 6, 32)], (120, 92, 40, 200), 0.9)
        c.poly(hex_points(20.5, 20.5, -6), outline=(110, 85, 40), width=0.9)
    elif key == 54:  # ruins: broken walls and scattered blocks
        c.line([(9, 14), (19, 11), (22, 17)], (70, 66, 60), 2.6, joint=True)
        c.line([(9, 14), (19, 11), (22, 17)], (175, 170, 158), 1.4, joint=True)
        c.line([(16, 29), (30, 24), (31, 18)], (70, 66, 60), 2.6, joint=True)
        c.line([(16, 29), (30, 24), (31, 18)], (175, 170, 158), 1.4, joint=True)
        for x, y in _inside_points(r, 5, 5, 6):
            c.rect(x - 1.4, y - 1.0, x + 1.4, y + 1.0, fill=(165, 160, 150), outline=(60, 58, 52), width=0.5)
    img = c.final()
    return apply_mask(img, MASK)


# Roads and edge lines ------------------------------------------------------
# direction order of the file names: up-left, up-right, left, right,
# down-left, down-right
DIRS = ["leftup", "rightup", "left", "right", "leftdown", "rightdown"]
EDGE_MID = [(-10, -15), (10, -15), (-20, 0), (20, 0), (-10, 15), (10, 15)]
SIDE_CORNERS = [((-20, -11), (0, -20)), ((0, -20), (20, -11)), ((-20, 10), (-20, -11)),
                ((20, -11), (20, 10)), ((0, 20), (-20, 10)), ((20, 10), (0, 20))]


def road(i):
    """A dirt road from the centre to one side. Only the sides of the road are
    edged, and not near the centre, so the roads of one hex join cleanly."""
    c = Canvas(41, 41)
    mx, my = EDGE_MID[i]
    k = 1.1  # a little past the side so two cells meet without a gap
    a = (20.5, 20.5)
    b = (20.5 + mx * k, 20.5 + my * k)
    dx, dy = b[0] - a[0], b[1] - a[1]
    ln = math.hypot(dx, dy)
    ux, uy = dx / ln, dy / ln
    nx, ny = -uy, ux
    c.line([a, b], (196, 170, 120), 6.4)
    c.disc(a[0], a[1], 3.5, (196, 170, 120))
    for s in (-3.6, 3.6):
        c.line([(a[0] + nx * s + ux * 3.2, a[1] + ny * s + uy * 3.2), (b[0] + nx * s, b[1] + ny * s)],
               (92, 70, 44), 1.2)
    for s in (-1.4, 1.4):
        c.line([(a[0] + nx * s + ux * 3.0, a[1] + ny * s + uy * 3.0), (b[0] + nx * s, b[1] + ny * s)],
               (160, 134, 92), 0.8)
    return c.final()


def edge_line(i):
    """A ridge line along one side: a dark bank with hachures pointing in."""
    c = Canvas(41, 41)
    (ax, ay), (bx, by) = SIDE_CORNERS[i]
    A = (20.5 + ax, 20.5 + ay)
    B = (20.5 + bx, 20.5 + by)
    dx, dy = B[0] - A[0], B[1] - A[1]
    ln = math.hypot(dx, dy)
    # inward normal: towards the centre
    mxp, myp = (A[0] + B[0]) / 2, (A[1] + B[1]) / 2
    nx, ny = 20.5 - mxp, 20.5 - myp
    nl = math.hypot(nx, ny)
    nx, ny = nx / nl, ny / nl
    inset = 1.2
    P = (A[0] + nx * inset, A[1] + ny * inset)
    Q = (B[0] + nx * inset, B[1] + ny * inset)
    for t in np.linspace(0.1, 0.9, 6):
        x = P[0] + dx * t
        y = P[1] + dy * t
        c.line([(x, y), (x + nx * 4.5, y + ny * 4.5)], (40, 28, 20), 1.2)
    c.line([P, Q], (40, 28, 20), 3.0, round_caps=True)
    c.line([P, Q], (150, 120, 90), 1.0)
    return c.final()


# Deployment flags (41 x 41, drawn over every hex a side may deploy on) -------

def _hatch(c, col, step, angle, width=1.0):
    ca, sa = math.cos(angle), math.sin(angle)
    for t in np.arange(-40, 40, step):
        p0 = (20.5 + t * -sa - 30 * ca, 20.5 + t * ca - 30 * sa)
        p1 = (20.5 + t * -sa + 30 * ca, 20.5 + t * ca + 30 * sa)
        c.line([p0, p1], col, width)


def deploy_flag(side):
    c = Canvas(41, 41)
    cols = {0: SIDE_BLUE, 1: SIDE_RED, 2: SIDE_GRAY}
    col = cols[side]
    c.poly(hex_points(20.5, 20.5, -1.5), fill=col + (60,))
    pat = Canvas(41, 41)
    if side == 0:
        _hatch(pat, shade(col, 0.55) + (150,), 5, math.radians(-45))
    elif side == 1:
        _hatch(pat, shade(col, 0.55) + (140,), 6, math.radians(45))
        _hatch(pat, shade(col, 0.55) + (140,), 6, math.radians(-45))
    else:
        for y in range(6, 38, 5):
            for x in range(6 + (y // 5 % 2) * 2, 38, 5):
                pat.disc(x + 0.5, y + 0.5, 0.7, (90, 90, 90, 150))
    img = pat.final()
    a = np.asarray(img, float).copy()
    a[:, :, 3] *= (hex_edge_distance() > 2.5)
    c.paste(from_array(a), 0, 0)
    c.poly(hex_points(20.5, 20.5, -1.8), outline=shade(col, 0.5), width=1.6)
    # a small flag in the upper-left part of the hex
    px, py = 10, 8
    c.line([(px, py - 0.5), (px, py + 14)], INK, 1.4)
    fc = shade(col, 0.9)
    if side == 0:  # square banner
        c.rect(px, py, px + 10, py + 7, fill=fc, outline=INK, width=1.0)
    elif side == 1:  # triangular pennant
        c.poly([(px, py), (px + 11, py + 3.5), (px, py + 7)], fill=fc, outline=INK, width=1.0)
    else:  # swallow-tail
        c.poly([(px, py), (px + 10, py), (px + 7, py + 3.5), (px + 10, py + 7), (px, py + 7)],
               fill=fc, outline=INK, width=1.0)
    return c.final()


# Map overlays (drawn with the game's alpha 175 on top) -----------------------

def moverange():
    c = Canvas(41, 41)
    c.poly(hex_points(20.5, 20.5, -1.0), fill=(255, 255, 220, 70))
    c.poly(hex_points(20.5, 20.5, -2.0), outline=(255, 250, 200, 255), width=1.6)
    c.poly(hex_points(20.5, 20.5, -3.6), outline=(60, 50, 20, 200), width=0.8)
    return c.final()


def moveroute():
    c = Canvas(41, 41)
    c.poly(hex_points(20.5, 20.5, -1.0), fill=(255, 240, 120, 90))
    c.poly(hex_points(20.5, 20.5, -2.0), outline=(255, 230, 80), width=1.6)
    # a bold footprint dot with a dark ring: the route reads without colour
    c.disc(20.5, 20.5, 5.0, (255, 220, 60), outline=(50, 30, 0), width=1.4)
    c.disc(20.5, 20.5, 1.8, (50, 30, 0))
    return c.final()


def shotangle():
    c = Canvas(41, 41)
    c.poly(hex_points(20.5, 20.5, -1.0), fill=(255, 120, 60, 60))
    pat = Canvas(41, 41)
    _hatch(pat, (255, 90, 40, 190), 5, math.radians(45), 1.0)
    img = pat.final()
    c.paste(apply_mask(img, hex_mask(grow=-2.5)), 0, 0)
    c.poly(hex_points(20.5, 20.5, -2.0), outline=(200, 40, 20), width=1.4)
    # corner ticks like a sight
    for x, y in [(20.5, 7), (20.5, 34), (7.5, 20.5), (33.5, 20.5)]:
        c.disc(x, y, 1.2, (120, 20, 10))
    return c.final()


def shadow():
    """Fog over the hexes the side cannot see: dark, with a faint hatch."""
    c = Canvas(41, 41)
    c.poly(hex_points(20.5, 20.5, 0.6), fill=(10, 14, 30, 150))
    pat = Canvas(41, 41)
    _hatch(pat, (0, 0, 0, 110), 4, math.radians(-30), 1.0)
    c.paste(apply_mask(pat.final(), MASK), 0, 0)
    img = c.final()
    return apply_mask(img, MASK)


def mist():
    """Smoke; the game stacks it at alpha 50 up to ten times."""
    r = rng("mist")
    c = Canvas(41, 41)
    for x, y in _inside_points(r, 7, 4, 7) + [(20.5, 20.5)]:
        c.disc(x, y, r.uniform(6, 9), (235, 235, 240, 200))
    img = c.final()
    from artlib import blur
    img = blur(img, 1.5)
    return apply_mask(img, hex_mask(grow=0))
