"""The level map: four stretches of background, path dots, markers, stars, the lock and the avatar.

Every map background starts and ends with the same colour band (EDGE), so the stretches stack
seamlessly in any order; decorations stay clear of those bands.
"""
import math

from svgkit import Svg, Rng, chaikin, circle_pts, merge_shapes, mix, pts_path, star_pts, transform

W, H = 720, 1280
EDGE = "#336a5c"
INK = "#0b1030"


def ground(s, top_mid, bottom_mid):
    g = s.lin([(0, EDGE), (0.09, top_mid), (0.5, mix(top_mid, bottom_mid, 0.5)), (0.91, bottom_mid), (1, EDGE)],
              0, 0, 0, H)
    s.rect(0, 0, W, H, fill=g)


def blob(rng, cx, cy, r, n=10, jitter=0.18):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + rng.uni(-jitter, jitter))
        pts.append((cx + rr * math.cos(a), cy + rr * 0.8 * math.sin(a)))
    return chaikin(pts, 3)


def tuft(s, x, y, col, k=1.0):
    d = (f"M{x - 8 * k:.1f} {y:.1f}Q{x - 9 * k:.1f} {y - 10 * k:.1f} {x - 12 * k:.1f} {y - 16 * k:.1f}"
         f"M{x:.1f} {y:.1f}Q{x:.1f} {y - 14 * k:.1f} {x + 2 * k:.1f} {y - 20 * k:.1f}"
         f"M{x + 8 * k:.1f} {y:.1f}Q{x + 9 * k:.1f} {y - 10 * k:.1f} {x + 13 * k:.1f} {y - 14 * k:.1f}")
    s.path(d, fill="none", stroke=col, stroke_width=3.5 * k, stroke_linecap="round")


def glow_flower(s, x, y, col, k=1.0):
    s.circle(x, y, 14 * k, fill=s.rad([(0, col, 0.55), (1, col, 0)], x, y, 14 * k))
    for i in range(5):
        a = 2 * math.pi * i / 5
        s.circle(x + 4 * k * math.cos(a), y + 4 * k * math.sin(a), 3.2 * k, fill=mix(col, "#ffffff", 0.4))
    s.circle(x, y, 2.4 * k, fill="#fff6c0")


def tree_top(s, rng, x, y, r, base="#1f5a3a", light="#3f8a4e"):
    s.el("ellipse", cx=x + r * 0.15, cy=y + r * 0.35, rx=r * 1.05, ry=r * 0.55, fill=INK, opacity=0.3)
    for i in range(6):
        a = 2 * math.pi * i / 6 + rng.uni(0, 0.5)
        s.circle(x + r * 0.45 * math.cos(a), y + r * 0.38 * math.sin(a), r * 0.55, fill=base, stroke="#0f2e22",
                 stroke_width=3)
    s.circle(x, y, r * 0.6, fill=base)
    s.circle(x - r * 0.25, y - r * 0.25, r * 0.38, fill=light, opacity=0.9)
    s.circle(x - r * 0.35, y - r * 0.35, r * 0.14, fill="#8fd08a", opacity=0.7)


def rock(s, x, y, r, col="#6d7f96"):
    s.el("ellipse", cx=x + 3, cy=y + 5, rx=r, ry=r * 0.7, fill=INK, opacity=0.3)
    s.el("ellipse", cx=x, cy=y, rx=r, ry=r * 0.7, fill=s.lin([(0, mix(col, "#ffffff", 0.35)), (1, col)],
                                                              x - r, y - r, x + r, y + r),
         stroke="#252f45", stroke_width=3)
    s.el("ellipse", cx=x - r * 0.3, cy=y - r * 0.25, rx=r * 0.35, ry=r * 0.16, fill="#ffffff", opacity=0.35)


def firefly(s, x, y, k=1.0):
    s.circle(x, y, 10 * k, fill=s.rad([(0, "#fff3a0", 0.7), (1, "#fff3a0", 0)], x, y, 10 * k))
    s.circle(x, y, 2.2 * k, fill="#fffbe0")


def scatter(rng, n, margin=90, x0=30, x1=W - 30):
    return [(rng.uni(x0, x1), rng.uni(margin, H - margin)) for _ in range(n)]


