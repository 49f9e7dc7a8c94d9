"""Small effects: stars, sparkles, hearts, dots, confetti, bubbles, sprinkles, drops and splashes."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


def k_star(c, w, h, o, rng):
    lw = lw_for(w, h)
    r = min(w, h) / 2 - lw * 2
    star_path(c, w / 2, h / 2 + r * 0.08, r, r * 0.48)
    fill_stroke(c, o["color"], lw * 1.2, shade(o["color"], 0.35))
    star_path(c, w / 2, h / 2 + r * 0.08, r * 0.55, r * 0.27)
    setc(c, tint(o["color"], 0.4))
    c.fill()


def k_sparkle(c, w, h, o, rng):
    r = min(w, h) / 2
    col = o["color"]
    c.new_path()
    c.move_to(w / 2, h / 2 - r)
    for a in range(4):
        ang = -math.pi / 2 + a * math.pi / 2
        nx, ny = w / 2 + math.cos(ang + math.pi / 2) * r, h / 2 + math.sin(ang + math.pi / 2) * r
        c.curve_to(w / 2 + math.cos(ang) * r * 0.15, h / 2 + math.sin(ang) * r * 0.15,
                   w / 2 + math.cos(ang + math.pi / 2) * r * 0.15, h / 2 + math.sin(ang + math.pi / 2) * r * 0.15,
                   nx, ny)
    c.close_path()
    setc(c, col)
    c.fill()
    ellipse(c, w / 2, h / 2, r * 0.16, r * 0.16)
    setc(c, tint(col, 0.8))
    c.fill()


def k_heart(c, w, h, o, rng):
    lw = lw_for(w, h)
    heart_path(c, w / 2, h / 2 + h * 0.02, w - lw * 4, h - lw * 5)
    fill_stroke(c, o["color"], lw * 1.2, shade(o["color"], 0.35))
    ellipse(c, w * 0.32, h * 0.3, w * 0.08, h * 0.05)
    setc(c, tint(o["color"], 0.6))
    c.fill()


def k_dot(c, w, h, o, rng):
    """A soft round dot fading to transparent: the usual particle texture."""
    col = o["color"]
    r = min(w, h) / 2
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, r)
    g.add_color_stop_rgba(0, col[0], col[1], col[2], 1)
    g.add_color_stop_rgba(0.4, col[0], col[1], col[2], 0.75)
    g.add_color_stop_rgba(1, col[0], col[1], col[2], 0)
    c.set_source(g)
    ellipse(c, w / 2, h / 2, r, r)
    c.fill()


def k_confetti(c, w, h, o, rng):
    c.save()
    c.translate(w / 2, h / 2)
    c.rotate(math.radians(o["angle"] if o["angle"] is not None else 20))
    s = min(w, h) * 0.62
    rrect(c, -s / 2, -s * 0.3, s, s * 0.6, s * 0.1)
    setc(c, o["color"])
    c.fill()
    c.restore()


def k_bubble(c, w, h, o, rng):
    lw = lw_for(w, h)
    r = min(w, h) / 2 - lw
    col = o["color"]
    ellipse(c, w / 2, h / 2, r, r)
    setc(c, (col[0], col[1], col[2], 0.35))
    c.fill_preserve()
    stroke(c, (col[0], col[1], col[2], 0.9), lw)
    ellipse(c, w / 2 - r * 0.35, h / 2 - r * 0.35, r * 0.2, r * 0.14)
    setc(c, (1, 1, 1, 0.9))
    c.fill()


def k_sprinkle(c, w, h, o, rng):
    lw = max(1.0, min(w, h) / 20)
    col = o["color"]
    shape = o["shape"]
    if shape == "rod":
        c.save()
        c.translate(w / 2, h / 2)
        c.rotate(math.radians(o["angle"] if o["angle"] is not None else 35))
        L = math.hypot(w, h) * 0.62
        t = min(w, h) * 0.26
        rrect(c, -L / 2, -t / 2, L, t, t / 2)
        fill_stroke(c, col, lw, shade(col, 0.3))
        c.restore()
    else:
        shape_path(c, shape if shape != "dot" else "round", w / 2, h / 2, w - 2 * lw, h - 2 * lw)
        fill_stroke(c, col, lw, shade(col, 0.3))


def k_drop(c, w, h, o, rng):
    lw = lw_for(w, h)
    cx = w / 2
    top = lw * 2
    r = min(w / 2 - lw * 2, (h - top - lw * 2) * 0.38)
    cy = h - lw * 2 - r
    c.new_path()
    c.move_to(cx, top)
    c.curve_to(cx + r * 0.25, top + (cy - top) * 0.45, cx + r, cy - r * 0.6, cx + r, cy)
    c.arc(cx, cy, r, 0, math.pi)
    c.curve_to(cx - r, cy - r * 0.6, cx - r * 0.25, top + (cy - top) * 0.45, cx, top)
    c.close_path()
    fill_stroke(c, o["color"], lw, shade(o["color"], 0.3))
    ellipse(c, cx - r * 0.4, cy - r * 0.1, r * 0.16, r * 0.28)
    setc(c, tint(o["color"], 0.5))
    c.fill()


def k_splash(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2
    pts = []
    n = 16
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 0.95 if i % 2 == 0 else rng.uniform(0.45, 0.6)
        pts.append((cx + math.cos(a) * r * k * 0.9, cy + math.sin(a) * r * k * 0.9))
    smooth_closed(c, pts)
    fill_stroke(c, col, lw, shade(col, 0.3))


KINDS = {
    "star": (k_star, (100, 100), {}, ("yellow", None)),
    "sparkle": (k_sparkle, (64, 64), {}, ("white", None)),
    "heart": (k_heart, (100, 100), {}, ("rose", None)),
    "dot": (k_dot, (32, 32), {}, ("white", None)),
    "confetti": (k_confetti, (24, 24), {"angle": (t_num, None)}, ("pink", None)),
    "bubble": (k_bubble, (48, 48), {}, ("sky", None)),
    "sprinkle": (k_sprinkle, (30, 30), {"shape": (choice("rod", "dot", "heart", "star", "flower", "moon"), "rod"),
                                        "angle": (t_num, None)}, ("pink", None)),
    "drop": (k_drop, (60, 80), {}, ("chocolate", None)),
    "splash": (k_splash, (160, 160), {}, ("chocolate", None)),
}
