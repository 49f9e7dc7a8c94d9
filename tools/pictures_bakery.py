"""Picture kinds of the bakery family: cookies in the four cutter shapes (a gingerbread man, a round
cookie, a star and a Christmas tree) baked, raw, as a cut-out piece or as the groove a cutter leaves;
the dough from a ball to a flat sheet; the cutters; the oven tray with four raw cookies, the oven's
fire; plates; icing that follows a cookie's shape, icing dollops, candies and sprinkle heaps.
"""

import math

import cairo

from content_draw import (blob, choice, ellipse, fill_stroke, heart_path, lw_for, parse_color, rrect, setc,
                          shade, shape_path, star_path, stroke, t_color, t_frac, t_int, tint)

COOKIE_SHAPES = ("ginger", "round", "star", "tree")


# ---------------------------------------------------------------------------------------------
# cookie outlines. Each adds sub-paths to the context that together (nonzero fill) make the shape
# filling a w x h box centred at (cx, cy). Several of them overlap (a gingerbread man is a head,
# a body and four limbs), so they are drawn by outline_fill: a thick stroke of every part first,
# then every part filled on top, which leaves one clean outline around the whole.


def _capsule(c, x0, y0, x1, y1, r):
    """A rounded bar from (x0, y0) to (x1, y1) of radius r."""
    a = math.atan2(y1 - y0, x1 - x0)
    c.new_sub_path()
    c.arc(x1, y1, r, a - math.pi / 2, a + math.pi / 2)
    c.arc(x0, y0, r, a + math.pi / 2, a + 3 * math.pi / 2)
    c.close_path()


def _ginger_parts(c, cx, cy, w, h):
    s = min(w / 0.9, h)
    top = cy - s / 2
    head_r = s * 0.17
    hx, hy = cx, top + head_r + s * 0.01
    ellipse(c, hx, hy, head_r, head_r)
    # body
    bw, bh = s * 0.36, s * 0.44
    by = hy + head_r * 0.75
    rrect(c, cx - bw / 2, by, bw, bh, bw * 0.4)
    limb = s * 0.085
    # arms out and a little up
    _capsule(c, cx - bw * 0.3, by + s * 0.1, cx - s * 0.36, by + s * 0.04, limb)
    _capsule(c, cx + bw * 0.3, by + s * 0.1, cx + s * 0.36, by + s * 0.04, limb)
    # legs
    _capsule(c, cx - bw * 0.22, by + bh * 0.7, cx - s * 0.2, top + s - limb * 1.05, limb * 1.05)
    _capsule(c, cx + bw * 0.22, by + bh * 0.7, cx + s * 0.2, top + s - limb * 1.05, limb * 1.05)


def _tree_parts(c, cx, cy, w, h):
    s = min(w, h)
    top = cy - h / 2
    trunk_w = s * 0.18
    tiers = [(0.0, 0.38, 0.46), (0.22, 0.62, 0.7), (0.44, 0.84, 0.94)]  # top, bottom, width (of h / w)
    for t0, t1, tw in tiers:
        y0, y1 = top + h * t0, top + h * t1
        half = w * tw / 2
        pts = [(cx, y0), (cx + half * 0.35, y0 + (y1 - y0) * 0.4), (cx + half, y1), (cx - half, y1),
               (cx - half * 0.35, y0 + (y1 - y0) * 0.4)]
        c.new_sub_path()
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
        c.close_path()
    rrect(c, cx - trunk_w / 2, top + h * 0.8, trunk_w, h * 0.2, trunk_w * 0.2)


def cookie_path(c, shape, cx, cy, w, h):
    if shape == "ginger":
        _ginger_parts(c, cx, cy, w, h)
    elif shape == "tree":
        _tree_parts(c, cx, cy, w, h)
    elif shape == "star":
        r = min(w, h) / 2
        star_path(c, cx, cy + r * 0.1, r * 1.04, r * 0.52)
    else:
        r = min(w, h) / 2
        ellipse(c, cx, cy, r, r)


def outline_fill(c, shape, cx, cy, w, h, fill, lw, line):
    """The shape filled with `fill` and outlined with `line` (lw wide) around the whole of it."""
    c.new_path()
    cookie_path(c, shape, cx, cy, w, h)
    setc(c, line)
    c.set_line_width(lw * 2)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()
    cookie_path(c, shape, cx, cy, w, h)
    setc(c, fill)
    c.fill()


