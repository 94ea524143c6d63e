"""Board pieces: chequered cells, the outline border, block layers and the obstacles."""
import math

from svgkit import Svg, Rng, chaikin, circle_pts, mix, pts_path, star_pts, round_rect_pts, transform

INK = "#0b1030"

# The outline is one cross-section everywhere: a dark rim, a moonlit body and a bright core. Its
# centre line is what the game's offsets place, so every piece is drawn as strokes on that line.
FRAME = [(22, "#0f1a3f", 1.0), (15, "#7fb0e6", 1.0), (8, "#b9dcff", 1.0), (3, "#f2f9ff", 0.9)]


def frame_stroke(s, d):
    for w, col, op in FRAME:
        s.path(d, fill="none", stroke=col, stroke_width=w, opacity=op if op != 1 else None)


def cell_svg(light):
    s = Svg(128, 128)
    top, bottom = ("#3a6099", "#2f5088") if light else ("#21376a", "#1b2e5c")
    s.rect(0, 0, 128, 128, fill=s.lin([(0, top), (1, bottom)], 0, 0, 128, 128), opacity=0.93)
    # soft bevel: moonlight from the top-left
    s.rect(0, 0, 128, 3, fill="#ffffff", opacity=0.07)
    s.rect(0, 3, 3, 125, fill="#ffffff", opacity=0.05)
    s.rect(0, 125, 128, 3, fill="#000820", opacity=0.12)
    s.rect(125, 0, 3, 125, fill="#000820", opacity=0.1)
    if light:
        s.circle(64, 64, 40, fill=s.rad([(0, "#8fb8f0", 0.12), (1, "#8fb8f0", 0)], 64, 64, 40))
    return s.text()


# Centre lines, in the piece's own 128 box (see the README for the offsets the game applies). The
# scene draws a piece one cell (1.2 of the cell's local units) wide, so an offset of 1.2 is the box.
BOX = 1.2
EDGE_LINE = 64 - (0.425 - 0.015) / BOX * 128  # outer corner: leg position after the corner's own offset
HOLE_LINE = 64 - 0.395 / BOX * 128


def outline_straight_svg():
    s = Svg(128, 128)
    frame_stroke(s, "M64 0V128")
    return s.text()


def outline_outer_corner_svg():
    s = Svg(128, 128)
    c = 128 - EDGE_LINE  # 107.7: the leg 0.41 local units right of / below the centre
    r = 34
    frame_stroke(s, f"M{c:.1f} 0V{c - r:.1f}A{r} {r} 0 0 1 {c - r:.1f} {c:.1f}H0")
    return s.text()


def outline_inner_corner_svg():
    s = Svg(128, 128)
    c = HOLE_LINE  # 21.9: the line 0.395 local units left of / above the centre
    r = 22
    frame_stroke(s, f"M{c:.1f} 128V{c + r:.1f}A{r} {r} 0 0 1 {c + r:.1f} {c:.1f}H128")
    return s.text()


def frost_sparkles(s, pts, col="#ffffff"):
    for x, y, r in pts:
        s.poly(star_pts(x, y, r, r * 0.25, 4, -90), fill=col, opacity=0.9)


