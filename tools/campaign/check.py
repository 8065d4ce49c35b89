#!/usr/bin/python3
"""Checks the shipped campaign content: every map and message table the game opens.

    tools/campaign/check.py [--root DIR]     check DIR (default: the repository)
    tools/campaign/check.py --self-test      break copies of the data one way at a
                                             time and make sure each break is caught

Prints every fault found and exits 1 when there is one. The rules are the ones
the game's readers and the operation scripts rely on: file names with their
letter case, Shift-JIS text, field counts and header lines, portraits that
exist, unit types in the catalogue, deployment areas, turn limits, objectives,
and the needs of operations 3, 10 and 13.
"""

import argparse
import os
import shutil
import struct
import sys
import tempfile

PORTRAITS = {i: "F%02d" % i for i in range(1, 12)}
PORTRAITS.update({100: "F100", 101: "F101"})
SPEAKER_BYTES = 4 * 44  # four lines of the speaker box
NARRATION_BYTES = 14 * 40  # the narration box's fourteen lines
LINE_BYTES = 1000
PIECE_BYTES = 74  # briefing texts are cut into pieces of this many bytes
# The first campaign's starting army, 29 units: nation 0's roster, the only nation played
# before the campaign has been finished (nation 3's is as large). Each unit wants a hex of
# the deployment area. Nations 1 and 2 start with 36 and 50 units.
ROSTER = 29
KIND = ("capture", "hold", "reach")

# Objective kinds as the briefings name them (the hex tooltip's names).
KIND_NAMES = {"制圧目標": 0, "死守目標": 1, "到達目標": 2}
COUNT_WORDS = {"二つ": 2, "三つ": 3, "四つ": 4, "五つ": 5, "六つ": 6}

# Side 1's nation per operation (the opponent the script names): 2 Jarban, 3 Iveria.
OPPONENT = {1: 3, 2: 3, 3: 3, 4: 3, 5: 2, 6: 2, 7: 2, 8: 3, 9: 3, 10: 3, 11: 2, 12: 2, 13: 2}


def required_tables():
    """Message tables with a header, and briefing tables without one."""
    tables = ["presettingscene.csv", "pbemsave.csv", "scenario10B.csv", "scenario11B.csv"]
    tables += ["scenario%02d.csv" % n for n in range(1, 14)]
    tables += ["operation%02dB.csv" % n for n in range(1, 14)]
    opening = {2: "Operation02A.csv", 3: "Operation03A.csv"}
    tables += [opening.get(n, "operation%02dA.csv" % n) for n in range(1, 14)]
    tables += ["Operation03C.csv", "Operation03D.csv", "Operation10C.csv"]
    tables += ["Operation13%s.csv" % c for c in "CDEF"]
    briefings = ["operation%02d.csv" % n for n in range(2, 14)]
    return tables, briefings


def claimed_objectives(texts):
    """{kind: how many objectives of that kind the briefing's sentences name}.

    A sentence names the kind after its subject: "AとBは死守目標" names two,
    "Cも制圧目標" one; "どちらも"/"どちらの…も" two, "どれも"/"すべて" as many as
    a count ("四つの") in it or the sentence before."""
    claimed = {}
    previous = ""
    for text in texts:
        for sentence in text.split("。"):
            for word, kind in KIND_NAMES.items():
                at = sentence.find(word)
                if at < 0:
                    continue
                if "どちら" in sentence:
                    count = 2
                elif "どれも" in sentence or "すべて" in sentence:
                    count = next((n for w, n in COUNT_WORDS.items()
                                  if w in sentence or w in previous), 1)
                else:
                    subject = sentence[:at]
                    cut = max(subject.rfind("は"), subject.rfind("も"))
                    count = (subject[:cut] if cut >= 0 else subject).count("と") + 1
                claimed[kind] = claimed.get(kind, 0) + count
            previous = sentence
    return claimed


