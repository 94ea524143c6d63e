"""Level screen and interface: backgrounds, head-up display, goal icons, banners, popups, buttons,
boosts, shop pictures, help cards and the house ad. Text is drawn by the game, never in the SVG."""
import math

from svgkit import Svg, Rng, chaikin, circle_pts, mix, pts_path, star_pts, transform
import items
import mapart
import board
from items import COLOURS, draw_item, draw_colorbomb, draw_acorn, draw_cherries

INK = "#0b1030"
NAVY_RIM = "#0e1838"


# ---------------------------------------------------------------- shared pieces

def panel(s, x, y, w, h, r, body=("#31528f", "#1b3064"), rim=NAVY_RIM, shadow=True, op=1.0):
    if shadow:
        s.rect(x + 4, y + 8, w, h, r, fill=INK, opacity=0.35)
    s.rect(x, y, w, h, r, fill=rim, opacity=op if op != 1 else None)
    s.rect(x + 5, y + 5, w - 10, h - 10, r - 4, fill=s.lin([(0, body[0]), (1, body[1])], 0, y, 0, y + h),
           opacity=op if op != 1 else None)
    s.rect(x + 9, y + 9, w - 18, h - 18, r - 7, fill="none", stroke="#9cc8f5", stroke_width=2.5, opacity=0.45)
    s.rect(x + r * 0.6, y + 11, w - 1.2 * r, min(10, h * 0.08), 5, fill="#ffffff", opacity=0.12)


BUTTONS = {
    "green": ("#b6f27a", "#5cc23e", "#2f8a26", "#123c10"),
    "blue": ("#a6dcff", "#3c9ae8", "#1f5cb8", "#0b2452"),
    "red": ("#ffb0a0", "#f0583e", "#b82a22", "#4e0c0a"),
    "gold": ("#fff0a8", "#ffc43a", "#e0860e", "#5a3006"),
    "teal": ("#a8f4ea", "#38bfb2", "#1c7f86", "#0a3438"),
}


def pill(s, x, y, w, h, colour):
    light, base, dark, ink = BUTTONS[colour]
    r = h / 2
    s.rect(x + 3, y + 7, w, h, r, fill=INK, opacity=0.35)
    s.rect(x, y + 5, w, h - 5, r, fill=dark)  # the button's edge, so it looks pressable
    s.rect(x, y, w, h - 6, r - 3, fill=s.lin([(0, light), (0.45, base), (1, dark)], 0, y, 0, y + h - 6))
    s.rect(x, y, w, h, r, fill="none", stroke=ink, stroke_width=5)
    s.rect(x + r * 0.6, y + 8, w - r * 1.2, (h - 6) * 0.28, (h - 6) * 0.14, fill="#ffffff", opacity=0.35)


def round_base(s, colour="blue", cx=64, cy=64, r=54):
    light, base, dark, ink = BUTTONS[colour]
    s.circle(cx + 3, cy + 6, r, fill=INK, opacity=0.35)
    s.circle(cx, cy + 4, r, fill=dark)
    s.circle(cx, cy, r - 2, fill=s.lin([(0, light), (0.5, base), (1, dark)], 0, cy - r, 0, cy + r))
    s.circle(cx, cy, r, fill="none", stroke=ink, stroke_width=5)
    s.el("ellipse", cx=cx - r * 0.1, cy=cy - r * 0.55, rx=r * 0.55, ry=r * 0.2, fill="#ffffff", opacity=0.3)


def glyph(s, d, w=12, col="#ffffff", ink=INK, fill=None):
    """A white symbol with a dark outline, the look every button glyph shares."""
    if fill:
        s.path(d, fill=ink, stroke=ink, stroke_width=w + 6, stroke_linejoin="round", stroke_linecap="round")
        s.path(d, fill=col, stroke=col, stroke_width=w, stroke_linejoin="round", stroke_linecap="round")
    else:
        s.path(d, fill="none", stroke=ink, stroke_width=w + 6, stroke_linejoin="round", stroke_linecap="round")
        s.path(d, fill="none", stroke=col, stroke_width=w, stroke_linejoin="round", stroke_linecap="round")


def ribbon(s, x, y, w, h, top="#ff8aa0", bottom="#c83a5a", ink="#4a0c1e"):
    """A banner with folded tails; the middle stays plain for the game's text."""
    drop = h * 0.28  # tails hang lower than the band; the dark fold joins them
    for side in (-1, 1):
        ex = x if side < 0 else x + w
        ty0, ty1 = y + drop, y + h + drop
        tail = [(ex, ty0), (ex + side * 64, ty0), (ex + side * 44, (ty0 + ty1) / 2), (ex + side * 64, ty1), (ex, ty1)]
        s.poly(tail, fill=mix(bottom, "#000000", 0.15), stroke=ink, stroke_width=5, stroke_linejoin="round")
        s.poly([(ex, y + h - 2), (ex, ty1), (ex - side * 34, y + h - 6)], fill=mix(bottom, "#000000", 0.5),
               stroke=ink, stroke_width=4, stroke_linejoin="round")
    d = (f"M{x:.1f} {y + 10:.1f}Q{x + w / 2:.1f} {y - 14:.1f} {x + w:.1f} {y + 10:.1f}V{y + h:.1f}"
         f"Q{x + w / 2:.1f} {y + h - 24:.1f} {x:.1f} {y + h:.1f}Z")
    s.path(d, fill=s.lin([(0, top), (1, bottom)], 0, y, 0, y + h), stroke=ink, stroke_width=5, stroke_linejoin="round")
    s.path(f"M{x + 20:.1f} {y + 16:.1f}Q{x + w / 2:.1f} {y - 4:.1f} {x + w - 20:.1f} {y + 16:.1f}", fill="none",
           stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.4)