def outline_band(c, shape, cx, cy, w, h, col, width):
    """A line of `width` just outside the whole shape (and not along the seams of its parts)."""
    c.push_group()
    c.new_path()
    cookie_path(c, shape, cx, cy, w, h)
    setc(c, col)
    c.set_line_width(width * 2)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()
    c.set_operator(cairo.OPERATOR_DEST_OUT)
    c.new_path()
    cookie_path(c, shape, cx, cy, w, h)
    c.set_source_rgba(0, 0, 0, 1)
    c.fill()
    c.pop_group_to_source()
    c.set_operator(cairo.OPERATOR_OVER)
    c.paint()


def clip_to(c, shape, cx, cy, w, h):
    c.new_path()
    cookie_path(c, shape, cx, cy, w, h)
    c.clip()


def _chips(c, shape, cx, cy, w, h, n, col, rng, lw):
    """n chips scattered inside the shape (not on its very edge)."""
    placed = []
    tries = 0
    r = min(w, h) * 0.055
    while len(placed) < n and tries < n * 60:
        tries += 1
        x = cx + rng.uniform(-0.45, 0.45) * w
        y = cy + rng.uniform(-0.45, 0.45) * h
        c.new_path()
        cookie_path(c, shape, cx, cy, w * 0.78, h * 0.78)
        inside = c.in_fill(x, y)
        c.new_path()
        if not inside or any(math.hypot(x - px, y - py) < r * 2.6 for px, py in placed):
            continue
        placed.append((x, y))
        blob(c, x, y, r, r * 0.85, rng, 0.2, 7)
        fill_stroke(c, col, max(1.0, lw * 0.5), shade(col, 0.4))


def _ginger_face(c, cx, cy, w, h, col, lw):
    s = min(w / 0.9, h)
    top = cy - s / 2
    hy = top + s * 0.18
    for dx in (-1, 1):
        ellipse(c, cx + dx * s * 0.055, hy - s * 0.02, s * 0.022, s * 0.026)
        setc(c, col)
        c.fill()
    c.new_path()
    c.arc(cx, hy + s * 0.02, s * 0.06, math.pi * 0.2, math.pi * 0.8)
    stroke(c, col, max(1.5, s * 0.016))
    for i in range(3):
        ellipse(c, cx, top + s * (0.45 + 0.1 * i), s * 0.026, s * 0.026)
        setc(c, col)
        c.fill()


def k_bakedcookie(c, w, h, o, rng):
    """A cookie in one of the four cutter shapes. style=baked: golden rim, chips, a gingerbread face;
    raw: the paler unbaked dough; trace: only the groove a cutter presses into the dough."""
    lw = lw_for(w, h)
    shape, style = o["shape"], o["style"]
    col = o["color"]
    cx, cy = w / 2, h / 2
    pw, ph = w - 4 * lw, h - 4 * lw
    if style == "trace":
        pw, ph = pw - 4 * lw, ph - 4 * lw
        outline_band(c, shape, cx, cy, pw, ph, tint(col, 0.5), lw * 2.0)
        outline_band(c, shape, cx, cy, pw, ph, shade(col, 0.3), lw * 1.3)
        return
    body = col if style == "baked" else tint(col, 0.25)
    outline_fill(c, shape, cx, cy, pw, ph, body, lw * 1.2, shade(col, 0.45 if style == "baked" else 0.3))
    c.save()
    clip_to(c, shape, cx, cy, pw, ph)
    if style == "baked":
        # a darker baked ring inside the edge and a lighter top
        c.new_path()
        cookie_path(c, shape, cx, cy, pw, ph)
        setc(c, shade(col, 0.15))
        c.set_line_width(min(w, h) * 0.09)
        c.stroke()
        if shape != "ginger":
            ellipse(c, cx - pw * 0.12, cy - ph * 0.16, pw * 0.2, ph * 0.1)
            setc(c, tint(col, 0.3)[:3] + (0.55,))
            c.fill()
    else:
        for _ in range(8):
            x, y = cx + rng.uniform(-0.35, 0.35) * pw, cy + rng.uniform(-0.35, 0.35) * ph
            ellipse(c, x, y, pw * 0.03, ph * 0.015)
            setc(c, tint(col, 0.5))
            c.fill()
    c.restore()
    if o["chips"]:
        c.save()
        clip_to(c, shape, cx, cy, pw, ph)
        _chips(c, shape, cx, cy, pw, ph, o["chips"], o["color2"], rng, lw)
        c.restore()
    if shape == "ginger" and style == "baked":
        _ginger_face(c, cx, cy, pw, ph, parse_color("#fff8ee"), lw)


