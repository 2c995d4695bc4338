"""Procedural textures of the models, drawn with numpy and encoded as PNG (see pngio.py).

Every texture comes from its own seeded generator (numpy's RandomState, whose stream is fixed
across numpy versions), so the same script always draws the same pixels. Tiling textures wrap:
whatever is drawn across one edge continues on the opposite one. Sizes are powers of two; the
world-tiling ones are drawn at 128 pixels per metre.
"""
import math

import numpy as np

import pngio


def _rng(seed):
    return np.random.RandomState(seed)


def _c(hexrgb):
    return np.array([int(hexrgb[i:i + 2], 16) / 255.0 for i in (1, 3, 5)])


def periodic_noise(rng, n, cells):
    """Value noise on an n x n grid that tiles, with `cells` lattice cells per side, smoothstep
    interpolated; values in 0..1."""
    g = rng.rand(cells, cells)
    x = np.arange(n) * cells / n
    i0 = np.floor(x).astype(int) % cells
    i1 = (i0 + 1) % cells
    f = x - np.floor(x)
    s = f * f * (3 - 2 * f)
    sx = s[None, :]
    sy = s[:, None]
    a = g[np.ix_(i0, i0)]
    b = g[np.ix_(i0, i1)]
    c = g[np.ix_(i1, i0)]
    d = g[np.ix_(i1, i1)]
    return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy


def fbm(rng, n, cells, octaves=4, gain=0.5):
    total = np.zeros((n, n))
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        total += amp * periodic_noise(rng, n, cells * (2 ** o))
        norm += amp
        amp *= gain
    return total / norm


def ramp(t, stops):
    """Maps t (any shape, 0..1) through colour stops [(position, rgb), ...]."""
    t = np.clip(t, 0, 1)
    out = np.zeros(t.shape + (3,))
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        m = (t >= p0) & (t <= p1)
        k = ((t - p0) / max(p1 - p0, 1e-9))[..., None]
        out = np.where(m[..., None], c0 * (1 - k) + c1 * k, out)
    return out


def _coords(h, w):
    y, x = np.mgrid[0:h, 0:w]
    return x + 0.5, y + 0.5


def wrap_delta(a, centre, period):
    return (a - centre + period / 2) % period - period / 2


def coverage(d, soft=1.0):
    """Anti-aliased coverage of a signed distance in pixels (inside < 0)."""
    return np.clip(0.5 - d / soft, 0, 1)


def blend(img, color, alpha):
    a = np.clip(alpha, 0, 1)[..., None]
    return img * (1 - a) + np.asarray(color) * a


def to_png(img):
    return pngio.encode_array(np.clip(np.round(img * 255), 0, 255).astype(np.uint8))


# -----------------------------------------------------------------------------------------------
# World-tiling surfaces (128 px per metre)


def grass(n=256, seed=11):
    """Grass seen from above: soft light and dark patches, short blade strokes, a few flowers."""
    rng = _rng(seed)
    X, Y = _coords(n, n)
    patches = fbm(rng, n, 4, 4)
    detail = periodic_noise(rng, n, 32)
    img = ramp(patches * 0.8 + detail * 0.2, [(0.0, _c("#3f9a2c")), (0.45, _c("#5cb83a")), (0.75, _c("#79cc47")),
                                              (1.0, _c("#9bd95a"))])
    for _ in range(900):
        x0, y0 = rng.rand(2) * n
        ang = rng.rand() * math.pi
        length = 2 + rng.rand() * 4
        shade = 0.82 if rng.rand() < 0.5 else 1.14
        for s in np.linspace(0, length, int(length * 2) + 1):
            xi = int(x0 + math.cos(ang) * s) % n
            yi = int(y0 + math.sin(ang) * s) % n
            img[yi, xi] = np.clip(img[yi, xi] * shade, 0, 1)
    for _ in range(10):
        cx, cy = rng.rand(2) * n
        petal = _c("#ffffff") if rng.rand() < 0.6 else _c("#ffe55c")
        dx, dy = wrap_delta(X, cx, n), wrap_delta(Y, cy, n)
        r = np.hypot(dx, dy)
        a = np.arctan2(dy, dx)
        shape = r - (2.6 + 1.0 * np.cos(5 * a))
        img = blend(img, petal, coverage(shape))
        img = blend(img, _c("#f5a623"), coverage(r - 1.2))
    return to_png(img)


