"""Character portraits, 72 x 100 (the size the message boxes show them at).

Stylised busts in flat colours with ink outlines. Each character differs in
silhouette (hair, headgear, beard, collar), not only in colour.
"""

import math

import numpy as np

from artlib import Canvas, GOLD, INK, from_array, gradient, shade, star_points

SKIN = {"fair": (244, 214, 190), "light": (236, 198, 166), "tan": (204, 156, 116),
        "weathered": (214, 170, 138), "pale": (214, 208, 200), "shadow": (60, 50, 70)}

CAST = {
    "F01": dict(bg=(150, 190, 230), skin="light", hair=(110, 70, 40), hairstyle="spiky",
                eyes=(60, 110, 170), clothes=(50, 80, 150), collar="coat", trim=GOLD),
    "F02": dict(bg=(160, 146, 120), skin="weathered", hair=(170, 170, 166), hairstyle="crop",
                eyes=(90, 80, 60), clothes=(150, 156, 166), collar="armour", trim=(150, 50, 40),
                beard="full", scar=True, brows="heavy", age=True),
    "F03": dict(bg=(196, 170, 220), skin="fair", hair=(200, 70, 40), hairstyle="long",
                eyes=(70, 150, 80), clothes=(110, 60, 140), collar="robe", trim=GOLD, hat="witch"),
    "F04": dict(bg=(180, 210, 170), skin="light", hair=(40, 36, 40), hairstyle="tied",
                eyes=(60, 50, 40), clothes=(60, 110, 70), collar="high", trim=(220, 210, 170),
                glasses=True),
    "F05": dict(bg=(220, 180, 100), skin="tan", hair=(236, 200, 90), hairstyle="wild",
                eyes=(150, 100, 30), clothes=(110, 80, 50), collar="fur", trim=(200, 170, 120),
                marks=True, grin=True),
    "F06": dict(bg=(130, 150, 180), skin="fair", hair=(236, 206, 120), hairstyle="braid",
                eyes=(60, 120, 180), clothes=(176, 184, 196), collar="armour", trim=(60, 90, 170),
                hat="helmet"),
    "F07": dict(bg=(60, 70, 130), skin="weathered", hair=(236, 236, 236), hairstyle="crop",
                eyes=(120, 160, 220), clothes=(50, 70, 150), collar="robe", trim=GOLD,
                beard="long", hat="hood", brows="white", age=True),
    "F08": dict(bg=(90, 130, 90), skin="tan", hair=(50, 40, 30), hairstyle="crop",
                eyes=(120, 90, 40), clothes=(60, 90, 50), collar="cloak", trim=(140, 110, 70),
                hat="hoodgreen", mask=True),
    "F09": dict(bg=(236, 180, 190), skin="fair", hair=(30, 26, 40), hairstyle="long",
                eyes=(110, 60, 140), clothes=(180, 40, 60), collar="gown", trim=GOLD,
                hat="tiara", lips=True),
    "F10": dict(bg=(230, 170, 110), skin="light", hair=(220, 110, 40), hairstyle="bob",
                eyes=(70, 120, 60), clothes=(130, 90, 60), collar="apron", trim=(200, 190, 170),
                goggles=True, freckles=True, grin=True),
    "F11": dict(bg=(110, 40, 40), skin="pale", hair=(30, 30, 34), hairstyle="crop",
                eyes=(200, 40, 40), clothes=(50, 50, 60), collar="armour", trim=(170, 30, 30),
                beard="goatee", hat="horned", brows="heavy"),
    "F100": dict(bg=(220, 190, 110), skin="weathered", hair=(190, 190, 186), hairstyle="crop",
                 eyes=(80, 90, 120), clothes=(160, 30, 40), collar="ermine", trim=GOLD,
                 beard="full", hat="crown", age=True),
    "F101": dict(bg=(60, 40, 80), skin="shadow", hair=(20, 20, 24), hairstyle="none",
                 eyes=(180, 255, 200), clothes=(26, 22, 34), collar="cloak", trim=(120, 60, 160),
                 hat="hooddark", glow=True),
}

CX = 36.0
HY = 44.0  # head centre