def k_rolldough(c, w, h, o, rng):
    """Dough seen from above, from a round ball (flat=0) to a wide flat sheet (flat=1)."""
    lw = lw_for(w, h)
    col = o["color"]
    f = o["flat"]
    cx, cy = w / 2, h / 2
    rx = (0.26 + (0.47 - 0.26) * f) * w
    ry = (0.3 + (0.44 - 0.3) * f) * h
    ry = min(ry, h / 2 - lw * 2)
    rx = min(rx, w / 2 - lw * 2)
    blob(c, cx, cy, rx, ry, rng, 0.03 + 0.03 * f, 16)
    path = c.copy_path()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.28))
    c.save()
    c.append_path(path)
    c.clip()
    # a ball is shaded round; a sheet is evenly lit with a soft edge
    g = cairo.RadialGradient(cx - rx * 0.3, cy - ry * 0.35, 0, cx, cy, max(rx, ry) * 1.1)
    light = tint(col, 0.45)
    dark = shade(col, 0.18 * (1 - f) + 0.05)
    g.add_color_stop_rgba(0, *light)
    g.add_color_stop_rgba(0.5 + 0.4 * f, *col)
    g.add_color_stop_rgba(1, *dark)
    c.set_source(g)
    c.paint()
    c.restore()
    c.append_path(path)
    stroke(c, shade(col, 0.28), lw * 1.2)
    if o["chips"]:
        n = int(o["chips"] * (0.6 + 0.4 * f))
        c.save()
        c.append_path(path)
        c.clip()
        placed = []
        tries = 0
        while len(placed) < n and tries < n * 50:
            tries += 1
            a = rng.uniform(0, 2 * math.pi)
            d = math.sqrt(rng.uniform(0, 1)) * 0.8
            x, y = cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d
            r = min(w, h) * 0.025
            if any(math.hypot(x - px, y - py) < r * 3 for px, py in placed):
                continue
            placed.append((x, y))
            blob(c, x, y, r, r * 0.8, rng, 0.2, 7)
            fill_stroke(c, o["color2"], max(1.0, lw * 0.5), shade(o["color2"], 0.4))
        c.restore()
    if f > 0.5:
        # flour dust on the sheet
        for _ in range(10):
            x, y = cx + rng.uniform(-0.7, 0.7) * rx, cy + rng.uniform(-0.6, 0.6) * ry
            ellipse(c, x, y, w * 0.012, w * 0.012)
            setc(c, (1, 1, 1, 0.55))
            c.fill()


def k_cookiecutter(c, w, h, o, rng):
    """A cookie cutter in one of the four cookie shapes: a coloured metal band seen from above."""
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    pw, ph = w - 8 * lw, h - 8 * lw
    pw, ph = w - 12 * lw, h - 12 * lw
    outline_band(c, o["shape"], cx, cy, pw, ph, shade(col, 0.45), lw * 4.5)
    outline_band(c, o["shape"], cx, cy, pw, ph, col, lw * 3.4)
    outline_band(c, o["shape"], cx, cy, pw, ph, tint(col, 0.55), lw * 1.0)


def k_oventray(c, w, h, o, rng):
    """A baking tray with four raw cookies of one shape on it."""
    lw = lw_for(w, h)
    tray = parse_color("steel")
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, min(w, h) * 0.08)
    fill_stroke(c, tray, lw * 1.2, shade(tray, 0.45))
    rrect(c, lw * 4, lw * 4, w - 8 * lw, h - 8 * lw, min(w, h) * 0.06)
    fill_stroke(c, tint(tray, 0.35), lw * 0.8, shade(tray, 0.25))
    col = o["color"]
    cw, ch = (w - 12 * lw) / 2, (h - 12 * lw) / 2
    s = min(cw, ch) * 0.88
    for i in range(2):
        for j in range(2):
            x, y = 6 * lw + cw * (i + 0.5), 6 * lw + ch * (j + 0.5)
            outline_fill(c, o["shape"], x, y, s, s, tint(col, 0.25), lw * 0.9, shade(col, 0.3))
            if o["chips"]:
                c.save()
                clip_to(c, o["shape"], x, y, s, s)
                _chips(c, o["shape"], x, y, s, s, o["chips"], o["color2"], rng, lw)
                c.restore()


