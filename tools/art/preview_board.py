#!/usr/bin/env python3
"""Composes a small board from the generated sprites, placing the outline pieces by the game's
rules, so the border joins can be checked by eye. Usage: preview_board.py OUT.svg [CELL_IN_UNITS]

CELL_IN_UNITS is the cell's size in the cell's local units (0.82 gives exact joins; 1.0 shows what
a scene that treats the offsets as fractions of a cell would draw).
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SPR = os.path.join(HERE, "..", "..", "assets", "sprites")
LAYOUT = ["11111111",
          "11100111",
          "11000111",
          "11101111",
          "11111011",
          "01111111",
          "11122211",
          "11111110"]
ITEMS = "012345"


def inner(name, n):
    t = open(os.path.join(SPR, name + ".svg"), encoding="utf-8").read()
    t = re.sub(r'id="g(\d+)"', lambda m: f'id="p{n}_{m.group(1)}"', t)
    t = re.sub(r'url\(#g(\d+)\)', lambda m: f'url(#p{n}_{m.group(1)})', t)
    return re.sub(r"^<svg[^>]*>|</svg>\s*$", "", t)


def main():
    out = sys.argv[1]
    cell_units = float(sys.argv[2]) if len(sys.argv) > 2 else 0.82
    rows, cols = len(LAYOUT), len(LAYOUT[0])
    C = 70.0
    U = C / cell_units
    filled = lambda c, r: LAYOUT[min(max(r, 0), rows - 1)][min(max(c, 0), cols - 1)] != "0"
    parts, n = [], [0]

    def put(name, c, r, size, rot=0, ox=0.0, oy=0.0):
        n[0] += 1
        x = 40 + c * C + C / 2 + ox * U
        y = 40 + r * C + C / 2 - oy * U
        parts.append(f'<g transform="translate({x:.2f} {y:.2f}) rotate({-rot}) scale({size / 128:.4f}) '
                     f'translate(-64 -64)">{inner(name, n[0])}</g>')

    for r in range(rows):
        for c in range(cols):
            if filled(c, r):
                put("cell_light" if (c + r + cols) % 2 == 0 else "cell_dark", c, r, C)

    def set_outline(c, r, zrot):
        border = c == 0 or r == 0 or c == cols - 1 or r == rows - 1
        if filled(c, r) and not border:
            tests = [((-1, -1), (0, -1), (-1, 0), 180, -0.015, 0.015), ((1, -1), (0, -1), (1, 0), 90, 0.015, 0.015),
                     ((-1, 1), (0, 1), (-1, 0), 270, -0.015, -0.015), ((1, 1), (0, 1), (1, 0), 0, 0.015, -0.015)]
            for a, b, d, rot, ox, oy in tests:
                if all(not filled(c + q[0], r + q[1]) for q in (a, b, d)):
                    put("outline_outer_corner", c, r, U, rot, ox, oy)
        elif filled(c, r):
            off = {0: (-0.425, 0), 90: (0, -0.425), 180: (0.425, 0), 270: (0, 0.425)}[zrot]
            piece = ("outline_straight", zrot, off[0], off[1])
            for cond, rot, ox, oy in ((c == 0 and r == 0, 180, -0.015, 0.015),
                                      (r == 0 and c == cols - 1, 90, 0.015, 0.015),
                                      (c == 0 and r == rows - 1, -90, -0.015, -0.015),
                                      (r == rows - 1 and c == cols - 1, 0, 0.015, -0.015)):
                if cond:
                    piece = ("outline_outer_corner", rot, ox, oy)
            put(piece[0], c, r, U, piece[1], piece[2], piece[3])
        else:
            any_corner = False
            for a, b, rot in (((-1, 0), (0, -1), 0), ((1, 0), (0, 1), 180), ((1, 0), (0, -1), 270),
                              ((-1, 0), (0, 1), 90)):
                if filled(c + a[0], r + a[1]) and filled(c + b[0], r + b[1]):
                    put("outline_inner_corner", c, r, U, rot)
                    any_corner = True
            if not any_corner:
                for (dc, dr), ox, oy, rot in (((0, -1), 0, 0.395, 90), ((0, 1), 0, -0.395, 90),
                                              ((-1, 0), -0.395, 0, 0), ((1, 0), 0.395, 0, 0)):
                    if filled(c + dc, r + dr):
                        put("outline_straight", c, r, U, rot, ox, oy)

    for r in range(rows):
        set_outline(0, r, 0)
    for c in range(cols):
        set_outline(c, rows - 1, 90)
    for r in range(rows - 1, -1, -1):
        set_outline(cols - 1, r, 180)
    for c in range(cols - 1, -1, -1):
        set_outline(c, 0, 270)
    for r in range(1, rows - 1):
        for c in range(1, cols - 1):
            set_outline(c, r, 0)
    k = 0
    for r in range(rows):
        for c in range(cols):
            ch = LAYOUT[r][c]
            if ch == "2":
                put("block", c, r, C)
            if ch != "0":
                put("item" + ITEMS[(c * 7 + r * 3 + k) % 6], c, r, C * 0.86)
    w, h = 80 + cols * C, 80 + rows * C
    with open(out, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" width="{w}" height="{h}">'
                f'<rect width="{w}" height="{h}" fill="#142043"/>' + "".join(parts) + "</svg>")


if __name__ == "__main__":
    main()