def _face_outline():
    pts = []
    for i in range(25):
        t = math.pi + i * math.pi / 24  # upper half (left to right over the top)
        pts.append((CX + 16 * math.cos(t), HY - 4 + 17 * math.sin(t)))
    # jaw down to the chin
    pts += [(CX + 16, HY - 2), (CX + 15, HY + 8), (CX + 10, HY + 17), (CX + 4, HY + 21),
            (CX - 4, HY + 21), (CX - 10, HY + 17), (CX - 15, HY + 8), (CX - 16, HY - 2)]
    return pts


def _body(c, p):
    col, trim = p["clothes"], p["trim"]
    kind = p["collar"]
    body = [(2, 100), (6, 82), (18, 72), (CX, 70), (54, 72), (66, 82), (70, 100)]
    c.poly(body, fill=col, outline=INK, width=0.9)
    c.poly([(54, 72), (66, 82), (70, 100), (52, 100)], fill=shade(col, 0.82))
    if kind == "coat":
        c.poly([(CX - 8, 70), (CX, 86), (CX + 8, 70)], fill=(240, 240, 236), outline=INK, width=0.7)
        c.line([(CX, 86), (CX, 100)], INK, 0.8)
        for y in (90, 96):
            c.disc(CX + 3, y, 1.1, trim)
        for x in (12, 60):
            c.ellipse(x - 7, 74, x + 7, 80, fill=trim, outline=INK, width=0.6)
    elif kind == "armour":
        c.poly([(8, 84), (20, 74), (30, 80), (20, 92)], fill=shade(col, 1.15), outline=INK, width=0.7)
        c.poly([(64, 84), (52, 74), (42, 80), (52, 92)], fill=shade(col, 0.95), outline=INK, width=0.7)
        c.rect(CX - 9, 72, CX + 9, 100, fill=shade(col, 1.05), outline=INK, width=0.7)
        c.line([(CX, 74), (CX, 100)], shade(col, 0.7), 0.8)
        c.poly([(2, 100), (6, 86), (12, 100)], fill=trim)
        c.poly([(70, 100), (66, 86), (60, 100)], fill=trim)
    elif kind == "robe":
        c.poly([(CX - 10, 70), (CX, 100), (CX + 10, 70)], fill=shade(col, 0.75))
        c.line([(CX - 10, 70), (CX, 100), (CX + 10, 70)], trim, 1.6)
    elif kind == "high":
        c.poly([(CX - 12, 64), (CX + 12, 64), (CX + 10, 76), (CX - 10, 76)], fill=col, outline=INK, width=0.8)
        c.line([(CX - 11, 74), (CX + 11, 74)], trim, 1.2)
        c.line([(CX, 76), (CX, 100)], trim, 1.2)
    elif kind == "fur":
        for i in range(11):
            x = 6 + i * 6
            c.disc(x, 76 + abs(i - 5) * 0.6, 5, trim, outline=shade(trim, 0.6), width=0.6)
    elif kind == "cloak":
        c.poly([(CX - 14, 68), (CX, 80), (CX + 14, 68)], fill=shade(col, 0.7))
        c.disc(CX, 78, 2.4, trim, outline=INK, width=0.6)
    elif kind == "gown":
        c.poly([(16, 76), (CX, 92), (56, 76), (56, 100), (16, 100)], fill=shade(col, 0.9))
        c.line([(16, 76), (CX, 92), (56, 76)], trim, 1.2)
        c.disc(CX, 84, 2.4, (120, 200, 230), outline=trim, width=0.8)
    elif kind == "apron":
        c.rect(CX - 12, 78, CX + 12, 100, fill=trim, outline=INK, width=0.7)
        c.line([(CX - 12, 78), (CX - 18, 70)], INK, 0.9)
        c.line([(CX + 12, 78), (CX + 18, 70)], INK, 0.9)
        c.rect(CX - 6, 86, CX + 6, 94, outline=shade(trim, 0.6), width=0.8)
    elif kind == "ermine":
        c.poly([(6, 84), (18, 72), (CX, 78), (54, 72), (66, 84), (CX, 92)], fill=(246, 244, 236),
               outline=INK, width=0.7)
        for x, y in ((16, 80), (26, 84), (CX, 86), (46, 84), (56, 80)):
            c.rect(x - 0.6, y - 1.2, x + 0.6, y + 1.2, fill=INK)