def k_ovenfire(c, w, h, o, rng):
    """The glow of the burning oven: a row of orange and yellow flames (seed gives another flicker)."""
    n = 5
    for layer, col, k in ((0, o["color"], 1.0), (1, o["color2"], 0.6)):
        for i in range(n):
            x = w * (i + 0.5) / n
            fh = h * k * rng.uniform(0.7, 1.0)
            fw = w / n * 0.55 * k
            base = h - 2
            c.new_path()
            c.move_to(x - fw, base)
            c.curve_to(x - fw, base - fh * 0.45, x - fw * 0.2, base - fh * 0.6, x + rng.uniform(-0.3, 0.3) * fw,
                       base - fh)
            c.curve_to(x + fw * 0.3, base - fh * 0.6, x + fw, base - fh * 0.45, x + fw, base)
            c.close_path()
            setc(c, col)
            c.fill()


def k_cookieplate(c, w, h, o, rng):
    """A round plate seen from above (a plate for cookies or for eating)."""
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    rx, ry = w / 2 - lw * 1.5, h / 2 - lw * 1.5
    ellipse(c, cx, cy, rx, ry)
    fill_stroke(c, col, lw, shade(col, 0.3))
    ellipse(c, cx, cy, rx * 0.78, ry * 0.78)
    fill_stroke(c, tint(col, 0.6), lw * 0.8, shade(col, 0.12))
    c.new_path()
    c.arc(cx, cy, min(rx, ry) * 0.9, math.pi * 1.1, math.pi * 1.4)
    stroke(c, (1, 1, 1, 0.8), lw * 1.5)
    # a ring of dots on the rim
    for i in range(16):
        a = 2 * math.pi * i / 16
        ellipse(c, cx + math.cos(a) * rx * 0.89, cy + math.sin(a) * ry * 0.89, lw * 1.2, lw * 1.2)
        setc(c, o["color2"])
        c.fill()


def k_icingcoat(c, w, h, o, rng):
    """Icing that follows a cookie's shape (drawn the size of the cookie picture, a little inside its
    edge; cookie=COLOUR draws it on a baked cookie, for icons). style: coat (smooth all over),
    outline (a piped border), zigzag, dots, swirl, speckled (a coat with dots of the second colour),
    hearts (a coat with little hearts)."""
    lw = lw_for(w, h)
    col = o["color"]
    shape, style = o["shape"], o["style"]
    cx, cy = w / 2, h / 2
    if o["cookie"] is not None:
        # an icon: the icing on a plain baked cookie of the same shape
        base = o["cookie"]
        outline_fill(c, shape, cx, cy, w - 4 * lw, h - 4 * lw, base, lw * 1.2, shade(base, 0.45))
    pw, ph = (w - 4 * lw) * 0.86, (h - 4 * lw) * 0.86
    if style == "outline":
        pw, ph = pw - 7 * lw, ph - 7 * lw
        outline_band(c, shape, cx, cy, pw, ph, shade(col, 0.15), lw * 3.6)
        outline_band(c, shape, cx, cy, pw, ph, col, lw * 2.8)
        outline_band(c, shape, cx, cy, pw, ph, tint(col, 0.6), lw * 0.8)
        return
    if style in ("zigzag", "dots"):
        c.save()
        clip_to(c, shape, cx, cy, pw, ph)
        if style == "zigzag":
            c.new_path()
            y = cy - ph / 2
            k = 0
            step = ph / 9
            c.move_to(cx - pw / 2, y)
            while y < cy + ph / 2 + step:
                y += step
                c.line_to(cx + (pw / 2 if k % 2 == 0 else -pw / 2), y)
                k += 1
            stroke(c, shade(col, 0.12), lw * 3.2)
            c.new_path()
            y = cy - ph / 2
            k = 0
            c.move_to(cx - pw / 2, y)
            while y < cy + ph / 2 + step:
                y += step
                c.line_to(cx + (pw / 2 if k % 2 == 0 else -pw / 2), y)
                k += 1
            stroke(c, col, lw * 2.2)
        else:
            for i in range(-4, 5):
                for j in range(-4, 5):
                    x, y = cx + i * pw / 8 + (j % 2) * pw / 16, cy + j * ph / 8
                    ellipse(c, x, y, lw * 1.8, lw * 1.8)
                    fill_stroke(c, col, lw * 0.6, shade(col, 0.2))
        c.restore()
        return
    outline_fill(c, shape, cx, cy, pw, ph, col, lw * 0.8, shade(col, 0.18))
    c.save()
    clip_to(c, shape, cx, cy, pw, ph)
    if style == "speckled":
        for _ in range(40):
            x, y = cx + rng.uniform(-0.45, 0.45) * pw, cy + rng.uniform(-0.45, 0.45) * ph
            ellipse(c, x, y, lw * 0.9, lw * 0.9)
            setc(c, o["color2"])
            c.fill()
    elif style == "swirl":
        c.new_path()
        r = min(pw, ph) * 0.42
        t = 0.0
        c.move_to(cx, cy)
        while t < 6 * math.pi:
            t += 0.2
            rr = r * t / (6 * math.pi)
            c.line_to(cx + math.cos(t) * rr, cy + math.sin(t) * rr)
        stroke(c, o["color2"], lw * 1.6)
    elif style == "hearts":
        for _ in range(9):
            x, y = cx + rng.uniform(-0.4, 0.4) * pw, cy + rng.uniform(-0.4, 0.4) * ph
            heart_path(c, x, y, pw * 0.09, ph * 0.09)
            setc(c, o["color2"])
            c.fill()
    # a glossy highlight
    ellipse(c, cx - pw * 0.15, cy - ph * 0.2, pw * 0.14, ph * 0.05)
    setc(c, (1, 1, 1, 0.45))
    c.fill()
    c.restore()


