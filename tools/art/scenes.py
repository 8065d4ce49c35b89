"""Backgrounds (800 x 600), message boxes, panels, the minimap frame, the
stack window and the door.

Scenes are painted in flat, layered shapes with soft gradients and a light
vignette, like the plates of a storybook, so that text boxes read over them.
"""

import math

import numpy as np

from artlib import (Canvas, FRAME_FILL, FRAME_INNER, FRAME_OUTER, GOLD, INK, from_array,
                    gradient, hex_points, rng, shade, value_noise)

W, H = 800, 600
SS = 2  # supersampling of the large pictures


def _canvas_from(arr, s=SS):
    img = from_array(np.dstack([arr, np.full(arr.shape[:2], 255)]))
    c = Canvas(img.width, img.height, s=s)
    c.paste(img, 0, 0)
    return c


def _finish(c, name, vignette=0.35, grain=0.04):
    img = c.final().convert("RGB")
    a = np.asarray(img, float)
    h, w = a.shape[:2]
    ys, xs = np.mgrid[0:h, 0:w]
    d = np.sqrt(((xs - w / 2) / (w / 2)) ** 2 + ((ys - h / 2) / (h / 2)) ** 2) / math.sqrt(2)
    v = 1 - vignette * np.clip(d - 0.35, 0, 1) ** 1.5 * 1.6
    n = value_noise(rng(name), w, h, 3, 2)
    a = a * v[:, :, None] * (1 + (n[:, :, None] - 0.5) * 2 * grain)
    return from_array(a)


def _ridge(r, y0, amp, rough, n=40, w=W):
    pts = []
    phase = r.uniform(0, 10)
    for i in range(n + 1):
        x = w * i / n
        y = y0 - amp * (0.5 + 0.5 * math.sin(x / w * 2 * math.pi * 1.3 + phase)) - r.uniform(0, rough)
        pts.append((x, y))
    return pts


def _hills(c, r, y0, amp, col, rough=6, n=40):
    pts = _ridge(r, y0, amp, rough, n)
    c.poly(pts + [(W, H), (0, H)], fill=col)


def _tree(c, x, y, s, col=(46, 96, 52)):
    c.rect(x - s * 0.12, y - s * 0.2, x + s * 0.12, y + s * 0.6, fill=(80, 56, 36))
    c.disc(x, y - s * 0.6, s * 0.55, col)
    c.disc(x - s * 0.35, y - s * 0.35, s * 0.42, shade(col, 0.85))
    c.disc(x + s * 0.35, y - s * 0.35, s * 0.42, shade(col, 0.9))
    c.disc(x - s * 0.1, y - s * 0.85, s * 0.25, shade(col, 1.2))


def _castle(c, x, y, s, col, roof=None):
    """A castle silhouette standing on (x, y), s = height."""
    w = s * 1.4
    c.rect(x - w / 2, y - s * 0.45, x + w / 2, y, fill=col)
    for i in range(7):
        cx = x - w / 2 + i * w / 6
        c.rect(cx - s * 0.04, y - s * 0.52, cx + s * 0.05, y - s * 0.44, fill=col)
    for dx, hh in ((-0.55, 0.8), (0.55, 0.8), (0, 1.0)):
        tx = x + dx * w
        tw = s * (0.22 if dx else 0.3)
        c.rect(tx - tw / 2, y - s * hh, tx + tw / 2, y, fill=col)
        c.poly([(tx - tw * 0.65, y - s * hh), (tx, y - s * (hh + 0.35)), (tx + tw * 0.65, y - s * hh)],
               fill=roof or col)
    c.rect(x - s * 0.08, y - s * 0.22, x + s * 0.08, y, fill=shade(col, 0.6))


def _banner(c, x, y, h, col, shape):
    c.line([(x, y), (x, y + h)], (60, 44, 30), 3)
    if shape == "rect":
        c.poly([(x, y + 4), (x + h * 0.35, y + 4), (x + h * 0.35, y + h * 0.5), (x, y + h * 0.5)],
               fill=col, outline=INK, width=1.2)
    else:
        c.poly([(x, y + 4), (x + h * 0.45, y + h * 0.25), (x, y + h * 0.5)], fill=col,
               outline=INK, width=1.2)


