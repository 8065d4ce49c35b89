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
    build_tables(story.OWNED_ELSEWHERE)


if __name__ == "__main__":
    main()
