"""The six item colours, their specials and the ingredients.

Every colour has its own silhouette (heart, star, leaf, drop, crescent moon, flower) so the board
stays readable for players who cannot tell the hues apart; the greyscale values differ as well.
"""
import math

from svgkit import (Svg, chaikin, circle_pts, clip_band, fit, bbox, mix, pts_path, star_pts,
                    transform, round_rect_pts)

# name, light, base, dark, outline
COLOURS = [
    ("heart", "#ff9aa3", "#ec3c52", "#b11a37", "#5a0c22"),
    ("star", "#ffd99a", "#ff9524", "#d8600c", "#6b2a05"),
    ("leaf", "#c4f58a", "#52c957", "#21903d", "#0d4622"),
    ("drop", "#a8e6ff", "#36a4f2", "#1b5fc2", "#0b2c6a"),
    ("moon", "#e2c4ff", "#a062e8", "#6630b4", "#2c1260"),
    ("flower", "#fffbc8", "#ffd93a", "#f2ab12", "#7a4c05"),
]
INK = "#0b1030"  # shadow colour shared by every piece


def heart_shape():
    pts = []
    for i in range(80):
        t = 2 * math.pi * i / 80
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x, y))
    return chaikin(pts, 1)


def star_shape():
    return chaikin(star_pts(0, 0, 1.0, 0.54, 5), 3)


def leaf_shape():
    side_a, side_b = [], []
    n = 40
    for i in range(n + 1):
        t = -1 + 2 * i / n
        w = 0.56 * (1 - t * t) ** 0.72 * (1 + 0.22 * t)
        bend = 0.1 * (1 - t * t)
        side_a.append((bend + w, t))
        side_b.append((bend - w, t))
    pts = side_a + side_b[::-1]
    return transform(pts, rot=42)


def drop_shape():
    pts = []
    for i in range(72):
        t = 2 * math.pi * i / 72
        pts.append((0.98 * math.sin(t) * math.sin(t / 2) ** 1.1, -math.cos(t)))
    return chaikin(pts, 1)


def moon_shape():
    r0, r1, d = 1.0, 0.8, 0.52
    x = (d * d + r0 * r0 - r1 * r1) / (2 * d)
    y = math.sqrt(r0 * r0 - x * x)
    a = math.atan2(y, x)
    b = math.atan2(y, x - d)
    pts = []
    n = 48
    for i in range(n + 1):  # outer arc, the long way round through the left
        t = a + (2 * math.pi - 2 * a) * i / n
        pts.append((r0 * math.cos(t), -r0 * math.sin(t)))
    for i in range(n + 1):  # inner arc back to the upper horn
        t = (2 * math.pi - b) - (2 * math.pi - 2 * b) * i / n
        pts.append((d + r1 * math.cos(t), -r1 * math.sin(t)))
    return transform(chaikin(pts, 2), rot=-18)


def flower_shape():
    pts = []
    for i in range(144):
        t = 2 * math.pi * i / 144
        r = 0.76 + 0.24 * abs(math.cos(3 * t + math.pi / 2))
        pts.append((r * math.cos(t), r * math.sin(t)))
    return chaikin(pts, 1)


SHAPES = [heart_shape, star_shape, leaf_shape, drop_shape, moon_shape, flower_shape]
SIZES = [104, 114, 100, 110, 108, 108]
# gloss ellipse per shape, in fractions of the bounding box: cx, cy, rx, ry, rotation
GLOSS = [
    (0.28, 0.26, 0.14, 0.085, -35),
    (0.42, 0.30, 0.10, 0.06, -30),
    (0.38, 0.42, 0.14, 0.05, -48),
    (0.38, 0.55, 0.08, 0.15, 20),
    (0.22, 0.42, 0.06, 0.15, 18),
    (0.30, 0.26, 0.11, 0.065, -35),
]


