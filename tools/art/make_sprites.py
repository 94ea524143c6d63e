#!/usr/bin/env python3
"""Writes every Moonbrook sprite into assets/sprites/ as a small SVG, and the sprite README.

Run from anywhere: python3 tools/art/make_sprites.py
The output is deterministic (no clock, no unseeded randomness), so a re-run changes nothing
unless the art code changed.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import board  # noqa: E402
import effects  # noqa: E402
import items  # noqa: E402
import mapart  # noqa: E402
import ui  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "sprites"))

REGISTRY = []

# What nanosvg (inside SDL2_image) draws; anything else would silently vanish in the game.
ALLOWED = {"svg", "defs", "g", "path", "rect", "circle", "ellipse", "polygon", "line", "linearGradient",
           "radialGradient", "stop"}
NS = "{http://www.w3.org/2000/svg}"


def check(name, text):
    root = ET.fromstring(text)
    for el in root.iter():
        tag = el.tag.replace(NS, "")
        assert tag in ALLOWED, f"{name}: <{tag}> is not drawn by the game's SVG loader"
        for key, value in el.attrib.items():
            assert "href" not in key and "filter" not in key and "mask" not in key and "clip" not in key, \
                f"{name}: attribute {key} is not supported"
            assert "NaN" not in value and "inf" not in value, f"{name}: bad number in {key}"
    assert len(text) < 64000, f"{name}: {len(text)} bytes, keep sprites small"
    return root.attrib["viewBox"]


def reg(name, desc, fn):
    REGISTRY.append((name, desc, fn))


def main():
    for module in MODULES:
        module.register(reg)
    os.makedirs(OUT, exist_ok=True)
    names = set()
    rows = []
    for name, desc, fn in REGISTRY:
        assert re.fullmatch(r"[a-z0-9_]+", name), name
        assert name not in names, name
        names.add(name)
        text = fn()
        view = check(name, text)
        rows.append(f"- `{name}` — {desc} — `{view}`")
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    # a sprite that was dropped from the generator must not linger in the folder
    for fname in os.listdir(OUT):
        if fname.endswith(".svg") and fname[:-4] not in names:
            os.remove(os.path.join(OUT, fname))
    with open(os.path.join(OUT, "README.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write(README_HEAD + "\n".join(rows) + "\n")
    print(f"wrote {len(names)} sprites to {OUT}")


README_HEAD = open(os.path.join(HERE, "README_head.md"), encoding="utf-8").read()

MODULES = [items, board, effects, mapart, ui]

if __name__ == "__main__":
    main()