def draw_gem(s, cx, cy, r, hue=("#b8f4ff", "#46c8e8", "#1d72b8", "#0a2a52")):
    light, base, dark, ink = hue
    top = cy - r * 0.55
    pts = [(cx - r, top + r * 0.25), (cx - r * 0.55, top - r * 0.3), (cx + r * 0.55, top - r * 0.3),
           (cx + r, top + r * 0.25), (cx, cy + r * 0.95)]
    s.poly([(x + r * 0.06, y + r * 0.1) for x, y in pts], fill=INK, opacity=0.3)
    s.poly(pts, fill=s.lin([(0, light), (0.5, base), (1, dark)], cx - r, top - r * 0.3, cx + r, cy + r),
           stroke=ink, stroke_width=max(2.5, r * 0.1), stroke_linejoin="round")
    s.poly([(cx - r, top + r * 0.25), (cx + r, top + r * 0.25), (cx + r * 0.55, top - r * 0.3),
            (cx - r * 0.55, top - r * 0.3)], fill="#ffffff", opacity=0.35)
    s.poly([(cx - r * 0.4, top + r * 0.25), (cx + r * 0.4, top + r * 0.25), (cx, cy + r * 0.95)], fill=light,
           opacity=0.4)
    s.path(f"M{cx - r * 0.55:.1f} {top - r * 0.3:.1f}L{cx - r * 0.4:.1f} {top + r * 0.25:.1f}L{cx:.1f} "
           f"{cy + r * 0.95:.1f}M{cx + r * 0.55:.1f} {top - r * 0.3:.1f}L{cx + r * 0.4:.1f} {top + r * 0.25:.1f}"
           f"L{cx:.1f} {cy + r * 0.95:.1f}", fill="none", stroke=ink, stroke_width=max(1.5, r * 0.05), opacity=0.45)
    s.poly(star_pts(cx - r * 0.45, top - r * 0.05, r * 0.3, r * 0.07, 4, -90), fill="#ffffff")


def draw_heart(s, cx, cy, size):
    draw_item(s, 0, cx, cy, size / 104)


def draw_clock(s, cx, cy, r):
    s.circle(cx + 2, cy + 4, r, fill=INK, opacity=0.3)
    s.circle(cx, cy, r, fill=s.lin([(0, "#fff3c8"), (1, "#e8b85a")], 0, cy - r, 0, cy + r), stroke="#4a2a06",
             stroke_width=max(3, r * 0.1))
    s.circle(cx, cy, r * 0.78, fill="#fffaf0", stroke="#c89040", stroke_width=max(1.5, r * 0.04))
    for i in range(12):
        a = math.radians(i * 30)
        s.circle(cx + r * 0.64 * math.cos(a), cy + r * 0.64 * math.sin(a), r * (0.06 if i % 3 else 0.09),
                 fill="#4a2a06")
    s.path(f"M{cx:.1f} {cy:.1f}V{cy - r * 0.5:.1f}M{cx:.1f} {cy:.1f}L{cx + r * 0.36:.1f} {cy + r * 0.18:.1f}",
           fill="none", stroke="#2a1604", stroke_width=max(2.5, r * 0.1), stroke_linecap="round")
    s.circle(cx, cy, r * 0.09, fill="#e0402a")
    s.rect(cx - r * 0.18, cy - r * 1.22, r * 0.36, r * 0.22, r * 0.06, fill="#c89040", stroke="#4a2a06",
           stroke_width=max(2, r * 0.06))


def draw_swap_arrows(s, cx, cy, r, col="#ffffff"):
    d1 = f"M{cx - r:.1f} {cy - r * 0.3:.1f}H{cx + r * 0.6:.1f}M{cx + r * 0.25:.1f} {cy - r * 0.7:.1f}L{cx + r * 0.7:.1f} " \
         f"{cy - r * 0.3:.1f}L{cx + r * 0.25:.1f} {cy + r * 0.1:.1f}"
    d2 = f"M{cx + r:.1f} {cy + r * 0.4:.1f}H{cx - r * 0.6:.1f}M{cx - r * 0.25:.1f} {cy:.1f}L{cx - r * 0.7:.1f} " \
         f"{cy + r * 0.4:.1f}L{cx - r * 0.25:.1f} {cy + r * 0.8:.1f}"
    glyph(s, d1 + d2, w=r * 0.22, col=col)


def draw_bomb(s, cx, cy, r):
    s.circle(cx + 2, cy + 4, r, fill=INK, opacity=0.3)
    s.rect(cx + r * 0.2, cy - r * 1.05, r * 0.5, r * 0.4, r * 0.08, fill="#5a6478", stroke=INK, stroke_width=3,
           transform=f"rotate(35 {cx + r * 0.45:.1f} {cy - r * 0.85:.1f})")
    s.circle(cx, cy, r, fill=s.rad([(0, "#7a86a8"), (0.5, "#343c58"), (1, "#12162a")], cx - r * 0.35, cy - r * 0.4,
                                   r * 1.5), stroke=INK, stroke_width=4)
    s.path(f"M{cx + r * 0.6:.1f} {cy - r * 1.05:.1f}Q{cx + r * 0.9:.1f} {cy - r * 1.6:.1f} {cx + r * 1.2:.1f} "
           f"{cy - r * 1.3:.1f}", fill="none", stroke="#c8a060", stroke_width=4, stroke_linecap="round")
    s.poly(star_pts(cx + r * 1.2, cy - r * 1.32, r * 0.42, r * 0.14, 6, -90), fill="#ffd23a", stroke="#e05a10",
           stroke_width=2)
    s.el("ellipse", cx=cx - r * 0.35, cy=cy - r * 0.4, rx=r * 0.3, ry=r * 0.16, fill="#ffffff", opacity=0.5,
         transform=f"rotate(-35 {cx - r * 0.35:.1f} {cy - r * 0.4:.1f})")


