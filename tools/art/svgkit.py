"""A very small SVG writer and the geometry helpers the sprite generator shares.

Only what nanosvg (the SVG loader inside SDL2_image) draws is offered: paths, basic shapes,
groups with transforms, linear and radial gradients, opacity and strokes. There is no clipping in
nanosvg, so shapes that must stay inside a silhouette are cut geometrically (clip_polygon).
"""
import math
import re


def num(v):
    """Compact number text: at most one decimal, no trailing zeros."""
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def simplify(points, tol=0.3, closed=True):
    """Ramer-Douglas-Peucker: drops points that change the outline by less than `tol` units."""
    if len(points) < 3:
        return points

    def rdp(pts):
        (x0, y0), (x1, y1) = pts[0], pts[-1]
        dx, dy = x1 - x0, y1 - y0
        norm = math.hypot(dx, dy) or 1e-9
        best, idx = -1.0, 0
        for i in range(1, len(pts) - 1):
            d = abs(dy * (pts[i][0] - x0) - dx * (pts[i][1] - y0)) / norm
            if d > best:
                best, idx = d, i
        if best <= tol:
            return [pts[0], pts[-1]]
        return rdp(pts[:idx + 1])[:-1] + rdp(pts[idx:])
    if not closed:
        return rdp(list(points))
    half = len(points) // 2
    return rdp(points[:half + 1])[:-1] + rdp(points[half:] + [points[0]])[:-1]


def pts_path(points, closed=True):
    """Polygon points as a path 'd' string (simplified: these shapes are drawn small)."""
    points = simplify(points, closed=closed) if len(points) > 8 else points
    out = []
    last = None
    for i, (x, y) in enumerate(points):
        p = (num(x), num(y))
        if p == last:
            continue
        out.append(("M" if i == 0 else "L") + p[0] + " " + p[1])
        last = p
    if closed:
        out.append("Z")
    return "".join(out)


def paths_d(polys):
    return "".join(pts_path(p) for p in polys if len(p) >= 3)


