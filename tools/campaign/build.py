#!/usr/bin/python3
"""Builds the campaign's content: the battle maps and the message tables.

    tools/campaign/build.py [--compiler PATH]

Maps: tools/campaign/maps.py paints every map; its text form is written to
tools/campaign/maps/ and compiled with the scenario compiler into
data/scenario, data/singlescenario and data/pbemscenario.
Tables: tools/campaign/story.txt (UTF-8) becomes the Shift-JIS message tables in
data/csv. Both are byte-identical on every run.
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder clean

import maps  # noqa: E402
import story  # noqa: E402


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def build_maps(compiler):
    src_dir = os.path.join(HERE, "maps")
    os.makedirs(src_dir, exist_ok=True)
    for folder, name, m in maps.all_maps():
        text_path = os.path.join(src_dir, folder + "-" + name.replace(".sce", ".txt"))
        write_if_changed(text_path, m.text().encode("utf-8"))
        out_dir = os.path.join(ROOT, "data", folder)
        os.makedirs(out_dir, exist_ok=True)
        out = os.path.join(out_dir, name)
        tmp = out + ".new"
        result = subprocess.run([compiler, text_path, tmp], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"{text_path}: {result.stderr.strip() or result.stdout.strip()}")
        with open(tmp, "rb") as f:
            data = f.read()
        os.remove(tmp)
        write_if_changed(out, data)


KIND = ("capture", "hold", "reach")
OWNER = ("ours", "enemy", "nobody")


def map_summary():
    """docs/campaign.md: what every map holds, for those who write and test its battle."""
    out = ["# Campaign maps", "",
           "Written by `tools/campaign/build.py` from `tools/campaign/maps.py`; do not edit.",
           "Side 0 is the player (\"ours\"), side 1 the computer. Reinforcements: count x turn.",
           "", "| file | size | turns | objectives (x,y kind points owner) | side 1 at start "
           "| reinforcements | notes |", "|---|---|---|---|---|---|---|"]
    for folder, name, m in maps.all_maps():
        objs = "; ".join(f"{x},{y} {KIND[k]} {p} {OWNER[o]}" for x, y, k, p, o in m.objectives)
        start = sum(1 for u in m.units if u["side"] == 1 and not u["arrival"])
        waves = {}
        for u in m.units:
            if u["arrival"]:
                key = (u["side"], u["arrival"])
                waves[key] = waves.get(key, 0) + 1
        rein = ", ".join(f"side {sd}: {n} x {t}" for (sd, t), n in sorted(waves.items())) or "none"
        ours = sum(1 for u in m.units if u["side"] == 0 and not u["arrival"])
        note = " ".join(m.comments) + (f" {ours} side-0 units on the map." if ours else "")
        out.append(f"| {folder}/{name} | {m.cols} x {m.rows} | {m.turns} | {objs} | {start} "
                   f"| {rein} | {note} |")
    out += ["", "## Tables of each operation", "",
            "| operation | map | opponent | opening | further | closing | scene after | briefing |",
            "|---|---|---|---|---|---|---|---|"]
    further = {3: "Operation03C.csv (phase 3), Operation03D.csv (phase 11)",
               10: "Operation10C.csv (the extension)",
               13: "Operation13C/D/E.csv (phases 3, 7, 23), Operation13F.csv (early end)"}
    opening = {2: "Operation02A.csv", 3: "Operation03A.csv"}
    scenes = {10: "scenario10.csv, scenario10B.csv", 11: "scenario11.csv, scenario11B.csv"}
    for n in range(1, 14):
        nation = "イヴェリア連邦 (3)" if n in (1, 2, 3, 4, 8, 9, 10) else "ジャルバン帝国 (2)"
        out.append(f"| {n} | S{n:02d}.sce | {nation} | {opening.get(n, 'operation%02dA.csv' % n)} "
                   f"| {further.get(n, '')} | operation{n:02d}B.csv "
                   f"| {scenes.get(n, 'scenario%02d.csv' % n)} "
                   f"| {'operation%02d.csv' % n if n > 1 else ''} |")
    out += ["", "Before the first battle: presettingscene.csv. Play-by-e-mail hand-over: "
            "pbemsave.csv. Visitors on the formation screen: visitingmessage.csv."]
    return ("\n".join(out) + "\n").encode("utf-8")


def build_tables(skip):
    out_dir = os.path.join(ROOT, "data", "csv")
    for name, data in story.tables(os.path.join(HERE, "story.txt")):
        if name in skip:
            continue
        write_if_changed(os.path.join(out_dir, name), data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compiler", default=os.path.join(ROOT, "build", "release",
                                                           "scenario_compiler"))
    args = parser.parse_args()
    if not os.access(args.compiler, os.X_OK):
        sys.exit(f"no scenario compiler at {args.compiler}: build the scenario_compiler target")
    build_maps(args.compiler)
    write_if_changed(os.path.join(ROOT, "docs", "campaign.md"), map_summary())
    build_tables(story.OWNED_ELSEWHERE)


if __name__ == "__main__":
    main()
