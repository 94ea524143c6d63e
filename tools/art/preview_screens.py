#!/usr/bin/env python3
"""Mock-ups of the level screen and of the map, made of the generated sprites, to judge them together.
Usage: preview_screens.py OUT_DIR   (writes level.svg and map.svg; rasterise with rsvg-convert)"""
import os
import sys

from preview_board import inner

N = [0]


def put(parts, name, x, y, w, h=None, rot=0):
    """Sprite `name` with its box scaled to w x h and centred at (x, y)."""
    N[0] += 1
    txt = inner(name, N[0])
    vb = open(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites", name + ".svg")).read(200)
    vw, vh = [float(v) for v in vb.split('viewBox="')[1].split('"')[0].split()[2:]]
    h = h if h is not None else w * vh / vw
    parts.append(f'<g transform="translate({x:.1f} {y:.1f}) rotate({rot}) scale({w / vw:.4f} {h / vh:.4f}) '
                 f'translate({-vw / 2} {-vh / 2})">{txt}</g>')


def level(out):
    p = []
    put(p, "level_bg1", 360, 640, 720)
    put(p, "hud_top", 360, 90, 720)
    put(p, "icon_moves", 360, 64, 60)
    put(p, "goal_panel", 150, 250, 240)
    put(p, "icon_block", 110, 246, 56)
    put(p, "icon_ingredient1", 194, 246, 56)
    put(p, "score_bar_frame", 490, 250, 340)
    put(p, "score_bar_fill", 440, 250, 240, 32)
    for x, on in ((580, True), (610, False), (640, False)):
        put(p, "score_star_on" if on else "score_star_off", x - 100, 224, 40)
    put(p, "board_panel", 360, 690, 690)
    cell = 74
    layout = ["11111111", "12211511", "13311111", "11446611", "17111101", "11155111", "13111111", "11111111"]
    x0, y0 = 360 - 4 * cell, 690 - 4 * cell
    for r, row in enumerate(layout):
        for c, ch in enumerate(row):
            cx, cy = x0 + c * cell + cell / 2, y0 + r * cell + cell / 2
            if ch == "0":
                continue
            put(p, "cell_light" if (c + r) % 2 == 0 else "cell_dark", cx, cy, cell)
            if ch in "25":
                put(p, "block", cx, cy, cell)
            if ch == "5":
                put(p, "block_double", cx, cy, cell)
            if ch in "467":
                put(p, {"4": "solid", "6": "indestructible", "7": "thriving"}[ch], cx, cy, cell)
                continue
            k = (c * 5 + r * 3) % 6
            name = f"item{k}"
            if (c, r) == (2, 6):
                name = "item2_h"
            if (c, r) == (5, 5):
                name = "item4_v"
            if (c, r) == (6, 1):
                name = "item1_pkg"
            if (c, r) == (1, 4):
                name = "colorbomb"
            if (c, r) == (3, 0):
                name = "ingredient1"
            if (c, r) == (6, 7):
                put(p, "hint_glow", cx, cy, cell * 1.1)
            put(p, name, cx, cy, cell * 0.88)
            if ch == "3":
                put(p, "wire", cx, cy, cell)
    for c in range(8):
        put(p, "arrow_ingredients", x0 + c * cell + cell / 2, y0 + 8 * cell + 24, 40)
    put(p, "stripe_h", 360, y0 + 6 * cell + cell / 2, 600, 80)
    put(p, "explosion", x0 + 5.5 * cell, y0 + 2.5 * cell, 90)
    put(p, "banner_ribbon", 360, 450, 520)
    for i, b in enumerate(("boost_extra_moves", "boost_bomb", "boost_random_color", "boost_hand")):
        put(p, b, 180 + i * 120, 1150, 100)
        put(p, "boost_count_badge", 215 + i * 120, 1115, 36)
    put(p, "button_pause", 660, 1220, 80)
    write(out, p)


def map_(out):
    p = []
    put(p, "map_bg1", 360, 640, 720)
    put(p, "map_bg0", 360, 640 + 1280, 720)
    pts = [(200, 1700), (330, 1600), (480, 1480), (420, 1330), (260, 1230), (220, 1060), (380, 960), (520, 840),
           (470, 690), (300, 600), (250, 440), (400, 330)]
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        for t in (0.25, 0.5, 0.75):
            put(p, "path_dot", xa + (xb - xa) * t, ya + (yb - ya) * t, 30)
    for i, (x, y) in enumerate(pts):
        kind = "marker_open" if i < 6 else ("marker_current" if i == 6 else "marker_locked")
        put(p, kind, x, y, 96)
        if i < 6:
            for j in range(3):
                put(p, "star_small_on" if j < 3 - (i % 3) else "star_small_off", x - 30 + j * 30, y - 48 - (j == 1) * 8, 34)
        if i > 6:
            put(p, "lock", x, y + 8, 50)
    put(p, "avatar", pts[6][0] + 10, pts[6][1] - 90, 120)
    put(p, "map_cloud", 560, 1150, 260)
    put(p, "map_cloud", 150, 500, 200)
    write(out, p, 720, 1880)


def write(out, parts, w=720, h=1280):
    with open(out, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" width="{w}" height="{h}">'
                + "".join(parts) + "</svg>")


if __name__ == "__main__":
    d = sys.argv[1]
    level(os.path.join(d, "level.svg"))
    map_(os.path.join(d, "map.svg"))