def block_svg(double):
    s = Svg(128, 128)
    if not double:
        body = s.lin([(0, "#d8f4ff"), (0.5, "#9fd8f5"), (1, "#6fb4e2")], 0, 0, 128, 128)
        s.rect(4, 4, 120, 120, 18, fill=body, opacity=0.88)
        s.rect(4, 4, 120, 120, 18, fill="none", stroke="#2f6ea8", stroke_width=4)
        s.rect(11, 11, 106, 106, 13, fill="none", stroke="#ffffff", stroke_width=2.5, opacity=0.55)
        # frost streaks, top-left light
        s.path("M16 44L44 16M16 62L62 16", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round",
               opacity=0.6)
        s.path("M86 114L114 86", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.35)
        frost_sparkles(s, [(104, 22, 8), (22, 106, 7)])
    else:
        body = s.lin([(0, "#9cc9f4"), (0.5, "#5f94dc"), (1, "#3a63b4")], 0, 0, 128, 128)
        s.rect(2, 2, 124, 124, 18, fill=body, opacity=0.95)
        s.rect(2, 2, 124, 124, 18, fill="none", stroke="#17306e", stroke_width=5)
        # a second, inner plate makes the two layers countable
        s.rect(14, 14, 100, 100, 12, fill="none", stroke="#1d3c86", stroke_width=4, opacity=0.8)
        s.rect(17, 17, 94, 94, 10, fill="none", stroke="#cfe6ff", stroke_width=2.5, opacity=0.6)
        s.rect(6, 6, 116, 6, 3, fill="#ffffff", opacity=0.35)
        # crazed ice
        for d in ("M2 40L14 46L10 60", "M126 84L114 80L118 66", "M88 2L82 14L92 16", "M40 126L46 114L34 112"):
            s.path(d, fill="none", stroke="#e6f3ff", stroke_width=2.5, stroke_linejoin="round", opacity=0.7)
        for x, y in ((9, 9), (119, 9), (9, 119), (119, 119)):
            s.circle(x, y, 4.5, fill="#e8f4ff", stroke="#17306e", stroke_width=2)
        frost_sparkles(s, [(26, 26, 8), (104, 102, 7)])
    return s.text()


def vine(s, d, w=9):
    s.path(d, fill="none", stroke="#0d2a16", stroke_width=w + 5, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke="#4a9a3c", stroke_width=w, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke="#9ede6a", stroke_width=w * 0.3, stroke_linecap="round", opacity=0.8)


def vine_leaf(s, x, y, ang, size=11):
    pts = [(0, 0), (size * 0.55, -size * 0.5), (size * 1.3, 0), (size * 0.55, size * 0.5)]
    pts = transform(chaikin(pts, 2), rot=ang, tx=x, ty=y)
    s.poly(pts, fill="#6cc04a", stroke="#0d2a16", stroke_width=2.5, stroke_linejoin="round")


def wire_svg():
    s = Svg(128, 128)
    vine(s, "M6 10C40 30 60 60 60 64S90 100 122 118")
    vine(s, "M122 10C88 34 68 60 64 64S36 100 6 120")
    vine(s, "M4 64C30 56 44 72 64 64S100 56 124 66", 6)
    for x, y, a in ((30, 28, -60), (96, 100, 120), (94, 30, 220), (32, 98, 40), (14, 60, 200), (112, 62, -20)):
        vine_leaf(s, x, y, a)
    # tiny glowing berries keep the net friendly rather than grim
    for x, y in ((64, 64), (20, 18), (110, 112), (108, 20), (20, 110)):
        s.circle(x, y, 5, fill="#ffd86a", stroke="#5a3a06", stroke_width=2)
        s.circle(x - 1.5, y - 1.5, 1.6, fill="#ffffff", opacity=0.8)
    return s.text()


def solid_svg():
    s = Svg(128, 128)
    s.rect(5, 8, 120, 120, 20, fill=INK, opacity=0.3)
    s.rect(3, 3, 122, 122, 20, fill=s.lin([(0, "#a9b2c6"), (0.55, "#7c869d"), (1, "#555e77")], 0, 0, 90, 128))
    # cobbles
    stones = [(10, 12, 50, 34), (64, 10, 54, 30), (10, 50, 34, 32), (48, 46, 40, 36), (92, 44, 28, 38),
              (10, 86, 52, 32), (66, 86, 52, 32)]
    for x, y, w, h in stones:
        s.rect(x, y, w, h, 10, fill=s.lin([(0, "#b8c0d2"), (1, "#7a849c")], x, y, x + w, y + h),
               stroke="#3a4157", stroke_width=3)
        s.rect(x + 5, y + 4, w * 0.45, 4, 2, fill="#ffffff", opacity=0.35)
    s.path("M22 100L30 108L26 114", fill="none", stroke="#3a4157", stroke_width=2.5)
    # moss cap on top
    moss = "M3 26C3 10 12 3 26 3H102C116 3 125 10 125 26C116 20 108 28 98 22C88 16 80 26 70 20C60 14 50 24 40 18" \
           "C30 13 22 26 12 20C8 18 5 22 3 26Z"
    s.path(moss, fill=s.lin([(0, "#8fd46a"), (1, "#3f8f3c")], 0, 0, 0, 28), stroke="#1e4a1e", stroke_width=2.5)
    s.rect(3, 3, 122, 122, 20, fill="none", stroke="#262b3e", stroke_width=5)
    return s.text()