def brook_band(s, y_mid, amp, width, phase=0.0):
    """A brook that crosses the stretch from the left side to the right side."""
    top, bot = [], []
    for i in range(37):
        x = -20 + (W + 40) * i / 36
        yc = y_mid + amp * math.sin(phase + x / 140.0) + 40 * math.sin(x / 61.0 + 1)
        wv = width * (1 + 0.15 * math.sin(x / 90.0))
        top.append((x, yc - wv / 2))
        bot.append((x, yc + wv / 2))
    poly = top + bot[::-1]
    bank = [(x, y - 12) for x, y in top] + [(x, y + 12) for x, y in bot[::-1]]
    s.poly(bank, fill="#5b6e5a")
    s.poly(poly, fill=s.lin([(0, "#2c7fa8"), (0.5, "#1c5a8a"), (1, "#2c7fa8")], 0, y_mid - width, 0, y_mid + width))
    # moonlit ripples
    for i in range(1, 36, 3):
        x, y = top[i][0], (top[i][1] + bot[i][1]) / 2
        s.path(f"M{x - 18:.1f} {y:.1f}q18 -8 36 0", fill="none", stroke="#bfe6ff", stroke_width=3,
               stroke_linecap="round", opacity=0.55)
    return top, bot


def map_bg_svg(i):
    s = Svg(W, H)
    rng = Rng(100 + i)
    if i == 0:  # meadow
        ground(s, "#3f7d5e", "#336f58")
        for x, y in scatter(rng, 14):
            s.poly(blob(rng, x, y, rng.uni(50, 90)), fill="#4a8b64", opacity=0.5)
        for x, y in scatter(rng, 60):
            tuft(s, x, y, "#6fb070", rng.uni(0.8, 1.3))
        for x, y in scatter(rng, 26):
            glow_flower(s, x, y, ["#ffd6f0", "#fff0a0", "#bfe8ff"][int(rng.uni(0, 3))], rng.uni(0.8, 1.2))
        for x, y in scatter(rng, 5, 150):
            rock(s, x, y, rng.uni(14, 24))
        for x, y in scatter(rng, 4, 160, 30, 140) + scatter(rng, 4, 160, 580, 690):
            tree_top(s, rng, x, y, rng.uni(36, 50))
    elif i == 1:  # brook
        ground(s, "#3a7a62", "#3a7e62")
        for x, y in scatter(rng, 50):
            tuft(s, x, y, "#6fb070", rng.uni(0.8, 1.3))
        brook_band(s, 430, 50, 110, 0.3)
        brook_band(s, 900, 40, 90, 2.0)
        for x, y in ((200, 440), (420, 410), (560, 905), (150, 890)):
            s.el("ellipse", cx=x, cy=y, rx=22, ry=14, fill="#4fa06a", stroke="#1d4a30", stroke_width=3)
            s.path(f"M{x:.1f} {y:.1f}L{x + 20:.1f} {y - 6:.1f}", stroke="#1d4a30", stroke_width=3)
            glow_flower(s, x - 6, y - 2, "#ffd6f0", 0.8)
        for x in (300, 340, 380):
            rock(s, x, 440 + 10 * math.sin(x), 16, "#8494a8")
        for x, y in scatter(rng, 14):
            firefly(s, x, y, rng.uni(0.8, 1.3))
        for x, y in scatter(rng, 3, 150, 30, 120) + scatter(rng, 3, 150, 600, 690):
            tree_top(s, rng, x, y, rng.uni(34, 46))
    elif i == 2:  # forest
        ground(s, "#2d6352", "#25584b")
        for x, y in scatter(rng, 40):
            tuft(s, x, y, "#4f9064", rng.uni(0.8, 1.2))
        for side in (0, 1):
            for j in range(9):
                x = rng.uni(20, 170) if side == 0 else rng.uni(550, 700)
                tree_top(s, rng, x, 140 + j * 125 + rng.uni(-20, 20), rng.uni(44, 62), "#1c4f38", "#2f7548")
        for x, y in scatter(rng, 6, 200, 250, 470):
            tree_top(s, rng, x, y, rng.uni(30, 40), "#1c4f38", "#2f7548")
        for x, y in scatter(rng, 10, 120, 200, 520):
            for j in range(3):
                cx, cy = x + j * 12 - 12, y + (j % 2) * 8
                s.circle(cx, cy, 12, fill=s.rad([(0, "#a8fff0", 0.55), (1, "#a8fff0", 0)], cx, cy, 12))
                s.el("ellipse", cx=cx, cy=cy, rx=6, ry=4, fill="#5fe0c8", stroke="#12352c", stroke_width=1.5)
        for x, y in scatter(rng, 22):
            firefly(s, x, y, rng.uni(0.7, 1.2))
    else:  # moon hills
        ground(s, "#3a4f7a", "#30566e")
        for j in range(6):  # rolling hills, crests lit from the top-left, bases fading into the ground
            y = 190 + j * 180
            ph = rng.uni(0, 6)
            pts = [(x, y + 55 * math.sin(x / 150.0 + ph) + 20 * math.sin(x / 53.0)) for x in range(-20, W + 41, 30)]
            hill = pts + [(W + 20, y + 150), (-20, y + 150)]
            s.poly(hill, fill=s.lin([(0, "#7890c8", 0.75), (0.5, "#52709e", 0.45), (1, "#3a5a80", 0)],
                                    0, y - 60, 0, y + 150))
            s.path(pts_path(pts, closed=False), fill="none", stroke="#c9dcff", stroke_width=5, opacity=0.4,
                   stroke_linecap="round")
        for x, y in scatter(rng, 18):
            glow_flower(s, x, y, "#cfe0ff", rng.uni(0.7, 1.1))
        for x, y in scatter(rng, 12, 140):
            c = "#bfe0ff"
            s.poly([(x, y - 22), (x + 10, y), (x, y + 8), (x - 10, y)], fill=s.lin([(0, "#ffffff"), (1, c)], x, y - 22,
                                                                                    x, y + 8),
                   stroke="#2a3f6a", stroke_width=2.5, stroke_linejoin="round")
            s.circle(x, y - 6, 20, fill=s.rad([(0, c, 0.35), (1, c, 0)], x, y - 6, 20))
        for x, y in scatter(rng, 30):
            s.circle(x, y, rng.uni(1.5, 3), fill="#e8f0ff", opacity=0.7)
        for x, y in scatter(rng, 5, 160):
            rock(s, x, y, rng.uni(14, 22), "#7a88b0")
    s.body = merge_shapes(s.body)  # a background is drawn whole at start-up: keep its passes few
    return s.text()


