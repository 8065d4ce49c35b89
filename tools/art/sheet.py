"""The contact sheet: a sample battlefield, then every picture, labelled."""

import os

from PIL import Image, ImageDraw, ImageFont

import terrain

BG = (58, 60, 64)
LABEL = (235, 235, 225)


def _checker(w, h):
    img = Image.new("RGBA", (w, h), (150, 150, 150, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 8):
        for x in range(0, w, 8):
            if (x // 8 + y // 8) % 2:
                d.rectangle([x, y, x + 7, y + 7], fill=(120, 120, 120, 255))
    return img


def _thumb(img):
    w, h = img.size
    if max(w, h) <= 44:
        k = 2
        return img.resize((w * k, h * k), Image.NEAREST)
    if w > 200 or h > 150:
        f = min(200 / w, 150 / h)
        return img.resize((max(1, int(w * f)), max(1, int(h * f))), Image.LANCZOS)
    return img


def sample_map(made):
    """A small battlefield: every terrain, roads, ridges, extras and units."""
    get = lambda rel: made[rel].convert("RGBA")  # noqa: E731
    cols, rows = 14, 9
    W, H = 40 * cols + 21, 30 * rows + 11
    img = Image.new("RGBA", (W, H), (30, 32, 36, 255))
    layout = [
        "00001116666777",
        "00211116667777",
        "02221155666677",
        "00213355566677",
        "00003344556667",
        "11000344445566",
        "11100033444556",
        "11110000344455",
        "11111000034445",
    ]
    extras = {(2, 2): 51, (3, 1): 51, (9, 2): 52, (10, 3): 52, (4, 6): 53, (5, 7): 53, (8, 4): 54}
    roads = {}
    road_path = [(0, 5), (1, 5), (2, 5), (3, 5), (4, 5), (5, 5), (6, 5), (7, 5), (8, 5), (9, 5)]
    for (x, y) in road_path:
        roads.setdefault((x, y), set())
        if (x - 1, y) in road_path:
            roads[(x, y)].add(2)
        if (x + 1, y) in road_path:
            roads[(x, y)].add(3)
    roads[(9, 5)].add(1)  # up-right towards the village
    roads[(10, 4)] = {4, 1}
    roads[(10, 3)] = {5}
    ridges = {(6, 2): {0, 1}, (7, 2): {0}, (5, 2): {1}}
    for y in range(rows):
        for x in range(cols):
            px, py = 40 * x + (20 if y % 2 else 0), 30 * y
            img.alpha_composite(get("mapchip/T%03d.png" % int(layout[y][x])), (px, py))
            for d in sorted(roads.get((x, y), ())):
                img.alpha_composite(get("mapchip/road%s.png" % terrain.DIRS[d]), (px, py))
            if (x, y) in extras:
                img.alpha_composite(get("mapchip/T%03d.png" % extras[(x, y)]), (px, py))
            for d in sorted(ridges.get((x, y), ())):
                img.alpha_composite(get("mapchip/line%s.png" % terrain.DIRS[d]), (px, py))
            if x <= 1 and 6 <= y:
                img.alpha_composite(get("mapchip/blueflag.png"), (px, py))
    centre = lambda x, y: (40 * x + (20 if y % 2 else 0) + 20, 30 * y + 20)  # noqa: E731
    # overlays
    for (x, y), name in (((3, 7), "moverange"), ((4, 7), "moverange"), ((3, 6), "moveroute"),
                         ((11, 6), "shadow"), ((12, 6), "shadow"), ((12, 7), "shadow"),
                         ((7, 1), "mist"), ((6, 7), "shotangle"), ((7, 7), "shotangle")):
        cx, cy = centre(x, y)
        o = get("parts/%s.png" % name)
        if name in ("moverange", "moveroute", "shotangle", "shadow"):
            o.putalpha(o.getchannel("A").point(lambda a: a * 175 // 255))
        img.alpha_composite(o, (cx - 20, cy - 20))

    def unit(rel, x, y, dy=0):
        u = get(rel)
        cx, cy = centre(x, y)
        img.alpha_composite(u, (cx - 15, cy - 15 + dy))

    blue = [("hq", 1, 7), ("infantry", 2, 6), ("engineer", 2, 8), ("art", 1, 5), ("middlebeast", 4, 5),
            ("scout", 5, 3), ("support", 3, 8), ("fort", 0, 6)]
    red = [("infantry", 10, 2), ("heavybeast", 9, 4), ("lightdestroyer", 11, 4), ("artbeast", 12, 3),
           ("summonscout", 7, 3), ("hq", 12, 1)]
    for s, x, y in blue:
        unit("unit/%s.png" % s, x, y)
    for s, x, y in red:
        unit("unit/%sred.png" % s, x, y)
    # a stack: the plate under the top unit
    cx, cy = centre(6, 6)
    plate = get("unit/grayunit.png").rotate(90)
    img.alpha_composite(plate, (cx - 15, cy - 15 + 5))
    unit("unit/heavydestroyer.png", 6, 6, -5)
    unit("unit/infantrygray.png", 3, 4)
    # objectives, medal, marker, shot
    for (x, y), n in (((9, 2), "redOH"), ((2, 6), "blueOH"), ((8, 4), "grayOH")):
        cx, cy = centre(x, y)
        o = get("parts/%s.png" % n)
        img.alpha_composite(o, (cx - o.width // 2, cy + 10 - o.height // 2))
    cx, cy = centre(1, 7)
    m = get("parts/captainmedal.png")
    img.alpha_composite(m, (cx - 10 - 8, cy + 10 - 8))
    cx, cy = centre(4, 5)
    cur = get("unit/cursor.png")
    img.alpha_composite(cur, (cx + 20 - 6, cy - 6))
    cx, cy = centre(9, 4)
    img.alpha_composite(get("parts/attackflag.png"), (cx - 12, cy - 20 - 12))
    f = get("parts/fireball.png")
    img.alpha_composite(f, (centre(7, 4)[0] - 16, centre(7, 4)[1] - 12))
    return img


def contact_sheet(made, path):
    font = ImageFont.load_default()
    groups = {}
    for rel in made:
        groups.setdefault(rel.split("/")[0], []).append(rel)
    width = 1280
    pad = 8
    blocks = []
    try:
        blocks.append(("sample battlefield (1:1 and 2x)", [None]))
        demo = sample_map(made)
    except KeyError:
        demo = None
        blocks = []
    order = ["mapchip", "unit", "parts", "face"]
    for g in order + sorted(k for k in groups if k not in order):
        if g in groups:
            blocks.append((g, groups[g]))
    # lay out
    placed = []
    y = pad
    for title, items in blocks:
        placed.append(("title", title, (pad, y)))
        y += 16
        if items == [None]:
            d2 = demo.resize((demo.width * 2, demo.height * 2), Image.NEAREST)
            placed.append(("img", demo, (pad, y)))
            placed.append(("img", d2, (pad + demo.width + pad, y)))
            y += d2.height + pad
            continue
        x, row_h = pad, 0
        for rel in items:
            t = _thumb(made[rel].convert("RGBA"))
            label = "%s %dx%d" % ((os.path.basename(rel),) + made[rel].size)
            cw = max(t.width, 6 * len(label) + 4) + pad
            ch = t.height + 14
            if x + cw > width:
                x, y = pad, y + row_h + pad
                row_h = 0
            placed.append(("thumb", (t, label), (x, y)))
            x += cw
            row_h = max(row_h, ch)
        y += row_h + pad * 2
    sheet = Image.new("RGBA", (width, y), BG + (255,))
    d = ImageDraw.Draw(sheet)
    for kind, obj, (x, y) in placed:
        if kind == "title":
            d.text((x, y), obj, fill=(255, 220, 140), font=font)
        elif kind == "img":
            sheet.alpha_composite(obj, (x, y))
        else:
            t, label = obj
            sheet.alpha_composite(_checker(t.width, t.height), (x, y))
            sheet.alpha_composite(t, (x, y))
            d.text((x, y + t.height + 2), label, fill=LABEL, font=font)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    sheet.convert("RGB").save(path, "PNG", optimize=True)
