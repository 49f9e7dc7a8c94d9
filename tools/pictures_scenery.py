"""Scenery: backgrounds, clouds, the sun, the beach tent, the girl and the prompt hand."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


def _sun(c, x, y, r):
    ellipse(c, x, y, r, r)
    fill_stroke(c, PALETTE_C("yellow"), max(2, r * 0.08), PALETTE_C("orange"))
    for i in range(10):
        a = 2 * math.pi * i / 10
        c.move_to(x + math.cos(a) * r * 1.25, y + math.sin(a) * r * 1.25)
        c.line_to(x + math.cos(a) * r * 1.55, y + math.sin(a) * r * 1.55)
    stroke(c, PALETTE_C("orange"), max(2, r * 0.1))


def _cloud(c, x, y, s):
    c.new_path()
    for dx, dy, r in ((-0.35, 0.05, 0.28), (0, -0.12, 0.38), (0.38, 0.04, 0.3), (0, 0.12, 0.3)):
        ellipse(c, x + dx * s, y + dy * s, r * s, r * s)
    setc(c, (1, 1, 1, 1))
    c.fill()


def k_background(c, w, h, o, rng):
    style = o["style"]
    if style == "beach":
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, 0.45, 0.78, 0.98)
        g.add_color_stop_rgb(0.5, 0.78, 0.92, 1.0)
        c.set_source(g)
        c.paint()
        sea_y = h * 0.55
        c.rectangle(0, sea_y, w, h * 0.18)
        setc(c, PALETTE_C("sea"))
        c.fill()
        for i in range(6):
            y = sea_y + h * 0.03 * (i % 3 + 1)
            x = (i * 0.37 % 1) * w
            c.new_path()
            c.move_to(x, y)
            c.curve_to(x + w * 0.03, y - h * 0.01, x + w * 0.06, y - h * 0.01, x + w * 0.09, y)
            stroke(c, tint(PALETTE_C("sea"), 0.6), max(2, h * 0.004))
        c.new_path()
        c.move_to(0, h * 0.7)
        c.curve_to(w * 0.3, h * 0.66, w * 0.7, h * 0.74, w, h * 0.69)
        c.line_to(w, h)
        c.line_to(0, h)
        c.close_path()
        setc(c, PALETTE_C("sand"))
        c.fill()
        _sun(c, w * 0.8, h * 0.12, min(w, h) * 0.08)
        _cloud(c, w * 0.25, h * 0.15, w * 0.16)
    elif style == "kitchen":
        setc(c, o["color"] if o["color_given"] else parse_color("#fde9d9"))
        c.paint()
        tile = max(24, w / 10)
        c.set_line_width(max(1, tile * 0.04))
        setc(c, (1, 1, 1, 1))
        y = 0
        while y < h * 0.7:
            c.move_to(0, y)
            c.line_to(w, y)
            y += tile
        x = 0
        while x < w:
            c.move_to(x, 0)
            c.line_to(x, h * 0.7)
            x += tile
        c.stroke()
        c.rectangle(0, h * 0.7, w, h * 0.3)
        setc(c, PALETTE_C("wood"))
        c.fill()
        c.rectangle(0, h * 0.7, w, h * 0.035)
        setc(c, shade(PALETTE_C("wood"), 0.25))
        c.fill()
        # a window with sky
        rrect(c, w * 0.3, h * 0.1, w * 0.4, h * 0.25, w * 0.02)
        fill_stroke(c, PALETTE_C("sky"), max(3, w * 0.012), PALETTE_C("white"))
        c.move_to(w * 0.5, h * 0.1)
        c.line_to(w * 0.5, h * 0.35)
        stroke(c, PALETTE_C("white"), max(3, w * 0.01))
    elif style == "plain":
        setc(c, o["color"])
        c.paint()
    else:
        top = o["color"] if o["color_given"] else parse_color("#6ec6ff")
        bottom = o["color2"] if o["color2_given"] else tint(top, 0.7)
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgba(0, *top)
        g.add_color_stop_rgba(1, *bottom)
        c.set_source(g)
        c.paint()
        if style == "sky":
            _sun(c, w * 0.82, h * 0.1, min(w, h) * 0.08)
            for i in range(3):
                _cloud(c, w * (0.2 + 0.3 * i), h * (0.12 + 0.1 * (i % 2)), w * 0.14)
            c.new_path()
            c.move_to(0, h * 0.85)
            c.curve_to(w * 0.3, h * 0.78, w * 0.6, h * 0.9, w, h * 0.82)
            c.line_to(w, h)
            c.line_to(0, h)
            c.close_path()
            setc(c, PALETTE_C("lime"))
            c.fill()
        elif style == "candy":
            for i in range(24):
                x, y = rng.uniform(0, w), rng.uniform(0, h)
                r = min(w, h) * rng.uniform(0.01, 0.025)
                ellipse(c, x, y, r, r)
                setc(c, tint(top, 0.5))
                c.fill()


def k_cloud(c, w, h, o, rng):
    lw = lw_for(w, h)
    c.new_path()
    # puffs kept inside the box: (x, y, radius) in parts of the width / height
    parts = ((0.27, 0.62, 0.2, 0.28), (0.5, 0.45, 0.26, 0.38), (0.73, 0.6, 0.21, 0.3), (0.5, 0.7, 0.3, 0.22))
    for px, py, rx, ry in parts:
        ellipse(c, px * w, py * h, rx * w, ry * h)
    path = c.copy_path()
    setc(c, shade(o["color"], 0.2))
    c.set_line_width(lw * 2.4)
    c.stroke()
    c.append_path(path)
    setc(c, o["color"])
    c.fill()


def k_sun(c, w, h, o, rng):
    r = min(w, h) / 2 / 1.6
    _sun(c, w / 2, h / 2, r)


def k_tent(c, w, h, o, rng):
    """A striped party tent / awning (a stand for the loading screen)."""
    lw = lw_for(w, h)
    col, col2 = o["color"], o["color2"]
    c.new_path()
    c.move_to(w / 2, lw * 2)
    c.line_to(w - lw * 2, h * 0.45)
    c.line_to(lw * 2, h * 0.45)
    c.close_path()
    path = c.copy_path()
    setc(c, col2)
    c.fill()
    c.save()
    c.append_path(path)
    c.clip()
    for i in range(8):
        if i % 2 == 0:
            c.move_to(w / 2, 0)
            c.line_to(w * i / 8, h * 0.5)
            c.line_to(w * (i + 1) / 8, h * 0.5)
            c.close_path()
    setc(c, col)
    c.fill()
    c.restore()
    c.append_path(path)
    stroke(c, shade(col, 0.4), lw * 1.2)
    for i in range(8):
        c.new_path()
        c.arc(w * (i + 0.5) / 8, h * 0.45, w / 16, 0, math.pi)
        c.close_path()
        fill_stroke(c, col if i % 2 == 0 else col2, lw, shade(col, 0.4))
    for x in (0.06, 0.94):
        c.rectangle(w * x - lw * 2, h * 0.45, lw * 4, h * 0.53)
        fill_stroke(c, PALETTE_C("wood"), lw)


def k_girl(c, w, h, o, rng):
    """A simple friendly girl: pigtails, big eyes, a smile and a dress."""
    lw = lw_for(w, h) * 1.1
    skin = o["skin"]
    hair = o["hair"]
    dress = o["color"]
    s = min(w / 0.7, h)
    ox = (w - s * 0.7) / 2
    oy = (h - s) / 2

    def X(v):
        return ox + v * s

    def Y(v):
        return oy + v * s

    # legs and shoes
    for x in (0.27, 0.43):
        rrect(c, X(x), Y(0.78), s * 0.06, s * 0.16, s * 0.02)
        fill_stroke(c, skin, lw, shade(skin, 0.4))
        rrect(c, X(x - 0.02), Y(0.92), s * 0.1, s * 0.06, s * 0.03)
        fill_stroke(c, PALETTE_C("rose"), lw, shade(PALETTE_C("rose"), 0.4))
    # arms
    for side in (-1, 1):
        c.new_path()
        c.move_to(X(0.35 + side * 0.12), Y(0.52))
        c.line_to(X(0.35 + side * 0.26), Y(0.7))
        stroke(c, shade(skin, 0.4), s * 0.055 + lw)
        c.move_to(X(0.35 + side * 0.12), Y(0.52))
        c.line_to(X(0.35 + side * 0.26), Y(0.7))
        stroke(c, skin, s * 0.055 - lw * 0.6)
        ellipse(c, X(0.35 + side * 0.26), Y(0.71), s * 0.035, s * 0.035)
        fill_stroke(c, skin, lw, shade(skin, 0.4))
    # dress
    c.new_path()
    c.move_to(X(0.27), Y(0.48))
    c.line_to(X(0.43), Y(0.48))
    c.line_to(X(0.56), Y(0.82))
    c.curve_to(X(0.45), Y(0.85), X(0.25), Y(0.85), X(0.14), Y(0.82))
    c.close_path()
    fill_stroke(c, dress, lw * 1.2, shade(dress, 0.4))
    for i in range(5):
        ellipse(c, X(0.22 + 0.065 * i), Y(0.75), s * 0.014, s * 0.014)
        setc(c, (1, 1, 1, 1))
        c.fill()
    # pigtails
    for side in (-1, 1):
        ellipse(c, X(0.35 + side * 0.27), Y(0.28), s * 0.08, s * 0.1)
        fill_stroke(c, hair, lw, shade(hair, 0.4))
        ellipse(c, X(0.35 + side * 0.205), Y(0.22), s * 0.03, s * 0.03)
        fill_stroke(c, PALETTE_C("rose"), lw, shade(PALETTE_C("rose"), 0.4))
    # head and hair
    ellipse(c, X(0.35), Y(0.27), s * 0.2, s * 0.2)
    fill_stroke(c, skin, lw * 1.2, shade(skin, 0.4))
    c.new_path()
    c.arc(X(0.35), Y(0.27), s * 0.205, math.pi * 1.02, math.pi * 1.98)
    c.curve_to(X(0.5), Y(0.2), X(0.42), Y(0.15), X(0.35), Y(0.17))
    c.curve_to(X(0.28), Y(0.15), X(0.2), Y(0.2), X(0.15), Y(0.26))
    c.close_path()
    fill_stroke(c, hair, lw, shade(hair, 0.4))
    # face
    for side in (-1, 1):
        ellipse(c, X(0.35 + side * 0.075), Y(0.29), s * 0.028, s * 0.036)
        setc(c, PALETTE_C("black"))
        c.fill()
        ellipse(c, X(0.35 + side * 0.075 - 0.008), Y(0.28), s * 0.009, s * 0.009)
        setc(c, (1, 1, 1, 1))
        c.fill()
        ellipse(c, X(0.35 + side * 0.13), Y(0.34), s * 0.03, s * 0.018)
        setc(c, tint(PALETTE_C("rose"), 0.35))
        c.fill()
    c.new_path()
    c.arc(X(0.35), Y(0.33), s * 0.06, math.pi * 0.2, math.pi * 0.8)
    stroke(c, shade(PALETTE_C("rose"), 0.3), lw)


def k_hand(c, w, h, o, rng):
    """A pointing hand (the prompt finger): index finger pointing up, the fingertip at the top."""
    lw = lw_for(w, h) * 1.1
    col = o["color"]
    line = shade(col, 0.45)
    s = min(w / 0.78, h)
    ox = (w - s * 0.78) / 2
    oy = (h - s) / 2

    def X(v):
        return ox + v * s

    def Y(v):
        return oy + v * s

    # cuff
    rrect(c, X(0.24), Y(0.85), X(0.69) - X(0.24), s * 0.13, s * 0.03)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.4))
    # three curled fingers on the right, smaller towards the little finger
    for cx, cy, r in ((0.48, 0.5, 0.08), (0.58, 0.53, 0.075), (0.67, 0.57, 0.065)):
        ellipse(c, X(cx), Y(cy), s * r, s * r * 0.9)
        fill_stroke(c, col, lw, line)
    # the back of the fist
    rrect(c, X(0.2), Y(0.52), X(0.73) - X(0.2), Y(0.88) - Y(0.52), s * 0.12)
    fill_stroke(c, col, lw * 1.2, line)
    # the index finger, at the thumb's side of the fist, pointing up
    rrect(c, X(0.22), Y(0.06), s * 0.15, Y(0.62) - Y(0.06), s * 0.075)
    fill_stroke(c, col, lw * 1.2, line)
    rrect(c, X(0.25), Y(0.1), s * 0.09, s * 0.07, s * 0.03)
    setc(c, tint(col, 0.55))
    c.fill()
    # the thumb folded across the front of the fist
    c.save()
    c.translate(X(0.3), Y(0.68))
    c.rotate(-0.35)
    rrect(c, -s * 0.16, -s * 0.065, s * 0.34, s * 0.13, s * 0.065)
    c.restore()
    fill_stroke(c, col, lw * 1.1, line)


KINDS = {
    "background": (k_background, (640, 960), {"style": (choice("sky", "beach", "kitchen", "candy", "gradient",
                                                               "plain"), "sky")}, ("#6ec6ff", None)),
    "cloud": (k_cloud, (200, 120), {}, ("white", None)),
    "sun": (k_sun, (160, 160), {}, ("yellow", None)),
    "tent": (k_tent, (600, 400), {}, ("rose", "white")),
    "girl": (k_girl, (240, 340), {"skin": (t_color, "skin"), "hair": (t_color, "hair")}, ("rose", None)),
    "hand": (k_hand, (110, 140), {}, ("skin", "sky")),
}