def _neck(c, skin):
    c.rect(CX - 6, 58, CX + 6, 73, fill=skin)
    c.rect(CX + 1, 58, CX + 6, 73, fill=shade(skin, 0.85))


def _hair_back(c, p):
    hc = p["hair"]
    st = p["hairstyle"]
    if st == "long":
        c.poly([(CX - 18, 36), (CX - 22, 80), (CX - 8, 76), (CX + 8, 76), (CX + 22, 80), (CX + 18, 36)],
               fill=hc, outline=INK, width=0.8)
    elif st == "braid":
        for i in range(5):
            c.ellipse(CX + 12, 52 + i * 7, CX + 20, 60 + i * 7, fill=hc, outline=INK, width=0.6)
    elif st == "tied":
        c.disc(CX, 22, 6, hc, outline=INK, width=0.8)
    elif st == "wild":
        for i in range(9):
            a = math.pi + i * math.pi / 8
            c.disc(CX + 18 * math.cos(a), HY - 6 + 18 * math.sin(a), 7, hc)


def _hair_front(c, p):
    hc = p["hair"]
    st = p["hairstyle"]
    dark = shade(hc, 0.7)
    if st in ("none",):
        return
    if st == "spiky":
        pts = [(CX - 17, 42), (CX - 18, 30), (CX - 12, 22), (CX - 14, 16), (CX - 5, 19), (CX - 2, 11),
               (CX + 4, 18), (CX + 12, 14), (CX + 12, 22), (CX + 19, 28), (CX + 17, 42), (CX + 12, 30),
               (CX + 4, 31), (CX - 2, 27), (CX - 8, 31), (CX - 13, 32)]
    elif st == "crop":
        pts = [(CX - 16.5, 40), (CX - 17, 28), (CX - 10, 21), (CX, 19), (CX + 10, 21), (CX + 17, 28),
               (CX + 16.5, 40), (CX + 14, 30), (CX, 27), (CX - 14, 30)]
    elif st in ("long", "braid"):
        pts = [(CX - 17, 50), (CX - 18, 30), (CX - 10, 21), (CX, 19), (CX + 10, 21), (CX + 18, 30),
               (CX + 17, 50), (CX + 13, 34), (CX + 4, 29), (CX - 6, 33), (CX - 14, 36)]
    elif st == "tied":
        pts = [(CX - 16.5, 40), (CX - 17, 28), (CX - 10, 21), (CX, 19.5), (CX + 10, 21), (CX + 17, 28),
               (CX + 16.5, 40), (CX + 13, 29), (CX, 26), (CX - 13, 29)]
    elif st == "wild":
        pts = [(CX - 18, 44), (CX - 22, 30), (CX - 14, 24), (CX - 16, 16), (CX - 6, 20), (CX, 12),
               (CX + 6, 20), (CX + 16, 16), (CX + 14, 24), (CX + 22, 30), (CX + 18, 44), (CX + 12, 32),
               (CX + 6, 35), (CX, 30), (CX - 6, 35), (CX - 12, 32)]
    elif st == "bob":
        pts = [(CX - 18, 54), (CX - 19, 30), (CX - 10, 20), (CX, 18), (CX + 10, 20), (CX + 19, 30),
               (CX + 18, 54), (CX + 14, 52), (CX + 14, 34), (CX, 30), (CX - 14, 34), (CX - 14, 52)]
    else:
        return
    c.poly(pts, fill=hc, outline=INK, width=0.8)
    c.line([(CX - 6, 22), (CX - 10, 30)], dark, 0.8)
    c.line([(CX + 5, 22), (CX + 8, 29)], dark, 0.8)


