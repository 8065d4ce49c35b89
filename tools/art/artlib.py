"""Drawing helpers shared by every picture maker.

Pictures are drawn on a supersampled canvas (S times the final size) in final
pixel coordinates and box-filtered down, which gives clean anti-aliased edges.
Everything is deterministic: noise comes from numpy generators seeded by a
CRC of the picture's name, and files are written without time stamps.
"""

import io
import math
import os
import zlib

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

S = 4  # supersampling factor

# The game's own frame colours (outer, inner, fill), shared by the UI pictures.
FRAME_OUTER = (166, 36, 16)
FRAME_INNER = (146, 166, 16)
FRAME_FILL = (232, 242, 196)
INK = (34, 28, 22)
PARCHMENT = (236, 226, 196)
GOLD = (214, 170, 60)
SIDE_BLUE = (92, 160, 232)
SIDE_RED = (226, 96, 84)
SIDE_GRAY = (176, 176, 170)

# Hex corners around the centre of a 41 x 41 cell (pointed top).
HEX_CORNERS = [(0, -20), (20, -11), (20, 10), (0, 20), (-20, 10), (-20, -11)]


def rng(name):
    return np.random.default_rng(zlib.crc32(name.encode("utf-8")))


class Canvas:
    """An RGBA picture drawn at s x resolution in final-pixel coordinates.

    Opaque colours are drawn straight in; translucent ones are composited
    over what is already there (through a small layer)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0), s=S):
        self.w, self.h, self.s = w, h, s
        if len(fill) == 3:
            fill = tuple(fill) + (255,)
        self.img = Image.new("RGBA", (w * s, h * s), fill)
        self.d = ImageDraw.Draw(self.img)

    def _p(self, pts):
        s = self.s
        return [(x * s, y * s) for x, y in pts]

    @staticmethod
    def _c(col, a=255):
        if col is None:
            return None
        if len(col) == 4:
            return tuple(int(v) for v in col)
        return tuple(int(v) for v in col) + (a,)

    @staticmethod
    def _solid(*cols):
        return all(c is None or len(c) == 3 or c[3] == 255 for c in cols)

    def _draw(self, bbox, cols, fn):
        """Run fn(draw, ox, oy) directly or on a layer over bbox (scaled px)."""
        if self._solid(*cols):
            fn(self.d, 0, 0)
            return
        x0, y0, x1, y1 = [int(v) for v in bbox]
        x0, y0 = max(0, x0 - 2), max(0, y0 - 2)
        x1, y1 = min(self.img.width, x1 + 3), min(self.img.height, y1 + 3)
        if x1 <= x0 or y1 <= y0:
            return
        layer = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
        fn(ImageDraw.Draw(layer), x0, y0)
        self.img.alpha_composite(layer, (x0, y0))

    @staticmethod
    def _bbox(pts, pad=0):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        return (min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad)

    def poly(self, pts, fill=None, outline=None, width=1.0):
        if fill is not None:
            P = self._p(pts)
            f = self._c(fill)
            self._draw(self._bbox(P), [fill], lambda d, ox, oy: d.polygon(
                [(x - ox, y - oy) for x, y in P], fill=f))
        if outline is not None:
            self.line(list(pts) + [pts[0]], outline, width, joint=True)

    def line(self, pts, col, width=1.0, joint=False, round_caps=False):
        w = max(1, int(round(width * self.s)))
        P = self._p(pts)
        f = self._c(col)
        self._draw(self._bbox(P, w), [col], lambda d, ox, oy: d.line(
            [(x - ox, y - oy) for x, y in P], fill=f, width=w,
            joint="curve" if joint else None))
        if round_caps:
            for x, y in (pts[0], pts[-1]):
                self.disc(x, y, width / 2, col)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0, radius=0):
        s = self.s
        box = [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]
        w = max(1, int(round(width * s))) if outline is not None else 0
        f, o = self._c(fill), self._c(outline)

        def fn(d, ox, oy):
            b = [box[0] - ox, box[1] - oy, box[2] - ox, box[3] - oy]
            if radius:
                d.rounded_rectangle(b, radius=radius * s, fill=f, outline=o, width=w)
            else:
                d.rectangle(b, fill=f, outline=o, width=w)
        self._draw(box, [fill, outline], fn)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1.0):
        s = self.s
        w = max(1, int(round(width * s))) if outline is not None else 0
        box = [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]
        f, o = self._c(fill), self._c(outline)
        self._draw(box, [fill, outline], lambda d, ox, oy: d.ellipse(
            [box[0] - ox, box[1] - oy, box[2] - ox, box[3] - oy], fill=f, outline=o, width=w))

    def disc(self, cx, cy, r, fill=None, outline=None, width=1.0):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, fill, outline, width)

    def arc(self, cx, cy, r, a0, a1, col, width=1.0):
        s = self.s
        w = max(1, int(round(width * s)))
        box = [(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s]
        f = self._c(col)
        self._draw(box, [col], lambda d, ox, oy: d.arc(
            [box[0] - ox, box[1] - oy, box[2] - ox, box[3] - oy], a0, a1, fill=f, width=w))

    def text(self, x, y, txt, col, font, anchor="la"):
        s = self.s
        f = self._c(col)
        self._draw((0, 0, self.img.width, self.img.height), [col],
                   lambda d, ox, oy: d.text((x * s - ox, y * s - oy), txt, fill=f,
                                            font=font, anchor=anchor))

    def paste(self, other, x, y):
        """Alpha-composite another Canvas or final-size Image at (x, y)."""
        s = self.s
        if isinstance(other, Canvas):
            src = other.img
            if other.s != s:
                src = src.resize((other.w * s, other.h * s), Image.LANCZOS)
        else:
            src = other.resize((other.width * s, other.height * s), Image.BICUBIC)
        self.img.alpha_composite(src, (int(x * s), int(y * s)))

    def final(self):
        # Box filter on premultiplied alpha: an exact area average.
        small = self.img.convert("RGBa").resize((self.w, self.h), Image.BOX)
        return small.convert("RGBA")


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def hex_points(cx=20.5, cy=20.5, grow=0.0):
    """Continuous hex outline in final-pixel coordinates, pixel centres at .5."""
    pts = []
    for x, y in HEX_CORNERS:
        k = 1.0 + grow / 20.0
        pts.append((cx + x * k, cy + y * k))
    return pts


def hex_mask(size=41, grow=0.5):
    """Binary mask (bool array) of the pixels whose centre lies in the hex.

    grow widens the hex a little so that neighbouring cells overlap by a
    pixel and the map shows no seams."""
    c = size // 2
    ys, xs = np.mgrid[0:size, 0:size]
    px = xs - c
    py = ys - c
    inside = np.ones((size, size), bool)
    pts = HEX_CORNERS
    for i in range(6):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % 6]
        # outward normal of the clockwise edge
        nx, ny = by - ay, -(bx - ax)
        ln = math.hypot(nx, ny)
        dist = ((px - ax) * nx + (py - ay) * ny) / ln
        inside &= dist <= grow
    return inside


def hex_edge_distance(size=41):
    """Distance (pixels) of each pixel centre from the hex outline, inside > 0."""
    c = size // 2
    ys, xs = np.mgrid[0:size, 0:size]
    px = xs - c
    py = ys - c
    best = np.full((size, size), 1e9)
    pts = HEX_CORNERS
    for i in range(6):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % 6]
        nx, ny = by - ay, -(bx - ax)
        ln = math.hypot(nx, ny)
        dist = -((px - ax) * nx + (py - ay) * ny) / ln
        best = np.minimum(best, dist)
    return best


def from_array(arr):
    arr = np.clip(arr, 0, 255).astype(np.uint8)
    mode = "RGBA" if arr.shape[2] == 4 else "RGB"
    return Image.fromarray(arr, mode)


def value_noise(r, w, h, cell, octaves=3):
    """Smooth value noise in 0..1, sum of octaves."""
    out = np.zeros((h, w))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        c = max(1, cell // (2 ** o))
        gw, gh = w // c + 2, h // c + 2
        g = r.random((gh, gw))
        img = Image.fromarray((g * 255).astype(np.uint8), "L")
        img = img.resize((gw * c, gh * c), Image.BICUBIC)
        out += amp * (np.asarray(img, float)[:h, :w] / 255.0)
        total += amp
        amp *= 0.5
    return out / total


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def shade(col, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return tuple(int(c * f) for c in col[:3])
    t = f - 1
    return tuple(int(c + (255 - c) * t) for c in col[:3])


def gradient(w, h, top, bottom):
    t = np.linspace(0, 1, h)[:, None, None]
    a = np.array(top, float)[None, None, :]
    b = np.array(bottom, float)[None, None, :]
    arr = a + (b - a) * t
    arr = np.repeat(arr, w, axis=1)
    return arr


def save(img, path):
    """PNG optimised or JPEG by the file's extension; no metadata."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    low = path.lower()
    if low.endswith(".jpg"):
        img.convert("RGB").save(path, "JPEG", quality=86, optimize=True,
                                subsampling="4:2:0")
    else:
        if img.mode == "RGBA" and img.getextrema()[3][0] == 255:
            img = img.convert("RGB")
        img.save(path, "PNG", optimize=True)


def blur(img, radius):
    return img.filter(ImageFilter.GaussianBlur(radius))


def compose(base, top):
    """Alpha-composite Canvas top over Canvas base (same size)."""
    base.img.alpha_composite(top.img)


def apply_mask(img, mask):
    """Multiply the alpha of a final-size RGBA image by a bool/float mask."""
    arr = np.asarray(img, float).copy()
    arr[:, :, 3] *= mask
    return from_array(arr)
