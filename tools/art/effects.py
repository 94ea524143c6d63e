"""Effects. Most are pale (white to gold) so that the game can tint them with an item's colour."""
import math

from svgkit import Svg, Rng, chaikin, star_pts, mix
from items import COLOURS


def sparkle(s, x, y, r, col="#ffffff", op=1.0, thin=0.22):
    s.poly(star_pts(x, y, r, r * thin, 4, -90), fill=col, opacity=op if op != 1 else None)


def explosion_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 63, fill=s.rad([(0, "#fffbe8", 0.95), (0.35, "#ffe7a0", 0.7), (1, "#ffc060", 0)], 64, 64, 63))
    burst = chaikin(star_pts(64, 64, 58, 26, 9, -80), 1)
    s.poly(burst, fill=s.rad([(0, "#ffffff"), (0.5, "#fff1c2"), (1, "#ffd37a", 0.2)], 64, 64, 58), opacity=0.9)
    s.circle(64, 64, 20, fill="#ffffff")
    rng = Rng(11)
    for i in range(9):
        a = math.radians(i * 40 + 10)
        d = rng.uni(40, 54)
        s.circle(64 + d * math.cos(a), 64 + d * math.sin(a), rng.uni(3, 5.5), fill="#fffbe0")
    return s.text()


def firework_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 30, fill=s.rad([(0, "#ffffff", 0.8), (1, "#ffffff", 0)], 64, 64, 30))
    for i in range(12):
        a = math.radians(i * 30)
        x1, y1 = 64 + 16 * math.cos(a), 64 + 16 * math.sin(a)
        x2, y2 = 64 + 50 * math.cos(a), 64 + 50 * math.sin(a)
        s.line(x1, y1, x2, y2, stroke="#fff4d0", stroke_width=4.5, stroke_linecap="round", opacity=0.85)
        sparkle(s, 64 + 56 * math.cos(a), 64 + 56 * math.sin(a), 7)
        b = math.radians(i * 30 + 15)
        s.circle(64 + 36 * math.cos(b), 64 + 36 * math.sin(b), 3, fill="#ffffff", opacity=0.8)
    return s.text()


def beam(s, w, h, horizontal):
    """A glowing beam along the long side; layers fake a soft falloff without filters."""
    L = w if horizontal else h
    layers = [(1.0, "#9fd8ff", 0.22), (0.66, "#c8ecff", 0.35), (0.4, "#ffffff", 0.6), (0.16, "#ffffff", 1.0)]
    for frac, col, op in layers:
        t = (h if horizontal else w) * frac
        stops = [(0, col, 0), (0.12, col, op), (0.88, col, op), (1, col, 0)]
        if horizontal:
            g = s.lin(stops, 0, 0, L, 0)
            s.rect(0, (h - t) / 2, L, t, t / 2, fill=g)
        else:
            g = s.lin(stops, 0, 0, 0, L)
            s.rect((w - t) / 2, 0, t, L, t / 2, fill=g)
    for i in range(14):
        p = 60 + i * (L - 120) / 13
        off = (20 if i % 2 else -20)
        if horizontal:
            sparkle(s, p, h / 2 + off, 9 if i % 3 else 13)
        else:
            sparkle(s, w / 2 + off, p, 9 if i % 3 else 13)


def stripe_svg(horizontal):
    s = Svg(1024, 128) if horizontal else Svg(128, 1024)
    beam(s, s.w, s.h, horizontal)
    return s.text()


def replace_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 44, fill="none", stroke="#ffffff", stroke_width=5, opacity=0.6)
    s.circle(64, 64, 30, fill=s.rad([(0, "#ffffff", 0.7), (1, "#ffffff", 0)], 64, 64, 30))
    for i in range(6):
        a = math.radians(i * 60 - 90)
        col = COLOURS[i][1]
        sparkle(s, 64 + 44 * math.cos(a), 64 + 44 * math.sin(a), 14, col)
        sparkle(s, 64 + 44 * math.cos(a), 64 + 44 * math.sin(a), 6, "#ffffff")
    sparkle(s, 64, 64, 22)
    return s.text()