def k_icingdollop(c, w, h, o, rng):
    """A swirled dollop of icing: the icon and the brush of a free icing colour."""
    lw = lw_for(w, h)
    col = o["color"]
    cx = w / 2
    base = h * 0.9
    for i, (k, y) in enumerate(((1.0, 0.0), (0.75, 0.22), (0.5, 0.42))):
        rx = (w / 2 - lw * 2) * k
        ry = h * 0.16
        ellipse(c, cx, base - ry - h * y, rx, ry)
        fill_stroke(c, col, lw, shade(col, 0.25))
    c.new_path()
    c.move_to(cx - w * 0.08, h * 0.36)
    c.curve_to(cx - w * 0.02, h * 0.1, cx + w * 0.06, h * 0.12, cx + w * 0.02, lw * 2)
    c.curve_to(cx + w * 0.12, h * 0.14, cx + w * 0.14, h * 0.32, cx + w * 0.08, h * 0.36)
    c.close_path()
    fill_stroke(c, col, lw, shade(col, 0.25))
    ellipse(c, cx - w * 0.15, base - h * 0.2, w * 0.08, h * 0.035)
    setc(c, (1, 1, 1, 0.6))
    c.fill()


def k_cookiecandy(c, w, h, o, rng):
    """A candy to stamp on a cookie. style: bean (a jelly bean), heart, star, button (a round
    chocolate button), swirl (a lollipop swirl), gumdrop, wrapped (a wrapped sweet)."""
    lw = lw_for(w, h)
    col = o["color"]
    style = o["style"]
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - lw * 2
    if style == "bean":
        c.save()
        c.translate(cx, cy)
        c.rotate(-0.5)
        c.new_path()
        c.move_to(-r, 0)
        c.curve_to(-r, -r * 0.8, -r * 0.1, -r * 0.7, 0, -r * 0.35)
        c.curve_to(r * 0.1, -r * 0.7, r, -r * 0.8, r, 0)
        c.curve_to(r, r * 0.7, -r, r * 0.7, -r, 0)
        c.close_path()
        c.restore()
        fill_stroke(c, col, lw, shade(col, 0.35))
    elif style == "heart":
        heart_path(c, cx, cy, r * 2, r * 2)
        fill_stroke(c, col, lw, shade(col, 0.35))
    elif style == "star":
        star_path(c, cx, cy + r * 0.08, r, r * 0.5)
        fill_stroke(c, col, lw, shade(col, 0.35))
    elif style == "button":
        ellipse(c, cx, cy, r, r)
        fill_stroke(c, col, lw, shade(col, 0.35))
        ellipse(c, cx, cy, r * 0.7, r * 0.7)
        stroke(c, shade(col, 0.2), lw)
        for _ in range(6):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0, 0.55) * r
            ellipse(c, cx + math.cos(a) * d, cy + math.sin(a) * d, r * 0.09, r * 0.09)
            setc(c, o["color2"])
            c.fill()
    elif style == "swirl":
        ellipse(c, cx, cy, r, r)
        fill_stroke(c, parse_color("white"), lw, shade(col, 0.35))
        c.new_path()
        t = 0.0
        c.move_to(cx, cy)
        while t < 5 * math.pi:
            t += 0.15
            rr = r * 0.92 * t / (5 * math.pi)
            c.line_to(cx + math.cos(t) * rr, cy + math.sin(t) * rr)
        stroke(c, col, r * 0.22)
    elif style == "gumdrop":
        c.new_path()
        c.move_to(cx - r, cy + r * 0.7)
        c.curve_to(cx - r, cy - r * 1.1, cx + r, cy - r * 1.1, cx + r, cy + r * 0.7)
        c.close_path()
        fill_stroke(c, col, lw, shade(col, 0.35))
        for _ in range(10):
            x, y = cx + rng.uniform(-0.6, 0.6) * r, cy + rng.uniform(-0.4, 0.5) * r
            ellipse(c, x, y, r * 0.05, r * 0.05)
            setc(c, (1, 1, 1, 0.8))
            c.fill()
    else:  # wrapped
        for dx in (-1, 1):
            c.new_path()
            c.move_to(cx + dx * r * 0.45, cy)
            c.line_to(cx + dx * r, cy - r * 0.45)
            c.line_to(cx + dx * r, cy + r * 0.45)
            c.close_path()
            fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.35))
        ellipse(c, cx, cy, r * 0.55, r * 0.42)
        fill_stroke(c, col, lw, shade(col, 0.35))
    # shine
    ellipse(c, cx - r * 0.3, cy - r * 0.3, r * 0.16, r * 0.09)
    setc(c, (1, 1, 1, 0.7))
    c.fill()