def draw_hand(s, cx, cy, k=1.0, rot=0):
    """Cartoon glove pointing up with the index finger (tip at the top)."""
    ink = "#2a1a10"
    with s.group(transform=f"translate({cx:.1f} {cy:.1f}) rotate({rot}) scale({k:.3f})"):
        s.path("M-6 -44C-6 -54 8 -54 8 -44V-6H-6Z", fill="#ffffff", stroke=ink, stroke_width=5,
               stroke_linejoin="round")
        palm = "M-26 -6C-26 -14 -14 -16 -10 -10V-14C-10 -22 4 -22 6 -14C8 -20 20 -20 22 -12C24 -16 34 -14 34 -6" \
               "V14C34 30 22 40 6 40H-4C-20 40 -32 26 -34 12L-40 -2C-42 -10 -32 -14 -28 -6Z"
        s.path(palm, fill="#ffffff", stroke=ink, stroke_width=5, stroke_linejoin="round")
        s.path("M-6 -6V-44C-6 -54 8 -54 8 -44V-6", fill="#ffffff")
        s.path("M-6 -44C-6 -54 8 -54 8 -44V-8", fill="none", stroke=ink, stroke_width=5, stroke_linejoin="round")
        s.path("M-10 -10V4M6 -14V2M22 -12V2", fill="none", stroke=ink, stroke_width=3, stroke_linecap="round",
               opacity=0.6)
        s.path("M-28 30H32V44H-28Z", fill="#ff9a48", stroke=ink, stroke_width=5, stroke_linejoin="round")
        s.el("ellipse", cx=-2, cy=-40, rx=3, ry=6, fill="#d8e6ff", opacity=0.8)


# ---------------------------------------------------------------- level screen

def level_bg_svg(i):
    s = Svg(720, 1280)
    skies = [("#0f1d45", "#1e3f6e", "#2a6a78"), ("#141a48", "#2c3a78", "#3a5f86"), ("#0c2238", "#18475e", "#2a6b66")]
    a, b, c = skies[i]
    s.rect(0, 0, 720, 1280, fill=s.lin([(0, a), (0.55, b), (1, c)], 0, 0, 0, 1280))
    rng = Rng(40 + i)
    for _ in range(70):
        x, y = rng.uni(0, 720), rng.uni(0, 700)
        s.circle(x, y, rng.uni(1, 2.6), fill="#e8f0ff", opacity=rng.uni(0.3, 0.8))
    mx, my = [(560, 150), (150, 170), (600, 120)][i]
    s.circle(mx, my, 150, fill=s.rad([(0, "#fff6d8", 0.35), (1, "#fff6d8", 0)], mx, my, 150))
    s.circle(mx, my, 56, fill=s.rad([(0, "#fffbea"), (1, "#e6e0c8")], mx - 15, my - 15, 70))
    s.circle(mx + 14, my + 8, 9, fill="#d8d0b0", opacity=0.7)
    s.circle(mx - 16, my + 18, 6, fill="#d8d0b0", opacity=0.7)
    # far and near hills, kept dark and soft so the board reads on top
    for j, (base, amp, col) in enumerate(((960, 50, "#1d3a5a"), (1060, 40, "#183048"), (1150, 30, "#122638"))):
        ph = rng.uni(0, 6)
        pts = [(x, base + amp * math.sin(x / 130.0 + ph)) for x in range(-20, 760, 40)]
        s.poly(pts + [(740, 1280), (-20, 1280)], fill=mix(col, c, 0.25 * (2 - j)))
    # the brook at the bottom catching the moon
    s.path("M-10 1210C160 1180 300 1240 460 1210S660 1180 730 1200V1280H-10Z", fill="#1f4f74", opacity=0.9)
    for x in range(40, 720, 90):
        s.path(f"M{x} 1240q20 -8 40 0", fill="none", stroke="#bfe6ff", stroke_width=3, stroke_linecap="round",
               opacity=0.4)
    for _ in range(12):
        x, y = rng.uni(20, 700), rng.uni(980, 1180)
        mapart.firefly(s, x, y, rng.uni(0.8, 1.4))
    return s.text()


def board_panel_svg():
    s = Svg(720, 720)
    s.rect(6, 12, 708, 708, 48, fill=INK, opacity=0.35)
    s.rect(0, 0, 720, 720, 48, fill="#0d1a3c", opacity=0.72)
    s.rect(8, 8, 704, 704, 42, fill="none", stroke="#8fc0f0", stroke_width=4, opacity=0.45)
    s.rect(40, 14, 640, 10, 5, fill="#ffffff", opacity=0.08)
    return s.text()


def hud_top_svg():
    s = Svg(720, 180)
    s.path("M0 0H720V120Q720 150 690 150H30Q0 150 0 120Z", fill=INK, opacity=0.35, transform="translate(0 8)")
    s.path("M0 0H720V120Q720 150 690 150H30Q0 150 0 120Z", fill=NAVY_RIM)
    s.path("M6 0H714V116Q714 144 686 144H34Q6 144 6 116Z", fill=s.lin([(0, "#2f5393"), (1, "#1a2f62")], 0, 0, 0, 144))
    s.path("M16 132H704", stroke="#9cc8f5", stroke_width=2.5, opacity=0.4)
    # centre medallion for the moves or time counter
    s.circle(360, 96, 80, fill=INK, opacity=0.35)
    s.circle(360, 90, 80, fill=NAVY_RIM)
    s.circle(360, 90, 72, fill=s.rad([(0, "#3f6bb0"), (1, "#1a2f62")], 340, 60, 90))
    s.circle(360, 90, 64, fill="none", stroke="#9cc8f5", stroke_width=3, opacity=0.5)
    # side plates for goals and score
    for x in (24, 470):
        s.rect(x, 22, 226, 96, 26, fill="#0d1a3c", opacity=0.6)
        s.rect(x, 22, 226, 96, 26, fill="none", stroke="#9cc8f5", stroke_width=2.5, opacity=0.4)
    return s.text()


def score_bar_frame_svg():
    s = Svg(420, 56)
    s.rect(2, 6, 416, 48, 24, fill=INK, opacity=0.35)
    s.rect(0, 2, 420, 48, 24, fill=NAVY_RIM)
    s.rect(6, 8, 408, 36, 18, fill="#0a1330")
    s.rect(6, 8, 408, 10, 5, fill="#000000", opacity=0.25)
    s.rect(0, 2, 420, 48, 24, fill="none", stroke="#9cc8f5", stroke_width=2.5, opacity=0.5)
    for x in (180, 290, 380):  # star thresholds get a notch
        s.rect(x - 1.5, 10, 3, 32, 1.5, fill="#9cc8f5", opacity=0.35)
    return s.text()


def score_bar_fill_svg():
    s = Svg(420, 56)
    s.rect(6, 8, 408, 36, 18, fill=s.lin([(0, "#fff3a0"), (0.45, "#ffc93a"), (1, "#e88a12")], 0, 8, 0, 44))
    s.rect(16, 12, 388, 8, 4, fill="#ffffff", opacity=0.5)
    return s.text()