def title():
    r = rng("title")
    c = _canvas_from(gradient(W, H, (250, 236, 206), (196, 212, 226)))
    c.disc(610, 150, 60, (255, 246, 220, 160))
    for i, (y0, amp, col) in enumerate(((330, 90, (170, 182, 200)), (360, 70, (140, 156, 176)))):
        _hills(c, r, y0, amp, col, 14, 30)
    _castle(c, 400, 350, 120, (96, 100, 120), (120, 70, 70))
    _hills(c, r, 420, 40, (120, 150, 96), 6)
    _hills(c, r, 470, 30, (98, 132, 80), 6)
    # a faint hex grid on the plain
    for row in range(6):
        for col in range(22):
            cx = col * 40 + (20 if row % 2 else 0)
            cy = 470 + row * 30
            c.poly(hex_points(cx, cy), outline=(70, 100, 60, 90), width=1)
    _banner(c, 70, 380, 120, (80, 140, 220), "rect")
    _banner(c, 730, 380, 120, (220, 90, 80), "tri")
    # the menu scroll: blue text on light parchment
    c.rect(275, 360, 525, 525, fill=(236, 226, 196, 235), outline=FRAME_OUTER, width=3, radius=10)
    c.rect(281, 366, 519, 519, outline=FRAME_INNER, width=1.5, radius=8)
    c.line([(300, 402), (500, 402)], (190, 170, 130), 1)
    c.line([(300, 437), (500, 437)], (190, 170, 130), 1)
    c.line([(300, 480), (500, 480)], (190, 170, 130), 1.5)
    return _finish(c, "title", 0.25, 0.02)


def loading():
    c = _canvas_from(gradient(W, H, (46, 32, 24), (24, 16, 12)))
    r = rng("book")
    for i in range(30):  # wood grain of the desk
        y = r.uniform(0, H)
        c.line([(0, y), (W, y + r.uniform(-20, 20))], (60, 42, 30, 90), r.uniform(1, 3))
    c.rect(252, 112, 560, 500, fill=(0, 0, 0, 120), radius=10)
    c.rect(240, 100, 550, 490, fill=(96, 30, 28), outline=(40, 10, 8), width=3, radius=8)
    c.rect(240, 100, 262, 490, fill=(70, 20, 18))
    c.rect(280, 130, 520, 460, outline=GOLD, width=2.5, radius=4)
    c.rect(290, 140, 510, 450, outline=(170, 130, 50), width=1)
    for cx, cy in ((280, 130), (520, 130), (280, 460), (520, 460)):
        c.disc(cx, cy, 7, GOLD, outline=(110, 80, 20), width=1)
    # emblem above and below the text band
    c.poly(hex_points(400, 205, 6), fill=(120, 40, 36), outline=GOLD, width=2.5)
    c.poly(hex_points(400, 205, -8), outline=GOLD, width=1.5)
    c.line([(330, 360), (470, 360)], GOLD, 1.5)
    c.line([(350, 368), (450, 368)], GOLD, 1)
    return _finish(c, "loading", 0.3, 0.03)


def war_table():
    r = rng("by01")
    base = gradient(W, H, (214, 196, 150), (190, 168, 120))
    n = value_noise(r, W, H, 60, 4)
    base = base * (0.9 + 0.2 * n[:, :, None])
    c = _canvas_from(base)
    # inked terrain blobs: forests, a river, hills
    for i in range(10):
        x, y = r.uniform(40, 760), r.uniform(40, 560)
        for k in range(8):
            c.disc(x + r.uniform(-30, 30), y + r.uniform(-20, 20), r.uniform(8, 16), (120, 140, 90, 60))
    pts = [(0, 380)]
    for i in range(1, 17):
        pts.append((i * 50, 380 + 50 * math.sin(i * 0.7) + r.uniform(-10, 10)))
    c.line(pts, (90, 120, 160, 140), 6, joint=True)
    for row in range(22):
        for col in range(22):
            cx = col * 40 + (20 if row % 2 else 0)
            cy = row * 30
            c.poly(hex_points(cx, cy), outline=(110, 86, 50, 90), width=1)
    # compass rose
    cx, cy = 690, 110
    c.disc(cx, cy, 44, outline=(110, 70, 40, 200), width=2)
    for a in range(0, 360, 90):
        t = math.radians(a)
        c.poly([(cx + 46 * math.cos(t), cy + 46 * math.sin(t)),
                (cx + 8 * math.cos(t + 0.8), cy + 8 * math.sin(t + 0.8)),
                (cx + 8 * math.cos(t - 0.8), cy + 8 * math.sin(t - 0.8))], fill=(120, 60, 40, 200))
    return _finish(c, "by01", 0.45, 0.03)