def indestructible_svg():
    s = Svg(128, 128)
    s.rect(5, 8, 120, 120, 16, fill=INK, opacity=0.35)
    s.rect(3, 3, 122, 122, 16, fill=s.lin([(0, "#eef4fb"), (0.35, "#a9b9cd"), (0.65, "#7a8ca6"), (1, "#4b5a74")],
                                          0, 0, 128, 128))
    s.rect(3, 3, 122, 122, 16, fill="none", stroke="#161c2c", stroke_width=5)
    s.rect(12, 12, 104, 104, 10, fill="none", stroke="#3d4a63", stroke_width=3)
    s.rect(14, 14, 100, 100, 9, fill="none", stroke="#ffffff", stroke_width=1.5, opacity=0.5)
    # cross brace: the strongbox look that says "this never breaks"
    for d in ("M24 24L104 104", "M104 24L24 104"):
        s.path(d, fill="none", stroke="#161c2c", stroke_width=17, stroke_linecap="round")
        s.path(d, fill="none", stroke="#8796ad", stroke_width=10, stroke_linecap="round")
        s.path(d, fill="none", stroke="#d8e2ee", stroke_width=3, stroke_linecap="round", opacity=0.7)
    # crystal core
    gem = [(64, 44), (82, 64), (64, 84), (46, 64)]
    s.poly(gem, fill=s.lin([(0, "#c9f3ff"), (0.5, "#57b7e8"), (1, "#2a5fb0")], 46, 44, 82, 84),
           stroke="#161c2c", stroke_width=4, stroke_linejoin="round")
    s.poly([(64, 48), (76, 62), (64, 64), (52, 62)], fill="#ffffff", opacity=0.45)
    for x, y in ((22, 22), (106, 22), (22, 106), (106, 106), (64, 16), (64, 112), (16, 64), (112, 64)):
        s.circle(x, y, 5, fill=s.rad([(0, "#ffffff"), (1, "#6d7d96")], x - 1.5, y - 1.5, 6),
                 stroke="#161c2c", stroke_width=2)
    s.path("M16 40L40 16", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.5)
    return s.text()


def mushroom(s, x, y, k, cap="#ff8a5c", glow="#ffd0a0"):
    g = s.rad([(0, glow, 0.7), (1, glow, 0)], x, y - 10 * k, 26 * k)
    s.circle(x, y - 10 * k, 26 * k, fill=g)
    s.path(f"M{x - 6 * k:.1f} {y + 10 * k:.1f}Q{x - 7 * k:.1f} {y - 4 * k:.1f} {x - 4 * k:.1f} {y - 8 * k:.1f}"
           f"H{x + 4 * k:.1f}Q{x + 7 * k:.1f} {y - 4 * k:.1f} {x + 6 * k:.1f} {y + 10 * k:.1f}Z",
           fill="#fff2dc", stroke="#3a1f16", stroke_width=3 * k)
    cap_d = (f"M{x - 18 * k:.1f} {y - 6 * k:.1f}C{x - 18 * k:.1f} {y - 24 * k:.1f} {x + 18 * k:.1f} "
             f"{y - 24 * k:.1f} {x + 18 * k:.1f} {y - 6 * k:.1f}Q{x:.1f} {y - 2 * k:.1f} {x - 18 * k:.1f} "
             f"{y - 6 * k:.1f}Z")
    s.path(cap_d, fill=s.lin([(0, mix(cap, "#ffffff", 0.35)), (1, cap)], x, y - 22 * k, x, y - 4 * k),
           stroke="#3a1f16", stroke_width=3 * k)
    for dx, dy, r in ((-8, -13, 3), (4, -17, 2.5), (10, -10, 2.2)):
        s.circle(x + dx * k, y + dy * k, r * k, fill="#fff6e8")


