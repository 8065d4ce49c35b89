"""Painting battle maps hex by hex and writing them in the scenario text format.

Coordinates are (column, row) with odd rows half a hex to the right, as in
docs/scenario-format.md. Every random choice comes from a Random seeded by the
map's name, so a map comes out the same on every run.
"""

import random

TERRAIN = "gpbmrksw"  # grass flat bushes mud rough rocks shallows water
WOODS, HOUSES, FIELDS, RUINS = 1, 2, 4, 8


def to_cube(x, y):
    q = x - (y - (y & 1)) // 2
    return q, y, -q - y


def from_cube(q, r):
    return q + (r - (r & 1)) // 2, r


def distance(a, b):
    aq, ar, as_ = to_cube(*a)
    bq, br, bs = to_cube(*b)
    return max(abs(aq - bq), abs(ar - br), abs(as_ - bs))


def _round_cube(q, r, s):
    rq, rr, rs = round(q), round(r), round(s)
    dq, dr, ds = abs(rq - q), abs(rr - r), abs(rs - s)
    if dq > dr and dq > ds:
        rq = -rr - rs
    elif dr > ds:
        rr = -rq - rs
    return rq, rr


def line(a, b):
    """The hexes from a to b, each a neighbour of the one before."""
    n = distance(a, b)
    aq, ar, as_ = to_cube(*a)
    bq, br, bs = to_cube(*b)
    out = []
    for i in range(n + 1):
        t = i / n if n else 0.0
        # A tiny nudge keeps lines along hex borders from wobbling.
        q, r = _round_cube(aq + (bq - aq) * t + 1e-6, ar + (br - ar) * t + 2e-6,
                           as_ + (bs - as_) * t - 3e-6)
        out.append(from_cube(q, r))
    return out


def path(points):
    out = []
    for a, b in zip(points, points[1:]):
        seg = line(a, b)
        out.extend(seg if not out else seg[1:])
    return out