def grassland():
    r = rng("grass")
    c = _canvas_from(gradient(W, H, (150, 196, 236), (226, 236, 240)))
    for i in range(6):
        x, y = r.uniform(0, W), r.uniform(40, 200)
        for k in range(5):
            c.disc(x + k * 26 + r.uniform(-8, 8), y + r.uniform(-8, 8), r.uniform(18, 30), (255, 255, 255, 150))
    _hills(c, r, 330, 60, (150, 180, 140), 4)
    _hills(c, r, 380, 50, (120, 170, 90), 4)
    for i in range(8):
        _tree(c, r.uniform(0, W), r.uniform(340, 380), r.uniform(18, 30), (70, 120, 60))
    _hills(c, r, 460, 40, (96, 150, 70), 4)
    c.poly([(360, 600), (440, 600), (412, 430), (398, 430)], fill=(196, 176, 120))
    for i in range(140):
        x, y = r.uniform(0, W), r.uniform(440, 600)
        c.line([(x, y), (x + r.uniform(-3, 3), y - r.uniform(6, 14))], (60, 110, 50, 200), 1.5)
    for x, y, s in ((90, 520, 70), (700, 500, 80)):
        _tree(c, x, y, s)
    return _finish(c, "eco_grass001")


def _house(c, x, y, w, h, wall, roof):
    c.rect(x, y - h, x + w, y, fill=wall, outline=shade(wall, 0.5), width=2)
    c.poly([(x - 12, y - h), (x + w / 2, y - h - h * 0.7), (x + w + 12, y - h)], fill=roof,
           outline=shade(roof, 0.5), width=2)
    c.rect(x + w * 0.42, y - h * 0.5, x + w * 0.58, y, fill=(90, 60, 36))
    for wx in (x + w * 0.15, x + w * 0.7):
        c.rect(wx, y - h * 0.75, wx + w * 0.15, y - h * 0.5, fill=(250, 226, 150), outline=(70, 50, 30), width=2)


def village():
    r = rng("house000")
    c = _canvas_from(gradient(W, H, (236, 196, 150), (240, 226, 200)))
    _hills(c, r, 300, 50, (160, 170, 150), 6)
    c.rect(0, 380, W, H, fill=(176, 160, 120))
    c.poly([(330, 600), (470, 600), (430, 380), (370, 380)], fill=(200, 184, 140))
    houses = [(30, 400, 150, 110, (226, 210, 176), (170, 70, 50)),
              (600, 410, 170, 120, (210, 200, 180), (120, 70, 50)),
              (220, 370, 110, 80, (230, 216, 186), (150, 60, 46)),
              (480, 372, 100, 76, (216, 206, 190), (100, 80, 60))]
    for hx, hy, hw, hh, wall, roof in sorted(houses, key=lambda t: t[1]):
        _house(c, hx, hy, hw, hh, wall, roof)
    _tree(c, 190, 470, 70)
    for i in range(60):
        x, y = r.uniform(0, W), r.uniform(420, 600)
        c.disc(x, y, r.uniform(1, 3), (140, 124, 90))
    return _finish(c, "house000")


def _planks(c, r, x0, y0, x1, y1, col, step, vertical=False):
    c.rect(x0, y0, x1, y1, fill=col)
    n = int(((x1 - x0) if vertical else (y1 - y0)) / step)
    for i in range(n + 1):
        if vertical:
            x = x0 + i * step
            c.line([(x, y0), (x, y1)], shade(col, 0.7), 2)
        else:
            y = y0 + i * step
            c.line([(x0, y), (x1, y)], shade(col, 0.7), 2)
            for k in range(3):
                x = r.uniform(x0, x1)
                c.line([(x, y), (x, y + step)], shade(col, 0.75), 1.5)