def goal_panel_svg():
    s = Svg(320, 150)
    panel(s, 4, 4, 308, 136, 34)
    return s.text()


def goal_slot_svg():
    """One round slot for a goal icon; the game places as many as the level has goals."""
    s = Svg(86, 86)
    s.circle(43, 43, 40, fill="#0d1a3c", opacity=0.6)
    s.circle(43, 43, 40, fill="none", stroke="#9cc8f5", stroke_width=2.5, opacity=0.4)
    return s.text()


def icon_svg(kind):
    s = Svg(128, 128)
    if kind == "block":
        s.rect(16, 18, 96, 96, 18, fill=s.lin([(0, "#d8f4ff"), (0.5, "#9fd8f5"), (1, "#6fb4e2")], 16, 18, 112, 114),
               stroke="#1c4a7e", stroke_width=5)
        s.rect(25, 27, 78, 78, 12, fill="none", stroke="#ffffff", stroke_width=2.5, opacity=0.6)
        s.path("M28 56L56 28M28 74L74 28", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round",
               opacity=0.7)
    elif kind == "score":
        mapart.draw_star(s, 64, 68, 54, True)
    elif kind == "ingredient1":
        draw_acorn(s, 64, 66, 0.95)
    elif kind == "ingredient2":
        draw_cherries(s, 64, 70, 0.95)
    elif kind == "moves":
        round_base(s, "teal", r=50)
        draw_swap_arrows(s, 64, 62, 34)
    elif kind == "time":
        draw_clock(s, 64, 70, 48)
    elif kind == "life":
        draw_heart(s, 64, 66, 108)
    elif kind == "gem":
        draw_gem(s, 64, 70, 50)
    return s.text()


def banner_ribbon_svg():
    s = Svg(640, 200)
    ribbon(s, 70, 50, 500, 110, "#7fd0ff", "#2f6ec8", "#0b2452")
    for x, y, r in ((90, 40, 14), (560, 44, 12), (320, 26, 10)):
        mapart.draw_star(s, x, y, r, True)
    return s.text()


def banner_complete_svg():
    s = Svg(640, 280)
    s.circle(320, 140, 140, fill=s.rad([(0, "#fff2a8", 0.6), (1, "#fff2a8", 0)], 320, 140, 140))
    ribbon(s, 70, 120, 500, 110, "#a8f07a", "#3f9a3a", "#123c10")
    mapart.draw_star(s, 200, 86, 40, True)
    mapart.draw_star(s, 440, 86, 40, True)
    mapart.draw_star(s, 320, 64, 56, True)
    for x, y in ((120, 40), (520, 40), (90, 110), (560, 110)):
        s.poly(star_pts(x, y, 14, 3, 4, -90), fill="#ffffff")
    return s.text()


def banner_failed_svg():
    s = Svg(640, 280)
    ribbon(s, 70, 120, 500, 110, "#b0a8d8", "#5a4f8e", "#1c1440")
    # a sleepy cloud with rain: out of moves, not the end of the world
    with s.group(transform="translate(192 0)"):
        for x, y, r in ((70, 80, 36), (118, 62, 46), (166, 80, 34)):
            s.circle(x, y, r, fill="#aab6d4", stroke="#2a3458", stroke_width=5)
        s.rect(40, 80, 156, 36, 18, fill="#aab6d4", stroke="#2a3458", stroke_width=5)
        for x, y, r in ((70, 80, 31), (118, 62, 41), (166, 80, 29)):
            s.circle(x, y, r, fill="#c8d2ea")
        s.rect(44, 80, 148, 32, 16, fill="#c8d2ea")
        s.path("M98 84q8 6 16 0M126 84q8 6 16 0", fill="none", stroke="#2a3458", stroke_width=4,
               stroke_linecap="round")
    s.path("M250 96q6 10 0 14q-6 -4 0 -14Z", fill="#9fd0ff", stroke="#2a3458", stroke_width=2.5)
    return s.text()


def no_more_matches_svg():
    s = Svg(640, 200)
    ribbon(s, 70, 50, 500, 110, "#ffd08a", "#e07a1e", "#5a2a06")
    with s.group(transform="translate(86 96) scale(1.5)"):  # shuffle arrows in a circle, at the left end
        s.circle(2, 3, 30, fill=INK, opacity=0.35)
        s.circle(0, 0, 30, fill=BUTTONS["teal"][1], stroke=INK, stroke_width=4)
        glyph(s, "M-16 -4A17 17 0 0 1 14 -8M16 4A17 17 0 0 1 -14 8", w=5)
        glyph(s, "M8 -14L15 -7L6 -2M-8 14L-15 7L-6 2", w=5)
    return s.text()


# ---------------------------------------------------------------- popups and buttons

def popup_panel_svg():
    s = Svg(600, 700)
    s.rect(6, 14, 588, 680, 56, fill=INK, opacity=0.4)
    s.rect(0, 0, 600, 690, 56, fill=NAVY_RIM)
    s.rect(8, 8, 584, 674, 50, fill=s.lin([(0, "#35599a"), (1, "#1c3268")], 0, 8, 0, 682))
    s.rect(18, 18, 564, 654, 42, fill="none", stroke="#9cc8f5", stroke_width=3, opacity=0.45)
    s.rect(40, 22, 520, 14, 7, fill="#ffffff", opacity=0.1)
    return s.text()


def popup_title_ribbon_svg():
    s = Svg(520, 130)
    ribbon(s, 60, 14, 400, 96, "#ffd86a", "#e89a18", "#5a3006")
    return s.text()


def button_svg(colour):
    s = Svg(320, 110)
    pill(s, 6, 4, 308, 98, colour)
    return s.text()