def soil(n=256, seed=12):
    """Earth seen from the side: warm brown with darker specks and rounded embedded stones."""
    rng = _rng(seed)
    X, Y = _coords(n, n)
    base = fbm(rng, n, 4, 4)
    img = ramp(base, [(0.0, _c("#7a4a26")), (0.5, _c("#92592e")), (1.0, _c("#a86a38"))])
    specks = periodic_noise(rng, n, 64)
    img = img * (0.9 + 0.1 * specks[..., None])
    for _ in range(16):
        cx, cy = rng.rand(2) * n
        rx, ry = 6 + rng.rand() * 10, 4 + rng.rand() * 6
        tone = _c("#c9a27a") * (0.85 + 0.2 * rng.rand())
        dx, dy = wrap_delta(X, cx, n) / rx, wrap_delta(Y, cy, n) / ry
        d = (np.hypot(dx, dy) - 1) * min(rx, ry)
        shadow = coverage(np.hypot(dx, (wrap_delta(Y, cy + 2.5, n)) / ry) * min(rx, ry) - min(rx, ry), 2.0)
        img = blend(img, _c("#5a351b"), shadow * 0.6)
        shade = np.clip(1.1 - 0.35 * (dy + 0.3), 0.7, 1.25)[..., None]
        stone = np.clip(tone * shade, 0, 1)
        a = coverage(d)[..., None]
        img = img * (1 - a) + stone * a
    return to_png(img)


def paving(n=256, seed=13):
    """Sand-coloured paving stones, 0.5 m wide in running bond, with bevelled edges."""
    rng = _rng(seed)
    X, Y = _coords(n, n)
    tile = n // 4
    row = np.floor(Y / tile)
    xo = X + (row % 2) * tile / 2
    col = np.floor(xo / tile) % 4
    fx = (xo % tile) / tile
    fy = (Y % tile) / tile
    tones = rng.rand(4, 4)
    tone = tones[row.astype(int) % 4, col.astype(int)]
    base = ramp(tone * 0.7 + 0.3 * fbm(rng, n, 8, 3), [(0.0, _c("#d9b979")), (0.5, _c("#e8cd8f")), (1.0, _c("#f3dca3"))])
    edge = np.minimum(np.minimum(fx, 1 - fx), np.minimum(fy, 1 - fy)) * tile
    light = np.where((fx < 0.5) & (fy < 0.5), 1.08, 0.92)
    bevel = np.where(edge < 4, light, 1.0)
    img = base * bevel[..., None]
    img = blend(img, _c("#a8895a"), coverage(edge - 1.6))
    return to_png(img)


def belt(n=128, seed=14):
    """Conveyor rubber, 1 m square: ribs across the belt and a yellow chevron pointing down the
    image (towards growing v, which is the belt's +Z on its top face)."""
    rng = _rng(seed)
    X, Y = _coords(n, n)
    img = np.zeros((n, n, 3)) + _c("#2e3138")
    ribs = (np.sin(Y / n * 2 * math.pi * 8) > 0.6)
    img = np.where(ribs[..., None], img * 0.75, img)
    img = img * (0.94 + 0.06 * periodic_noise(rng, n, 16)[..., None])
    # Chevron: a thick "v" in the middle of the tile.
    cx = n / 2
    dx = np.abs(X - cx)
    centre_line = n * 0.70 - dx * 0.75
    d = np.abs(Y - centre_line + n * 0.12) - n * 0.09
    d = np.maximum(d, dx - n * 0.34)
    img = blend(img, _c("#ffc629"), coverage(d))
    return to_png(img)