def cottage():
    r = rng("house001")
    c = _canvas_from(gradient(W, H, (120, 86, 60), (90, 64, 44)))
    _planks(c, r, 0, 0, W, 420, (132, 94, 62), 40, vertical=True)
    _planks(c, r, 0, 420, W, H, (110, 76, 48), 30)
    for x in (0, 260, 540):  # beams
        c.rect(x, 0, x + 26, 420, fill=(80, 54, 34))
    c.rect(0, 0, W, 30, fill=(70, 46, 28))
    # window with sky
    c.rect(80, 110, 210, 260, fill=(180, 210, 236), outline=(70, 46, 28), width=8)
    c.line([(145, 110), (145, 260)], (70, 46, 28), 5)
    c.line([(80, 185), (210, 185)], (70, 46, 28), 5)
    # hearth
    c.rect(580, 220, 760, 420, fill=(130, 120, 110), outline=(70, 64, 58), width=3)
    c.rect(610, 300, 730, 420, fill=(40, 26, 20))
    for i in range(5):
        c.poly([(640 + i * 14, 420), (648 + i * 14, 360 - (i % 2) * 20), (656 + i * 14, 420)],
               fill=(250, 150 + i * 15, 40))
    c.rect(570, 210, 770, 228, fill=(100, 70, 44))
    # table
    c.ellipse(250, 440, 530, 500, fill=(150, 104, 64), outline=(70, 46, 28), width=3)
    c.rect(300, 480, 316, 580, fill=(100, 70, 44))
    c.rect(464, 480, 480, 580, fill=(100, 70, 44))
    c.disc(360, 455, 12, (230, 220, 200))
    c.disc(370, 445, 5, (250, 230, 150, 200))
    return _finish(c, "house001", 0.45)


def _stone_wall(c, r, x0, y0, x1, y1, col, bw=60, bh=30):
    c.rect(x0, y0, x1, y1, fill=col)
    row = 0
    y = y0
    while y < y1:
        off = (row % 2) * bw / 2
        x = x0 - off
        while x < x1:
            cc = shade(col, r.uniform(0.85, 1.1))
            c.rect(max(x0, x) + 1, y + 1, min(x1, x + bw) - 1, min(y1, y + bh) - 1, fill=cc)
            x += bw
        y += bh
        row += 1


def keep_floor():
    r = rng("tensyu")
    c = _canvas_from(gradient(W, H, (90, 84, 80), (60, 56, 54)))
    _stone_wall(c, r, 0, 0, W, 430, (120, 112, 104))
    for x in (120, 470):  # arched windows with sky and distant hills
        c.rect(x, 120, x + 210, 330, fill=(170, 200, 230))
        c.disc(x + 105, 120, 105, (170, 200, 230))
        c.poly([(x, 300), (x + 70, 270), (x + 140, 290), (x + 210, 260), (x + 210, 330), (x, 330)],
               fill=(110, 140, 110))
        c.line([(x + 105, 20), (x + 105, 330)], (70, 64, 60), 8)
        c.rect(x - 10, 330, x + 220, 346, fill=(90, 84, 78))
    _banner(c, 380, 60, 240, (80, 130, 210), "rect")
    _planks(c, r, 0, 430, W, H, (120, 86, 56), 34)
    c.rect(0, 0, W, 40, fill=(80, 56, 36))
    for x in range(0, W, 160):
        c.rect(x, 0, x + 30, 60, fill=(70, 48, 30))
    return _finish(c, "tensyu", 0.45)


