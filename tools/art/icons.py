"""Icon buttons (24 x 24), markers, medals, skill levels, shots and results.

Command icons share one tile: a parchment square with the game's rust frame
and an ink pictogram; accents are secondary, every icon differs by outline.
"""

import math

import numpy as np

from artlib import (Canvas, FRAME_FILL, FRAME_INNER, FRAME_OUTER, GOLD, INK, SIDE_BLUE,
                    SIDE_GRAY, SIDE_RED, blur, from_array, rng, shade, star_points)

STEEL = (200, 206, 214)
RED = (196, 40, 30)


def tile():
    c = Canvas(24, 24)
    c.rect(0.5, 0.5, 23.5, 23.5, fill=FRAME_OUTER, radius=3)
    c.rect(1.5, 1.5, 22.5, 22.5, fill=FRAME_INNER, radius=2.4)
    c.rect(2.5, 2.5, 21.5, 21.5, fill=FRAME_FILL, radius=2)
    c.rect(3.0, 3.0, 21.0, 8.0, fill=(255, 255, 255, 60), radius=1.5)
    return c


def _sword(c, x0, y0, x1, y1, w=1.6):
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy)
    ux, uy = dx / ln, dy / ln
    nx, ny = -uy, ux
    hx, hy = x0 + ux * 4.2, y0 + uy * 4.2  # guard position
    c.line([(hx, hy), (x1, y1)], INK, w + 1.2)
    c.line([(hx, hy), (x1 - ux * 0.6, y1 - uy * 0.6)], STEEL, w)
    c.line([(hx - nx * 3, hy - ny * 3), (hx + nx * 3, hy + ny * 3)], INK, 1.8)
    c.line([(x0, y0), (hx, hy)], (110, 70, 30), 1.8)


def _mine(c, x, y, r):
    for i in range(8):
        a = i * math.pi / 4
        c.line([(x, y), (x + math.cos(a) * (r + 2.2), y + math.sin(a) * (r + 2.2))], INK, 1.3)
    c.disc(x, y, r, (70, 70, 64), outline=INK, width=1.0)
    c.disc(x - r * 0.35, y - r * 0.35, r * 0.3, (170, 170, 160))


def _arrow(c, x, y, dx, dy, col=INK, size=1.0):
    """A short arrow ending at (x, y) pointing along (dx, dy)."""
    ln = math.hypot(dx, dy)
    ux, uy = dx / ln, dy / ln
    nx, ny = -uy, ux
    L, H = 5.0 * size, 3.0 * size
    c.line([(x - ux * L * 1.6, y - uy * L * 1.6), (x - ux * H, y - uy * H)], col, 1.8 * size)
    c.poly([(x, y), (x - ux * H * 1.3 + nx * H, y - uy * H * 1.3 + ny * H),
            (x - ux * H * 1.3 - nx * H, y - uy * H * 1.3 - ny * H)], fill=col)


def _eye(c, x, y, w, h):
    c.poly([(x - w, y)] + [(x + w * math.cos(t), y - h * math.sin(t)) for t in np.linspace(math.pi, 0, 9)]
           + [(x + w * math.cos(t), y + h * math.sin(t)) for t in np.linspace(0, math.pi, 9)],
           fill=(255, 255, 250), outline=INK, width=1.2)
    c.disc(x, y, h * 0.75, (60, 110, 170), outline=INK, width=0.8)
    c.disc(x, y, h * 0.32, INK)