def round_button_svg(kind):
    s = Svg(128, 128)
    colour = {"round": "blue", "close": "red", "pause": "blue", "play": "green", "map": "teal",
              "settings": "blue", "info": "teal"}[kind]
    round_base(s, colour)
    if kind == "close":
        glyph(s, "M44 44L84 84M84 44L44 84", w=13)
    elif kind == "pause":
        glyph(s, "M50 42V86M78 42V86", w=14)
    elif kind == "play":
        glyph(s, "M52 40L88 64L52 88Z", w=10, fill=True)
    elif kind == "map":
        glyph(s, "M34 44L52 36L76 46L94 38V82L76 90L52 80L34 88Z", w=6, fill=True)
        s.path("M52 36V80M76 46V90", stroke="#8aa0c8", stroke_width=4)
        s.circle(64, 60, 7, fill="#e8403a", stroke=INK, stroke_width=3)
    elif kind == "settings":
        gear = []
        for i in range(48):
            a = 2 * math.pi * i / 48
            r = 34 if (i // 3) % 2 == 0 else 26
            gear.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
        s.poly(gear, fill="#ffffff", stroke=INK, stroke_width=5, stroke_linejoin="round")
        s.circle(64, 64, 11, fill=BUTTONS["blue"][2], stroke=INK, stroke_width=4)
    elif kind == "info":
        glyph(s, "M64 58V88", w=14)
        s.circle(64, 40, 10, fill="#ffffff", stroke=INK, stroke_width=4)
    return s.text()


def speaker(s):
    glyph(s, "M30 52H44L62 36V92L44 76H30Z", w=6, fill=True)


def sound_on_svg():
    s = Svg(128, 128)
    round_base(s, "blue")
    speaker(s)
    glyph(s, "M74 50Q82 64 74 78M84 40Q98 64 84 88", w=7)
    return s.text()


def music_on_svg():
    s = Svg(128, 128)
    round_base(s, "blue")
    glyph(s, "M52 84V42L88 34V76", w=7)
    for x, y in ((44, 86), (80, 78)):
        s.el("ellipse", cx=x, cy=y, rx=11, ry=8, fill="#ffffff", stroke=INK, stroke_width=4,
             transform=f"rotate(-20 {x} {y})")
    return s.text()


def off_mark_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 46, fill="none", stroke=INK, stroke_width=17)
    s.path("M32 32L96 96", stroke=INK, stroke_width=17, stroke_linecap="round")
    s.circle(64, 64, 46, fill="none", stroke="#f04a3a", stroke_width=10)
    s.path("M32 32L96 96", stroke="#f04a3a", stroke_width=10, stroke_linecap="round")
    return s.text()


def boost_base(s, colour):
    light, base, dark, ink = BUTTONS[colour]
    s.rect(10, 16, 112, 108, 28, fill=INK, opacity=0.35)
    s.rect(6, 8, 116, 112, 28, fill=dark, stroke=ink, stroke_width=5)
    s.rect(10, 10, 108, 100, 24, fill=s.rad([(0, light), (0.6, base), (1, dark)], 44, 30, 110))
    s.rect(24, 16, 80, 14, 7, fill="#ffffff", opacity=0.3)


def boost_svg(kind):
    s = Svg(128, 128)
    colour = {"extra_moves": "teal", "packages": "gold", "stripes": "blue", "extra_time": "teal", "bomb": "red",
              "colorful_bomb": "blue", "hand": "green", "random_color": "gold", "lock": "blue"}[kind]
    boost_base(s, colour)
    plus = "M92 78V106M78 92H106"
    if kind == "extra_moves":
        draw_swap_arrows(s, 60, 56, 30)
        glyph(s, plus, w=9, col="#a8ff7a")
    elif kind == "extra_time":
        draw_clock(s, 58, 62, 32)
        glyph(s, plus, w=9, col="#a8ff7a")
    elif kind == "packages":
        draw_package_small(s, 64, 64, 0.74, 1)
    elif kind == "stripes":
        draw_item(s, 3, 64, 62, 0.72, stripes="h")
        items.chevrons(s, "h", COLOURS[3][4])
    elif kind == "bomb":
        draw_bomb(s, 58, 70, 30)
    elif kind == "colorful_bomb":
        draw_colorbomb(s, 64, 62, 36)
    elif kind == "hand":
        draw_hand(s, 64, 70, 0.95, -20)
    elif kind == "random_color":
        for i, (x, y) in enumerate(((46, 44), (82, 44), (46, 80), (82, 80))):
            draw_item(s, [0, 2, 3, 5][i], x, y, 0.3)
        glyph(s, "M36 100A40 40 0 0 0 96 100", w=5)
        glyph(s, "M90 92L96 100L86 104", w=5)
    elif kind == "lock":
        s.rect(10, 10, 108, 100, 24, fill="#1c2130", opacity=0.45)
        mapart.draw_lock(s, 64, 58, 0.9)
    return s.text()


def draw_package_small(s, cx, cy, k, colour):
    """The package, redrawn at an offset and scale (nanosvg has no <use>)."""
    name, light, base, dark, ink = COLOURS[colour]
    with s.group(transform=f"translate({cx - 64 * k:.1f} {cy - 64 * k:.1f}) scale({k})"):
        x, y, w, h, r = 17, 27, 94, 88, 20
        s.rect(x, y, w, h, r, fill=s.lin([(0, light), (0.55, base), (1, dark)], 0, y, 0, y + h))
        s.rect(55, y, 18, h, fill="#fff3d6")
        s.rect(x, 62, w, 18, fill="#fff3d6")
        s.rect(x, y, w, h, r, fill="none", stroke=ink, stroke_width=5)
        for side in (-1, 1):
            cxx = 64 + side * 15
            s.el("ellipse", cx=cxx, cy=21, rx=15, ry=9, fill="#fff3d2", stroke=ink, stroke_width=3.5,
                 transform=f"rotate({side * 28} {cxx} 21)")
        s.circle(64, 26, 7, fill="#fff8e2", stroke=ink, stroke_width=3.5)
        s.circle(64, 71, 24, fill="#fff8e2", stroke=ink, stroke_width=3)
    draw_item(s, colour, cx, cy + 7 * k, 0.36 * k / 0.9, shadow=False)


def boost_count_badge_svg():
    s = Svg(128, 128)
    s.circle(66, 70, 50, fill=INK, opacity=0.35)
    s.circle(64, 64, 50, fill="#5a0c1a")
    s.circle(64, 64, 44, fill=s.lin([(0, "#ff8a8a"), (1, "#d02a3a")], 0, 20, 0, 108))
    s.el("ellipse", cx=56, cy=40, rx=22, ry=9, fill="#ffffff", opacity=0.35)
    return s.text()


