"""Food: cookies, ice-cream scoops and cones, donuts, cupcakes, dough."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


def k_cookie(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    shape = o["shape"]
    pw, ph = w - 2 * lw, h - 2 * lw
    cx, cy = w / 2, h / 2
    if shape == "round":
        blob(c, cx, cy, pw / 2, ph / 2, rng, 0.025, 18)
    else:
        shape_path(c, shape, cx, cy, pw, ph)
    path = c.copy_path()
    fill_stroke(c, col, lw * 1.3, shade(col, 0.45))
    # baked rim: a darker ring just inside the edge, and a light top
    c.save()
    c.append_path(path)
    c.clip()
    c.append_path(path)
    setc(c, shade(col, 0.12))
    c.set_line_width(max(w, h) * 0.08)
    c.stroke()
    c.restore()
    # chips or sprinkles, kept inside the biscuit
    r = min(pw, ph) / 2
    n = o["chips"]
    chip = o["color2"]
    c.save()
    c.append_path(path)
    c.clip()
    placed = []
    tries = 0
    while len(placed) < n and tries < n * 40:
        tries += 1
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.uniform(0, 1)) * r * 0.72
        x, y = cx + math.cos(a) * d, cy + math.sin(a) * d
        cr = r * rng.uniform(0.07, 0.1)
        if any(math.hypot(x - px, y - py) < cr + pr + r * 0.04 for px, py, pr in placed):
            continue
        c.new_path()
        c.append_path(path)
        inside = c.in_fill(x, y)
        c.new_path()
        if not inside:
            continue
        placed.append((x, y, cr))
        blob(c, x, y, cr, cr * 0.85, rng, 0.2, 7)
        fill_stroke(c, chip, max(1.0, lw * 0.6), shade(chip, 0.4))
    c.restore()


def k_cone(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    top = h * 0.04 + lw
    c.new_path()
    c.move_to(lw * 1.5, top + h * 0.04)
    c.line_to(w - lw * 1.5, top + h * 0.04)
    c.line_to(w / 2 + w * 0.04, h - lw * 2)
    c.curve_to(w / 2, h - lw * 0.5, w / 2, h - lw * 0.5, w / 2 - w * 0.04, h - lw * 2)
    c.close_path()
    path = c.copy_path()
    setc(c, col)
    c.fill()
    # waffle pattern
    c.save()
    c.append_path(path)
    c.clip()
    step = w * 0.16
    setc(c, shade(col, 0.3))
    c.set_line_width(lw * 0.9)
    for i in range(-10, 20):
        c.move_to(i * step, 0)
        c.line_to(i * step + h * 0.6, h)
        c.move_to(i * step, 0)
        c.line_to(i * step - h * 0.6, h)
    c.stroke()
    c.restore()
    c.append_path(path)
    stroke(c, shade(col, 0.45), lw * 1.2)
    rrect(c, lw, top, w - 2 * lw, h * 0.09, h * 0.04)
    fill_stroke(c, tint(col, 0.15), lw, shade(col, 0.45))


def k_scoop(c, w, h, o, rng):
    """A round scoop of ice cream with a scalloped bottom edge."""
    lw = lw_for(w, h)
    col = o["color"]
    cx = w / 2
    n = 6
    R = w / 2 - lw * 2  # the skirt, widest
    r = min(R / 1.1, (h - lw * 4 - R / n) / 1.6)  # the ball
    R = r * 1.1
    cy = r + lw * 2
    base = cy + r * 0.6
    c.new_path()
    c.arc(cx, cy, r, math.radians(155), math.radians(385))
    c.curve_to(cx + r * 1.0, cy + r * 0.45, cx + R, cy + r * 0.4, cx + R, base)
    for k in range(n):
        c.arc(cx + R - (2 * R / n) * (k + 0.5), base, R / n, 0, math.pi)
    c.curve_to(cx - R, cy + r * 0.4, cx - r * 1.0, cy + r * 0.45, cx + math.cos(math.radians(155)) * r,
               cy + math.sin(math.radians(155)) * r)
    c.close_path()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    ellipse(c, cx - r * 0.35, cy - r * 0.45, r * 0.22, r * 0.14)
    setc(c, tint(col, 0.6))
    c.fill()
    if o["chips"]:
        for _ in range(o["chips"]):
            a = rng.uniform(math.pi * 1.1, math.pi * 1.9)
            d = rng.uniform(0.3, 0.8) * r
            x, y = cx + math.cos(a) * d, cy + math.sin(a) * d * 0.8 + r * 0.25
            rrect(c, x - r * 0.06, y - r * 0.025, r * 0.12, r * 0.05, r * 0.025)
            setc(c, o["color2"])
            c.fill()


def k_icecream(c, w, h, o, rng):
    """A cone with one scoop sitting on it."""
    from content_pictures import defaults_for  # the registry is loaded by the time anything is drawn

    c.save()
    c.translate(w * 0.2, h * 0.4)
    k_cone(c, w * 0.6, h * 0.6, defaults_for("cone"), rng)
    c.restore()
    c.save()
    c.translate(w * 0.06, h * 0.05)
    sub = defaults_for("scoop")
    sub["color"] = o["color"]
    sub["chips"] = 6
    sub["color2"] = o["color2"]
    k_scoop(c, w * 0.88, h * 0.55, sub, rng)
    c.restore()


def k_donut(c, w, h, o, rng):
    lw = lw_for(w, h)
    r = min(w, h) / 2 - lw * 2
    cx, cy = w / 2, h / 2
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ellipse(c, cx, cy, r, r * 0.92)
    ellipse(c, cx, cy, r * 0.3, r * 0.28)
    fill_stroke(c, PALETTE_C("biscuit"), lw * 1.2, shade(PALETTE_C("biscuit"), 0.4))
    blob(c, cx, cy - r * 0.04, r * 0.84, r * 0.76, rng, 0.06, 14)
    ellipse(c, cx, cy, r * 0.38, r * 0.35)
    fill_stroke(c, o["color"], lw, shade(o["color"], 0.3))
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    for _ in range(14):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(0.5, 0.72) * r
        x, y = cx + math.cos(a) * d, cy + math.sin(a) * d * 0.9
        c.save()
        c.translate(x, y)
        c.rotate(rng.uniform(0, math.pi))
        rrect(c, -r * 0.07, -r * 0.022, r * 0.14, r * 0.044, r * 0.022)
        setc(c, parse_color(rng.choice(["lemon", "sky", "white", "mint", "purple"])))
        c.fill()
        c.restore()


def k_cupcake(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    cx = w / 2
    c.new_path()
    c.move_to(w * 0.16, h * 0.52)
    c.line_to(w * 0.84, h * 0.52)
    c.line_to(w * 0.74, h - lw * 2)
    c.line_to(w * 0.26, h - lw * 2)
    c.close_path()
    fill_stroke(c, o["color2"], lw * 1.2, shade(o["color2"], 0.4))
    for i in range(1, 6):
        x = w * 0.16 + w * 0.68 * i / 6
        c.move_to(x, h * 0.54)
        c.line_to(w * 0.26 + (w * 0.48) * i / 6, h - lw * 3)
    stroke(c, shade(o["color2"], 0.25), lw * 0.8)
    c.new_path()
    c.move_to(w * 0.1, h * 0.55)
    c.curve_to(w * 0.02, h * 0.3, w * 0.3, h * 0.28, w * 0.32, h * 0.3)
    c.curve_to(w * 0.3, h * 0.1, w * 0.7, h * 0.1, w * 0.68, h * 0.3)
    c.curve_to(w * 0.7, h * 0.28, w * 0.98, h * 0.3, w * 0.9, h * 0.55)
    c.close_path()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.35))
    ellipse(c, cx, h * 0.12, w * 0.08, w * 0.08)
    fill_stroke(c, PALETTE_C("cherry"), lw)


def k_dough(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    blob(c, w / 2, h / 2, w / 2 - lw * 2, h / 2 - lw * 2, rng, 0.05, 16)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.3))
    for _ in range(6):
        x, y = rng.uniform(0.25, 0.75) * w, rng.uniform(0.25, 0.75) * h
        ellipse(c, x, y, w * 0.05, h * 0.02)
        setc(c, tint(col, 0.4))
        c.fill()


KINDS = {
    "cookie": (k_cookie, (200, 200), {"chips": (t_int, 7),
                                      "shape": (choice("round", "heart", "star", "flower", "square", "circle",
                                                       "moon", "triangle"), "round")},
               ("biscuit", "chocolate")),
    "cone": (k_cone, (140, 220), {}, ("cone", None)),
    "scoop": (k_scoop, (180, 150), {"chips": (t_int, 0)}, ("strawberry", "chocolate")),
    "icecream": (k_icecream, (180, 300), {}, ("strawberry", "chocolate")),
    "donut": (k_donut, (160, 160), {}, ("pink", None)),
    "cupcake": (k_cupcake, (160, 180), {}, ("pink", "sky")),
    "dough": (k_dough, (400, 300), {}, ("dough", None)),
}