def item_polygon(k, cx=64.0, cy=64.0, scale=1.0):
    return fit(SHAPES[k](), cx, cy, SIZES[k] * scale)


def body_fill(svg, k, poly):
    _, light, base, dark, _ = COLOURS[k]
    x0, y0, x1, y1 = bbox(poly)
    w, h = x1 - x0, y1 - y0
    return svg.rad([(0, light), (0.42, base), (1, dark)], x0 + 0.34 * w, y0 + 0.28 * h, 0.9 * max(w, h))


def draw_gloss(svg, k, poly, strength=1.0):
    x0, y0, x1, y1 = bbox(poly)
    w, h = x1 - x0, y1 - y0
    gx, gy, rx, ry, rot = GLOSS[k]
    cx, cy = x0 + gx * w, y0 + gy * h
    svg.el("ellipse", cx=cx, cy=cy, rx=rx * w, ry=ry * h, fill="#ffffff", opacity=0.55 * strength,
           transform=f"rotate({rot} {cx:.1f} {cy:.1f})")
    svg.circle(cx - 0.3 * rx * w, cy - 0.2 * ry * h, max(1.5, 0.028 * w), fill="#ffffff", opacity=0.9 * strength)


def leaf_mapper(poly):
    """Maps a point of the leaf's own upright frame onto the fitted, tilted leaf."""
    x0, y0, x1, y1 = bbox(poly)
    rb = bbox(leaf_shape())
    kk = (x1 - x0) / (rb[2] - rb[0])
    rmx, rmy = (rb[0] + rb[2]) / 2, (rb[1] + rb[3]) / 2

    def p(u, v):
        x, y = transform([(u, v)], rot=42)[0]
        return ((x0 + x1) / 2 + (x - rmx) * kk, (y0 + y1) / 2 + (y - rmy) * kk)
    return p


def draw_details(svg, k, poly, sw):
    """Marks inside a silhouette that make it read at a glance (veins, craters, petals' heart)."""
    _, light, base, dark, ink = COLOURS[k]
    x0, y0, x1, y1 = bbox(poly)
    w, h = x1 - x0, y1 - y0
    if k == 2:  # leaf: midrib and side veins, drawn in the leaf's own local frame
        p = leaf_mapper(poly)
        mid = [p(0.1 * (1 - t * t) - 0.0, t) for t in [(-0.8 + 1.6 * i / 10) for i in range(11)]]
        svg.path(pts_path(mid, closed=False), fill="none", stroke=dark, stroke_width=sw * 0.8,
                 stroke_linecap="round", opacity=0.85)
        for t in (-0.45, -0.1, 0.25):
            a = p(0.1 * (1 - t * t), t)
            for side in (1, -1):
                b = p(0.1 * (1 - t * t) + side * 0.3 * (1 - t * t) ** 0.5, t - 0.22)
                svg.path(pts_path([a, b], closed=False), fill="none", stroke=dark, stroke_width=sw * 0.55,
                         stroke_linecap="round", opacity=0.7)
    elif k == 4:  # moon: two soft craters
        for fx, fy, fr in ((0.3, 0.62, 0.075), (0.2, 0.38, 0.05)):
            svg.circle(x0 + fx * w, y0 + fy * h, fr * h, fill=dark, opacity=0.45)
            svg.circle(x0 + fx * w + 0.012 * h, y0 + fy * h + 0.015 * h, fr * h * 0.6, fill=light, opacity=0.25)
    elif k == 5:  # flower: warm centre disc
        cx, cy = x0 + w / 2, y0 + h / 2
        r = 0.2 * w
        g = svg.rad([(0, "#ffd27a"), (0.6, "#f29a1c"), (1, "#c8650a")], cx - 0.3 * r, cy - 0.3 * r, 1.3 * r)
        svg.circle(cx, cy, r, fill=g, stroke=ink, stroke_width=sw * 0.6)
        for i in range(5):
            a = 2 * math.pi * i / 5 + 0.4
            svg.circle(cx + 0.5 * r * math.cos(a), cy + 0.5 * r * math.sin(a), 0.11 * r, fill="#fff0b0", opacity=0.8)
    elif k == 3:  # drop: a small bubble low on the right
        svg.circle(x0 + 0.66 * w, y0 + 0.74 * h, 0.05 * h, fill="#ffffff", opacity=0.45)
    elif k == 1:  # star: soft inner facet
        cx, cy = x0 + w / 2, y0 + h * 0.54
        inner = chaikin(star_pts(cx, cy, 0.24 * w, 0.12 * w, 5), 2)
        svg.poly(inner, fill=light, opacity=0.45)