def check_mark_svg():
    s = Svg(128, 128)
    d = "M22 66L52 94L106 32"
    s.path(d, fill="none", stroke=INK, stroke_width=28, stroke_linecap="round", stroke_linejoin="round",
           transform="translate(2 5)", opacity=0.3)
    s.path(d, fill="none", stroke="#123c10", stroke_width=28, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke="#6ad04a", stroke_width=18, stroke_linecap="round", stroke_linejoin="round")
    s.path("M28 64L50 84", fill="none", stroke="#c8ff9a", stroke_width=5, stroke_linecap="round", opacity=0.8)
    return s.text()


def gem_pack_svg(n):
    s = Svg(128, 128)
    piles = {1: [(64, 64, 40)],
             2: [(46, 74, 30), (82, 70, 32), (64, 46, 26)],
             3: [(34, 84, 24), (64, 86, 26), (94, 84, 24), (48, 58, 24), (80, 58, 24), (64, 34, 22)],
             4: [(22, 94, 18), (46, 96, 20), (72, 96, 20), (98, 94, 18), (34, 72, 19), (60, 72, 20), (86, 72, 19),
                 (46, 50, 18), (74, 50, 18), (60, 28, 17)]}
    if n == 4:  # a little chest under the biggest pile
        s.rect(10, 84, 108, 38, 10, fill=s.lin([(0, "#c8884a"), (1, "#7a4818")], 0, 84, 0, 122), stroke="#3a1f08",
               stroke_width=5)
        s.rect(56, 88, 16, 22, 4, fill="#ffd23a", stroke="#3a1f08", stroke_width=3)
    hues = [("#b8f4ff", "#46c8e8", "#1d72b8", "#0a2a52"), ("#f0d0ff", "#b070f0", "#6a34b8", "#2a1260")]
    for i, (x, y, r) in enumerate(piles[n]):
        draw_gem(s, x, y, r, hues[i % 2] if n > 1 else hues[0])
    if n >= 3:
        s.poly(star_pts(104, 24, 12, 3, 4, -90), fill="#ffffff")
    return s.text()


def life_full_svg():
    s = Svg(128, 128)
    s.circle(64, 64, 62, fill=s.rad([(0, "#ffd0d8", 0.6), (1, "#ffd0d8", 0)], 64, 64, 62))
    draw_heart(s, 64, 66, 100)
    for x, y, r in ((24, 26, 10), (104, 30, 8), (108, 96, 9)):
        s.poly(star_pts(x, y, r, r * 0.25, 4, -90), fill="#ffffff")
    d = "M44 66L58 80L86 50"
    s.path(d, fill="none", stroke="#5a0c22", stroke_width=16, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke="#ffffff", stroke_width=9, stroke_linecap="round", stroke_linejoin="round")
    return s.text()


def price_tag_svg():
    s = Svg(240, 96)
    d = "M40 8H220Q232 8 232 20V76Q232 88 220 88H40L8 48Z"
    s.path(d, fill=INK, opacity=0.35, transform="translate(3 5)")
    s.path(d, fill=s.lin([(0, "#fff0a8"), (0.5, "#ffc43a"), (1, "#e0860e")], 0, 8, 0, 88), stroke="#5a3006",
           stroke_width=5, stroke_linejoin="round")
    s.circle(40, 48, 9, fill="#5a3006")
    s.circle(40, 48, 4, fill="#fff0a8")
    s.rect(60, 16, 150, 10, 5, fill="#ffffff", opacity=0.35)
    return s.text()


def video_icon_svg():
    s = Svg(128, 128)
    s.rect(14, 26, 100, 76, 16, fill=INK, opacity=0.3, transform="translate(2 5)")
    s.rect(14, 26, 100, 76, 16, fill=s.lin([(0, "#ffb0a0"), (0.5, "#f0583e"), (1, "#b82a22")], 0, 26, 0, 102),
           stroke="#4e0c0a", stroke_width=5)
    glyph(s, "M54 46L82 64L54 82Z", w=7, fill=True)
    s.rect(24, 32, 60, 8, 4, fill="#ffffff", opacity=0.35)
    return s.text()


def hand_pointer_svg():
    s = Svg(128, 128)
    draw_hand(s, 70, 72, 1.05, -25)
    return s.text()


def lesson_ring_svg():
    s = Svg(120, 120)
    s.circle(60, 60, 52, fill="#ffe98a", opacity=0.16)
    s.circle(60, 60, 52, fill="none", stroke="#0b1030", stroke_width=9, opacity=0.35)
    s.circle(60, 60, 52, fill="none", stroke="#ffe27a", stroke_width=6)
    s.circle(60, 60, 45, fill="none", stroke="#fff6c8", stroke_width=2, opacity=0.7)
    return s.text()


def lesson_hand_svg():
    """An upright pointing hand; the lesson slides it between the two cells of the move."""
    s = Svg(110, 130)
    with s.group(stroke="#0b1030", stroke_width=5, stroke_linejoin="round", stroke_linecap="round"):
        s.path("M30 12 C30 4 44 4 44 12 L44 58 L52 56 C56 50 66 50 68 58 L74 57 C78 51 88 52 89 61 L94 62 "
               "C99 58 106 62 106 70 L106 96 C106 116 92 126 72 126 L56 126 C42 126 34 118 28 108 L10 80 "
               "C6 72 14 64 22 70 L30 80 Z", fill="#fff3e4")
        s.path("M52 58 L52 78 M68 60 L68 80 M89 63 L89 82", fill="none", stroke_width=3.5, opacity=0.55)
    s.path("M34 14 C34 9 40 9 40 14 L40 40", fill="none", stroke="#ffffff", stroke_width=4, opacity=0.7,
           stroke_linecap="round")
    s.path("M36 120 C50 124 76 124 92 112", fill="none", stroke="#e6c9b0", stroke_width=5, opacity=0.7,
           stroke_linecap="round")
    return s.text()