def path_dot_svg():
    s = Svg(128, 128)
    s.el("ellipse", cx=67, cy=72, rx=40, ry=30, fill=INK, opacity=0.3)
    s.el("ellipse", cx=64, cy=64, rx=40, ry=30, fill=s.lin([(0, "#fff1c2"), (1, "#d9a64a")], 30, 34, 98, 94),
         stroke="#5a3a10", stroke_width=5)
    s.el("ellipse", cx=54, cy=55, rx=16, ry=7, fill="#ffffff", opacity=0.55)
    return s.text()


def marker(kind):
    """Round level marker; the level number is drawn on it by the game."""
    s = Svg(128, 128)
    palette = {
        "open": ("#8fe0f0", "#2f9cc0", "#16587e", "#0a2a45"),
        "locked": ("#a8b0c0", "#6b7488", "#454c5e", "#1c2130"),
        "current": ("#fff2a8", "#ffc63a", "#e08a10", "#5a3006"),
    }[kind]
    light, base, dark, ink = palette
    if kind == "current":
        s.circle(64, 64, 63, fill=s.rad([(0, "#fff2a8", 0.8), (0.7, "#ffd860", 0.35), (1, "#ffd860", 0)], 64, 64, 63))
    s.circle(66, 70, 48, fill=INK, opacity=0.35)
    s.circle(64, 64, 48, fill=s.lin([(0, mix(light, "#ffffff", 0.3)), (1, dark)], 30, 20, 98, 110),
             stroke=ink, stroke_width=5)
    s.circle(64, 64, 37, fill=s.rad([(0, light), (0.6, base), (1, dark)], 50, 48, 50), stroke=ink, stroke_width=3)
    s.el("ellipse", cx=50, cy=44, rx=16, ry=8, fill="#ffffff", opacity=0.5, transform="rotate(-30 50 44)")
    if kind == "locked":
        s.circle(64, 64, 37, fill="#1c2130", opacity=0.25)
    return s.text()


def draw_lock(s, cx, cy, k=1.0):
    ink = "#2a1a06"
    s.path(f"M{cx - 20 * k:.1f} {cy:.1f}V{cy - 14 * k:.1f}A{20 * k:.1f} {20 * k:.1f} 0 0 1 {cx + 20 * k:.1f} "
           f"{cy - 14 * k:.1f}V{cy:.1f}", fill="none", stroke=ink, stroke_width=14 * k)
    s.path(f"M{cx - 20 * k:.1f} {cy:.1f}V{cy - 14 * k:.1f}A{20 * k:.1f} {20 * k:.1f} 0 0 1 {cx + 20 * k:.1f} "
           f"{cy - 14 * k:.1f}V{cy:.1f}", fill="none", stroke="#c9d2de", stroke_width=7 * k)
    s.rect(cx - 32 * k + 2, cy - 4 * k + 4, 64 * k, 50 * k, 10 * k, fill=INK, opacity=0.3)
    s.rect(cx - 32 * k, cy - 4 * k, 64 * k, 50 * k, 10 * k,
           fill=s.lin([(0, "#ffe07a"), (0.5, "#f2b224"), (1, "#c07810")], 0, cy - 4 * k, 0, cy + 46 * k),
           stroke=ink, stroke_width=5 * k)
    s.circle(cx, cy + 16 * k, 7 * k, fill=ink)
    s.rect(cx - 3 * k, cy + 16 * k, 6 * k, 16 * k, 3 * k, fill=ink)
    s.rect(cx - 26 * k, cy + 1 * k, 24 * k, 6 * k, 3 * k, fill="#ffffff", opacity=0.45)