def draw_item(svg, k, cx=64.0, cy=64.0, scale=1.0, stripes=None, shadow=True):
    """One item; stripes = 'h' or 'v' for the striped kinds."""
    _, light, base, dark, ink = COLOURS[k]
    poly = item_polygon(k, cx, cy, scale)
    sw = 5.0 * scale
    d = pts_path(poly)
    if shadow:
        sh = [(x + 2.5 * scale, y + 4.5 * scale) for x, y in poly]
        svg.poly(sh, fill=INK, opacity=0.3)
    if k == 2:  # leaf stem sits behind the blade, out of its lower end
        p = leaf_mapper(poly)
        a, b, c = p(0, 0.85), p(-0.05, 1.12), p(0.12, 1.32)
        sd = f"M{a[0]:.1f} {a[1]:.1f}Q{b[0]:.1f} {b[1]:.1f} {c[0]:.1f} {c[1]:.1f}"
        svg.path(sd, fill="none", stroke=ink, stroke_width=11 * scale, stroke_linecap="round")
        svg.path(sd, fill="none", stroke=dark, stroke_width=5 * scale, stroke_linecap="round")
    svg.path(d, fill=body_fill(svg, k, poly))
    draw_details(svg, k, poly, sw)
    if stripes:
        draw_stripes(svg, k, poly, stripes, scale)
    svg.path(d, fill="none", stroke=ink, stroke_width=sw, stroke_linejoin="round")
    draw_gloss(svg, k, poly, 0.8 if stripes else 1.0)
    return poly


def draw_stripes(svg, k, poly, axis, scale):
    """White bands cut to the silhouette; nanosvg cannot clip, so the cut is geometric."""
    ink = COLOURS[k][4]
    x0, y0, x1, y1 = bbox(poly)
    a = 1 if axis == "h" else 0
    lo, hi = (y0, y1) if axis == "h" else (x0, x1)
    span = hi - lo
    for c in (0.3, 0.5, 0.7):
        m = lo + c * span
        half = 0.065 * span
        band = clip_band(poly, a, m - half, m + half)
        if len(band) >= 3:
            svg.poly(band, fill="#ffffff", opacity=0.92)
            edge = clip_band(poly, a, m + half - 2.2 * scale, m + half)
            if len(edge) >= 3:
                svg.poly(edge, fill=ink, opacity=0.25)


def chevrons(svg, axis, ink, scale=1.0):
    """Small arrow heads at both ends: the direction the stripe will fire."""
    for side in (-1, 1):
        if axis == "h":
            tip = (64 + side * 62, 64)
            pts = [(tip[0], tip[1]), (tip[0] - side * 15, tip[1] - 15), (tip[0] - side * 15, tip[1] + 15)]
        else:
            tip = (64, 64 + side * 62)
            pts = [(tip[0], tip[1]), (tip[0] - 15, tip[1] - side * 15), (tip[0] + 15, tip[1] - side * 15)]
        pts = chaikin(pts, 2)
        svg.poly(pts, fill="#ffffff", stroke=ink, stroke_width=3.5, stroke_linejoin="round")


def item_svg(k):
    s = Svg(128, 128)
    draw_item(s, k)
    return s.text()