def star_big_svg(on):
    s = Svg(128, 128)
    if on:
        s.circle(64, 66, 62, fill=s.rad([(0, "#fff2a8", 0.55), (1, "#fff2a8", 0)], 64, 66, 62))
    mapart.draw_star(s, 64, 68, 56, on, 5)
    return s.text()


def rate_stars_svg():
    s = Svg(500, 110)
    for i in range(5):
        mapart.draw_star(s, 54 + i * 98, 58, 44, True, 4.5)
    return s.text()


def card(s, w, h):
    s.rect(6, 12, w - 12, h - 12, 40, fill=INK, opacity=0.35)
    s.rect(0, 0, w, h - 6, 40, fill=NAVY_RIM)
    s.rect(8, 8, w - 16, h - 22, 34, fill=s.lin([(0, "#2f5393"), (1, "#1a2f62")], 0, 0, 0, h))
    s.rect(18, 18, w - 36, h - 42, 28, fill="none", stroke="#9cc8f5", stroke_width=3, opacity=0.4)


def mini_cells(s, x, y, cols, rows, size):
    for r in range(rows):
        for c in range(cols):
            s.rect(x + c * size, y + r * size, size, size, fill="#35598f" if (c + r) % 2 else "#22396b")
    s.rect(x - 5, y - 5, cols * size + 10, rows * size + 10, 14, fill="none", stroke="#b9dcff", stroke_width=6)


def help_page_svg(n):
    s = Svg(600, 500)
    card(s, 600, 500)
    if n == 1:  # swap two neighbours to make a line of three
        sz = 110
        x0, y0 = 135, 90
        mini_cells(s, x0, y0, 3, 2, sz)
        row1 = [3, 1, 3]
        row2 = [2, 3, 5]
        for c, k in enumerate(row1):
            draw_item(s, k, x0 + sz / 2 + c * sz, y0 + sz / 2, 0.72)
        for c, k in enumerate(row2):
            draw_item(s, k, x0 + sz / 2 + c * sz, y0 + sz * 1.5, 0.72)
        glyph(s, f"M{x0 + sz * 1.5:.0f} {y0 + 40:.0f}V{y0 + sz + 70:.0f}", w=8, col="#ffe68a")
        glyph(s, f"M{x0 + sz * 1.5 - 14:.0f} {y0 + 54:.0f}L{x0 + sz * 1.5:.0f} {y0 + 40:.0f}L{x0 + sz * 1.5 + 14:.0f} "
                 f"{y0 + 54:.0f}M{x0 + sz * 1.5 - 14:.0f} {y0 + sz + 56:.0f}L{x0 + sz * 1.5:.0f} {y0 + sz + 70:.0f}"
                 f"L{x0 + sz * 1.5 + 14:.0f} {y0 + sz + 56:.0f}", w=8, col="#ffe68a")
        draw_hand(s, x0 + sz * 1.5 + 40, y0 + sz * 1.5 + 60, 1.1, -20)
        # result: three in a row glowing
        s.rect(170, 360, 260, 90, 45, fill="#fff1b0", opacity=0.18)
        for i in range(3):
            draw_item(s, 3, 215 + i * 85, 405, 0.62)
    elif n == 2:  # longer lines make specials
        rows = [(90, [3, 3, 3, 3], "item3_h"), (215, [5, 5, 5, 5, 5], "colorbomb"), (340, None, "package")]
        for y, line, res in rows:
            if line:
                for i, k in enumerate(line):
                    draw_item(s, k, 76 + i * 66, y + 40, 0.5)
            else:  # an L shape of five
                for (cx, cy) in ((70, 0), (70, 50), (70, 100), (132, 100), (194, 100)):
                    draw_item(s, 2, cx, y - 10 + cy, 0.42)
            glyph(s, f"M400 {y + 40}H450M436 {y + 26}L452 {y + 40}L436 {y + 54}", w=7, col="#ffe68a")
            if res == "item3_h":
                draw_item(s, 3, 515, y + 40, 0.7, stripes="h")
            elif res == "colorbomb":
                draw_colorbomb(s, 515, y + 40, 40)
            else:
                draw_package_small(s, 515, y + 40, 0.72, 2)
    else:  # goals: score, collect, ingredients, blocks
        spots = [(160, 150), (440, 150), (160, 340), (440, 340)]
        for x, y in spots:
            s.circle(x, y, 80, fill="#0d1a3c", opacity=0.55)
            s.circle(x, y, 80, fill="none", stroke="#9cc8f5", stroke_width=3, opacity=0.45)
        mapart.draw_star(s, 160, 154, 58, True)
        draw_item(s, 4, 420, 130, 0.6)
        draw_item(s, 0, 465, 175, 0.6)
        draw_acorn(s, 160, 330, 0.9)
        with s.group():
            s.path("M140 400L160 420L180 400", fill="none", stroke="#ffe68a", stroke_width=8, stroke_linecap="round",
                   stroke_linejoin="round")
        s.rect(394, 294, 92, 92, 18, fill=s.lin([(0, "#d8f4ff"), (0.5, "#9fd8f5"), (1, "#6fb4e2")], 394, 294, 486,
                                                386), stroke="#1c4a7e", stroke_width=5)
        s.path("M404 330L430 304M404 350L450 304", fill="none", stroke="#ffffff", stroke_width=5,
               stroke_linecap="round", opacity=0.7)
        s.path("M440 300L452 330L436 344L456 380", fill="none", stroke="#1c4a7e", stroke_width=4,
               stroke_linejoin="round")
    return s.text()