def _eyes(c, p, skin):
    ey = HY + 1
    glow = p.get("glow")
    for s in (-1, 1):
        x = CX + s * 7
        if glow:
            c.disc(x, ey, 3.6, p["eyes"] + (90,))
            c.ellipse(x - 2.6, ey - 1.2, x + 2.6, ey + 1.2, fill=p["eyes"])
            continue
        c.ellipse(x - 3.6, ey - 2.2, x + 3.6, ey + 2.2, fill=(252, 250, 246), outline=INK, width=0.7)
        c.disc(x + 0.3, ey + 0.1, 1.9, p["eyes"])
        c.disc(x + 0.3, ey + 0.1, 0.9, INK)
        c.disc(x - 0.4, ey - 0.6, 0.45, (255, 255, 255))
        c.line([(x - 3.8, ey - 2.0), (x + 3.8, ey - 2.3)], INK, 0.9)
        brows = p.get("brows")
        bc = shade(p["hair"], 0.75) if brows != "white" else (240, 240, 240)
        bw = 1.8 if brows in ("heavy", "white") else 1.1
        c.line([(x - 4, ey - 5 - (0.6 if s < 0 else 0)), (x + 3.5, ey - 5.5 + (0.6 if s < 0 else -0.6))],
               bc, bw)
    if p.get("glasses"):
        for s in (-1, 1):
            c.disc(CX + s * 7, ey, 4.6, outline=INK, width=0.9)
        c.line([(CX - 2.4, ey - 0.5), (CX + 2.4, ey - 0.5)], INK, 0.8)


def _mouth(c, p, skin):
    my = HY + 13
    if p.get("mask"):
        return
    c.line([(CX, HY + 3), (CX - 1.6, HY + 8.5), (CX + 0.8, HY + 9)], shade(skin, 0.6), 0.9, joint=True)
    if p.get("glow"):
        return
    if p.get("grin"):
        c.poly([(CX - 5, my - 0.5), (CX + 5, my - 0.5), (CX + 3, my + 2.6), (CX - 3, my + 2.6)],
               fill=(250, 246, 240), outline=INK, width=0.7)
    elif p.get("lips"):
        c.ellipse(CX - 3.6, my - 0.8, CX + 3.6, my + 1.8, fill=(200, 70, 80))
    else:
        c.line([(CX - 4, my), (CX, my + 0.8), (CX + 4, my)], shade(skin, 0.45), 1.0, joint=True)
    if p.get("age"):
        c.line([(CX - 9, HY + 9), (CX - 7, HY + 13)], shade(skin, 0.75), 0.7)
        c.line([(CX + 9, HY + 9), (CX + 7, HY + 13)], shade(skin, 0.75), 0.7)


def _beard(c, p):
    b = p.get("beard")
    if not b:
        return
    hc = p["hair"]
    if b == "full":
        c.poly([(CX - 16, HY), (CX - 14, HY + 14), (CX - 6, HY + 24), (CX, HY + 26), (CX + 6, HY + 24),
                (CX + 14, HY + 14), (CX + 16, HY), (CX + 10, HY + 10), (CX + 4, HY + 10), (CX, HY + 8),
                (CX - 4, HY + 10), (CX - 10, HY + 10)], fill=hc, outline=INK, width=0.8)
        c.ellipse(CX - 4, HY + 12, CX + 4, HY + 15, fill=shade(hc, 0.5))
    elif b == "long":
        c.poly([(CX - 16, HY), (CX - 14, HY + 20), (CX - 6, HY + 38), (CX, HY + 44), (CX + 6, HY + 38),
                (CX + 14, HY + 20), (CX + 16, HY), (CX + 8, HY + 10), (CX, HY + 8), (CX - 8, HY + 10)],
               fill=hc, outline=INK, width=0.8)
        for x in (-6, 0, 6):
            c.line([(CX + x, HY + 18), (CX + x * 0.6, HY + 36)], shade(hc, 0.8), 0.8)
        c.ellipse(CX - 4, HY + 12, CX + 4, HY + 15, fill=shade(hc, 0.55))
    elif b == "goatee":
        c.poly([(CX - 4, HY + 16), (CX + 4, HY + 16), (CX + 2, HY + 26), (CX - 2, HY + 26)], fill=hc,
               outline=INK, width=0.7)
        c.line([(CX - 7, HY + 11.5), (CX, HY + 10.5), (CX + 7, HY + 11.5)], hc, 1.6, joint=True)


