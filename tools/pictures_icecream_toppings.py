"""Ice-cream topping and eating: the soft-serve swirl in each flavour, the waffle cone in two parts
(the back behind the ice cream and the front over its foot), the soft-serve machine with its spout
and pull handle, syrup squeeze bottles, ready syrups that drip down, whipped-cream dollops and the
stand the cone sits in."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


def _clip_stripes(c, path, cols, x0, y0, w, h, angle=-0.5):
    """Diagonal bands of the colours, clipped to `path`."""
    c.save()
    c.append_path(path)
    c.clip()
    band = max(w, h) / len(cols) * 0.55
    c.translate(x0 + w / 2, y0 + h / 2)
    c.rotate(angle)
    n = int(2 * max(w, h) / band) + 2
    for i in range(-n, n):
        c.rectangle(i * band, -max(w, h) * 1.5, band + 0.5, max(w, h) * 3)
        setc(c, cols[i % len(cols)])
        c.fill()
    c.restore()


def _dots_in(c, rng, path, x0, y0, w, h, n, col, size):
    c.save()
    c.append_path(path)
    c.clip()
    for _ in range(n):
        x, y = rng.uniform(x0, x0 + w), rng.uniform(y0, y0 + h)
        r = size * rng.uniform(0.7, 1.2)
        blob(c, x, y, r, r * 0.8, rng, 0.25, 7)
        fill_stroke(c, col, max(1.0, r * 0.25), shade(col, 0.4))
    c.restore()


def _stars_in(c, rng, path, x0, y0, w, h, n, size):
    c.save()
    c.append_path(path)
    c.clip()
    for _ in range(n):
        x, y = rng.uniform(x0, x0 + w), rng.uniform(y0, y0 + h)
        s = size * rng.uniform(0.6, 1.1)
        star_path(c, x, y, s, s * 0.45)
        fill_stroke(c, parse_color(rng.choice(["white", "lemon", "gold"])), max(1.0, s * 0.15),
                    parse_color("#c98a00"))
    c.restore()


# ---------------------------------------------------------------------------------------------
# the soft-serve swirl: a foot that sits inside the cone (the lowest 30 % of the picture) and three
# tiers narrowing to a curled tip


def k_softserve(c, w, h, o, rng):
    lw = lw_for(w, h) * 1.1
    col = o["color"]
    cols = o["stripes"]
    line = shade(cols[0] if cols else col, 0.45)
    rim = h * 0.70  # where the cone's rim crosses
    # the foot, hidden in the cone
    # (it narrows as the cone does, so nothing pokes out at the cone's sides)
    c.new_path()
    c.move_to(w * 0.08, rim - h * 0.02)
    c.line_to(w * 0.92, rim - h * 0.02)
    c.line_to(w * 0.78, h - lw)
    c.line_to(w * 0.22, h - lw)
    c.close_path()
    foot = c.copy_path()
    setc(c, col)
    c.fill()
    if cols:
        _clip_stripes(c, foot, cols, 0, rim, w, h - rim)
    tiers = [  # centre y, half width, half height (from the bottom up)
        (rim - h * 0.03, w * 0.47, h * 0.115),
        (rim - h * 0.22, w * 0.39, h * 0.11),
        (rim - h * 0.40, w * 0.29, h * 0.10),
    ]
    for i, (cy, rx, ry) in enumerate(tiers):
        # a sausage of ice cream, slightly tilted for the swirl
        c.save()
        c.translate(w / 2, cy)
        c.rotate(0.06 if i % 2 == 0 else -0.06)
        rrect(c, -rx, -ry, 2 * rx, 2 * ry, ry)
        c.restore()
        tier = c.copy_path()
        setc(c, col)
        c.fill()
        if cols:
            _clip_stripes(c, tier, cols, w / 2 - rx, cy - ry, 2 * rx, 2 * ry, -0.5 + i * 0.4)
        if o["chips"]:
            _dots_in(c, rng, tier, w / 2 - rx, cy - ry, 2 * rx, 2 * ry, max(1, o["chips"] // 3),
                     o["color2"], ry * 0.22)
        if o["sparkles"]:
            _stars_in(c, rng, tier, w / 2 - rx, cy - ry, 2 * rx, 2 * ry, 4, ry * 0.3)
        c.append_path(tier)
        stroke(c, line, lw)
        # a shine along the top of the tier
        c.new_path()
        c.move_to(w / 2 - rx * 0.7, cy - ry * 0.45)
        c.curve_to(w / 2 - rx * 0.3, cy - ry * 0.75, w / 2 + rx * 0.1, cy - ry * 0.75, w / 2 + rx * 0.25,
                   cy - ry * 0.6)
        stroke(c, (1, 1, 1, 0.65), lw * 1.3)
    # the curled tip
    ty = rim - h * 0.52
    c.new_path()
    c.move_to(w / 2 - w * 0.2, ty + h * 0.04)
    c.curve_to(w / 2 - w * 0.18, ty - h * 0.12, w / 2 + w * 0.02, ty - h * 0.2, w / 2 + w * 0.1, ty - h * 0.16)
    c.curve_to(w / 2 + w * 0.02, ty - h * 0.1, w / 2 + w * 0.12, ty - h * 0.02, w / 2 + w * 0.2,
               ty + h * 0.04)
    c.close_path()
    tip = c.copy_path()
    setc(c, col)
    c.fill()
    if cols:
        _clip_stripes(c, tip, cols, w * 0.3, ty - h * 0.2, w * 0.4, h * 0.25)
    c.append_path(tip)
    stroke(c, line, lw)


# ---------------------------------------------------------------------------------------------
# the waffle cone in two parts of the same size: the back (inside of the rim, seen behind the ice
# cream) and the front (the waffle body, drawn over the ice cream's foot). The rim lies at 43 % of
# the height from the top, the tip near the bottom.


def _cone_geom(w, h):
    rim_y = h * 0.433
    tip_y = h * 0.935
    half = w * 0.34
    return rim_y, tip_y, half


def k_conepart(c, w, h, o, rng):
    lw = lw_for(w, h) * 1.2
    col = o["color"]
    rim_y, tip_y, half = _cone_geom(w, h)
    cx = w / 2
    if o["part"] == "back":
        # the far half of the rim and the dark inside just below it
        ellipse(c, cx, rim_y, half, h * 0.035)
        fill_stroke(c, shade(col, 0.35), lw, shade(col, 0.5))
        return
    c.new_path()
    c.move_to(cx - half, rim_y)
    c.line_to(cx + half, rim_y)
    c.line_to(cx + w * 0.03, tip_y)
    c.curve_to(cx, tip_y + lw * 2, cx, tip_y + lw * 2, cx - w * 0.03, tip_y)
    c.close_path()
    body = c.copy_path()
    setc(c, col)
    c.fill()
    # the waffle pattern
    c.save()
    c.append_path(body)
    c.clip()
    setc(c, shade(col, 0.28))
    c.set_line_width(lw * 0.9)
    step = w * 0.09
    span = tip_y - rim_y
    for i in range(-14, 16):
        c.move_to(cx - half + i * step, rim_y)
        c.line_to(cx - half + i * step + span * 0.6, tip_y)
        c.move_to(cx - half + i * step, rim_y)
        c.line_to(cx - half + i * step - span * 0.6, tip_y)
    c.stroke()
    c.restore()
    c.append_path(body)
    stroke(c, shade(col, 0.45), lw)
    # the rolled lip along the rim
    rrect(c, cx - half - lw * 2, rim_y - h * 0.02, 2 * half + lw * 4, h * 0.05, h * 0.025)
    fill_stroke(c, tint(col, 0.15), lw, shade(col, 0.45))


# ---------------------------------------------------------------------------------------------
# the soft-serve machine: a tall rounded body with a window for the flavour label, an overhang with
# the spout in the middle, and the drip tray the cone stands on. The handle is a separate picture.


def k_softmachine(c, w, h, o, rng):
    lw = lw_for(w, h) * 1.2
    col = o["color"]
    col2 = o["color2"]
    line = shade(col, 0.5)
    # the legs and the back wall of the open bay where the cone stands
    for x in (w * 0.06, w * 0.84):
        rrect(c, x, h * 0.3, w * 0.1, h * 0.62, w * 0.03)
        fill_stroke(c, col, lw, line)
    rrect(c, w * 0.16, h * 0.34, w * 0.68, h * 0.56, w * 0.03)
    fill_stroke(c, tint(col, 0.55), lw * 0.8, tint(line, 0.3))
    # the body
    rrect(c, w * 0.04, h * 0.03, w * 0.92, h * 0.27, w * 0.12)
    fill_stroke(c, col, lw, line)
    rrect(c, w * 0.1, h * 0.06, w * 0.07, h * 0.19, w * 0.035)
    setc(c, (1, 1, 1, 0.45))
    c.fill()
    # the label window
    rrect(c, w * 0.27, h * 0.065, w * 0.46, h * 0.13, w * 0.05)
    fill_stroke(c, parse_color("white"), lw, line)
    # two buttons below it
    for i, b in enumerate(("mint", "strawberry")):
        ellipse(c, w * (0.42 + i * 0.16), h * 0.24, w * 0.035, w * 0.035)
        fill_stroke(c, parse_color(b), lw, shade(parse_color(b), 0.5))
    # the overhang with the spout
    rrect(c, w * 0.02, h * 0.28, w * 0.96, h * 0.08, w * 0.04)
    fill_stroke(c, col2, lw, shade(col2, 0.5))
    c.new_path()
    c.move_to(w * 0.43, h * 0.36)
    c.line_to(w * 0.57, h * 0.36)
    c.line_to(w * 0.535, h * 0.41)
    c.line_to(w * 0.465, h * 0.41)
    c.close_path()
    fill_stroke(c, parse_color("silver"), lw, shade(parse_color("silver"), 0.5))
    # the drip tray at the bottom
    rrect(c, w * 0.02, h * 0.9, w * 0.96, h * 0.08, w * 0.04)
    fill_stroke(c, col2, lw, shade(col2, 0.5))
    for i in range(7):
        x = w * (0.12 + i * 0.127)
        c.move_to(x, h * 0.92)
        c.line_to(x, h * 0.96)
    stroke(c, shade(col2, 0.35), lw * 0.8)


def k_machinehandle(c, w, h, o, rng):
    """A pull lever lying to the left of its pivot (right end), with a round knob on the left."""
    lw = lw_for(w, h) * 1.2
    col = o["color"]
    steel = parse_color("silver")
    r = h * 0.32
    # the bar
    rrect(c, h * 0.4, h / 2 - h * 0.11, w - h * 0.8, h * 0.22, h * 0.1)
    fill_stroke(c, steel, lw, shade(steel, 0.5))
    # the pivot
    ellipse(c, w - h / 2, h / 2, h * 0.36, h * 0.36)
    fill_stroke(c, shade(steel, 0.15), lw, shade(steel, 0.5))
    ellipse(c, w - h / 2, h / 2, h * 0.12, h * 0.12)
    setc(c, shade(steel, 0.45))
    c.fill()
    # the knob
    ellipse(c, r + lw, h / 2, r, r * 1.35)
    fill_stroke(c, col, lw, shade(col, 0.45))
    ellipse(c, r * 0.75, h / 2 - r * 0.55, r * 0.3, r * 0.3)
    setc(c, (1, 1, 1, 0.6))
    c.fill()


# ---------------------------------------------------------------------------------------------
# syrups: a squeeze bottle (nozzle at the top, so it pours upside down), a ready syrup that lies
# over the top of the ice cream and runs down in drips


def k_squeezebottle(c, w, h, o, rng):
    lw = lw_for(w, h) * 1.1
    col = o["color"]
    # the nozzle and the cap
    c.new_path()
    c.move_to(w * 0.46, h * 0.02)
    c.line_to(w * 0.54, h * 0.02)
    c.line_to(w * 0.62, h * 0.16)
    c.line_to(w * 0.38, h * 0.16)
    c.close_path()
    fill_stroke(c, parse_color("white"), lw, shade(parse_color("white"), 0.4))
    rrect(c, w * 0.26, h * 0.15, w * 0.48, h * 0.09, w * 0.06)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.5))
    # the body
    rrect(c, w * 0.1, h * 0.22, w * 0.8, h * 0.76, w * 0.28)
    fill_stroke(c, col, lw, shade(col, 0.5))
    rrect(c, w * 0.18, h * 0.28, w * 0.1, h * 0.6, w * 0.05)
    setc(c, (1, 1, 1, 0.4))
    c.fill()
    # the label: a round white patch with a drop of the syrup
    ellipse(c, w / 2, h * 0.62, w * 0.28, w * 0.28)
    fill_stroke(c, parse_color("white"), lw * 0.8, shade(col, 0.3))
    c.new_path()
    dx, dy, dr = w / 2, h * 0.64, w * 0.14
    c.move_to(dx, dy - dr * 1.7)
    c.curve_to(dx + dr * 0.6, dy - dr * 0.7, dx + dr, dy - dr * 0.2, dx + dr, dy + dr * 0.1)
    c.arc(dx, dy + dr * 0.1, dr, 0, math.pi)
    c.curve_to(dx - dr, dy - dr * 0.2, dx - dr * 0.6, dy - dr * 0.7, dx, dy - dr * 1.7)
    c.close_path()
    fill_stroke(c, col, lw * 0.6, shade(col, 0.45))


def k_syrupcap(c, w, h, o, rng):
    """Syrup poured over a round top: a cap with drips of different lengths."""
    lw = lw_for(w, h)
    col = o["color"]
    top = h * 0.06
    base = h * 0.42
    n = 7
    c.new_path()
    c.move_to(w * 0.04, base)
    c.curve_to(w * 0.1, top, w * 0.9, top, w * 0.96, base)
    for i in range(n, 0, -1):
        x1 = w * 0.04 + (w * 0.92) * i / n
        x0 = w * 0.04 + (w * 0.92) * (i - 1) / n
        xm = (x0 + x1) / 2
        if i % 2 == 1:
            d = h * rng.uniform(0.62, 0.95)
            c.curve_to(x1, base + h * 0.05, xm + (x1 - x0) * 0.32, d - h * 0.1, xm + (x1 - x0) * 0.32, d - h * 0.04)
            c.arc(xm, d - h * 0.04, (x1 - x0) * 0.32, 0, math.pi)
            c.curve_to(xm - (x1 - x0) * 0.32, d - h * 0.1, x0, base + h * 0.05, x0, base)
        else:
            c.curve_to(x1 - (x1 - x0) * 0.3, base + h * 0.08, x0 + (x1 - x0) * 0.3, base + h * 0.08, x0, base)
    c.close_path()
    cap = c.copy_path()
    setc(c, col)
    c.fill()
    if o["stripes"]:
        _clip_stripes(c, cap, o["stripes"], 0, 0, w, h)
    c.append_path(cap)
    stroke(c, shade(col, 0.45), lw)
    c.new_path()
    c.move_to(w * 0.25, h * 0.2)
    c.curve_to(w * 0.35, h * 0.13, w * 0.5, h * 0.12, w * 0.6, h * 0.14)
    stroke(c, (1, 1, 1, 0.6), lw * 1.4)


def k_whipcream(c, w, h, o, rng):
    """A dollop of whipped cream: three soft puffs, each smaller, and a little curl on top."""
    lw = lw_for(w, h)
    col = o["color"]
    line = shade(col, 0.3)
    puffs = [(h * 0.75, w * 0.45, h * 0.2), (h * 0.55, w * 0.36, h * 0.17), (h * 0.38, w * 0.25, h * 0.14)]
    for cy, rx, ry in puffs:
        pts = []
        n = 12
        for i in range(n):
            a = 2 * math.pi * i / n
            k = 1.0 + 0.06 * math.cos(3 * a)
            pts.append((w / 2 + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
        smooth_closed(c, pts)
        fill_stroke(c, col, lw, line)
        c.new_path()
        c.move_to(w / 2 - rx * 0.55, cy - ry * 0.25)
        c.curve_to(w / 2 - rx * 0.3, cy - ry * 0.6, w / 2 + rx * 0.1, cy - ry * 0.65, w / 2 + rx * 0.3, cy - ry * 0.5)
        stroke(c, (1, 1, 1, 0.8), lw * 1.2)
    c.new_path()
    c.move_to(w / 2 - w * 0.13, h * 0.3)
    c.curve_to(w / 2 - w * 0.12, h * 0.16, w / 2 - w * 0.02, h * 0.08, w / 2 + w * 0.08, h * 0.07)
    c.curve_to(w / 2 + w * 0.03, h * 0.13, w / 2 + w * 0.1, h * 0.22, w / 2 + w * 0.13, h * 0.3)
    c.close_path()
    fill_stroke(c, col, lw, line)


def k_conestand(c, w, h, o, rng):
    """A little pedestal stand with a ring on top that holds the cone."""
    lw = lw_for(w, h) * 1.2
    col = o["color"]
    line = shade(col, 0.5)
    # the foot
    ellipse(c, w / 2, h * 0.86, w * 0.42, h * 0.1)
    fill_stroke(c, col, lw, line)
    # the column
    rrect(c, w * 0.43, h * 0.3, w * 0.14, h * 0.56, w * 0.05)
    fill_stroke(c, tint(col, 0.3), lw, line)
    # the ring
    ellipse(c, w / 2, h * 0.24, w * 0.34, h * 0.12)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.5))
    ellipse(c, w / 2, h * 0.22, w * 0.22, h * 0.06)
    setc(c, shade(o["color2"], 0.3))
    c.fill()


KINDS = {
    "softserve": (k_softserve, (300, 330), {"stripes": (t_colors, None), "chips": (t_int, 0),
                                            "sparkles": (t_bool, False)}, ("vanilla", "chocolate")),
    "conepart": (k_conepart, (400, 600), {"part": (choice("back", "front"), "front")}, ("cone", None)),
    "softmachine": (k_softmachine, (520, 760), {}, ("sky", "pink")),
    "machinehandle": (k_machinehandle, (200, 70), {}, ("red", None)),
    "squeezebottle": (k_squeezebottle, (90, 200), {}, ("strawberry", "white")),
    "syrupcap": (k_syrupcap, (220, 160), {"stripes": (t_colors, None)}, ("chocolate", None)),
    "whipcream": (k_whipcream, (110, 110), {}, ("white", None)),
    "conestand": (k_conestand, (320, 220), {}, ("sky", "white")),
}