def lock_svg():
    s = Svg(128, 128)
    draw_lock(s, 64, 60)
    return s.text()


def draw_star(s, cx, cy, r, on=True, sw=None):
    sw = sw if sw is not None else max(2.5, r * 0.09)
    pts = chaikin(star_pts(cx, cy, r, r * 0.5, 5), 2)
    if on:
        s.poly([(x + r * 0.04, y + r * 0.08) for x, y in pts], fill=INK, opacity=0.3)
        s.poly(pts, fill=s.rad([(0, "#fff8c8"), (0.45, "#ffd23a"), (1, "#f0940f")], cx - r * 0.3, cy - r * 0.35,
                               r * 1.4), stroke="#6b3a04", stroke_width=sw, stroke_linejoin="round")
        inner = chaikin(star_pts(cx, cy + r * 0.06, r * 0.5, r * 0.25, 5), 2)
        s.poly(inner, fill="#fff6c0", opacity=0.5)
        s.el("ellipse", cx=cx - r * 0.28, cy=cy - r * 0.22, rx=r * 0.16, ry=r * 0.09, fill="#ffffff", opacity=0.8,
             transform=f"rotate(-35 {cx - r * 0.28:.1f} {cy - r * 0.22:.1f})")
    else:
        s.poly(pts, fill=s.lin([(0, "#4a5a80"), (1, "#2a3658")], 0, cy - r, 0, cy + r), stroke="#121a34",
               stroke_width=sw, stroke_linejoin="round", opacity=0.9)
        inner = chaikin(star_pts(cx, cy + r * 0.06, r * 0.5, r * 0.25, 5), 2)
        s.poly(inner, fill="#1a2444", opacity=0.6)


def star_svg(on, r=52):
    s = Svg(128, 128)
    draw_star(s, 64, 68, r, on)
    return s.text()