def _extras(c, p, skin):
    if p.get("scar"):
        c.line([(CX - 10, HY - 6), (CX - 4, HY + 7)], (160, 70, 60), 1.0)
        for t in (0.25, 0.5, 0.75):
            x, y = CX - 10 + 6 * t, HY - 6 + 13 * t
            c.line([(x - 1.5, y + 0.5), (x + 1.5, y - 0.5)], (160, 70, 60), 0.7)
    if p.get("marks"):
        for s in (-1, 1):
            for k in range(2):
                c.line([(CX + s * 9, HY + 5 + k * 3), (CX + s * 14, HY + 4 + k * 3)], (180, 40, 30), 1.1)
    if p.get("freckles"):
        for s in (-1, 1):
            for dx, dy in ((0, 0), (2.5, 1), (1, 2.5)):
                c.disc(CX + s * (8 + dx), HY + 6 + dy, 0.5, shade(skin, 0.7))
    if p.get("mask"):
        c.poly([(CX - 16, HY + 5), (CX + 16, HY + 5), (CX + 15, HY + 10), (CX + 10, HY + 18),
                (CX, HY + 22), (CX - 10, HY + 18), (CX - 15, HY + 10)], fill=(70, 60, 50),
               outline=INK, width=0.8)
    if p.get("goggles"):
        c.line([(CX - 17, 31), (CX + 17, 31)], (80, 50, 30), 2.2)
        for s in (-1, 1):
            c.disc(CX + s * 7, 30, 5, (120, 180, 200), outline=(60, 50, 40), width=1.4)
            c.disc(CX + s * 7 - 1.5, 28.5, 1.2, (230, 250, 255))


def _hat(c, p):
    h = p.get("hat")
    if not h:
        return
    if h == "witch":
        col = shade(p["clothes"], 0.9)
        c.ellipse(CX - 26, 24, CX + 26, 34, fill=col, outline=INK, width=0.8)
        c.poly([(CX - 15, 29), (CX + 3, -2), (CX + 22, 6), (CX + 10, 10), (CX + 15, 29)], fill=col,
               outline=INK, width=0.8)
        c.line([(CX - 14, 26), (CX + 14, 26)], p["trim"], 2.2)
    elif h == "helmet":
        col = (196, 202, 212)
        c.poly([(CX - 19, 46), (CX - 19, 28), (CX - 10, 17), (CX, 14), (CX + 10, 17), (CX + 19, 28),
                (CX + 19, 46), (CX + 15, 46), (CX + 14, 32), (CX - 14, 32), (CX - 15, 46)], fill=col,
               outline=INK, width=0.9)
        c.line([(CX, 14), (CX, 31)], shade(col, 0.7), 1.2)
        c.poly([(CX - 2, 15), (CX + 6, 2), (CX + 22, 6), (CX + 10, 12), (CX + 2, 16)], fill=(200, 40, 40),
               outline=INK, width=0.7)
    elif h in ("hood", "hoodgreen", "hooddark"):
        col = {"hood": p["clothes"], "hoodgreen": (70, 100, 56), "hooddark": (34, 28, 44)}[h]
        outer = [(CX - 24, 80), (CX - 23, 40), (CX - 16, 20), (CX, 13), (CX + 16, 20), (CX + 23, 40),
                 (CX + 24, 80), (CX + 17, 72), (CX + 18, 44), (CX + 12, 28), (CX, 24), (CX - 12, 28),
                 (CX - 18, 44), (CX - 17, 72)]
        c.poly(outer, fill=col, outline=INK, width=0.9)
        c.line([(CX - 18, 44), (CX - 12, 28), (CX, 24), (CX + 12, 28), (CX + 18, 44)], shade(col, 0.6), 1.4)
    elif h == "tiara":
        c.poly([(CX - 12, 27), (CX - 6, 24), (CX, 19), (CX + 6, 24), (CX + 12, 27), (CX + 12, 29),
                (CX - 12, 29)], fill=GOLD, outline=INK, width=0.7)
        c.disc(CX, 24.5, 1.8, (120, 200, 230))
    elif h == "crown":
        c.poly([(CX - 17, 28), (CX - 18, 14), (CX - 10, 21), (CX - 5, 10), (CX, 18), (CX + 5, 10),
                (CX + 10, 21), (CX + 18, 14), (CX + 17, 28)], fill=GOLD, outline=INK, width=0.9)
        for x in (-8, 0, 8):
            c.disc(CX + x, 24.5, 1.6, (200, 30, 40))
    elif h == "horned":
        col = (54, 54, 64)
        for s in (-1, 1):
            c.poly([(CX + s * 14, 26), (CX + s * 26, 18), (CX + s * 30, 4), (CX + s * 24, 14),
                    (CX + s * 12, 20)], fill=(226, 216, 190), outline=INK, width=0.8)
        c.poly([(CX - 18, 50), (CX - 18, 28), (CX - 10, 18), (CX, 15), (CX + 10, 18), (CX + 18, 28),
                (CX + 18, 50), (CX + 14, 50), (CX + 14, 34), (CX + 4, 34), (CX + 2, 50), (CX - 2, 50),
                (CX - 4, 34), (CX - 14, 34), (CX - 14, 50)], fill=col, outline=INK, width=0.9)
        c.line([(CX - 16, 33), (CX + 16, 33)], p["trim"], 1.4)