def corridor():
    r = rng("rouka")
    c = _canvas_from(gradient(W, H, (70, 62, 58), (40, 36, 34)))
    vx, vy = 400, 280
    # floor and ceiling converge on the vanishing point
    c.poly([(0, H), (W, H), (vx + 60, vy + 50), (vx - 60, vy + 50)], fill=(110, 90, 70))
    c.poly([(0, 0), (W, 0), (vx + 60, vy - 60), (vx - 60, vy - 60)], fill=(60, 52, 48))
    c.poly([(0, 0), (vx - 60, vy - 60), (vx - 60, vy + 50), (0, H)], fill=(120, 110, 100))
    c.poly([(W, 0), (vx + 60, vy - 60), (vx + 60, vy + 50), (W, H)], fill=(112, 102, 94))
    c.rect(vx - 60, vy - 60, vx + 60, vy + 50, fill=(240, 220, 170))
    # arches receding
    for i in range(6):
        t = (i + 1) / 7.0
        k = 1 - t
        x0 = vx - 60 - (vx - 60) * k
        x1 = vx + 60 + (W - vx - 60) * k
        y0 = vy - 60 - (vy - 60) * k
        y1 = vy + 50 + (H - vy - 50) * k
        col = shade((150, 136, 120), 0.6 + 0.4 * k)
        wdt = 6 + 30 * k
        c.line([(x0 + wdt, y1), (x0 + wdt, y0 + (y1 - y0) * 0.25)], col, wdt)
        c.line([(x1 - wdt, y1), (x1 - wdt, y0 + (y1 - y0) * 0.25)], col, wdt)
        c.arc((x0 + x1) / 2, y0 + (y1 - y0) * 0.25, (x1 - x0) / 2 - wdt, 180, 360, col, wdt)
        # torches on every second pillar
        if i % 2 == 0:
            for x in (x0 + wdt * 2.2, x1 - wdt * 2.2):
                ty = y0 + (y1 - y0) * 0.42
                c.disc(x, ty, 30 * k + 6, (255, 190, 90, 60))
                c.poly([(x - 4 * k - 2, ty), (x, ty - 16 * k - 6), (x + 4 * k + 2, ty)], fill=(255, 200, 80))
    # a runner carpet
    c.poly([(300, H), (500, H), (vx + 20, vy + 50), (vx - 20, vy + 50)], fill=(140, 40, 36))
    return _finish(c, "rouka", 0.5)


def hall():
    r = rng("gouka")
    c = _canvas_from(gradient(W, H, (120, 40, 40), (60, 20, 24)))
    c.rect(0, 380, W, H, fill=(170, 150, 110))
    for i in range(10):  # checkered marble
        for j in range(6):
            if (i + j) % 2:
                c.rect(i * 80, 380 + j * 40, i * 80 + 80, 420 + j * 40, fill=(140, 120, 90))
    c.poly([(330, H), (470, H), (430, 380), (370, 380)], fill=(150, 30, 34))
    c.poly([(336, H), (464, H), (426, 380), (374, 380)], outline=GOLD, width=2)
    for x in (70, 230, 570, 730):  # pillars
        c.rect(x - 28, 60, x + 28, 380, fill=(226, 216, 196))
        for k in range(5):
            c.line([(x - 18 + k * 9, 70), (x - 18 + k * 9, 370)], (190, 180, 160), 2)
        c.rect(x - 38, 40, x + 38, 62, fill=(210, 190, 150))
        c.rect(x - 38, 370, x + 38, 390, fill=(210, 190, 150))
    # chandelier
    c.line([(400, 0), (400, 90)], (90, 70, 30), 3)
    c.ellipse(330, 90, 470, 120, outline=GOLD, width=4)
    for k in range(7):
        x = 340 + k * 20
        c.disc(x, 86, 14, (255, 230, 150, 70))
        c.poly([(x - 3, 92), (x, 78), (x + 3, 92)], fill=(255, 236, 160))
    c.rect(0, 0, W, 34, fill=(80, 30, 30))
    for x in range(0, W, 40):
        c.poly([(x, 34), (x + 20, 54), (x + 40, 34)], fill=(110, 40, 40), outline=GOLD, width=1)
    return _finish(c, "gouka", 0.45)