class Checker:
    def __init__(self, root):
        self.root = root
        self.faults = []
        self.catalogue = {}
        self.briefings = {}  # name: its lines' texts, as read by check_briefing

    def fault(self, where, what):
        self.faults.append(f"{where}: {what}")

    def path(self, *parts):
        return os.path.join(self.root, "data", *parts)

    # files
    def exact_file(self, folder, name):
        """True when folder holds exactly this name, with no other case of it."""
        try:
            names = os.listdir(self.path(folder))
        except OSError:
            self.fault(f"data/{folder}", "folder missing")
            return False
        same = [n for n in names if n.lower() == name.lower()]
        if name not in same:
            self.fault(f"data/{folder}/{name}", "missing" + (
                f" (found {same[0]}: the letter case must match)" if same else ""))
            return False
        if len(same) > 1:
            self.fault(f"data/{folder}/{name}", "stands beside " + ", ".join(
                n for n in same if n != name) + ", which differ only in case")
        return True

    def read_lines(self, folder, name):
        with open(self.path(folder, name), "rb") as f:
            data = f.read()
        where = f"data/{folder}/{name}"
        if b"\r" in data:
            self.fault(where, "carriage returns: lines end with LF alone")
        lines = data.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()
        out = []
        for number, raw in enumerate(lines, 1):
            try:
                text = raw.decode("cp932")
            except UnicodeDecodeError:
                self.fault(f"{where}:{number}", "not Shift-JIS")
                text = None
            if len(raw) > LINE_BYTES:
                self.fault(f"{where}:{number}", f"longer than {LINE_BYTES} bytes")
            out.append((number, raw, text))
        return where, out

    @staticmethod
    def fields(raw):
        # A run of commas is one separator, as the game's tokenizer reads it.
        return [f for f in raw.split(b",") if f != b""]

    # tables
    def check_portrait(self, where, value):
        try:
            portrait = int(value)
        except ValueError:
            self.fault(where, f"portrait {value!r} is not a number")
            return None
        if portrait == 0:
            return 0
        if portrait not in PORTRAITS:
            self.fault(where, f"portrait {portrait} is not one of 1-11, 100, 101")
            return None
        stem = PORTRAITS[portrait]
        faces = os.listdir(self.path("graph", "face")) if os.path.isdir(
            self.path("graph", "face")) else []
        if not any(os.path.splitext(n)[0] == stem for n in faces):
            self.fault(where, f"portrait {portrait}: no picture {stem} in data/graph/face")
        return portrait

    def table_rows(self, name, count, layout):
        """(place, fields) of every line after the header that has `count` fields."""
        if not self.exact_file("csv", name):
            return
        where, lines = self.read_lines("csv", name)
        if len(lines) < 2:
            self.fault(where, "needs a header line and at least one line after it")
        for number, raw, text in lines[1:]:
            at = f"{where}:{number}"
            if text is None:
                continue
            f = self.fields(raw)
            if len(f) != count:
                self.fault(at, f"{len(f)} fields, not {layout} (a comma in the text?)")
                continue
            yield at, f

    def check_message_table(self, name):
        for at, f in self.table_rows(name, 3, "box,portrait,text"):
            if f[0] not in (b"0", b"1", b"2"):
                self.fault(at, f"box {f[0].decode('cp932', 'replace')} is not 0, 1 or 2")
                continue
            portrait = self.check_portrait(at, f[1].decode("ascii", "replace"))
            # Decoded first: 0x5C is also the second byte of many double-byte letters.
            if "\\" in f[2].decode("cp932", "replace"):
                self.fault(at, "a folder written with a backslash: the game's folders take /")
            if f[0] == b"0":
                if len(f[2]) > NARRATION_BYTES:
                    self.fault(at, f"narration longer than {NARRATION_BYTES} bytes")
            else:
                if portrait == 0:
                    self.fault(at, "a speaker box message without a portrait is not shown")
                if len(f[2]) > SPEAKER_BYTES:
                    self.fault(at, f"speaker text longer than {SPEAKER_BYTES} bytes: "
                                   "its first lines would scroll away unread")

    def check_briefing(self, name):
        if not self.exact_file("csv", name):
            return
        where, lines = self.read_lines("csv", name)
        self.briefings[name] = [text for _, _, text in lines if text is not None]
        if not lines:
            self.fault(where, "empty briefing")
        for number, raw, text in lines:
            at = f"{where}:{number}"
            if text is None:
                continue
            if not raw.strip():
                self.fault(at, "blank line")
            if b"," in raw:
                self.fault(at, "comma: only the text before it would be shown")
            if raw.startswith(b"box,"):
                self.fault(at, "briefings have no header line")
            # The formation screen cuts a text every 74 bytes: never inside a character.
            i = 0
            while i < len(raw):
                lead = 0x81 <= raw[i] <= 0x9F or 0xE0 <= raw[i] <= 0xFC
                if lead and (i + 1) % PIECE_BYTES == 0 and i + 1 < len(raw):
                    self.fault(at, f"a two-byte character straddles the cut at byte {i + 1}")
                i += 2 if lead else 1

    def check_briefed_kinds(self, op, m):
        """The objective kinds a briefing names must stand on its map, as many as it names."""
        name = "operation%02d.csv" % op
        held = {}
        for o in m["objectives"]:
            held[o["kind"]] = held.get(o["kind"], 0) + 1
        for kind, count in sorted(claimed_objectives(self.briefings.get(name, [])).items()):
            if held.get(kind, 0) < count:
                word = next(w for w, k in KIND_NAMES.items() if k == kind)
                self.fault(f"data/csv/{name}", f"names {count} {word} ({KIND[kind]}), but "
                                               f"{m['where']} has {held.get(kind, 0)}")

    def check_visits(self):
        name = "visitingmessage.csv"
        covered = set()
        for at, f in self.table_rows(name, 14, "12 flags,portrait,text"):
            if any(x not in (b"0", b"1") for x in f[:12]):
                self.fault(at, "flags must be 0 or 1")
            covered.update(i + 2 for i, x in enumerate(f[:12]) if x == b"1")
            if not self.check_portrait(at, f[12].decode("ascii", "replace")):
                self.fault(at, "a visitor needs a portrait")
        for op in range(2, 14):
            if op not in covered:
                self.fault(f"data/csv/{name}", f"no visitor before operation {op}")

    # maps
    def load_catalogue(self):
        name = "unitdata.csv"
        if not self.exact_file("csv", name):
            return
        _, lines = self.read_lines("csv", name)
        for _, raw, _ in lines[2:]:
            f = self.fields(raw)
            if f and len(f[0]) == 7 and f[0].isdigit():
                self.catalogue[int(f[0])] = f[0].decode()

    def read_map(self, folder, name):
        where = f"data/{folder}/{name}"
        with open(self.path(folder, name), "rb") as f:
            data = f.read()
        pos = 0

        def take(fmt):
            nonlocal pos
            size = struct.calcsize(fmt)
            if pos + size > len(data):
                raise ValueError(f"ends early at byte {pos}")
            values = struct.unpack_from(fmt, data, pos)
            pos += size
            return values if len(values) > 1 else values[0]

        m = {"where": where}
        m["kind"], m["visibility"], m["turns"], m["next_id"], count = take("<5i")
        if not 0 <= count <= 4000:
            raise ValueError(f"unit count {count}")
        m["units"] = []
        for _ in range(count):
            uid, typ, side = take("<3i")
            take("<d")  # facing
            arrival = take("<i")
            reaction, x, y = take("<3d")
            react, rank, link, has_orders = take("<4i")
            orders = take("<3i2d") if has_orders == 1 else None
            m["units"].append(dict(id=uid, type=typ, side=side, arrival=arrival, x=x, y=y,
                                   reaction=reaction, rank=rank, link=link, orders=orders))
        cols, rows, _e1, _e2 = take("<4d")
        if cols != int(cols) or rows != int(rows) or not (1 <= cols <= 100 and 1 <= rows <= 100):
            raise ValueError(f"map size {cols} x {rows}")
        m["cols"], m["rows"] = int(cols), int(rows)
        m["hexes"], m["objectives"] = {}, []
        for x in range(m["cols"]):
            for y in range(m["rows"]):
                hx, hy, terrain, height, mist, mines = take("<2d4i")
                take("<2B2x")
                owner, has_obj = take("<2i")
                if (hx, hy) != (x, y):
                    raise ValueError(f"hex record ({hx}, {hy}) stands at ({x}, {y})")
                if has_obj == 1:
                    kind, points, obj_owner, lost = take("<4i")
                    m["objectives"].append(dict(x=x, y=y, kind=kind, points=points,
                                                owner=obj_owner, lost=lost))
                bits = take("<i")
                total = 0
                while total < 10000:
                    run = take("<i")
                    if run < 0:
                        raise ValueError(f"negative visibility run at hex ({x}, {y})")
                    total += run
                if total != 10000:
                    raise ValueError(f"visibility runs of hex ({x}, {y}) add up to {total}")
                m["hexes"][(x, y)] = dict(terrain=terrain, height=height, owner=owner,
                                          extras=(bits >> 6) & 15, roads=(bits >> 10) & 63)
        if pos != len(data):
            raise ValueError(f"{len(data) - pos} bytes after the last hex")
        return m

    @staticmethod
    def neighbours(x, y):
        odd = y & 1
        dx = ((-1, 0, -1, 1, -1, 0), (0, 1, -1, 1, 0, 1))[odd]
        dy = (-1, -1, 0, 0, 1, 1)
        return [(x + dx[i], y + dy[i]) for i in range(6)]

    def reachable(self, m, start, water):
        seen, queue = set(start), list(start)
        while queue:
            for n in self.neighbours(*queue.pop()):
                if n in m["hexes"] and n not in seen and n not in water:
                    seen.add(n)
                    queue.append(n)
        return seen

    def check_way_in(self, m, where, water):
        """The army is lined up on column 0: from every hex there even a beast, which
        climbs and drops at most two levels a step, must reach the deployment area."""
        hexes = m["hexes"]
        start = [(0, y) for y in range(m["rows"])]
        stuck = []
        for h in start:
            reach, queue = {h}, [h]
            while queue and not any(hexes[r]["owner"] == 0 for r in reach):
                x, y = queue.pop()
                for n in self.neighbours(x, y):
                    if n in hexes and n not in reach and n not in water and \
                            abs(hexes[n]["height"] - hexes[(x, y)]["height"]) <= 2:
                        reach.add(n)
                        queue.append(n)
            if not any(hexes[r]["owner"] == 0 for r in reach):
                stuck.append(h[1])
        if stuck:
            self.fault(where, f"a beast lined up on column 0 (rows {stuck}) cannot reach the "
                              "deployment area")

    @staticmethod
    def category(type_id):
        code = (type_id // 10000) % 100
        table = {0: 6, 1: 0, 2: 1, 3: 1, 4: 1, 5: 1, 6: 2, 7: 2, 8: 2, 9: 3, 10: 4, 11: 4,
                 12: 4, 13: 5, 14: 5, 15: 6, 16: 6, 17: 6}
        return table.get(code, 6)

    def check_map(self, folder, name, operation=None):
        where = f"data/{folder}/{name}"
        try:
            m = self.read_map(folder, name)
        except (ValueError, struct.error) as e:
            self.fault(where, f"not a scenario file: {e}")
            return
        if m["kind"] != 1:
            self.fault(where, f"load kind {m['kind']}, not 1")
        if not 1 <= m["visibility"] <= 5:
            self.fault(where, f"visibility {m['visibility']} outside 1-5")
        if not 1 <= m["turns"] <= 999:
            self.fault(where, f"turns {m['turns']} outside 1-999")
        ids = set()
        water = {h for h, v in m["hexes"].items() if v["terrain"] == 7}
        for u in m["units"]:
            at = f"{where}: unit {u['id']}"
            if u["id"] in ids:
                self.fault(at, "id used twice")
            ids.add(u["id"])
            if u["id"] >= m["next_id"]:
                self.fault(at, f"id not below the next unit id {m['next_id']}")
            if self.catalogue and u["type"] not in self.catalogue:
                self.fault(at, f"type {u['type']} is not in the catalogue")
            if u["side"] not in (0, 1):
                self.fault(at, f"side {u['side']}")
            hexpos = (int(u["x"]), int(u["y"]))
            if hexpos not in m["hexes"]:
                self.fault(at, f"hex ({u['x']}, {u['y']}) is off the map")
            elif hexpos in water:
                self.fault(at, f"stands in water at {hexpos}")
            if u["side"] == 1 and folder != "pbemscenario" and u["orders"] is None:
                self.fault(at, "a computer unit without orders never acts")
            if u["arrival"] < 0:
                self.fault(at, f"arrival turn {u['arrival']}")
        deploy0 = [h for h, v in m["hexes"].items() if v["owner"] == 0 and h not in water]
        deploy1 = [h for h, v in m["hexes"].items() if v["owner"] == 1 and h not in water]
        if len(deploy0) < ROSTER + 1:
            self.fault(where, f"side 0 deploys on {len(deploy0)} hexes; the army needs {ROSTER + 1}")
        if folder == "pbemscenario" and len(deploy1) < ROSTER + 1:
            self.fault(where, f"side 1 deploys on {len(deploy1)} hexes; the army needs {ROSTER + 1}")
        if folder != "pbemscenario":
            wet = [y for (x, y) in water if x == 0]
            if wet:
                self.fault(where, f"water on column 0 (rows {sorted(wet)}), where the army lines up")
        if folder != "pbemscenario":
            self.check_way_in(m, where, water)
        for u in m["units"]:
            h = (int(u["x"]), int(u["y"]))
            if u["side"] == 1 and u["arrival"] == 0 and h in deploy0:
                self.fault(where, f"side 1's unit {u['id']} stands in side 0's deployment area")
            if u["arrival"] > m["turns"] and operation != 10:
                self.fault(where, f"unit {u['id']} arrives in turn {u['arrival']}, after the "
                                  f"battle's {m['turns']} turns")
        objs = m["objectives"]
        land = self.reachable(m, deploy0, water)
        for o in objs:
            if (o["x"], o["y"]) not in land:
                self.fault(where, f"objective ({o['x']}, {o['y']}) cannot be reached on foot "
                                  "from side 0's deployment area")
        for o in objs:
            if (o["x"], o["y"]) in water:
                self.fault(where, f"objective in water at ({o['x']}, {o['y']})")
            if o["kind"] not in (0, 1, 2) or o["owner"] not in (0, 1, 2) or not 0 <= o["points"] <= 100000:
                self.fault(where, f"objective at ({o['x']}, {o['y']}) out of range")
        # Something to take for side 0 and something side 1's units go for.
        # Operation 13 is a pure defence: anything side 1 owns would end it at once.
        if operation != 13 and not any(o["points"] > 0 and o["owner"] != 0 and o["kind"] != 2
                                       for o in objs):
            self.fault(where, "no objective with points for side 0 to take")
        if not any(o["points"] > 0 and o["owner"] != 1 and o["kind"] != 2 for o in objs):
            self.fault(where, "no objective with points for side 1 to take")
        red = [u for u in m["units"] if u["side"] == 1]
        if folder != "pbemscenario" and not any(u["arrival"] == 0 for u in red):
            self.fault(where, "side 1 has no units on the map at the start")
        if operation:
            self.check_operation(m, operation, red)
            if operation >= 2:
                self.check_briefed_kinds(operation, m)
        return m

    def check_operation(self, m, op, red):
        where = m["where"]
        nation = OPPONENT[op]
        for u in red:
            if u["type"] // 1000000 - 1 != nation:
                self.fault(where, f"unit {u['id']} of type {u['type']} is not of nation {nation}, "
                                  f"the opponent of operation {op}")
        blue_points = sum(o["points"] for o in m["objectives"] if o["owner"] == 0)
        red_points = sum(o["points"] for o in m["objectives"] if o["owner"] == 1)
        if op == 3 and m["turns"] < 6:
            self.fault(where, f"{m['turns']} turns: operation 3 shows messages at phases 3 and 11 "
                              "and needs at least 6 turns")
        if op == 13:
            if m["turns"] < 12:
                self.fault(where, f"{m['turns']} turns: operation 13 shows its last message "
                                  "at phase 23 and needs at least 12 turns")
            if red_points:
                self.fault(where, f"side 1's score is {red_points} at the start: "
                                  "operation 13 would end at once")
            if any(o["kind"] == 2 and o["owner"] == 1 for o in m["objectives"]):
                self.fault(where, "a reach objective of side 1: an enemy leaving by it would "
                                  "score and end operation 13")
        if op == 10:
            if m["rows"] < 60:
                self.fault(where, f"{m['rows']} rows: the extension places objectives "
                                  "on rows 58 and 59")
            else:
                for h in ((0, 58), (0, 59)):
                    if m["hexes"][h]["terrain"] == 7:
                        self.fault(where, f"hex {h}, where the extension puts an objective, is water")
                    if any((o["x"], o["y"]) == h for o in m["objectives"]):
                        self.fault(where, f"hex {h} has an objective the extension would replace")
            if m["turns"] > 10:
                self.fault(where, f"{m['turns']} turns: operation 10 may last at most 10 "
                                  "before its extension")
            for side in (0, 1):
                if not any(u["side"] == side and u["arrival"] > 0 for u in m["units"]):
                    self.fault(where, f"side {side} has no waiting reinforcements for the extension")
            if not any(u["arrival"] == 0 and self.category(u["type"]) not in (2, 6) for u in red):
                self.fault(where, "side 1 has no unit on the map that the extension can order")
            if blue_points >= red_points and red_points + blue_points > 0:
                self.fault(where, "side 0 already leads on points: the extension would come "
                                  "at the first phase")

    def run(self):
        self.load_catalogue()
        tables, briefings = required_tables()
        for name in tables:
            self.check_message_table(name)
        for name in briefings:
            self.check_briefing(name)
        self.check_visits()
        for op in range(1, 14):
            name = "S%02d.sce" % op
            if self.exact_file("scenario", name):
                self.check_map("scenario", name, op)
        for folder, least in (("singlescenario", 3), ("pbemscenario", 2)):
            names = sorted(n for n in os.listdir(self.path(folder))
                           if n.lower().endswith(".sce")) if os.path.isdir(self.path(folder)) else []
            if len(names) < least:
                self.fault(f"data/{folder}", f"{len(names)} maps, at least {least} wanted")
            for name in names:
                self.check_map(folder, name)
        return self.faults


# Each break: (what it does to a copy of the data, a text the report must contain).
def _set_int(path, offset, value):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(struct.pack("<i", value))


def _hex_records(path):
    """(x, y, offset of the record, offset of its objective's owner or None) per hex."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<i", data, 16)[0]
    pos = 20
    for _ in range(count):
        pos += 64
        has = struct.unpack_from("<i", data, pos - 4)[0]
        pos += 28 if has == 1 else 0
    cols, rows = struct.unpack_from("<2d", data, pos)
    pos += 32
    for x in range(int(cols)):
        for y in range(int(rows)):
            record = pos
            pos += 40
            has = struct.unpack_from("<i", data, pos)[0]
            pos += 4
            owner = None
            if has == 1:
                owner = pos + 8
                pos += 16
            pos += 4
            total = 0
            while total < 10000:
                total += struct.unpack_from("<i", data, pos)[0]
                pos += 4
            yield x, y, record, owner


def _objective_offset(path, index):
    owners = [o for _, _, _, o in _hex_records(path) if o is not None]
    return owners[index]


def _objective_kind_offset(path, x, y):
    return next(o for hx, hy, _, o in _hex_records(path) if (hx, hy) == (x, y)) - 8


def _height_offset(path, x, y):
    return next(r for hx, hy, r, _ in _hex_records(path) if (hx, hy) == (x, y)) + 20


def _rewrite(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    assert old in data, (path, old)
    with open(path, "wb") as f:
        f.write(data.replace(old, new, 1))


BREAKS = [
    ("operation 13 shorter than 12 turns",
     lambda d: _set_int(os.path.join(d, "scenario", "S13.sce"), 8, 11), "at least 12 turns"),
    ("operation 13 starting with points for side 1",
     lambda d: _set_int(os.path.join(d, "scenario", "S13.sce"),
                        _objective_offset(os.path.join(d, "scenario", "S13.sce"), 0), 1),
     "side 1's score"),
    ("operation 10 longer than 10 turns",
     lambda d: _set_int(os.path.join(d, "scenario", "S10.sce"), 8, 11), "at most 10"),
    ("operation 3 shorter than 6 turns",
     lambda d: _set_int(os.path.join(d, "scenario", "S03.sce"), 8, 5), "at least 6 turns"),
    ("a cliff that traps the army's beasts on column 0",
     lambda d: _set_int(os.path.join(d, "scenario", "S06.sce"),
                        _height_offset(os.path.join(d, "scenario", "S06.sce"), 0, 0), 9),
     "cannot reach the deployment area"),
    ("a unit type missing from the catalogue",
     lambda d: _set_int(os.path.join(d, "scenario", "S01.sce"), 24, 4999999), "not in the catalogue"),
    ("a portrait that does not exist",
     lambda d: _rewrite(os.path.join(d, "csv", "operation01A.csv"), b"\n1,8,", b"\n1,12,"),
     "portrait 12"),
    ("a comma inside a message",
     lambda d: _rewrite(os.path.join(d, "csv", "scenario05.csv"), "。".encode("cp932"), b","),
     "fields"),
    ("a byte that is not Shift-JIS",
     lambda d: _rewrite(os.path.join(d, "csv", "pbemsave.csv"), "ターン".encode("cp932"), b"\x82\n"),
     "not Shift-JIS"),
    ("a folder named the Windows way in a message",
     lambda d: _rewrite(os.path.join(d, "csv", "pbemsave.csv"), b"data/save/", b"data\\save\\"),
     "backslash"),
    ("a comma in a briefing",
     lambda d: _rewrite(os.path.join(d, "csv", "operation05.csv"), "。".encode("cp932"), b","),
     "comma"),
    ("a briefing's hold objective a capture on its map",
     lambda d: _set_int(os.path.join(d, "scenario", "S09.sce"),
                        _objective_kind_offset(os.path.join(d, "scenario", "S09.sce"), 14, 9), 0),
     "names 1 死守目標"),
    ("a briefing naming two hold objectives of a map with one",
     lambda d: _rewrite(os.path.join(d, "csv", "operation04.csv"),
                        "丘の頂の砦は".encode("cp932"), "丘の頂の砦と麓の村は".encode("cp932")),
     "names 2 死守目標"),
    ("a table missing",
     lambda d: os.remove(os.path.join(d, "csv", "Operation13F.csv")), "Operation13F.csv: missing"),
    ("a table in the wrong letter case",
     lambda d: os.rename(os.path.join(d, "csv", "Operation03C.csv"),
                         os.path.join(d, "csv", "operation03C.csv")), "letter case"),
    ("a single-battle map too few",
     lambda d: os.remove(os.path.join(d, "singlescenario", sorted(
         os.listdir(os.path.join(d, "singlescenario")))[0])), "at least 3"),
]


def self_test(root):
    base = Checker(root).run()
    if base:
        print("the shipped data already fails; fix it first:", *base, sep="\n  ")
        return 1
    failed = 0
    for what, apply, expected in BREAKS:
        with tempfile.TemporaryDirectory() as tmp:
            data = os.path.join(tmp, "data")
            for folder in ("csv", "scenario", "singlescenario", "pbemscenario", "graph/face"):
                shutil.copytree(os.path.join(root, "data", folder), os.path.join(data, folder))
            apply(data)
            faults = Checker(tmp).run()
        if not any(expected in f for f in faults):
            failed += 1
            print(f"NOT CAUGHT: {what} (expected a fault with {expected!r}; got {faults})")
        else:
            print(f"caught: {what}")
    return 1 if failed else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(here)))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test(args.root)
    faults = Checker(args.root).run()
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} faults")
        return 1
    print("campaign content: all maps and tables pass")
    return 0


if __name__ == "__main__":
    sys.exit(main())