def wood(n=256, seed=15, planks=4, tint="#c98a4b"):
    """Planks running along the image's width, with grain, gaps and nail heads."""
    rng = _rng(seed)
    X, Y = _coords(n, n)
    h = n / planks
    idx = np.floor(Y / h)
    fy = (Y % h) / h
    shift = rng.rand(planks)[idx.astype(int) % planks]
    # Long grain lines: horizontal stripes bent a little by low-frequency noise.
    bend = fbm(rng, n, 2, 2) * h * 0.5
    fine = periodic_noise(rng, n, 64)
    g = np.sin((Y + bend + shift * 37) * (2 * math.pi / (h * 0.23))) * 0.5 + 0.5
    base = _c(tint) * (0.88 + 0.12 * g[..., None]) * (0.95 + 0.05 * fine[..., None])
    base = base * (0.9 + 0.2 * shift[..., None] * 0.5)
    img = base * np.where(fy < 0.12, 1.08, np.where(fy > 0.88, 0.86, 1.0))[..., None]
    gap = np.minimum(fy, 1 - fy) * h
    img = blend(img, _c("#5b3518"), coverage(gap - 1.2))
    for k in range(planks):
        for x in (n * 0.06, n * 0.94):
            r = np.hypot(X - x, Y - (k + 0.5) * h)
            img = blend(img, _c("#6d6f76"), coverage(r - 2.6))
            img = blend(img, _c("#b4b7bf"), coverage(np.hypot(X - x + 0.8, Y - (k + 0.5) * h + 0.8) - 1.0))
    return to_png(img)


def hazard(n=128, seed=16):
    """Yellow and dark diagonal stripes (tiles in both directions), with light wear."""
    rng = _rng(seed)
    X, Y = _coords(n, n)
    s = ((X + Y) / (n / 4)) % 1.0
    stripes = np.where(s < 0.5, 1.0, 0.0)
    img = np.where(stripes[..., None] > 0, _c("#ffc21f"), _c("#2d2f36"))
    img = img * (0.9 + 0.1 * fbm(rng, n, 8, 3)[..., None])
    return to_png(img)


def plate(n=256, seed=17):
    """Orange tread plate for the trap platform's deck: raised diamonds, tiles every metre."""
    rng = _rng(seed)
    X, Y = _coords(n, n)
    cell = n / 8
    fx = (X % cell) / cell - 0.5
    fy = (Y % cell) / cell - 0.5
    alt = (np.floor(X / cell) + np.floor(Y / cell)) % 2
    ang = np.where(alt > 0, 1, -1)
    u = (fx + ang * fy) / math.sqrt(2)
    v = (fx - ang * fy) / math.sqrt(2)
    d = (np.maximum(np.abs(u) / 0.32, np.abs(v) / 0.07) - 1) * cell * 0.07
    img = np.zeros((n, n, 3)) + _c("#f08a35")
    img = img * (0.92 + 0.08 * fbm(rng, n, 8, 3)[..., None])
    img = blend(img, _c("#ffb067"), coverage(d) * 0.9)
    img = blend(img, _c("#b85a1c"), coverage(d + 0.8) * (1 - coverage(d)) * 0.8)
    return to_png(img)


# -----------------------------------------------------------------------------------------------
# Flags


def cloth_star(w=256, h=128):
    """A white flag with a light-grey star and border: the material's base colour factor tints it
    (checkpoint flags)."""
    X, Y = _coords(h, w)
    img = np.zeros((h, w, 3)) + 1.0
    img = img * (0.96 + 0.04 * np.sin(X / w * 2 * math.pi * 6)[..., None])
    cx, cy, r = w * 0.45, h * 0.5, h * 0.32
    star = _star_distance(X, Y, cx, cy, r)
    img = blend(img, _c("#ffffff") * 0.62, coverage(star))
    border = np.minimum(np.minimum(X, w - X), np.minimum(Y, h - Y))
    img = blend(img, _c("#ffffff") * 0.78, coverage(border - 7))
    return to_png(img)