def thriving_svg():
    s = Svg(128, 128)
    s.rect(5, 8, 120, 120, 22, fill=INK, opacity=0.3)
    s.rect(3, 3, 122, 122, 22, fill=s.lin([(0, "#5a9e4e"), (1, "#23563a")], 0, 0, 0, 128))
    # moss tufts: bumpy lighter blobs
    rng = Rng(7)
    for _ in range(22):
        x, y, r = rng.uni(14, 114), rng.uni(14, 114), rng.uni(7, 13)
        s.circle(x, y, r, fill=mix("#6dbb52", "#2f7340", rng.next()), opacity=0.85)
    for _ in range(14):
        x, y = rng.uni(12, 116), rng.uni(12, 116)
        s.circle(x - 1, y - 1, rng.uni(2, 4), fill="#b8ec86", opacity=0.6)
    s.rect(3, 3, 122, 122, 22, fill="none", stroke="#143320", stroke_width=5)
    mushroom(s, 44, 84, 1.35, "#4fd6c0", "#a8fff0")
    mushroom(s, 88, 96, 1.0, "#ff8a5c", "#ffd0a0")
    mushroom(s, 90, 50, 0.8, "#4fd6c0", "#a8fff0")
    # curling sprout: it grows
    s.path("M30 46C22 36 28 22 40 24C48 26 46 36 40 36", fill="none", stroke="#143320", stroke_width=7,
           stroke_linecap="round")
    s.path("M30 46C22 36 28 22 40 24C48 26 46 36 40 36", fill="none", stroke="#9ee070", stroke_width=3,
           stroke_linecap="round")
    return s.text()


def block_piece_svg():
    s = Svg(128, 128)
    shard = [(40, 30), (92, 22), (100, 70), (70, 104), (30, 86)]
    s.poly([(x + 3, y + 5) for x, y in shard], fill=INK, opacity=0.3)
    s.poly(shard, fill=s.lin([(0, "#e8f8ff"), (0.5, "#9fd8f5"), (1, "#5fa4d8")], 30, 22, 100, 104),
           stroke="#2f6ea8", stroke_width=4, stroke_linejoin="round")
    s.poly([(44, 34), (86, 28), (64, 56)], fill="#ffffff", opacity=0.55)
    s.path("M64 56L70 104M64 56L30 86", fill="none", stroke="#ffffff", stroke_width=2, opacity=0.5)
    return s.text()


def register(reg):
    reg("cell_light", "board cell, light chequer colour (tiles edge to edge)", lambda: cell_svg(True))
    reg("cell_dark", "board cell, dark chequer colour (tiles edge to edge)", lambda: cell_svg(False))
    reg("outline_straight", "board border, straight piece: bar on the vertical centre line x = 64",
        outline_straight_svg)
    reg("outline_inner_corner", "board border around a hole: concave corner at the top-left (lines at 21.9)",
        outline_inner_corner_svg)
    reg("outline_outer_corner", "board border, outer corner at the bottom-right (lines at 107.7)",
        outline_outer_corner_svg)
    reg("block", "one block layer under an item: frosted ice tile", lambda: block_svg(False))
    reg("block_double", "upper layer of a double block: thick blue ice with an inner plate", lambda: block_svg(True))
    reg("wire", "vine net over an item (mostly transparent)", wire_svg)
    reg("solid", "solid block: mossy cobblestone", solid_svg)
    reg("indestructible", "indestructible block: braced steel plate with a crystal core", indestructible_svg)
    reg("thriving", "thriving block: growing moss with glowing mushrooms", thriving_svg)
    reg("block_piece", "flying shard of a broken obstacle", block_piece_svg)
