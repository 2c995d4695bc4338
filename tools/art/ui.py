#!/usr/bin/env python3
"""Writes the UI images of the game's widgets into a folder (default assets/ui/): joystick base
and knob, jump and pause icons, a round button, a nine-slice panel, a nine-slice button in its
normal and pressed states, slider track, fill and handle, toggle on and off, and the loading
bar's frame and fill.

    tools/art/ui.py [OUT_DIR]

Plain Python 3 (zlib through pngio.py), no third-party module. Every shape is drawn from its
signed distance with one pixel of anti-aliasing, so the same script always writes the same
bytes. The colours are the scenes' own (see tools/scenes/make_scenes.py): the orange buttons
(0.96, 0.5, 0.16), the green (0.25, 0.65, 0.4), the dark text (0.12, 0.12, 0.16) and the cream
panels (0.98, 0.97, 0.94). Images meant to be tinted by an Image's colour are white or grey.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402

ORANGE = (0.96, 0.5, 0.16)
GREEN = (0.25, 0.65, 0.4)
DARK = (0.12, 0.12, 0.16)
CREAM = (0.98, 0.97, 0.94)
WHITE = (1.0, 1.0, 1.0)


# -----------------------------------------------------------------------------------------------
# Signed distances (pixels; negative inside), in image coordinates (y downwards)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rrect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def d(x, y):
        qx = abs(x - cx) - hx + r
        qy = abs(y - cy) - hy + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def union(*ds):
    return lambda x, y: min(d(x, y) for d in ds)


def ring(d, width):
    """The band of `width` pixels just inside the edge of shape d."""
    return lambda x, y: max(d(x, y), -(d(x, y) + width))


def shifted(d, dx, dy):
    return lambda x, y: d(x - dx, y - dy)


# -----------------------------------------------------------------------------------------------
# Drawing


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def draw(self, dist, color, alpha=1.0, soft=1.0, shade=None):
        """Paints shape `dist` over the image. color: (r, g, b); shade(x, y) -> a factor on the
        colour (gradients); soft: the width of the edge's fade in pixels (a larger value gives a
        blurred edge, for shadows)."""
        for j in range(self.h):
            y = j + 0.5
            for i in range(self.w):
                x = i + 0.5
                cov = 0.5 - dist(x, y) / soft
                if cov <= 0:
                    continue
                a = min(cov, 1.0) * alpha
                k = shade(x, y) if shade else 1.0
                src = (min(1.0, color[0] * k), min(1.0, color[1] * k), min(1.0, color[2] * k))
                p = self.px[j * self.w + i]
                out_a = a + p[3] * (1 - a)
                if out_a <= 0:
                    continue
                for c in range(3):
                    p[c] = (src[c] * a + p[c] * p[3] * (1 - a)) / out_a
                p[3] = out_a
        return self

    def bleed(self, passes=2):
        """Gives fully transparent pixels the colour of their most opaque neighbour, so a
        renderer that filters without premultiplying shows no dark fringe at the edges."""
        for _ in range(passes):
            src = [p[:] for p in self.px]
            for j in range(self.h):
                for i in range(self.w):
                    p = self.px[j * self.w + i]
                    if p[3] > 0 or p[0] + p[1] + p[2] > 0:
                        continue
                    best = None
                    for dj in (-1, 0, 1):
                        for di in (-1, 0, 1):
                            jj, ii = j + dj, i + di
                            if 0 <= jj < self.h and 0 <= ii < self.w:
                                q = src[jj * self.w + ii]
                                if (q[3] > 0 or q[0] + q[1] + q[2] > 0) and (best is None or q[3] > best[3]):
                                    best = q
                    if best is not None:
                        p[0], p[1], p[2] = best[0], best[1], best[2]
        return self

    def png(self):
        self.bleed()
        rows = []
        for j in range(self.h):
            row = bytearray()
            for i in range(self.w):
                p = self.px[j * self.w + i]
                a = p[3]
                row.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in (p[0], p[1], p[2]))
                row.append(int(round(max(0.0, min(1.0, a)) * 255)))
            rows.append(bytes(row))
        return pngio.encode(self.w, self.h, 4, rows)


def vgrad(y0, y1, top, bottom):
    def f(x, y):
        t = max(0.0, min(1.0, (y - y0) / max(y1 - y0, 1e-6)))
        return top + (bottom - top) * t
    return f


# -----------------------------------------------------------------------------------------------
# The images: (file name, builder, (left, top, right, bottom) nine-slice borders or None, note)


def joystick_base():
    n = 256
    im = Image(n, n)
    c = n / 2
    im.draw(circle(c, c, 124), WHITE, alpha=0.18)
    im.draw(ring(circle(c, c, 124), 7), WHITE, alpha=0.8)
    im.draw(ring(circle(c, c, 112), 2), WHITE, alpha=0.35)
    for ang in range(4):
        a = math.pi / 2 * ang
        ux, uy = math.cos(a), math.sin(a)
        px, py = -uy, ux
        tip = (c + ux * 96, c + uy * 96)
        left = (tip[0] - ux * 14 + px * 14, tip[1] - uy * 14 + py * 14)
        right = (tip[0] - ux * 14 - px * 14, tip[1] - uy * 14 - py * 14)
        im.draw(union(segment(tip[0], tip[1], left[0], left[1], 4), segment(tip[0], tip[1], right[0], right[1], 4)),
                WHITE, alpha=0.7)
    return im


def joystick_knob():
    n = 128
    im = Image(n, n)
    c = n / 2
    im.draw(circle(c, c + 3, 58), (0, 0, 0), alpha=0.3, soft=5)
    im.draw(circle(c, c, 56), WHITE, alpha=0.96, shade=vgrad(8, 120, 1.0, 0.86))
    im.draw(ring(circle(c, c, 56), 3), (0.8, 0.82, 0.86), alpha=0.9)
    im.draw(circle(c, c, 30), (0.9, 0.91, 0.94), alpha=0.9, shade=vgrad(34, 94, 0.92, 1.04))
    return im


def icon_jump():
    n = 128
    im = Image(n, n)
    arrow = union(segment(64, 30, 64, 86, 9), segment(64, 26, 36, 54, 9), segment(64, 26, 92, 54, 9))
    im.draw(shifted(arrow, 0, 3), (0, 0, 0), alpha=0.25, soft=3)
    im.draw(arrow, WHITE)
    im.draw(rrect(34, 98, 94, 110, 6), WHITE)
    return im


def icon_pause():
    n = 128
    im = Image(n, n)
    bars = union(rrect(34, 28, 56, 100, 8), rrect(72, 28, 94, 100, 8))
    im.draw(shifted(bars, 0, 3), (0, 0, 0), alpha=0.25, soft=3)
    im.draw(bars, WHITE)
    return im


def button_round():
    n = 192
    im = Image(n, n)
    c = n / 2
    im.draw(circle(c, c + 6, 88), (0.55, 0.55, 0.58))
    im.draw(circle(c, c, 88), WHITE, shade=vgrad(8, 184, 1.0, 0.88))
    im.draw(ring(circle(c, c, 88), 4), WHITE, alpha=0.6)
    return im


def panel():
    n = 96
    im = Image(n, n)
    im.draw(rrect(2, 4, 94, 95, 26), (0, 0, 0), alpha=0.22, soft=3)
    im.draw(rrect(2, 2, 94, 92, 26), (0.94, 0.64, 0.37))
    im.draw(rrect(8, 8, 88, 86, 20), CREAM)
    im.draw(ring(rrect(8, 8, 88, 86, 20), 2), WHITE, alpha=0.9)
    return im


def button(pressed):
    w, h = 96, 80
    im = Image(w, h)
    lip = 3 if pressed else 8
    top = 8 if pressed else 3
    im.draw(rrect(2, 6, 94, 78, 22), (0, 0, 0), alpha=0.18, soft=3)
    im.draw(rrect(2, 3, 94, 76, 22), (0.66, 0.66, 0.7))
    face = rrect(2, top, 94, 76 - lip, 22)
    im.draw(face, WHITE, shade=vgrad(top, 76 - lip, 0.9 if pressed else 1.0, 0.84 if pressed else 0.92))
    im.draw(ring(face, 2), WHITE, alpha=0.5 if pressed else 0.8)
    return im


def slider_track():
    im = Image(64, 32)
    im.draw(rrect(2, 6, 62, 26, 10), (0.78, 0.75, 0.7))
    im.draw(rrect(2, 6, 62, 14, 6), (0.62, 0.6, 0.56), alpha=0.55, soft=3)
    return im


def slider_fill():
    im = Image(64, 32)
    im.draw(rrect(2, 6, 62, 26, 10), ORANGE, shade=vgrad(6, 26, 1.1, 0.92))
    im.draw(rrect(8, 9, 56, 13, 2), WHITE, alpha=0.35)
    return im


def slider_handle():
    n = 64
    im = Image(n, n)
    im.draw(circle(32, 34, 27), (0, 0, 0), alpha=0.3, soft=3)
    im.draw(circle(32, 32, 26), WHITE, shade=vgrad(6, 58, 1.0, 0.9))
    im.draw(ring(circle(32, 32, 26), 4), ORANGE)
    im.draw(circle(32, 32, 8), ORANGE, alpha=0.9)
    return im


def toggle(on):
    w, h = 128, 64
    im = Image(w, h)
    track = rrect(4, 6, 124, 58, 26)
    col = GREEN if on else (0.72, 0.7, 0.67)
    im.draw(track, col, shade=vgrad(6, 58, 0.9, 1.06))
    im.draw(ring(track, 2), (0, 0, 0), alpha=0.12)
    kx = 92 if on else 36
    im.draw(circle(kx, 34, 24), (0, 0, 0), alpha=0.25, soft=3)
    im.draw(circle(kx, 32, 22), WHITE, shade=vgrad(10, 54, 1.0, 0.9))
    if on:
        im.draw(union(segment(22, 33, 31, 42, 3.5), segment(31, 42, 48, 22, 3.5)), WHITE)
    else:
        im.draw(ring(circle(94, 32, 10), 3.5), WHITE, alpha=0.9)
    return im


def loading_frame():
    im = Image(64, 32)
    outer = rrect(2, 2, 62, 30, 14)
    im.draw(outer, (0, 0, 0), alpha=0.35)
    im.draw(ring(outer, 3), WHITE, alpha=0.9)
    return im


def loading_fill():
    im = Image(64, 32)
    bar = rrect(2, 2, 62, 30, 14)
    im.draw(bar, (1.0, 0.72, 0.2), shade=vgrad(2, 30, 1.05, 0.88))
    for k in range(-2, 6):
        x0 = k * 16
        im.draw(lambda x, y, x0=x0: max(bar(x, y), abs((x - x0) - (30 - y) * 0.6) - 4), (1.0, 0.85, 0.45), alpha=0.7)
    im.draw(rrect(8, 6, 56, 10, 2), WHITE, alpha=0.35)
    return im


IMAGES = [
    ("joystick_base.png", joystick_base), ("joystick_knob.png", joystick_knob), ("icon_jump.png", icon_jump),
    ("icon_pause.png", icon_pause), ("button_round.png", button_round), ("panel.png", panel),
    ("button.png", lambda: button(False)), ("button_pressed.png", lambda: button(True)),
    ("slider_track.png", slider_track), ("slider_fill.png", slider_fill), ("slider_handle.png", slider_handle),
    ("toggle_on.png", lambda: toggle(True)), ("toggle_off.png", lambda: toggle(False)),
    ("loading_frame.png", loading_frame), ("loading_fill.png", loading_fill),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                              "assets", "ui")
    os.makedirs(out, exist_ok=True)
    for name, make in IMAGES:
        data = make().png()
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print("ui %s: %d bytes" % (name, len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