def arena_room():
    r = rng("hikae")
    c = _canvas_from(gradient(W, H, (100, 90, 80), (70, 60, 54)))
    _stone_wall(c, r, 0, 0, W, 440, (132, 120, 104), 70, 34)
    # the bright gate to the arena
    c.rect(300, 90, 500, 440, fill=(250, 236, 196))
    c.disc(400, 90, 100, (250, 236, 196))
    c.rect(300, 330, 500, 440, fill=(226, 200, 150))
    for x in range(310, 500, 24):
        c.line([(x, 0), (x, 300)], (60, 56, 52), 5)
    c.rect(296, 292, 504, 306, fill=(60, 56, 52))
    # weapon rack
    c.rect(560, 240, 760, 254, fill=(100, 70, 44))
    c.rect(560, 380, 760, 394, fill=(100, 70, 44))
    for k in range(5):
        x = 580 + k * 40
        c.line([(x, 200), (x, 420)], (190, 196, 204), 5)
        c.poly([(x - 6, 200), (x, 180), (x + 6, 200)], fill=(190, 196, 204))
        c.rect(x - 10, 400, x + 10, 406, fill=(110, 80, 40))
    # benches and a shield
    c.rect(30, 400, 260, 420, fill=(120, 86, 56), outline=(70, 46, 28), width=2)
    c.rect(50, 420, 62, 470, fill=(90, 64, 40))
    c.rect(226, 420, 238, 470, fill=(90, 64, 40))
    c.poly([(100, 200), (180, 200), (180, 270), (140, 310), (100, 270)], fill=(170, 50, 40),
           outline=(70, 30, 20), width=4)
    c.line([(140, 205), (140, 300)], GOLD, 5)
    c.rect(0, 440, W, H, fill=(150, 130, 100))
    for i in range(70):
        c.disc(r.uniform(0, W), r.uniform(450, 600), r.uniform(1, 3), (120, 104, 80))
    return _finish(c, "hikae", 0.5)


def dead_sea():
    r = rng("deathsea")
    c = _canvas_from(gradient(W, H, (86, 80, 100), (170, 160, 160)))
    c.disc(560, 170, 40, (220, 214, 200, 160))
    _hills(c, r, 330, 40, (90, 84, 96), 10)
    c.rect(0, 340, W, H, fill=(60, 64, 74))
    for i in range(26):  # still, leaden water
        y = 345 + i * 10
        c.line([(r.uniform(0, 400), y), (r.uniform(400, 800), y)], (90, 94, 104, 120), 1.5)
    for x, y, s in ((120, 420, 150), (650, 380, 110), (380, 360, 60)):  # rock spires
        c.poly([(x - s * 0.3, y), (x - s * 0.08, y - s), (x + s * 0.05, y - s * 0.7),
                (x + s * 0.18, y - s * 0.9), (x + s * 0.35, y)], fill=(44, 40, 48))
    for x, y in ((240, 470), (560, 500)):  # dead trees
        c.line([(x, y), (x + 6, y - 120)], (40, 34, 36), 8)
        c.line([(x + 4, y - 80), (x - 40, y - 130)], (40, 34, 36), 5)
        c.line([(x + 5, y - 100), (x + 46, y - 150)], (40, 34, 36), 4)
        c.line([(x - 30, y - 118), (x - 44, y - 150)], (40, 34, 36), 3)
    for i in range(12):  # mist banks
        x, y = r.uniform(-100, 700), r.uniform(330, 560)
        c.ellipse(x, y, x + r.uniform(150, 300), y + r.uniform(20, 40), fill=(200, 200, 210, 50))
    return _finish(c, "deathsea", 0.5)


# Boxes and panels ----------------------------------------------------------

def framed_panel(w, h, fill=FRAME_FILL, name="panel", radius=0):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, fill=FRAME_OUTER, radius=radius)
    c.rect(1, 1, w - 1, h - 1, fill=FRAME_INNER, radius=radius)
    c.rect(2, 2, w - 2, h - 2, fill=FRAME_OUTER, radius=radius)
    c.rect(3, 3, w - 3, h - 3, fill=fill, radius=radius)
    n = value_noise(rng(name), w, h, 24, 3)
    img = c.final()
    a = np.asarray(img, float).copy()
    inner = np.zeros((h, w), bool)
    inner[3:h - 3, 3:w - 3] = True
    a[:, :, :3] = np.where(inner[:, :, None], a[:, :, :3] * (0.95 + 0.08 * n[:, :, None]), a[:, :, :3])
    return from_array(a)


def speaker_box():
    return framed_panel(405, 100, name="mentionscreen")