def striped_svg(k, axis):
    s = Svg(128, 128)
    _, light, base, dark, ink = COLOURS[k]
    g = s.rad([(0, light, 0.55), (1, light, 0)], 64, 64, 64)
    s.circle(64, 64, 63, fill=g)
    draw_item(s, k, 64, 64, 0.8, stripes=axis)
    chevrons(s, axis, ink)
    return s.text()


def package_svg(k):
    s = Svg(128, 128)
    name, light, base, dark, ink = COLOURS[k]
    glow = s.rad([(0, light, 0.75), (0.7, light, 0.25), (1, light, 0)], 64, 66, 64)
    s.circle(64, 66, 63, fill=glow)
    x, y, w, h, r = 17, 27, 94, 88, 20
    s.rect(x + 3, y + 5, w, h, r, fill=INK, opacity=0.3)
    s.rect(x, y, w, h, r, fill=s.lin([(0, mix(base, light, 0.3)), (0.55, base), (1, dark)], 0, y, 0, y + h))
    # ribbon cross
    rib = s.lin([(0, "#fff8e2"), (1, "#f2d9a0")], 0, y, 0, y + h)
    s.rect(55, y, 18, h, fill=rib)
    s.rect(x, 62, w, 18, fill=rib)
    s.rect(x, y, w, h, r, fill="none", stroke=ink, stroke_width=5)
    s.line(55, y + 2, 55, y + h - 2, stroke=ink, stroke_width=1.5, opacity=0.4)
    s.line(73, y + 2, 73, y + h - 2, stroke=ink, stroke_width=1.5, opacity=0.4)
    # lid highlight
    s.rect(x + 8, y + 6, 28, 6, 3, fill="#ffffff", opacity=0.4)
    # bow
    for side in (-1, 1):
        cx = 64 + side * 15
        s.el("ellipse", cx=cx, cy=21, rx=15, ry=9, fill="#fff3d2", stroke=ink, stroke_width=3.5,
             transform=f"rotate({side * 28} {cx} 21)")
        s.el("ellipse", cx=cx, cy=21, rx=6, ry=3.5, fill="#e8c98a", transform=f"rotate({side * 28} {cx} 21)")
    s.circle(64, 26, 7, fill="#fff8e2", stroke=ink, stroke_width=3.5)
    # emblem: the item itself, so the colour is also told by its shape
    s.circle(64, 71, 27, fill="#fff8e2", stroke=ink, stroke_width=3)
    draw_item(s, k, 64, 71, 0.4, shadow=False)
    return s.text()


BOMB_DOTS = [COLOURS[i][2] for i in range(6)]


