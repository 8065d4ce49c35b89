#!/usr/bin/python3
"""Draws the whole set twice into temporary folders and checks that the two
runs are byte-identical and match data/graph (exit 1 on any difference)."""

import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))


def files(d):
    out = []
    for base, _, names in os.walk(d):
        out += [os.path.relpath(os.path.join(base, n), d) for n in names]
    return sorted(out)


def main():
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        for d in (a, b):
            subprocess.run([sys.executable, os.path.join(HERE, "make_art.py"), "--out", d], check=True,
                           stdout=subprocess.DEVNULL)
        bad = [f for f in files(a) if not filecmp.cmp(os.path.join(a, f), os.path.join(b, f), False)]
        if files(a) != files(b) or bad:
            print("runs differ:", bad)
            return 1
        committed = os.path.join(ROOT, "data", "graph")
        stale = [f for f in files(a) if not os.path.exists(os.path.join(committed, f))
                 or not filecmp.cmp(os.path.join(a, f), os.path.join(committed, f), False)]
        if stale:
            print("data/graph differs from the tools:", stale)
            return 1
        print("reproducible: %d pictures" % len(files(a)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
