"""Every picture file of the game with the function that draws it.

Folders and names (letter case included) are the ones the picture loader
reads under data/graph.
"""

import functools

import terrain

UNIT_STEMS = ["hq", "summonscout", "infantry", "engineer", "fort", "scout", "lightbeast",
              "middlebeast", "heavybeast", "lightdestroyer", "heavydestroyer", "art",
              "support", "summontransport", "beasttransport", "artbeast"]


def _p(fn, *a):
    return functools.partial(fn, *a)


def jobs():
    out = []
    # hex cells
    for k in range(8):
        out.append(("mapchip/T%03d.png" % k, _p(terrain.terrain, k)))
    for k in (51, 52, 53, 54):
        out.append(("mapchip/T%03d.png" % k, _p(terrain.extra, k)))
    for i, d in enumerate(terrain.DIRS):
        out.append(("mapchip/road%s.png" % d, _p(terrain.road, i)))
    for i, d in enumerate(terrain.DIRS):
        out.append(("mapchip/line%s.png" % d, _p(terrain.edge_line, i)))
    out.append(("mapchip/blueflag.png", _p(terrain.deploy_flag, 0)))
    out.append(("mapchip/redflag.png", _p(terrain.deploy_flag, 1)))
    out.append(("mapchip/grayflag.png", _p(terrain.deploy_flag, 2)))
    out.append(("parts/moverange.png", terrain.moverange))
    out.append(("parts/moveroute.png", terrain.moveroute))
    out.append(("parts/shotangle.png", terrain.shotangle))
    out.append(("parts/shadow.png", terrain.shadow))
    out.append(("parts/mist.png", terrain.mist))
    out += _more()
    return out


def _more():
    import importlib
    import units
    out = []
    out.append(("unit/grayunit.png", units.stack_plate))
    out.append(("unit/cursor.png", units.facing_cursor))
    for stem in UNIT_STEMS:
        out.append(("unit/%s.png" % stem, _p(units.symbol, stem, 0)))
        out.append(("unit/%sred.png" % stem, _p(units.symbol, stem, 1)))
        out.append(("unit/%sgray.png" % stem, _p(units.symbol, stem, 2)))
    for mod in ("icons", "scenes", "faces"):
        try:
            out += importlib.import_module(mod).jobs()
        except ImportError:
            pass
    return out