def icon(name):
    c = tile()
    if name == "saveicon":  # a ledger with a ribbon and a down arrow
        c.rect(5, 5, 15.5, 19, fill=(120, 50, 36), outline=INK, width=1.0, radius=1)
        c.rect(6.5, 6.5, 14, 17.5, outline=GOLD, width=0.7)
        c.line([(12, 5), (12, 11)], (220, 190, 60), 1.4)
        _arrow(c, 18.2, 19.5, 0, 1, size=0.85)
    elif name == "minimapicon":  # a folded map with a marker
        pts = [(4, 7), (9, 5), (14, 7), (20, 5), (20, 18), (14, 20), (9, 18), (4, 20)]
        c.poly(pts, fill=(240, 226, 170), outline=INK, width=1.0)
        c.poly([(9, 5), (14, 7), (14, 20), (9, 18)], fill=(214, 196, 140))
        c.line([(9, 5), (9, 18)], INK, 0.8)
        c.line([(14, 7), (14, 20)], INK, 0.8)
        c.line([(5, 15), (9, 12), (13, 14), (19, 9)], (60, 110, 180), 1.1)
        c.disc(16.5, 12.5, 1.6, RED)
    elif name == "replayicon":  # a circling arrow around a play mark
        c.arc(12, 12, 7, 40, 330, INK, 2.0)
        _arrow(c, 17.8, 8.6, 0.6, -0.9, size=0.7)
        c.poly([(10, 8.5), (15.5, 12), (10, 15.5)], fill=(40, 110, 60))
    elif name == "configicon":  # a cog
        pts = []
        for i in range(32):
            a = i * 2 * math.pi / 32
            r = 8.2 if (i // 2) % 2 == 0 else 6.2
            pts.append((12 + r * math.cos(a), 12 + r * math.sin(a)))
        c.poly(pts, fill=(150, 150, 146), outline=INK, width=1.0)
        c.disc(12, 12, 2.8, FRAME_FILL, outline=INK, width=1.0)
    elif name == "attackflag":  # crossed swords: battle
        _sword(c, 5, 19, 19.5, 4.5)
        _sword(c, 19, 19, 4.5, 4.5)
    elif name == "finishdeploy":  # a planted flag and a tick
        c.line([(7, 4.5), (7, 19.5)], INK, 1.5)
        c.poly([(7, 4.5), (16, 7.5), (7, 10.5)], fill=(60, 120, 200), outline=INK, width=0.8)
        c.line([(4.5, 19.5), (10, 19.5)], INK, 1.4)
        c.line([(12, 15), (15, 18.5), (20.5, 11)], (30, 120, 40), 2.4, joint=True)
    elif name == "finishbattleicon":  # a laurel wreath around a star
        for s in (-1, 1):
            for i in range(5):
                a = math.radians(200 - i * 30) if s < 0 else math.radians(-20 + i * 30)
                x = 12 + 7.2 * math.cos(a) * (1 if s > 0 else 1)
                y = 12.5 + 7.2 * math.sin(a) * -1 + 0
                c.ellipse(x - 1.8, y - 1.1, x + 1.8, y + 1.1, fill=(70, 130, 50), outline=(20, 60, 20),
                          width=0.6)
        c.poly(star_points(12, 12, 4.8, 2.0), fill=GOLD, outline=INK, width=0.8)
    elif name == "turnendicon":  # an hourglass
        c.rect(6, 4, 18, 5.8, fill=(110, 70, 30), outline=INK, width=0.7)
        c.rect(6, 18.2, 18, 20, fill=(110, 70, 30), outline=INK, width=0.7)
        c.poly([(7.5, 5.8), (16.5, 5.8), (12.8, 12), (16.5, 18.2), (7.5, 18.2), (11.2, 12)],
               fill=(230, 240, 250), outline=INK, width=1.0)
        c.poly([(9.8, 9), (14.2, 9), (12, 11.6)], fill=(210, 170, 70))
        c.poly([(8.8, 17.8), (15.2, 17.8), (12, 14.5)], fill=(210, 170, 70))
    elif name == "individualsighticon":  # one unit's cone of sight
        c.poly([(4.5, 12), (19.5, 5), (19.5, 19)], fill=(250, 236, 150))
        c.line([(19.5, 5), (4.5, 12), (19.5, 19)], INK, 1.0, joint=True)
        c.rect(2.8, 10, 7.2, 14, fill=(60, 110, 200), outline=INK, width=0.8)
        _eye(c, 14.5, 12, 4.5, 2.6)
    elif name == "generalsighticon":  # an eye that sees all around
        for i in range(12):
            a = i * math.pi / 6
            c.line([(12 + 8 * math.cos(a), 12 + 8 * math.sin(a)),
                    (12 + 9.8 * math.cos(a), 12 + 9.8 * math.sin(a))], INK, 1.2)
        _eye(c, 12, 12, 7, 4.2)
    elif name == "cancelcombaticon":  # crossed swords struck out
        _sword(c, 5, 19, 19.5, 4.5, 1.3)
        _sword(c, 19, 19, 4.5, 4.5, 1.3)
        c.disc(12, 12, 8.3, outline=RED, width=2.0)
        c.line([(6.2, 6.2), (17.8, 17.8)], RED, 2.0)
    elif name == "transporticon":  # a wagon
        c.rect(4, 8, 20, 15.5, fill=(150, 100, 50), outline=INK, width=1.0)
        c.poly([(5, 8), (12, 3.8), (19, 8)], fill=(230, 220, 190), outline=INK, width=1.0)
        for x in (8, 16):
            c.disc(x, 17, 3.2, (90, 60, 30), outline=INK, width=1.0)
            c.disc(x, 17, 0.9, INK)
    elif name == "bombardmenticon":  # a high arc ending in a burst
        pts = [(4 + t * 13, 18 - 40 * t * (1 - t) * 0.75) for t in np.linspace(0, 1, 12)]
        for i in range(0, 11, 2):
            c.line([pts[i], pts[i + 1]], INK, 1.4)
        c.poly(star_points(18, 17, 5, 2.2, 7), fill=(240, 130, 40), outline=INK, width=0.8)
        c.disc(4, 18, 1.8, INK)
    elif name == "placemineicon":  # a mine going into the ground
        c.line([(3.5, 17.5), (20.5, 17.5)], (110, 80, 40), 1.4)
        _mine(c, 12, 13, 3.6)
        _arrow(c, 12, 6.8, 0, 1, col=(30, 110, 40), size=0.6)
    elif name == "mineicon":  # a mine being lifted out
        c.line([(3.5, 19.5), (20.5, 19.5)], (110, 80, 40), 1.4)
        _mine(c, 12, 14, 3.6)
        c.line([(5.5, 5.5), (18.5, 18.5)], RED, 1.8)
        _arrow(c, 12, 4.0, 0, -1, col=(30, 30, 30), size=0.6)
    elif name == "turnangleicon":  # a turning arrow around a unit
        c.rect(9, 9.5, 15, 14.5, fill=(60, 110, 200), outline=INK, width=0.8)
        c.arc(12, 12, 7.5, 200, 500, INK, 1.8)
        _arrow(c, 4.6, 14.6, -0.3, 1, size=0.65)
    elif name == "directattackicon":  # an arrow striking a target
        c.disc(14, 13, 7, (250, 250, 245), outline=RED, width=1.4)
        c.disc(14, 13, 4, outline=RED, width=1.4)
        c.disc(14, 13, 1.3, RED)
        c.line([(3.5, 21), (13.2, 13.8)], INK, 1.5)
        c.poly([(3.5, 21), (3.2, 17.6), (6.6, 20.4)], fill=INK)
    return c.final()


COMMAND_ICONS = ["finishbattleicon", "directattackicon", "mineicon", "placemineicon", "configicon",
                 "saveicon", "transporticon", "minimapicon", "bombardmenticon", "finishdeploy",
                 "replayicon", "turnendicon", "attackflag", "generalsighticon",
                 "cancelcombaticon", "individualsighticon", "turnangleicon"]


# Markers -----------------------------------------------------------------

def arrow_marker():
    """Bobs above the hex the view centred on; the tip sits just over the centre."""
    c = Canvas(21, 41)
    pts = [(6.5, 2), (14.5, 2), (14.5, 10), (19.5, 10), (10.5, 19.5), (1.5, 10), (6.5, 10)]
    c.poly([(x + 0.8, y + 1) for x, y in pts], fill=(0, 0, 0, 90))
    c.poly(pts, fill=(255, 214, 60), outline=INK, width=1.3)
    c.line([(8.2, 3.5), (8.2, 11)], (255, 250, 200), 1.0)
    return c.final()


def reticle():
    c = Canvas(31, 31)
    for col, w in ((INK, 3.2), ((255, 80, 60), 1.5)):
        c.disc(15.5, 15.5, 10, outline=col, width=w)
        for (x0, y0, x1, y1) in ((15.5, 1, 15.5, 9), (15.5, 22, 15.5, 30), (1, 15.5, 9, 15.5),
                                 (22, 15.5, 30, 15.5)):
            c.line([(x0, y0), (x1, y1)], col, w)
    c.disc(15.5, 15.5, 1.4, (255, 80, 60))
    return c.final()


def interrupt_marker():
    c = Canvas(21, 19)
    pts = [(10.5, 1), (20, 18), (1, 18)]
    c.poly(pts, fill=(255, 210, 40), outline=INK, width=1.4)
    c.line([(10.5, 6.5), (10.5, 12.5)], INK, 2.2)
    c.disc(10.5, 15.3, 1.2, INK)
    return c.final()


def newlog_marker():
    c = Canvas(12, 12)
    c.poly(star_points(6, 6, 5.8, 2.6, 5), fill=(255, 200, 40), outline=(150, 40, 10), width=0.9)
    return c.final()


def medal(kind):
    c = Canvas(16, 16)
    # ribbon
    c.poly([(4, 0.5), (8, 6), (12, 0.5)], fill=(170, 40, 40) if kind == "captain" else (40, 80, 160))
    c.poly([(6, 0.5), (8, 3.5), (10, 0.5)], fill=(240, 240, 230))
    if kind == "captain":  # a gold star
        c.poly(star_points(8, 9.8, 6.0, 2.6), fill=GOLD, outline=INK, width=0.9)
    else:  # a silver disc with a chevron
        c.disc(8, 10, 5.2, (200, 204, 210), outline=INK, width=0.9)
        c.line([(5, 11.8), (8, 8.6), (11, 11.8)], INK, 1.4, joint=True)
    return c.final()


def skill_level(n):
    c = Canvas(44, 16)
    for i in range(3):
        x = 7.5 + i * 14.5
        pts = star_points(x, 8.4, 7.0, 3.0)
        if i < n:
            c.poly(pts, fill=GOLD, outline=INK, width=1.0)
        else:
            c.poly(pts, fill=(255, 255, 255, 70), outline=(110, 100, 80), width=0.9)
    return c.final()


def objective(owner):
    """Objective marker, drawn 10 px below the hex centre."""
    c = Canvas(22, 13)
    col = {0: SIDE_BLUE, 1: SIDE_RED, 2: SIDE_GRAY}[owner]
    if owner == 0:
        pts = [(1.5, 1), (20.5, 1), (20.5, 12), (1.5, 12)]
    elif owner == 1:
        pts = [(1, 6.5), (5.5, 1), (16.5, 1), (21, 6.5), (16.5, 12), (5.5, 12)]
    else:
        pts = [(6.5 + 5.5 * math.cos(t), 6.5 + 5.5 * math.sin(t)) for t in np.linspace(math.pi / 2, 1.5 * math.pi, 8)]
        pts += [(15.5 + 5.5 * math.cos(t), 6.5 + 5.5 * math.sin(t)) for t in np.linspace(-math.pi / 2, math.pi / 2, 8)]
    c.poly(pts, fill=col, outline=INK, width=1.2)
    c.poly(star_points(11, 6.8, 4.4, 1.9), fill=(255, 236, 120), outline=INK, width=0.8)
    return c.final()


def slider_track():
    c = Canvas(256, 7)
    c.rect(0, 0, 256, 7, fill=FRAME_OUTER, radius=3)
    c.rect(1, 1, 255, 6, fill=(90, 60, 40), radius=2.5)
    c.rect(1.5, 1.5, 254.5, 3.5, fill=(140, 100, 70), radius=1.5)
    for x in range(32, 256, 32):
        c.line([(x, 2), (x, 5)], (200, 180, 130), 0.8)
    return c.final()


def slider_knob():
    c = Canvas(9, 15)
    c.rect(0.5, 0.5, 8.5, 14.5, fill=GOLD, outline=INK, width=1.0, radius=2)
    c.rect(2.5, 2, 4, 13, fill=(255, 240, 170))
    return c.final()


def key_picture():
    c = Canvas(32, 32)
    col = (226, 184, 70)
    dark = (90, 60, 10)
    c.disc(10, 10, 7, col, outline=dark, width=1.4)
    c.disc(10, 10, 3, (0, 0, 0, 0))
    c.line([(14.5, 14.5), (27, 27)], dark, 4.6)
    c.line([(14.5, 14.5), (27, 27)], col, 2.6)
    for t in (21, 25):
        c.line([(t, t), (t + 3.6, t - 3.6)], dark, 3.2)
        c.line([(t, t), (t + 3.2, t - 3.2)], col, 1.4)
    c.disc(10, 10, 3.2, outline=dark, width=1.2)
    img = c.final()
    a = np.asarray(img, float).copy()
    ys, xs = np.mgrid[0:32, 0:32]
    a[:, :, 3] *= ~(((xs - 9.5) ** 2 + (ys - 9.5) ** 2) < 6.5)
    return from_array(a)


# Shots (point along +x, the game turns them to their heading) ---------------

def _glow(c, img_blur=1.5):
    img = c.final()
    g = blur(img, img_blur)
    g.alpha_composite(img)
    return g


def fireshot():
    c = Canvas(32, 14)
    c.poly([(31, 7), (18, 1.5), (2, 5.5), (0.5, 7), (2, 8.5), (18, 12.5)], fill=(255, 120, 30, 150))
    c.poly([(31, 7), (19, 3.2), (6, 6), (6, 8), (19, 10.8)], fill=(255, 200, 60))
    c.ellipse(21, 4, 31, 10, fill=(255, 250, 200))
    return _glow(c)


def flamewind():
    r = rng("flamewind")
    c = Canvas(40, 28)
    for i in range(14):
        t = i / 13
        x = 4 + t * 30
        y = 14 + r.uniform(-1, 1) * (3 + 9 * t)
        rr = 2.5 + 4 * t
        col = (255, int(70 + 150 * t), 30, 150)
        c.disc(x, y, rr, col)
    for i in range(8):
        t = i / 7
        c.disc(8 + t * 26, 14 + r.uniform(-1, 1) * 6 * t, 1.5 + 2.5 * t, (255, 235, 140, 220))
    return _glow(c, 2.0)


def fireball():
    c = Canvas(32, 24)
    c.poly([(18, 4), (1, 10), (4, 12), (1, 14), (18, 20)], fill=(255, 110, 20, 150))
    c.disc(20, 12, 9, (230, 70, 20))
    c.disc(21, 11, 6.5, (255, 160, 40))
    c.disc(22.5, 10, 3.5, (255, 240, 170))
    return _glow(c)


def _bolt_pts(r, x0, x1, y, amp, n):
    pts = [(x0, y)]
    for i in range(1, n):
        pts.append((x0 + (x1 - x0) * i / n, y + r.uniform(-amp, amp)))
    pts.append((x1, y))
    return pts


def lightning(kind):
    r = rng("lightning%d" % kind)
    w, h = (48, 16) if kind == 1 else (56, 28)
    c = Canvas(w, h)
    main = _bolt_pts(r, 1, w - 1, h / 2, h * 0.32, 7)
    c.line(main, (130, 170, 255, 190), 5.0, joint=True)
    c.line(main, (250, 252, 255), 2.2, joint=True)
    if kind == 2:
        for j in (2, 4):
            x, y = main[j]
            br = [(x, y)]
            for k in range(3):
                x += 5
                y += r.uniform(2, 4) * (1 if j == 2 else -1)
                br.append((x, y))
            c.line(br, (120, 160, 255, 160), 3.0, joint=True)
            c.line(br, (240, 245, 255), 1.2, joint=True)
    return _glow(c, 1.8)


def mist_shell():
    r = rng("misticon")
    c = Canvas(24, 24)
    for i in range(7):
        a = i * 2 * math.pi / 7
        c.disc(12 + 5 * math.cos(a), 12 + 5 * math.sin(a), r.uniform(4, 5.5), (200, 204, 210, 200))
    c.disc(12, 12, 5, (235, 236, 240))
    c.disc(12, 12, 2.4, (120, 124, 130))
    return c.final()


# Results ----------------------------------------------------------------

def result(kind):
    r = rng("result" + kind)
    if kind == "miss":  # a ring of dust, nothing hit
        c = Canvas(32, 32)
        for i in range(10):
            a = i * 2 * math.pi / 10 + r.uniform(-0.2, 0.2)
            c.disc(16 + 9 * math.cos(a), 17 + 6 * math.sin(a), r.uniform(3, 4.2), (180, 160, 120, 200))
        c.ellipse(9, 14, 23, 20, outline=(120, 100, 70, 220), width=1.2)
        return c.final()
    if kind == "soldier":  # a spiky burst: a hit
        c = Canvas(32, 32)
        c.poly(star_points(16, 16, 15, 7, 10), fill=(220, 40, 20), outline=INK, width=1.0)
        c.poly(star_points(16, 16, 9, 4.5, 10, -72), fill=(255, 200, 60))
        c.disc(16, 16, 2.6, (255, 255, 220))
        return c.final()
    if kind == "beast":  # sparks off a shield arc: hit, not through
        c = Canvas(32, 32)
        c.arc(16, 22, 12, 200, 340, INK, 4.2)
        c.arc(16, 22, 12, 200, 340, STEEL, 2.2)
        for i in range(7):
            a = math.radians(200 + i * 23)
            x, y = 16 + 13 * math.cos(a), 22 + 13 * math.sin(a)
            c.line([(x, y), (x + 4 * math.cos(a), y + 4 * math.sin(a))], (255, 220, 80), 1.6)
        c.poly(star_points(16, 9, 5, 2, 8), fill=(255, 240, 150), outline=(200, 120, 20), width=0.8)
        return c.final()
    # destroyed: a big burst with debris and smoke
    c = Canvas(40, 40)
    for i in range(8):
        a = i * 2 * math.pi / 8 + 0.3
        c.disc(20 + 9 * math.cos(a), 20 + 9 * math.sin(a), 7, (70, 60, 56, 200))
    c.poly(star_points(20, 20, 18, 9, 12), fill=(240, 80, 20), outline=INK, width=1.0)
    c.poly(star_points(20, 20, 11, 6, 12, -75), fill=(255, 190, 50))
    c.disc(20, 20, 4.5, (255, 250, 220))
    for i in range(6):
        a = r.uniform(0, 2 * math.pi)
        x, y = 20 + 16 * math.cos(a), 20 + 16 * math.sin(a)
        c.rect(x - 1.5, y - 1.5, x + 1.5, y + 1.5, fill=INK)
    return c.final()


def jobs():
    out = []
    for n in COMMAND_ICONS:
        out.append(("parts/%s.png" % n, (lambda n=n: icon(n))))
    out += [
        ("parts/arrowicon.png", arrow_marker),
        ("parts/reticleicon.png", reticle),
        ("parts/interrupticon.png", interrupt_marker),
        ("parts/newlogicon.png", newlog_marker),
        ("parts/captainmedal.png", lambda: medal("captain")),
        ("parts/leadermedal.png", lambda: medal("leader")),
        ("parts/skilllevel1.png", lambda: skill_level(1)),
        ("parts/skilllevel2.png", lambda: skill_level(2)),
        ("parts/skilllevel3.png", lambda: skill_level(3)),
        ("parts/blueOH.png", lambda: objective(0)),
        ("parts/redOH.png", lambda: objective(1)),
        ("parts/grayOH.png", lambda: objective(2)),
        ("parts/slider.png", slider_track),
        ("parts/bar.png", slider_knob),
        ("parts/key.png", key_picture),
        ("parts/fireshot01.png", fireshot),
        ("parts/flamewind.png", flamewind),
        ("parts/fireball.png", fireball),
        ("parts/lightning01.png", lambda: lightning(1)),
        ("parts/lightning02.png", lambda: lightning(2)),
        ("parts/misticon.png", mist_shell),
        ("parts/missicon.png", lambda: result("miss")),
        ("parts/soldierdamageicon.png", lambda: result("soldier")),
        ("parts/beastdamageicon.png", lambda: result("beast")),
        ("parts/beastbreakdownicon.png", lambda: result("destroyed")),
    ]
    return out
