#!/usr/bin/python3
"""Draws every picture of the game into data/graph (or --out DIR).

    /usr/bin/python3 tools/art/make_art.py                 # all pictures
    /usr/bin/python3 tools/art/make_art.py --sheet docs/contact-sheet.png
    /usr/bin/python3 tools/art/make_art.py --only unit/    # names containing
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import save  # noqa: E402
import catalogue  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(root, "data", "graph"))
    ap.add_argument("--sheet", help="also write a labelled contact sheet here")
    ap.add_argument("--only", help="draw only the pictures whose path contains this")
    args = ap.parse_args()

    made = {}
    for rel, fn in catalogue.jobs():
        if args.only and args.only not in rel:
            continue
        img = fn()
        save(img, os.path.join(args.out, rel))
        made[rel] = img
    print("%d pictures written under %s" % (len(made), args.out))
    if args.sheet:
        import sheet
        sheet.contact_sheet(made, args.sheet)
        print("contact sheet:", args.sheet)


if __name__ == "__main__":
    main()