def house_ad_svg():
    s = Svg(720, 1280)
    s.rect(0, 0, 720, 1280, fill=s.lin([(0, "#0c1840"), (0.6, "#1e3f78"), (1, "#2a6a78")], 0, 0, 0, 1280))
    rng = Rng(5)
    for _ in range(90):
        s.circle(rng.uni(0, 720), rng.uni(0, 800), rng.uni(1, 3), fill="#e8f0ff", opacity=rng.uni(0.3, 0.9))
    # big moon with the brook below: the game's emblem
    s.circle(360, 360, 250, fill=s.rad([(0, "#fff6d8", 0.45), (1, "#fff6d8", 0)], 360, 360, 250))
    s.circle(360, 360, 150, fill=s.rad([(0, "#fffbea"), (0.8, "#efe6c4"), (1, "#d8cc9c")], 320, 320, 190))
    for x, y, r in ((410, 330, 22), (320, 420, 16), (300, 300, 12)):
        s.circle(x, y, r, fill="#d8cc9c", opacity=0.7)
    for j, (base, col) in enumerate(((760, "#1e4e6a"), (860, "#173e58"))):
        pts = [(x, base + 40 * math.sin(x / 120.0 + j * 2)) for x in range(-20, 760, 40)]
        s.poly(pts + [(740, 1280), (-20, 1280)], fill=col)
    s.path("M-10 900C160 860 300 960 460 910S660 860 730 890V1000C600 980 480 1020 360 990S120 960 -10 1000Z",
           fill="#2c7fa8")
    for x in range(40, 720, 100):
        s.path(f"M{x} 945q24 -10 48 0", fill="none", stroke="#cfeeff", stroke_width=4, stroke_linecap="round",
               opacity=0.6)
    # a cascade of items across the moon
    for i, (x, y, k) in enumerate(((150, 560, 0.9), (260, 640, 0.8), (470, 620, 0.85), (580, 540, 0.9),
                                   (360, 690, 1.0), (110, 420, 0.6), (620, 400, 0.6))):
        draw_item(s, i % 6, x, y, k)
    mapart.draw_fox(s, 560, 820, 1.5)
    ribbon(s, 130, 1010, 460, 100, "#ffd86a", "#e89a18", "#5a3006")
    pill(s, 210, 1150, 300, 96, "green")
    glyph(s, "M340 1172L384 1198L340 1224Z", w=8, fill=True)
    with s.group(transform="translate(640 40)"):  # close corner
        s.circle(0, 0, 26, fill="#0b1030", opacity=0.6)
        glyph(s, "M-9 -9L9 9M9 -9L-9 9", w=5)
    return s.text()


def register(reg):
    for i in range(3):
        reg(f"level_bg{i}", f"level screen background {i}: calm moonlit sky, hills and brook", lambda i=i: level_bg_svg(i))
    reg("board_panel", "soft translucent panel behind the board (9-slice friendly, corners 48)", board_panel_svg)
    reg("hud_top", "top bar: side plates for goal and score, centre medallion for moves/time", hud_top_svg)
    reg("score_bar_frame", "score bar track with notches for the stars", score_bar_frame_svg)
    reg("score_bar_fill", "score bar fill (same box as the frame; crop horizontally)", score_bar_fill_svg)
    reg("score_star_on", "star on the score bar, reached", lambda: mapart.star_svg(True, 46))
    reg("score_star_off", "star on the score bar, not reached", lambda: mapart.star_svg(False, 46))
    reg("goal_panel", "plaque for up to two goal icons with counters", goal_panel_svg)
    reg("goal_slot", "round slot under one goal icon on the plaque", goal_slot_svg)
    for k in ("block", "score", "ingredient1", "ingredient2", "moves", "time", "life", "gem"):
        reg(f"icon_{k}", f"goal / counter icon: {k}", lambda k=k: icon_svg(k))
    reg("banner_ribbon", "ribbon for praise words (text drawn by the game)", banner_ribbon_svg)
    reg("banner_complete", "level complete banner: green ribbon under three stars", banner_complete_svg)
    reg("banner_failed", "level failed banner: violet ribbon under a rain cloud", banner_failed_svg)
    reg("no_more_matches", "orange ribbon with shuffle arrows: the board is reshuffled", no_more_matches_svg)
    reg("popup_panel", "popup background, plain rounded panel (9-slice friendly, corners 56)", popup_panel_svg)
    reg("popup_title_ribbon", "gold ribbon for a popup's title", popup_title_ribbon_svg)
    for c in ("green", "blue", "red"):
        reg(f"button_{c}", f"{c} pill button (label drawn by the game)", lambda c=c: button_svg(c))
    for k in ("round", "close", "pause", "play", "map", "settings", "info"):
        reg(f"button_{k}", f"round button: {k}" if k != "round" else "plain round button", lambda k=k: round_button_svg(k))
    reg("sound_on", "sound switch: speaker", sound_on_svg)
    reg("sound_off_mark", "red slash drawn over sound_on when sound is off", off_mark_svg)
    reg("music_on", "music switch: notes", music_on_svg)
    reg("music_off_mark", "red slash drawn over music_on when music is off", off_mark_svg)
    reg("star_big_on", "big result star, earned", lambda: star_big_svg(True))
    reg("star_big_off", "big result star, not earned", lambda: star_big_svg(False))
    for k in ("extra_moves", "packages", "stripes", "extra_time", "bomb", "colorful_bomb", "hand", "random_color",
              "lock"):
        reg(f"boost_{k}", f"boost button picture: {k.replace('_', ' ')}", lambda k=k: boost_svg(k))
    reg("boost_count_badge", "red badge for a boost's stock number", boost_count_badge_svg)
    reg("check_mark", "green tick: picked boost, met goal", check_mark_svg)
    for n in range(1, 5):
        reg(f"gem_pack{n}", f"gem shop pack {n} (pile grows with the pack)", lambda n=n: gem_pack_svg(n))
    reg("life_full", "lives are full: glowing heart with a tick", life_full_svg)
    reg("price_tag", "gold price tag (price drawn by the game)", price_tag_svg)
    reg("video_icon", "watch a video for a reward", video_icon_svg)
    for n in range(1, 4):
        reg(f"help_page{n}", ["", "help card: swap two neighbours to make a line", "help card: long lines make "
                              "striped items, colour bombs and packages", "help card: the goals (score, collect, "
                              "ingredients, blocks)"][n], lambda n=n: help_page_svg(n))
    reg("hand_pointer", "tutorial finger", hand_pointer_svg)
    reg("lesson_ring", "ring round a cell of the first-time lesson's move", lesson_ring_svg)
    reg("lesson_hand", "the first-time lesson's pointing hand", lesson_hand_svg)
    reg("house_ad", "full-screen in-house ad card for Moonbrook", house_ad_svg)
    reg("rate_stars", "five stars for the rating prompt", rate_stars_svg)