def narration(variant):
    w, h = 400, 355
    top, bottom = ((28, 34, 60), (14, 16, 30)) if variant == 0 else ((60, 22, 26), (28, 10, 14))
    c = _canvas_from(gradient(w, h, top, bottom), s=2)
    c.rect(6, 6, w - 6, h - 6, outline=GOLD, width=2)
    c.rect(11, 11, w - 11, h - 11, outline=shade(GOLD, 0.6), width=1)
    for x, y in ((6, 6), (w - 6, 6), (6, h - 6), (w - 6, h - 6)):
        c.poly([(x, y - 9), (x + 9, y), (x, y + 9), (x - 9, y)], fill=GOLD)
    img = c.final().convert("RGB")
    n = value_noise(rng("varbet%d" % variant), w, h, 40, 4)
    a = np.asarray(img, float) * (0.9 + 0.2 * n[:, :, None])
    return from_array(a)


def minimap_frame():
    c = Canvas(120, 120)
    c.rect(0, 0, 120, 120, fill=(92, 62, 38), radius=6)
    c.rect(2, 2, 118, 118, fill=(150, 110, 60), radius=5)
    c.rect(5, 5, 115, 115, fill=(110, 76, 44), radius=3)
    c.rect(10, 10, 111, 111, fill=GOLD)
    c.rect(11, 11, 111, 111, fill=(24, 28, 34))  # the 100 x 100 field
    for x, y in ((5.5, 5.5), (114.5, 5.5), (5.5, 114.5), (114.5, 114.5)):
        c.disc(x, y, 3.2, GOLD, outline=INK, width=0.8)
    c.poly([(60, 0.5), (63.5, 5), (56.5, 5)], fill=(220, 60, 40))  # north
    return c.final()


def stack_window():
    img = framed_panel(107, 173, name="stackwindow")
    c = Canvas(107, 173)
    c.paste(img, 0, 0)
    # wells behind the unit slots (5 + 36 k); the last column is cut by the
    # panel's own frame, so the wells stop inside it
    for k in range(12):
        x, y = 5 + 36 * (k % 3), 5 + 36 * (k // 3)
        c.rect(x - 1, y - 1, min(x + 32, 104), min(y + 32, 170), fill=(200, 208, 166),
               outline=(150, 140, 100), width=1)
    return c.final()


def door():
    c = Canvas(72, 100, fill=(60, 44, 32))
    c.rect(0, 0, 72, 100, fill=(96, 92, 88))
    c.rect(6, 10, 66, 100, fill=(40, 28, 20))
    c.disc(36, 30, 30, (40, 28, 20))
    c.rect(10, 14, 62, 100, fill=(132, 88, 52))
    c.disc(36, 34, 26, (132, 88, 52))
    for x in (19, 30, 41, 52):
        c.line([(x, 12), (x, 100)], (96, 62, 36), 1.5)
    for y in (40, 78):
        c.rect(10, y, 62, y + 5, fill=(60, 60, 62))
        for x in (14, 58):
            c.disc(x, y + 2.5, 1.5, (150, 150, 150))
    c.disc(53, 62, 3.5, GOLD, outline=INK, width=1)
    return c.final().convert("RGB")


def jobs():
    return [
        ("parts/0620e.png", title),
        ("parts/book04.jpg", loading),
        ("parts/by01.png", war_table),
        ("parts/eco_grass001.jpg", grassland),
        ("parts/house000.jpg", village),
        ("parts/house001.jpg", cottage),
        ("parts/tensyu_2F002.jpg", keep_floor),
        ("parts/castle00rouka.jpg", corridor),
        ("parts/gouka_room000_no_isu00.jpg", hall),
        ("parts/tougijyo00hikae.jpg", arena_room),
        ("parts/DeathSea000.jpg", dead_sea),
        ("parts/menubar.png", lambda: framed_panel(259, 149, name="menubar")),
        ("parts/mentionscreen.png", speaker_box),
        ("parts/varbet_e01.jpg", lambda: narration(0)),
        ("parts/varbet_e01b.jpg", lambda: narration(1)),
        ("parts/minimap.png", minimap_frame),
        ("parts/hexinfo.png", lambda: framed_panel(160, 64, name="hexinfo")),
        ("parts/hexunitinfo.png", lambda: framed_panel(200, 110, name="hexunitinfo")),
        ("parts/sampleinfo.png", lambda: framed_panel(259, 149, name="sampleinfo")),
        ("parts/stackwindow.png", stack_window),
        ("parts/door.jpg", door),
    ]
