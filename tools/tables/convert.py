#!/usr/bin/env python3
"""Checks the readable weapon, unit and message tables and writes the game's Shift-JIS copies.

The message tables are the campaign's: tools/campaign/build.py writes and checks them.

    tools/tables/convert.py            # check, then write data/csv/*.csv
    tools/tables/convert.py --check    # check only; also prints the army costs
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
OUT = ROOT / "data" / "csv"
TABLES = [("magicdata.src.csv", "magicdata.csv"), ("unitdata.src.csv", "unitdata.csv")]
WEAPON_KINDS = {"00", "01", "02", "03", "04", "05", "10", "11", "12", "13", "20"}
UNIT_CODES = {f"{c:02d}" for c in range(18)}
# Starting armies of the four nations: (catalogue id, count).
ROSTERS = {
    0: [(1000000, 1), (1010000, 14), (1020000, 7), (1020100, 3), (1120000, 1), (1060000, 3)],
    1: [(2000000, 1), (2010000, 14), (2020000, 5), (2060000, 4), (2080000, 2), (2100000, 1),
        (2110000, 1), (2130000, 2), (2140000, 2), (2160000, 4)],
    2: [(3000000, 1), (3010000, 12), (3010100, 3), (3020000, 12), (3060000, 4), (3070000, 2),
        (3090000, 4), (3110000, 4), (3130000, 2), (3140100, 2), (3160000, 4)],
    3: [(4000000, 1), (4010300, 15), (4020000, 6), (4030000, 2), (4060000, 3), (4110000, 2)],
}
FORMATION_POINTS = 3500


def fail(message):
    sys.exit(f"convert.py: {message}")


def read_rows(name):
    lines = (HERE / name).read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines, 1):
        if len(line.encode("cp932")) > 255:
            fail(f"{name}:{number}: longer than 255 bytes in Shift-JIS")
        if any(field == "" for field in line.split(",")):
            fail(f"{name}:{number}: empty field")
    return lines


def ints(fields, name, number):
    try:
        return [int(f) for f in fields]
    except ValueError:
        fail(f"{name}:{number}: a number field is not a number")


def check_magic(lines):
    weapons = {}
    kinds = set()
    for number, line in enumerate(lines[1:], 2):
        f = line.split(",")
        if len(f) < 8:
            fail(f"magicdata:{number}: fewer than 8 fields")
        wid = f[0]
        if len(wid) != 7 or not wid.isdigit():
            fail(f"magicdata:{number}: id {wid} is not 7 digits")
        if wid[:2] not in WEAPON_KINDS:
            fail(f"magicdata:{number}: kind {wid[:2]} has no picture")
        if int(wid) == 0 or int(wid) in weapons:
            fail(f"magicdata:{number}: id {wid} is 0 or taken")
        damage, pen, shots, rng, acc = ints(f[3:8], "magicdata", number)
        if shots < 1 or rng < 0 or not 0 < acc <= 100 or damage < 0 or pen < 0:
            fail(f"magicdata:{number}: values out of range")
        weapons[int(wid)] = f
        kinds.add(wid[:2])
    if kinds != WEAPON_KINDS:
        fail(f"magicdata: kinds without a weapon: {sorted(WEAPON_KINDS - kinds)}")
    return weapons


def check_prices(line):
    # The formation rights' prices: the game reads exactly twelve plain numbers after the label.
    f = line.split(",")
    if f[0] != "rights" or len(f) != 13 or not all(p.isdigit() and len(p) <= 9 for p in f[1:]):
        fail("unitdata:2: the price line needs the label 'rights' and 12 prices of digits")


def check_units(lines, weapons):
    check_prices(lines[1])
    units = {}
    for number, line in enumerate(lines[2:], 3):
        f = line.split(",")
        if len(f) < 24:
            fail(f"unitdata:{number}: fewer than 24 fields")
        uid = f[0]
        if len(uid) != 7 or not uid.isdigit() or uid[0] not in "123456":
            fail(f"unitdata:{number}: id {uid} is not a 7-digit id of nation 1-6")
        if uid[1:3] not in UNIT_CODES or int(uid) in units:
            fail(f"unitdata:{number}: id {uid} has an unknown kind or is taken")
        v = ints(f[3:24], "unitdata", number)
        men, size, cost = v[0], v[8], v[9]
        if men < 1 or not 0 <= size <= 5 or cost < 0:
            fail(f"unitdata:{number}: men, size or cost out of range")
        for w in v[10:12]:
            if w != 0 and w not in weapons:
                fail(f"unitdata:{number}: weapon {w} is not in the weapon table")
        if any(not 0 <= r <= 8 for r in v[13:18]):
            fail(f"unitdata:{number}: research field outside 0-8")
        units[int(uid)] = (f[1], cost)
    for nation, roster in ROSTERS.items():
        total = 0
        for uid, count in roster:
            if uid not in units:
                fail(f"roster of nation {nation}: {uid} missing")
            if units[uid][1] <= 0:
                fail(f"roster of nation {nation}: {uid} has no price")
            total += units[uid][1] * count
        print(f"nation {nation}: starting army costs {total} of {FORMATION_POINTS}")
        if total > FORMATION_POINTS:
            fail(f"nation {nation}: starting army over budget")
    return units


def main():
    rows = {src: read_rows(src) for src, _ in TABLES}
    weapons = check_magic(rows["magicdata.src.csv"])
    units = check_units(rows["unitdata.src.csv"], weapons)
    print(f"{len(weapons)} weapons, {len(units)} unit types")
    if "--check" in sys.argv:
        return
    OUT.mkdir(parents=True, exist_ok=True)
    for src, dst in TABLES:
        text = "\n".join(rows[src]) + "\n"
        (OUT / dst).write_bytes(text.encode("cp932"))
        print(f"wrote data/csv/{dst}")


if __name__ == "__main__":
    main()