def draw_colorbomb(s, cx=64, cy=64, r=50):
    glow = s.rad([(0, "#b9d8ff", 0.6), (1, "#b9d8ff", 0)], cx, cy, r * 1.28)
    s.circle(cx, cy, r * 1.27, fill=glow)
    s.circle(cx + 2.5, cy + 4.5, r, fill=INK, opacity=0.35)
    body = s.rad([(0, "#5a63c8"), (0.5, "#2b2f86"), (1, "#10123f")], cx - 0.35 * r, cy - 0.4 * r, 1.5 * r)
    s.circle(cx, cy, r, fill=body)
    # coloured sprinkles on the orb, one per item colour
    for i, col in enumerate(BOMB_DOTS):
        a = math.radians(-80 + i * 60)
        for ring, rr in ((0.62, 0.16), (0.3, 0.1)):
            aa = a + (0.5 if ring < 0.5 else 0)
            px, py = cx + ring * r * math.cos(aa), cy + ring * r * math.sin(aa)
            s.circle(px, py, rr * r, fill=col if ring > 0.5 else COLOURS[(i + 3) % 6][1],
                     stroke="#0a0c2c", stroke_width=1.5 if ring > 0.5 else 0)
            if ring > 0.5:
                s.circle(px - 0.05 * r, py - 0.05 * r, 0.05 * r, fill="#ffffff", opacity=0.7)
    # rainbow rim: one arc per item colour, so the orb reads as "every colour"
    for i in range(6):
        a0, a1 = math.radians(-90 + i * 60 + 4), math.radians(-90 + (i + 1) * 60 - 4)
        rr = 0.86 * r
        s.path(f"M{cx + rr * math.cos(a0):.1f} {cy + rr * math.sin(a0):.1f}A{rr:.1f} {rr:.1f} 0 0 1 "
               f"{cx + rr * math.cos(a1):.1f} {cy + rr * math.sin(a1):.1f}", fill="none", stroke=COLOURS[i][1],
               stroke_width=0.1 * r, stroke_linecap="round", opacity=0.9)
    s.circle(cx, cy, r, fill="none", stroke="#080a24", stroke_width=5)
    s.el("ellipse", cx=cx - 0.35 * r, cy=cy - 0.45 * r, rx=0.32 * r, ry=0.16 * r, fill="#ffffff", opacity=0.55,
         transform=f"rotate(-30 {cx - 0.35 * r:.1f} {cy - 0.45 * r:.1f})")
    # twinkles
    for px, py, sz in ((cx + 0.62 * r, cy - 0.72 * r, 0.3 * r), (cx - 0.78 * r, cy + 0.55 * r, 0.2 * r)):
        s.poly(star_pts(px, py, sz, sz * 0.22, 4, -90), fill="#ffffff", stroke="#9fc6ff", stroke_width=1.5)


def colorbomb_svg():
    s = Svg(128, 128)
    draw_colorbomb(s)
    return s.text()


def draw_acorn(s, cx=64, cy=64, k=1.0):
    ink = "#3a1f08"
    nut = [(cx + k * x, cy + k * y) for x, y in
           chaikin([(-30, -4), (30, -4), (28, 18), (14, 38), (0, 48), (-14, 38), (-28, 18)], 3)]
    s.poly([(x + 2.5 * k, y + 4.5 * k) for x, y in nut], fill=INK, opacity=0.3)
    s.poly(nut, fill=s.rad([(0, "#f3c07a"), (0.5, "#d4873a"), (1, "#9a5418")], cx - 12 * k, cy + 6 * k, 48 * k),
           stroke=ink, stroke_width=5 * k, stroke_linejoin="round")
    s.el("ellipse", cx=cx - 14 * k, cy=cy + 14 * k, rx=5 * k, ry=10 * k, fill="#ffffff", opacity=0.45,
         transform=f"rotate(20 {cx - 14 * k:.1f} {cy + 14 * k:.1f})")
    cap = [(cx + k * x, cy + k * y) for x, y in
           chaikin([(-40, 2), (-36, -18), (-18, -30), (0, -33), (18, -30), (36, -18), (40, 2), (0, 8)], 3)]
    s.poly(cap, fill=s.lin([(0, "#a8763f"), (1, "#6a4216")], 0, cy - 33 * k, 0, cy + 8 * k),
           stroke=ink, stroke_width=5 * k, stroke_linejoin="round")
    for i in range(-2, 3):  # cap scales
        s.path(f"M{cx + (i * 14 - 8) * k:.1f} {cy - 8 * k:.1f}Q{cx + i * 14 * k:.1f} {cy - 18 * k:.1f} "
               f"{cx + (i * 14 + 8) * k:.1f} {cy - 8 * k:.1f}", fill="none", stroke="#4a2a0c",
               stroke_width=2.5 * k, opacity=0.7)
    s.path(f"M{cx:.1f} {cy - 32 * k:.1f}Q{cx + 2 * k:.1f} {cy - 46 * k:.1f} {cx + 12 * k:.1f} {cy - 50 * k:.1f}",
           fill="none", stroke=ink, stroke_width=7 * k, stroke_linecap="round")
    s.el("ellipse", cx=cx - 16 * k, cy=cy - 20 * k, rx=10 * k, ry=4 * k, fill="#ffffff", opacity=0.35,
         transform=f"rotate(-20 {cx - 16 * k:.1f} {cy - 20 * k:.1f})")