class Map:
    def __init__(self, name, cols, rows, turns, visibility=3, base="g"):
        self.name, self.cols, self.rows = name, cols, rows
        self.turns, self.visibility = turns, visibility
        self.rand = random.Random(name)
        self.terrain = [[base] * cols for _ in range(rows)]
        self.height = [[0] * cols for _ in range(rows)]
        self.owner = [["."] * cols for _ in range(rows)]
        self.extras = [[0] * cols for _ in range(rows)]
        self.roads = []
        self.mist = {}
        self.mines = []
        self.objectives = []
        self.units = []
        self.next_id = 1
        self.comments = []

    # ground
    def inside(self, x, y):
        return 0 <= x < self.cols and 0 <= y < self.rows

    def disc(self, c, r):
        return [(x, y) for y in range(self.rows) for x in range(self.cols)
                if distance(c, (x, y)) <= r]

    def set(self, hexes, terrain=None, extras=None, add_extras=0):
        for x, y in hexes:
            if not self.inside(x, y):
                continue
            if terrain:
                self.terrain[y][x] = terrain
            if extras is not None:
                self.extras[y][x] = extras
            self.extras[y][x] |= add_extras

    def scatter(self, c, r, terrain, chance, extras=None):
        for x, y in self.disc(c, r):
            if self.rand.random() < chance and self.terrain[y][x] not in "ws":
                self.set([(x, y)], terrain, extras)

    def woods(self, c, r, density=0.8):
        for x, y in self.disc(c, r):
            if self.terrain[y][x] in "ws":
                continue
            if distance(c, (x, y)) < r or self.rand.random() < density:
                self.terrain[y][x] = "b"
                self.extras[y][x] = WOODS

    def town(self, c, r, fields=1):
        for x, y in self.disc(c, r + fields):
            if self.terrain[y][x] in "ws":
                continue
            if distance(c, (x, y)) <= r:
                self.terrain[y][x] = "p"
                self.extras[y][x] = HOUSES
            elif self.extras[y][x] == 0 and self.rand.random() < 0.6:
                self.terrain[y][x] = "g"
                self.extras[y][x] = FIELDS

    def hill(self, c, peak, radius, top="r"):
        for x, y in self.disc(c, radius):
            d = distance(c, (x, y))
            h = peak - (peak * d) // (radius + 1)
            self.height[y][x] = max(self.height[y][x], h)
            if d == 0 and top:
                self.terrain[y][x] = top

    def river(self, points, fords=(), bridges=(), width=1):
        hexes = path(points)
        for x, y in hexes:
            if self.inside(x, y):
                # The army lines up on column 0 before deploying: no water there.
                self.terrain[y][x] = "w" if x > 0 else "s"
                self.extras[y][x] = 0
                self.height[y][x] = 0
        if width > 1:
            for x, y in hexes:
                for nx, ny in ((x + 1, y), (x - 1, y)):
                    if self.inside(nx, ny) and self.rand.random() < 0.5:
                        self.terrain[ny][nx] = "s"
                        self.extras[ny][nx] = 0
        for x, y in list(fords) + list(bridges):
            assert (x, y) in hexes, (self.name, "crossing off the river", x, y)
        for x, y in fords:
            self.terrain[y][x] = "s"
        for x, y in bridges:
            self.terrain[y][x] = "p"
        return hexes

    def road(self, points):
        hexes = [h for h in path(points) if self.inside(*h)]
        self.roads.append(hexes)
        for x, y in hexes:
            if self.terrain[y][x] in "bw":
                self.terrain[y][x] = "p"
            self.extras[y][x] &= ~WOODS
        return hexes

    def zone(self, side, hexes):
        for x, y in hexes:
            if self.inside(x, y) and self.terrain[y][x] != "w":
                self.owner[y][x] = str(side)

    def rect(self, x0, y0, x1, y1):
        return [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]

    # contents
    def objective(self, x, y, kind, points, owner):
        assert self.terrain[y][x] != "w", (self.name, x, y)
        self.objectives.append((x, y, kind, points, owner))

    def unit(self, type_id, side, x, y, facing=None, arrival=0, rank=0, orders=None):
        assert x == "-" or self.terrain[y][x] != "w", (self.name, x, y)
        if facing is None:
            facing = 180 if side == 1 else 0
        self.units.append(dict(id=self.next_id, type=type_id, side=side, x=x, y=y,
                               facing=facing, arrival=arrival, rank=rank, orders=orders))
        self.next_id += 1

    def group(self, type_id, side, hexes, orders, **kw):
        for x, y in hexes:
            self.unit(type_id, side, x, y, orders=orders, **kw)

    # output
    def text(self):
        out = [f"# {self.name}"] + [f"# {c}" for c in self.comments]
        out += [f"visibility {self.visibility}", f"turns {self.turns}",
                f"size {self.cols} {self.rows}", ""]
        for block, grid, fmt in (("terrain", self.terrain, str), ("heights", self.height, str),
                                 ("owners", self.owner, str),
                                 ("extras", self.extras, lambda v: "." if v == 0 else "%x" % v)):
            out.append(block)
            for y, row in enumerate(grid):
                out.append(("  " if y & 1 else " ") + " ".join(fmt(v) for v in row))
            out += ["end", ""]
        for hexes in self.roads:
            for i in range(0, len(hexes) - 1, 12):
                piece = hexes[i:i + 13]
                out.append("roadpath " + " ".join(f"{x},{y}" for x, y in piece))
        for (x, y), n in sorted(self.mist.items()):
            out.append(f"mist {x} {y} {n}")
        for x, y, n, sides in self.mines:
            out.append(f"mines {x} {y} {n} " + " ".join(str(s) for s in sides))
        for x, y, kind, points, owner in self.objectives:
            out.append(f"objective {x} {y} {('capture', 'hold', 'reach')[kind]} {points} "
                       f"{'none' if owner == 2 else owner}")
        out.append("")
        for u in self.units:
            line_ = f"unit {u['id']} {u['type']} {u['side']} {u['x']} {u['y']} facing={u['facing']}"
            if u["arrival"]:
                line_ += f" arrival={u['arrival']}"
            if u["rank"]:
                line_ += f" rank={u['rank']}"
            if u["orders"]:
                line_ += " orders=" + ",".join(str(v) for v in u["orders"])
            out.append(line_)
        return "\n".join(out) + "\n"


# Orders of the computer's units: role, goal mode, radius, fire reserve, activation.
ATTACK = (1, 1, 8, 0.7, 0)
RAID = (1, 2, 12, 0.8, 0)
ASSAULT = (1, 0, 6, 0.9, 0)
HOLD = (4, 1, 5, 0.3, 0.25)
STAND = (4, 1, 4, 0.2, 0)
SCOUT = (0, 1, 10, 0.8, 0)
SHELL = (2, 1, 12, 0.5, 0)
