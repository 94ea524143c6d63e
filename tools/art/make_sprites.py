#!/usr/bin/env python3
"""Writes every Moonbrook sprite into assets/sprites/ as a small SVG, and the sprite README.

Run from anywhere: python3 tools/art/make_sprites.py
The output is deterministic (no clock, no unseeded randomness), so a re-run changes nothing
unless the art code changed.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import board  # noqa: E402
import effects  # noqa: E402
import items  # noqa: E402
import mapart  # noqa: E402
import ui  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sprites"))

REGISTRY = []


def reg(name, desc, fn):
    REGISTRY.append((name, desc, fn))


def main():
    for module in MODULES:
        module.register(reg)
    os.makedirs(OUT, exist_ok=True)
    names = set()
    for name, desc, fn in REGISTRY:
        assert re.fullmatch(r"[a-z0-9_]+", name), name
        assert name not in names, name
        names.add(name)
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(fn())
    # a sprite that was dropped from the generator must not linger in the folder
    for fname in os.listdir(OUT):
        if fname.endswith(".svg") and fname[:-4] not in names:
            os.remove(os.path.join(OUT, fname))
    print(f"wrote {len(names)} sprites to {OUT}")


MODULES = [items, board, effects, mapart, ui]

if __name__ == "__main__":
    main()