def _star_distance(X, Y, cx, cy, r, inner_ratio=0.45):
    """Approximate signed distance (pixels) to a five-pointed star pointing up."""
    ang = np.arctan2(X - cx, -(Y - cy))
    seg = 2 * math.pi / 5
    k = np.abs(((ang + seg / 2) % seg) - seg / 2) / (seg / 2)
    edge = r * (inner_ratio + (1 - inner_ratio) * (1 - k) ** 1.6)
    return (np.hypot(X - cx, Y - cy) - edge) * 0.8


def checker(w=256, h=128, squares=8):
    """A black-and-white chequered cloth (the finish flag and banner), 2:1."""
    X, Y = _coords(h, w)
    s = w / squares
    c = (np.floor(X / s) + np.floor(Y / s)) % 2
    img = np.where(c[..., None] > 0, _c("#24262c"), _c("#f7f7f2"))
    return to_png(img)


# -----------------------------------------------------------------------------------------------
# The character's face


SKIN = "#ffd0a8"


def face(n=256):
    """The character's face on skin: large eyes with highlights, brows, blush and a smile. The
    head maps its front half onto the whole image (x to u, height to v); every edge pixel is
    skin, so the rest of the head, which samples the edges, is plain skin."""
    X, Y = _coords(n, n)
    img = np.zeros((n, n, 3)) + _c(SKIN)
    cy_eye = n * 0.53
    for side in (-1, 1):
        cx = n * 0.5 + side * n * 0.16
        rx, ry = n * 0.082, n * 0.122
        d = (np.hypot((X - cx) / rx, (Y - cy_eye) / ry) - 1) * rx
        img = blend(img, _c("#2a1d1a"), coverage(d))
        # Iris tint in the lower half, two highlights.
        d2 = (np.hypot((X - cx) / (rx * 0.78), (Y - cy_eye - ry * 0.25) / (ry * 0.62)) - 1) * rx
        img = blend(img, _c("#5a3a2a"), coverage(d2) * coverage(d))
        hl = np.hypot(X - (cx + side * -rx * 0.25), Y - (cy_eye - ry * 0.38)) - rx * 0.36
        img = blend(img, _c("#ffffff"), coverage(hl))
        hl2 = np.hypot(X - (cx + side * rx * 0.3), Y - (cy_eye + ry * 0.35)) - rx * 0.16
        img = blend(img, _c("#ffffff"), coverage(hl2))
        # Brow: a short thick arc above the eye.
        bx, by = cx + side * n * 0.01, cy_eye - ry - n * 0.06
        t = (X - bx) / (n * 0.07)
        arc = by + (t * t) * n * 0.018
        bd = np.maximum(np.abs(Y - arc) - n * 0.011, np.abs(X - bx) - n * 0.06)
        img = blend(img, _c("#5b3a22"), coverage(bd))
        # Blush below and outside the eye.
        blx, bly = cx + side * n * 0.06, cy_eye + ry + n * 0.045
        bl = np.hypot((X - blx) / (n * 0.06), (Y - bly) / (n * 0.032))
        img = blend(img, _c("#ff8f8a"), np.clip(1.2 - bl, 0, 1) * 0.65)
    # Smile: an arc below the eyes, a little open.
    mx, my = n * 0.5, n * 0.725
    t = (X - mx) / (n * 0.085)
    curve = my + (1 - t * t) * n * 0.03
    top = my - (t * t) * n * 0.004
    inside = np.maximum(top - Y, Y - curve)
    inside = np.maximum(inside, np.abs(X - mx) - n * 0.085)
    img = blend(img, _c("#9c3b3b"), coverage(inside))
    tongue = np.hypot((X - mx) / (n * 0.035), (Y - curve + n * 0.006) / (n * 0.012)) - 1
    img = blend(img, _c("#ff7b7b"), coverage(tongue * n * 0.012) * coverage(inside))
    return to_png(img)