def k_sprinkleheap(c, w, h, o, rng):
    """A little heap of sprinkles of one shape in mixed colours (the icon of a sprinkle set)."""
    cols = [o["color"], o["color2"], parse_color("lemon"), parse_color("sky"), parse_color("white")]
    s = min(w, h)
    for i in range(22):
        x = w / 2 + rng.gauss(0, 0.18) * w
        y = h * 0.62 + rng.gauss(0, 0.1) * h - (1 - abs(x - w / 2) / (w / 2)) * h * 0.15
        col = cols[i % len(cols)]
        sz = s * 0.15
        c.save()
        c.translate(x, y)
        c.rotate(rng.uniform(0, math.pi))
        if o["shape"] == "rod":
            rrect(c, -sz / 2, -sz * 0.14, sz, sz * 0.28, sz * 0.14)
        else:
            shape_path(c, o["shape"] if o["shape"] != "dot" else "round", 0, 0, sz * 0.8, sz * 0.8)
        fill_stroke(c, col, max(1.0, s / 80), shade(col, 0.3))
        c.restore()


KINDS = {
    "bakedcookie": (k_bakedcookie, (200, 200), {"shape": (choice(*COOKIE_SHAPES), "round"),
                                                "style": (choice("baked", "raw", "trace"), "baked"),
                                                "chips": (t_int, 0)},
                    ("biscuit", "chocolate")),
    "rolldough": (k_rolldough, (520, 420), {"flat": (t_frac, 1.0), "chips": (t_int, 0)}, ("dough", "chocolate")),
    "cookiecutter": (k_cookiecutter, (200, 200), {"shape": (choice(*COOKIE_SHAPES), "round")}, ("red", None)),
    "oventray": (k_oventray, (360, 300), {"shape": (choice(*COOKIE_SHAPES), "round"), "chips": (t_int, 0)},
                 ("dough", "chocolate")),
    "ovenfire": (k_ovenfire, (260, 80), {}, ("orange", "lemon")),
    "cookieplate": (k_cookieplate, (400, 400), {}, ("white", "sky")),
    "icingcoat": (k_icingcoat, (200, 200), {"shape": (choice(*COOKIE_SHAPES), "round"),
                                            "style": (choice("coat", "outline", "zigzag", "dots", "swirl", "speckled",
                                                             "hearts"), "coat"),
                                            "cookie": (t_color, None)},
                  ("white", "pink")),
    "icingdollop": (k_icingdollop, (100, 100), {}, ("pink", None)),
    "cookiecandy": (k_cookiecandy, (60, 60), {"style": (choice("bean", "heart", "star", "button", "swirl", "gumdrop",
                                                               "wrapped"), "bean")},
                    ("red", "white")),
    "sprinkleheap": (k_sprinkleheap, (100, 100), {"shape": (choice("rod", "dot", "heart", "star", "flower", "moon"),
                                                            "rod")},
                     ("pink", "mint")),
}