def draw_cherries(s, cx=64, cy=64, k=1.0):
    ink = "#3c0712"
    stem = "#2f6b1f"
    for (bx, by) in ((-20, 26), (22, 20)):
        s.path(f"M{cx + bx * k:.1f} {cy + (by - 20) * k:.1f}Q{cx + (bx * 0.3 + 4) * k:.1f} {cy - 24 * k:.1f} "
               f"{cx + 8 * k:.1f} {cy - 46 * k:.1f}", fill="none", stroke=ink, stroke_width=8 * k,
               stroke_linecap="round")
        s.path(f"M{cx + bx * k:.1f} {cy + (by - 20) * k:.1f}Q{cx + (bx * 0.3 + 4) * k:.1f} {cy - 24 * k:.1f} "
               f"{cx + 8 * k:.1f} {cy - 46 * k:.1f}", fill="none", stroke="#5fa83a", stroke_width=3.5 * k,
               stroke_linecap="round")
    leaf = [(cx + k * x, cy + k * y) for x, y in chaikin([(8, -46), (26, -58), (46, -52), (30, -40)], 2)]
    s.poly(leaf, fill=s.lin([(0, "#9be06a"), (1, "#3d9a3a")], cx, cy - 58 * k, cx, cy - 40 * k),
           stroke="#163f14", stroke_width=3.5 * k, stroke_linejoin="round")
    for (bx, by, r) in ((22, 20, 24), (-20, 26, 25)):
        x, y = cx + bx * k, cy + by * k
        s.circle(x + 2.5 * k, y + 4.5 * k, r * k, fill=INK, opacity=0.3)
        s.circle(x, y, r * k, fill=s.rad([(0, "#ff8a9a"), (0.45, "#d11a3c"), (1, "#7c0820")], x - 8 * k, y - 9 * k,
                                          r * 1.5 * k), stroke=ink, stroke_width=5 * k)
        s.el("ellipse", cx=x - 8 * k, cy=y - 8 * k, rx=7 * k, ry=4.5 * k, fill="#ffffff", opacity=0.7,
             transform=f"rotate(-35 {x - 8 * k:.1f} {y - 8 * k:.1f})")
        s.path(f"M{x - 3 * k:.1f} {y - r * k + 3 * k:.1f}q{3 * k:.1f} {3 * k:.1f} {6 * k:.1f} 0", fill="none",
               stroke=ink, stroke_width=2.5 * k, stroke_linecap="round")
    _ = stem


def ingredient_svg(which):
    s = Svg(128, 128)
    (draw_acorn if which == 1 else draw_cherries)(s, 64, 68 if which == 1 else 70)
    return s.text()


def register(reg):
    for k, c in enumerate(COLOURS):
        reg(f"item{k}", f"item colour {k}: {c[0]}", lambda k=k: item_svg(k))
    for k, c in enumerate(COLOURS):
        reg(f"item{k}_h", f"striped {c[0]}, fires its row (horizontal stripes)", lambda k=k: striped_svg(k, "h"))
    for k, c in enumerate(COLOURS):
        reg(f"item{k}_v", f"striped {c[0]}, fires its column (vertical stripes)", lambda k=k: striped_svg(k, "v"))
    for k, c in enumerate(COLOURS):
        reg(f"item{k}_pkg", f"package of colour {k}: glowing parcel with the {c[0]} emblem",
            lambda k=k: package_svg(k))
    reg("colorbomb", "colour bomb: dark sparkling orb with a sprinkle of every colour", colorbomb_svg)
    reg("ingredient1", "ingredient 1: acorn", lambda: ingredient_svg(1))
    reg("ingredient2", "ingredient 2: pair of cherries", lambda: ingredient_svg(2))