class Svg:
    """One SVG document; gradients get ids that are unique within the file."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.count = 0
        self.stack = [self.body]

    def _attrs(self, attrs):
        parts = []
        for k, v in attrs.items():
            if v is None:
                continue
            k = k.rstrip("_").replace("_", "-")
            if isinstance(v, float) or isinstance(v, int):
                v = num(v)
            parts.append(f'{k}="{v}"')
        return " ".join(parts)

    def el(self, tag, **attrs):
        self.stack[-1].append(f"<{tag} {self._attrs(attrs)}/>")

    def group(self, **attrs):
        """Context manager: elements added inside go into a <g> with these attributes."""
        svg = self

        class _G:
            def __enter__(self_inner):
                svg.stack.append([])

            def __exit__(self_inner, *exc):
                inner = svg.stack.pop()
                svg.stack[-1].append(f"<g {svg._attrs(attrs)}>" + "".join(inner) + "</g>")

        return _G()

    def _grad(self, tag, stops, attrs):
        self.count += 1
        gid = f"g{self.count}"
        s = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            extra = f' stop-opacity="{op:.3g}"' if op != 1 else ""
            s.append(f'<stop offset="{off:g}" stop-color="{col}"{extra}/>')
        self.defs.append(f'<{tag} id="{gid}" gradientUnits="userSpaceOnUse" {self._attrs(attrs)}>'
                         + "".join(s) + f"</{tag}>")
        return f"url(#{gid})"

    def lin(self, stops, x1, y1, x2, y2):
        return self._grad("linearGradient", stops, dict(x1=x1, y1=y1, x2=x2, y2=y2))

    def rad(self, stops, cx, cy, r):
        return self._grad("radialGradient", stops, dict(cx=cx, cy=cy, r=r))

    # shorthand shapes
    def path(self, d, **a):
        self.el("path", d=d, **a)

    def poly(self, points, **a):
        self.el("path", d=pts_path(points), **a)

    def rect(self, x, y, w, h, r=0, **a):
        self.el("rect", x=x, y=y, width=w, height=h, rx=r if r else None, ry=r if r else None, **a)

    def circle(self, cx, cy, r, **a):
        self.el("circle", cx=cx, cy=cy, r=r, **a)

    def ellipse(self, cx, cy, rx, ry, **a):
        self.el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **a)

    def line(self, x1, y1, x2, y2, **a):
        self.el("line", x1=x1, y1=y1, x2=x2, y2=y2, **a)

    def text(self):
        d = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {num(self.w)} {num(self.h)}" '
                f'width="{num(self.w)}" height="{num(self.h)}">' + d + "".join(self.body) + "</svg>\n")


# ---------------------------------------------------------------- fewer shapes

# Attributes that place a shape; every other attribute is its paint.
_PLACE = {"cx", "cy", "r", "rx", "ry", "d"}
_NUM = r"-?[0-9]*\.?[0-9]+(?:e-?[0-9]+)?"


def _shape(text):
    """(tag, attributes) of one flat element written by Svg.el, or None for anything else."""
    m = re.fullmatch(r"<(circle|ellipse|path) ((?:[a-z-]+=\"[^\"]*\" ?)*)/>", text)
    if not m:
        return None
    return m.group(1), dict(re.findall(r'([a-z-]+)="([^"]*)"', m.group(2)))


def _ring_d(cx, cy, rx, ry):
    """An ellipse as the four curves SDL_image makes of one, always turning the same way, so
    overlapping rings add up and each looks as it did on its own."""
    k = 0.5522847493
    n = lambda v: f"{v:.2f}".rstrip("0").rstrip(".")  # noqa: E731

    def c(*xy):
        return "C" + " ".join(n(v) for v in xy)
    return (f"M{n(cx + rx)} {n(cy)}" + c(cx + rx, cy + ry * k, cx + rx * k, cy + ry, cx, cy + ry)
            + c(cx - rx * k, cy + ry, cx - rx, cy + ry * k, cx - rx, cy)
            + c(cx - rx, cy - ry * k, cx - rx * k, cy - ry, cx, cy - ry)
            + c(cx + rx * k, cy - ry, cx + rx, cy - ry * k, cx + rx, cy) + "Z")


def _outline(tag, a):
    """The shape as path data and its box (stroke and a pixel of edge smoothing included)."""
    pad = float(a.get("stroke-width", 0)) / 2 + 1.5 if a.get("stroke", "none") != "none" else 1.5
    if tag == "path":
        if re.search(r"[^MLQCZ0-9 .-]", a["d"]):
            return None  # relative steps or arcs: no cheap box
        xs = [float(v) for v in re.findall(_NUM, a["d"])]
        pts = list(zip(xs[0::2], xs[1::2]))
        if not pts:
            return None
        x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
        y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
        return a["d"], (x0 - pad, y0 - pad, x1 + pad, y1 + pad)
    cx, cy = float(a["cx"]), float(a["cy"])
    rx = float(a["r"]) if tag == "circle" else float(a["rx"])
    ry = float(a["r"]) if tag == "circle" else float(a["ry"])
    return _ring_d(cx, cy, rx, ry), (cx - rx - pad, cy - ry - pad, cx + rx + pad, cy + ry + pad)


def _meets(b, c):
    return b[0] < c[2] and c[0] < b[2] and b[1] < c[3] and c[1] < b[3]


def merge_shapes(body):
    """Joins shapes of the same paint into one path each, where that draws the same picture.

    SDL_image's rasteriser passes over every row of the picture once per shape, so a background
    of hundreds of small dots costs hundreds of full passes. A shape moves down to an earlier one
    of the same paint only if nothing drawn between them touches it; shapes of one path may
    overlap only when their union is what the separate shapes drew: an opaque fill of circles or
    ellipses (all turning the same way) with no stroke. Everything else in the path keeps clear
    of the rest of it.
    """
    slots = []  # [paint key or None, [path data], [boxes], may overlap, original text]
    for text in body:
        sh = _shape(text)
        out = _outline(*sh) if sh else None
        if out is None:
            slots.append([None, [], [(-1e9, -1e9, 1e9, 1e9)], False, text])
            continue
        tag, a = sh
        d, box = out
        paint = tuple(sorted((k, v) for k, v in a.items() if k not in _PLACE and k != "transform"))
        if "transform" in a:
            slots.append([None, [], [(-1e9, -1e9, 1e9, 1e9)], False, text])
            continue
        solid = (tag != "path" and a.get("stroke", "none") == "none" and a.get("fill", "#000")[:1] == "#"
                 and all(k not in a for k in ("opacity", "fill-opacity")))
        joined = False
        for slot in reversed(slots):
            if slot[0] == paint and slot[3] == solid and (solid or not any(_meets(box, b) for b in slot[2])):
                slot[1].append(d)
                slot[2].append(box)
                joined = True
                break
            if any(_meets(box, b) for b in slot[2]):
                break
        if not joined:
            slots.append([paint, [d], [box], solid, text])
    out = []
    for paint, ds, _, _, text in slots:
        if paint is None or len(ds) == 1:
            out.append(text)
        else:
            attrs = " ".join(f'{k}="{v}"' for k, v in paint)
            out.append(f'<path d="{"".join(ds)}" {attrs}/>')
    return out


# ---------------------------------------------------------------- geometry

def transform(points, sx=1.0, sy=None, rot=0.0, tx=0.0, ty=0.0):
    """Scale, then rotate (degrees, clockwise on screen), then translate."""
    sy = sx if sy is None else sy
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for x, y in points:
        x, y = x * sx, y * sy
        out.append((x * c - y * s + tx, x * s + y * c + ty))
    return out


def chaikin(points, rounds=2, closed=True):
    """Corner cutting: rounds off tips so shapes read as soft and friendly."""
    for _ in range(rounds):
        out = []
        n = len(points)
        rng = range(n) if closed else range(n - 1)
        if not closed:
            out.append(points[0])
        for i in rng:
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            out.append((0.75 * x0 + 0.25 * x1, 0.75 * y0 + 0.25 * y1))
            out.append((0.25 * x0 + 0.75 * x1, 0.25 * y0 + 0.75 * y1))
        if not closed:
            out.append(points[-1])
        points = out
    return points


def clip_half(points, inside, cut):
    """Sutherland-Hodgman against one half-plane; works for concave shapes when filled."""
    out = []
    n = len(points)
    for i in range(n):
        cur, prev = points[i], points[i - 1]
        if inside(cur):
            if not inside(prev):
                out.append(cut(prev, cur))
            out.append(cur)
        elif inside(prev):
            out.append(cut(prev, cur))
    return out


def clip_band(points, axis, lo, hi):
    """The part of a polygon with lo <= coordinate[axis] <= hi."""
    def cutter(v):
        def cut(a, b):
            t = (v - a[axis]) / (b[axis] - a[axis])
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        return cut
    p = clip_half(points, lambda q: q[axis] >= lo, cutter(lo))
    if not p:
        return []
    return clip_half(p, lambda q: q[axis] <= hi, cutter(hi))


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def fit(points, cx, cy, size):
    """Scale a shape uniformly so that its larger extent is `size`, centred at (cx, cy)."""
    x0, y0, x1, y1 = bbox(points)
    k = size / max(x1 - x0, y1 - y0)
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    return [((x - mx) * k + cx, (y - my) * k + cy) for x, y in points]


def circle_pts(cx, cy, r, n=48, a0=0.0):
    return [(cx + r * math.cos(a0 + 2 * math.pi * i / n), cy + r * math.sin(a0 + 2 * math.pi * i / n))
            for i in range(n)]


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def round_rect_pts(x, y, w, h, r, n=6):
    """Rounded rectangle as points (needed where a rectangle must be clipped)."""
    out = []
    corners = [(x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)]
    for cx, cy, a0 in corners:
        for i in range(n + 1):
            a = math.radians(a0 + 90.0 * i / n)
            out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    """Blend two #rrggbb colours."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(lerp(x, y, t)):02x}" for x, y in zip(a, b))


class Rng:
    """Tiny deterministic generator so decorations are scattered the same way on every run."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.s
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.s = x & 0xFFFFFFFF
        return self.s / 4294967296.0

    def uni(self, a, b):
        return a + (b - a) * self.next()