def boost_bomb_effect_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 63, fill=s.rad([(0, "#fff6d0", 1), (0.3, "#ffb347", 0.9), (0.7, "#ff6a2a", 0.5),
                                     (1, "#ff4020", 0)], 64, 64, 63))
    s.circle(64, 64, 52, fill="none", stroke="#fff1c8", stroke_width=5, opacity=0.8)
    burst = chaikin(star_pts(64, 64, 50, 24, 10, -90), 1)
    s.poly(burst, fill="#ffe6a8", opacity=0.8)
    s.circle(64, 64, 18, fill="#ffffff")
    for i in range(10):
        a = math.radians(i * 36 + 18)
        s.circle(64 + 58 * math.cos(a), 64 + 58 * math.sin(a), 3.5, fill="#fff1c8")
    return s.text()


def boost_color_effect_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 63, fill=s.rad([(0, "#ffffff", 0.9), (0.5, "#e8e0ff", 0.4), (1, "#c0b0ff", 0)], 64, 64, 63))
    for i in range(6):  # swirl arms, one per item colour
        col = COLOURS[i][1]
        a0 = i * 60
        pts = []
        for j in range(12):
            t = j / 11
            a = math.radians(a0 + t * 140)
            r = 10 + 46 * t
            pts.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
        d = "M" + "L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
        s.path(d, fill="none", stroke=col, stroke_width=9, stroke_linecap="round", opacity=0.9)
    sparkle(s, 64, 64, 20)
    return s.text()


def star_particle_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 40, fill=s.rad([(0, "#fff8d8", 0.8), (1, "#fff8d8", 0)], 64, 64, 40))
    sparkle(s, 64, 64, 60, "#fff1b0", thin=0.16)
    sparkle(s, 64, 64, 40, "#ffffff", thin=0.2)
    s.circle(64, 64, 9, fill="#ffffff")
    return s.text()


def arrow_ingredients_svg():
    s = Svg(128, 128)
    d = "M46 12H82Q88 12 88 18V58H108Q116 58 110 65L70 112Q64 118 58 112L18 65Q12 58 20 58H40V18Q40 12 46 12Z"
    s.path(d, fill="#0b1030", opacity=0.3, transform="translate(2 4)")
    s.path(d, fill=s.lin([(0, "#fff2b0"), (0.5, "#ffc93c"), (1, "#f08a14")], 0, 12, 0, 116),
           stroke="#6a3606", stroke_width=5, stroke_linejoin="round")
    s.path("M48 20H58V60", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.55)
    return s.text()


def hint_glow_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 63, fill=s.rad([(0, "#fffbe0", 0), (0.55, "#fff1b0", 0.1), (0.78, "#ffe68a", 0.75),
                                     (1, "#ffe68a", 0)], 64, 64, 63))
    s.circle(64, 64, 50, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.7)
    return s.text()


def register(reg):
    reg("explosion", "item burst (pale, tintable)", explosion_svg)
    reg("firework", "package burst: ring of sparks (pale, tintable)", firework_svg)
    reg("stripe_h", "beam along a row, wide", lambda: stripe_svg(True))
    reg("stripe_v", "beam along a column, tall", lambda: stripe_svg(False))
    reg("replace", "colour-change sparkle ring", replace_svg)
    reg("boost_bomb_effect", "bomb boost blast", boost_bomb_effect_svg)
    reg("boost_color_effect", "colour-change boost swirl", boost_color_effect_svg)
    reg("star_particle", "small twinkle for particles and rewards", star_particle_svg)
    reg("arrow_ingredients", "arrow under the bottom row: ingredients leave here", arrow_ingredients_svg)
    reg("hint_glow", "soft glow ring behind a hinted item", hint_glow_svg)