def portrait(name):
    p = CAST[name]
    skin = SKIN[p["skin"]]
    bg = p["bg"]
    base = gradient(72, 100, shade(bg, 1.2), shade(bg, 0.75))
    img = from_array(np.dstack([base, np.full((100, 72), 255)]))
    c = Canvas(72, 100)
    c.paste(img, 0, 0)
    # a faint hex emblem behind the head
    pts = [(CX + 30 * math.cos(a), 40 + 30 * math.sin(a)) for a in
           [math.radians(-90 + 60 * i) for i in range(6)]]
    c.poly(pts, fill=shade(bg, 1.3) + (120,))
    dark_hood = p.get("hat") in ("hood", "hoodgreen", "hooddark")
    if dark_hood:
        col = {"hood": p["clothes"], "hoodgreen": (70, 100, 56), "hooddark": (34, 28, 44)}[p["hat"]]
        c.poly([(CX - 24, 80), (CX - 23, 40), (CX - 16, 20), (CX, 13), (CX + 16, 20), (CX + 23, 40),
                (CX + 24, 80)], fill=shade(col, 0.5))
    _hair_back(c, p)
    _body(c, p)
    _neck(c, skin)
    # ears
    for s in (-1, 1):
        c.ellipse(CX + s * 16 - 3, HY - 4, CX + s * 16 + 3, HY + 6, fill=skin, outline=INK, width=0.7)
    face = _face_outline()
    c.poly(face, fill=skin, outline=INK, width=0.9)
    # shade the right side of the face
    c.poly([(CX + 9, HY - 18), (CX + 16, HY - 6), (CX + 15, HY + 8), (CX + 10, HY + 17),
            (CX + 5, HY + 20.5), (CX + 11, HY + 6)], fill=shade(skin, 0.88))
    if not p.get("glow"):
        for s in (-1, 1):
            c.disc(CX + s * 9, HY + 8, 2.4, (240, 140, 130, 60))
    _hair_front(c, p)
    _eyes(c, p, skin)
    _mouth(c, p, skin)
    _beard(c, p)
    _extras(c, p, skin)
    _hat(c, p)
    if dark_hood:
        c.poly(_face_outline(), outline=INK, width=0.9)
    # a thin inner frame
    c.rect(0.5, 0.5, 71.5, 99.5, outline=shade(bg, 0.5), width=1)
    return c.final().convert("RGB")


FILES = ["F01.jpg", "F02.jpg", "F03.png", "F04.jpg", "F05.jpg", "F06.jpg", "F07.jpg", "F08.jpg",
         "F09.jpg", "F10.png", "F11.png", "F100.jpg", "F101.jpg"]


def jobs():
    return [("face/%s" % f, (lambda f=f: portrait(f.split(".")[0]))) for f in FILES]