def draw_fox(s, cx, cy, k=1.0):
    """The avatar: a little fox carrying a lantern; faces the viewer so it reads on any path."""
    ink = "#3a1606"
    P = lambda x, y: (cx + x * k, cy + y * k)  # noqa: E731

    def pd(pts):
        return pts_path([P(x, y) for x, y in pts])
    s.el("ellipse", cx=cx, cy=cy + 50 * k, rx=34 * k, ry=9 * k, fill=INK, opacity=0.35)
    # tail
    tail = chaikin([(18, 40), (44, 30), (54, 6), (46, -10), (38, 10), (22, 24)], 3)
    s.path(pd(tail), fill="#f07a2a", stroke=ink, stroke_width=4 * k, stroke_linejoin="round")
    tip = chaikin([(50, -4), (54, 6), (46, -10), (40, 2)], 2)
    s.path(pd(tip), fill="#fff4e4")
    # body
    body = chaikin([(-22, 48), (-24, 20), (-14, 6), (14, 6), (24, 20), (22, 48)], 3)
    s.path(pd(body), fill=s.lin([(0, "#ff9a48"), (1, "#d85a18")], 0, cy, 0, cy + 48 * k), stroke=ink,
           stroke_width=4 * k)
    s.path(pd(chaikin([(-10, 46), (-12, 22), (0, 14), (12, 22), (10, 46)], 3)), fill="#fff1de")
    # head
    for side in (-1, 1):  # ears
        ear = [(side * 10, -30), (side * 30, -54), (side * 32, -22)]
        s.path(pd(chaikin(ear, 1)), fill="#f07a2a", stroke=ink, stroke_width=4 * k, stroke_linejoin="round")
        s.path(pd([(side * 16, -30), (side * 28, -46), (side * 28, -28)]), fill="#5a2410", opacity=0.7)
    head = chaikin([(-34, -14), (-26, -34), (0, -38), (26, -34), (34, -14), (14, 4), (0, 8), (-14, 4)], 3)
    s.path(pd(head), fill=s.rad([(0, "#ffae60"), (1, "#e0641c")], cx - 10 * k, cy - 30 * k, 44 * k), stroke=ink,
           stroke_width=4 * k, stroke_linejoin="round")
    muzzle = chaikin([(-24, -10), (0, -16), (24, -10), (10, 2), (0, 6), (-10, 2)], 3)
    s.path(pd(muzzle), fill="#fff4e4")
    for side in (-1, 1):  # eyes
        ex, ey = P(side * 12, -18)
        s.el("ellipse", cx=ex, cy=ey, rx=4.2 * k, ry=5.5 * k, fill="#1a0c06")
        s.circle(ex - 1.3 * k, ey - 2 * k, 1.6 * k, fill="#ffffff")
        bx, by = P(side * 20, -8)
        s.el("ellipse", cx=bx, cy=by, rx=4.5 * k, ry=2.8 * k, fill="#ff8a8a", opacity=0.6)
    nx, ny = P(0, -6)
    s.el("ellipse", cx=nx, cy=ny, rx=4 * k, ry=3 * k, fill="#1a0c06")
    s.path(f"M{cx - 4 * k:.1f} {cy - 1 * k:.1f}Q{cx:.1f} {cy + 3 * k:.1f} {cx + 4 * k:.1f} {cy - 1 * k:.1f}",
           fill="none", stroke="#1a0c06", stroke_width=2 * k, stroke_linecap="round")
    # lantern on a stick, held out to the left
    lx, ly = P(-40, 18)
    s.circle(lx, ly, 26 * k, fill=s.rad([(0, "#fff2a0", 0.85), (0.5, "#ffd050", 0.35), (1, "#ffd050", 0)],
                                         lx, ly, 26 * k))
    s.path(f"M{cx - 16 * k:.1f} {cy + 26 * k:.1f}L{lx:.1f} {ly - 18 * k:.1f}", stroke=ink, stroke_width=4 * k,
           stroke_linecap="round")
    s.rect(lx - 9 * k, ly - 10 * k, 18 * k, 22 * k, 5 * k, fill="#fff3b0", stroke=ink, stroke_width=3.5 * k)
    s.rect(lx - 11 * k, ly - 14 * k, 22 * k, 5 * k, 2 * k, fill="#6a3a14", stroke=ink, stroke_width=2 * k)
    s.rect(lx - 11 * k, ly + 11 * k, 22 * k, 5 * k, 2 * k, fill="#6a3a14", stroke=ink, stroke_width=2 * k)
    s.circle(lx, ly + 1 * k, 4.5 * k, fill="#ffb020")
    # paw on the stick
    s.circle(cx - 17 * k, cy + 27 * k, 6 * k, fill="#3a1606")


def avatar_svg():
    s = Svg(128, 128)
    draw_fox(s, 70, 62, 1.0)
    return s.text()


def map_cloud_svg():
    s = Svg(256, 128)
    parts = [(70, 76, 40), (118, 58, 50), (168, 70, 42), (204, 86, 28), (44, 92, 26)]
    for x, y, r in parts:
        s.circle(x + 4, y + 8, r, fill=INK, opacity=0.15)
    s.rect(40, 80, 180, 36, 18, fill="#dfe9fb")
    for x, y, r in parts:
        s.circle(x, y, r, fill=s.lin([(0, "#ffffff"), (1, "#c8d6f2")], 0, y - r, 0, y + r))
    s.rect(40, 86, 180, 30, 15, fill="#c8d6f2")
    s.el("ellipse", cx=104, cy=36, rx=22, ry=8, fill="#ffffff", opacity=0.8)
    return s.text()


def register(reg):
    names = ["meadow", "brook", "forest", "moon hills"]
    for i in range(4):
        reg(f"map_bg{i}", f"map stretch {i}: {names[i]} (joins any other stretch top to bottom)",
            lambda i=i: map_bg_svg(i))
    reg("path_dot", "stepping stone of the map path", path_dot_svg)
    reg("marker_open", "level marker, open (number drawn on top)", lambda: marker("open"))
    reg("marker_locked", "level marker, locked (grey)", lambda: marker("locked"))
    reg("marker_current", "level marker of the current level (glowing gold)", lambda: marker("current"))
    reg("lock", "padlock drawn over a locked marker", lock_svg)
    reg("star_small_on", "marker star, earned", lambda: star_svg(True))
    reg("star_small_off", "marker star, not earned", lambda: star_svg(False))
    reg("avatar", "the player on the map: a fox with a lantern", avatar_svg)
    reg("map_cloud", "drifting cloud over the map", map_cloud_svg)
