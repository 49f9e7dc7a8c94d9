"""Slushy machines and drinks: the freezer with its doors and frost, the ice tray and its water,
the water jug, pour streams, the tilt hint, the blender (base, glass back and front, its mask),
crushed ice, the blended drink and its band of fruit bits, the drink in the cup, bowl fronts."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary

# The inside of the blender glass (340 x 440 picture), as the glass's physics chain has it,
# in picture coordinates (y down): left rim, left wall foot, bottom, right wall foot, right rim.
GLASS_INSIDE = [(24.5, 69.4), (52.9, 317.6), (113.8, 349.7), (176.1, 333.4), (202.8, 332.3), (242.1, 70.8)]


def _glass_inside(c, w, h):
    sx, sy = w / 340.0, h / 440.0
    pts = [(x * sx, y * sy) for x, y in GLASS_INSIDE]
    c.new_path()
    c.move_to(*pts[0])
    c.line_to(*pts[1])
    c.curve_to(pts[1][0] + 6 * sx, pts[2][1] + 4 * sy, pts[2][0] - 30 * sx, pts[2][1] + 2 * sy, pts[2][0], pts[2][1])
    c.curve_to(pts[2][0] + 30 * sx, pts[2][1], pts[4][0] - 10 * sx, pts[4][1] + 6 * sy, pts[4][0], pts[4][1])
    c.line_to(*pts[5])
    c.close_path()


def k_freezer(c, w, h, o, rng):
    """A freezer cabinet: a rounded white body, a dark cold opening in the upper part, feet."""
    lw = lw_for(w, h)
    col = o["color"]
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw - h * 0.04, w * 0.08)
    fill_stroke(c, col, lw * 1.3, shade(col, 0.4))
    # the opening is cut out: the cold inside is a picture of its own behind the cabinet
    rrect(c, w * 0.1, h * 0.1, w * 0.8, h * 0.6, w * 0.05)
    c.save()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.fill_preserve()
    c.restore()
    stroke(c, shade(col, 0.5), lw * 1.3)
    # a shelf line and frosty corners
    c.move_to(w * 0.13, h * 0.52)
    c.line_to(w * 0.87, h * 0.52)
    stroke(c, (0.75, 0.9, 1, 0.8), lw)
    # the control strip with a snowflake badge and a small light
    rrect(c, w * 0.1, h * 0.75, w * 0.8, h * 0.15, w * 0.04)
    fill_stroke(c, shade(col, 0.08), lw, shade(col, 0.4))
    _snowflake(c, w * 0.25, h * 0.825, h * 0.05, o["color2"], lw)
    ellipse(c, w * 0.75, h * 0.825, h * 0.022, h * 0.022)
    setc(c, parse_color("mint"))
    c.fill()
    for x in (w * 0.18, w * 0.82):
        rrect(c, x - w * 0.05, h - h * 0.065, w * 0.1, h * 0.06, lw)
        fill_stroke(c, parse_color("darkgrey"), lw * 0.8)


def _snowflake(c, cx, cy, r, col, lw):
    for i in range(6):
        a = i * math.pi / 3
        c.move_to(cx, cy)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        c.line_to(ex, ey)
        for s in (-1, 1):
            mx, my = cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a)
            c.move_to(mx, my)
            c.line_to(mx + r * 0.3 * math.cos(a + s * 0.8), my + r * 0.3 * math.sin(a + s * 0.8))
    stroke(c, col, lw * 0.9)


def k_freezerdoor(c, w, h, o, rng):
    """The freezer's glass door with a handle (inside=yes: its inside face, seen from the front)."""
    lw = lw_for(w, h)
    col = o["color"]
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, min(w, h) * 0.08)
    fill_stroke(c, col, lw * 1.3, shade(col, 0.4))
    rrect(c, w * 0.08, h * 0.12, w * 0.84, h * 0.72, min(w, h) * 0.05)
    if o["inside"]:
        fill_stroke(c, shade(col, 0.12), lw, shade(col, 0.35))
        for i in range(1, 3):
            c.move_to(w * 0.12, h * (0.12 + 0.24 * i))
            c.line_to(w * 0.88, h * (0.12 + 0.24 * i))
        stroke(c, shade(col, 0.3), lw)
        return
    fill_stroke(c, (0.78, 0.92, 1, 0.4), lw, shade(col, 0.35))
    c.move_to(w * 0.2, h * 0.7)
    c.line_to(w * 0.4, h * 0.2)
    c.move_to(w * 0.32, h * 0.75)
    c.line_to(w * 0.5, h * 0.3)
    stroke(c, (1, 1, 1, 0.9), lw * 1.5)
    rrect(c, w * 0.35, h * 0.86, w * 0.3, h * 0.08, h * 0.04)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.4))


def k_frost(c, w, h, o, rng):
    """Frost over the door glass: icy white patches and snowflakes, more with a higher level."""
    lw = lw_for(w, h)
    level = o["level"]
    c.save()
    rrect(c, w * 0.08, h * 0.12, w * 0.84, h * 0.72, min(w, h) * 0.05)
    c.clip()
    setc(c, (1, 1, 1, 0.25 + 0.35 * level))
    c.paint()
    for _ in range(int(6 + 14 * level)):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        blob(c, x, y, w * rng.uniform(0.06, 0.14), h * rng.uniform(0.03, 0.07), rng, 0.2)
        setc(c, (1, 1, 1, 0.45))
        c.fill()
    for _ in range(int(2 + 5 * level)):
        _snowflake(c, rng.uniform(w * 0.15, w * 0.85), rng.uniform(h * 0.2, h * 0.8), min(w, h) * 0.07,
                   (1, 1, 1, 0.95), lw)
    c.restore()


def k_freezerback(c, w, h, o, rng):
    """The cold inside behind the freezer's picture: deep blue with a glow."""
    rrect(c, 0, 0, w, h, min(w, h) * 0.08)
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, 0.55, 0.8, 1, 1)
    grad.add_color_stop_rgba(1, 0.15, 0.35, 0.65, 1)
    c.set_source(grad)
    c.fill()


def _tray_cups(w, h, n):
    cw = (w * 0.9) / n
    return [(w * 0.05 + cw * (i + 0.5), h * 0.42, cw * 0.4, h * 0.3) for i in range(n)]


def k_icetray(c, w, h, o, rng):
    """An ice-cube tray seen from the front: a row of round cups (cups=N) joined by a rim."""
    lw = lw_for(w, h)
    col = o["color"]
    n = o["cups"]
    rrect(c, lw, h * 0.08, w - 2 * lw, h * 0.2, h * 0.1)
    fill_stroke(c, tint(col, 0.2), lw * 1.2, shade(col, 0.4))
    for cx, cy, rx, ry in _tray_cups(w, h, n):
        c.new_path()
        c.move_to(cx - rx, h * 0.18)
        c.line_to(cx - rx, cy + ry * 0.4)
        c.curve_to(cx - rx, cy + ry * 1.7, cx + rx, cy + ry * 1.7, cx + rx, cy + ry * 0.4)
        c.line_to(cx + rx, h * 0.18)
        c.close_path()
        fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
        c.move_to(cx - rx * 0.55, cy - ry * 0.2)
        c.line_to(cx - rx * 0.55, cy + ry * 0.6)
        stroke(c, (1, 1, 1, 0.8), lw)


def k_traywater(c, w, h, o, rng):
    """The inside of one tray cup, full of water (or ice with frozen=yes)."""
    lw = lw_for(w, h)
    col = o["color"]
    c.new_path()
    c.move_to(lw, lw)
    c.line_to(lw, h * 0.45)
    c.curve_to(lw, h - lw, w - lw, h - lw, w - lw, h * 0.45)
    c.line_to(w - lw, lw)
    c.close_path()
    setc(c, col)
    c.fill()
    c.move_to(w * 0.28, h * 0.2)
    c.line_to(w * 0.28, h * 0.6)
    stroke(c, (1, 1, 1, 0.75), lw * 1.4)
    if o["frozen"]:
        c.move_to(w * 0.55, h * 0.25)
        c.line_to(w * 0.7, h * 0.4)
        stroke(c, (1, 1, 1, 0.9), lw)


def k_mouldtray(c, w, h, o, rng):
    """The filled tray from above-front: the row of cups holding water or ice (frozen=0..1)."""
    lw = lw_for(w, h)
    col = o["color"]
    n = o["cups"]
    fz = o["frozen"]
    colours = o["colors"] or [parse_color("water")]
    k_icetray(c, w, h, o, rng)
    for i, (cx, cy, rx, ry) in enumerate(_tray_cups(w, h, n)):
        liquid = colours[i % len(colours)]
        fill = mix(liquid, (0.92, 0.97, 1, 1), fz * 0.6)
        c.new_path()
        c.move_to(cx - rx + lw, h * 0.22)
        c.line_to(cx - rx + lw, cy + ry * 0.4)
        c.curve_to(cx - rx + lw, cy + ry * 1.6, cx + rx - lw, cy + ry * 1.6, cx + rx - lw, cy + ry * 0.4)
        c.line_to(cx + rx - lw, h * 0.22)
        c.close_path()
        setc(c, fill)
        c.fill()
        if fz > 0.3:
            for _ in range(int(1 + 3 * fz)):
                x, y = cx + rng.uniform(-rx * 0.5, rx * 0.5), cy + rng.uniform(-ry * 0.3, ry * 0.6)
                c.move_to(x - rx * 0.2, y)
                c.line_to(x + rx * 0.2, y - ry * 0.15)
            stroke(c, (1, 1, 1, 0.9), lw * 0.9)
    c.move_to(lw * 2, h * 0.2)
    c.line_to(w - lw * 2, h * 0.2)
    stroke(c, shade(col, 0.3), lw)


def k_jug(c, w, h, o, rng):
    """A water jug: clear body with water, a spout on the left, a handle on the right."""
    lw = lw_for(w, h)
    col = o["color"]
    bx0, bx1 = w * 0.12, w * 0.72
    top, bot = h * 0.12, h - lw * 2

    def body():
        c.new_path()
        c.move_to(bx0 + w * 0.04, top)
        c.line_to(bx0 - w * 0.08, top - h * 0.06)  # spout
        c.line_to(bx0, top + h * 0.1)
        c.line_to(bx0 + w * 0.02, bot - h * 0.05)
        c.curve_to(bx0 + w * 0.02, bot, bx1 - w * 0.02, bot, bx1 - w * 0.02, bot - h * 0.05)
        c.line_to(bx1, top)
        c.close_path()

    # handle
    c.new_path()
    c.move_to(bx1 - lw, h * 0.22)
    c.curve_to(w - lw * 2, h * 0.2, w - lw * 2, h * 0.7, bx1 - lw, h * 0.68)
    stroke(c, shade(o["color2"], 0.2), lw * 5)
    c.move_to(bx1 - lw, h * 0.22)
    c.curve_to(w - lw * 2, h * 0.2, w - lw * 2, h * 0.7, bx1 - lw, h * 0.68)
    stroke(c, o["color2"], lw * 3)
    body()
    fill_stroke(c, parse_color("glass"), lw * 1.2, shade(o["color2"], 0.3))
    if o["fill"] > 0:
        c.save()
        body()
        c.clip()
        level = bot - (bot - top) * o["fill"]
        c.rectangle(0, level, w, h)
        setc(c, col)
        c.fill()
        c.restore()
    c.move_to(bx0 + w * 0.1, top + h * 0.15)
    c.line_to(bx0 + w * 0.1, bot - h * 0.2)
    stroke(c, (1, 1, 1, 0.85), lw * 1.6)


def k_stream(c, w, h, o, rng):
    """A stream of poured liquid from the top edge down, gently wavy, with a round splash foot."""
    lw = lw_for(w, h)
    col = o["color"]
    cx = w / 2
    n = 8
    phase = o["phase"]
    left, right = [], []
    for i in range(n + 1):
        t = i / n
        y = t * (h - w * 0.3)
        half = w * (0.22 + 0.08 * math.sin(t * 6 + phase * 2.5))
        dx = w * 0.05 * math.sin(t * 9 + phase * 3.1)
        left.append((cx - half + dx, y))
        right.append((cx + half + dx, y))
    c.new_path()
    c.move_to(*left[0])
    for p in left[1:]:
        c.line_to(*p)
    for p in reversed(right):
        c.line_to(*p)
    c.close_path()
    setc(c, col)
    c.fill()
    ellipse(c, cx, h - w * 0.3, w * 0.45, w * 0.22)
    setc(c, col)
    c.fill()
    c.move_to(cx - w * 0.08, h * 0.05)
    c.line_to(cx - w * 0.08 + w * 0.04 * math.sin(phase), h * 0.7)
    stroke(c, tint(col, 0.6), lw)


def k_tilthint(c, w, h, o, rng):
    """A phone with a curved arrow: tilt the device."""
    lw = lw_for(w, h)
    col = o["color"]
    pw, ph = w * 0.42, h * 0.72
    px, py = w * 0.29, h * 0.2
    rrect(c, px, py, pw, ph, pw * 0.15)
    fill_stroke(c, col, lw * 1.3, shade(col, 0.5))
    rrect(c, px + pw * 0.1, py + ph * 0.1, pw * 0.8, ph * 0.75, pw * 0.06)
    setc(c, parse_color("sky"))
    c.fill()
    ellipse(c, px + pw / 2, py + ph * 0.93, pw * 0.06, pw * 0.06)
    setc(c, tint(col, 0.5))
    c.fill()
    c.new_path()
    c.arc(w / 2, h * 0.45, w * 0.46, math.radians(200), math.radians(250))
    stroke(c, o["color2"], lw * 2.2)
    a = math.radians(200)
    ex, ey = w / 2 + w * 0.46 * math.cos(a), h * 0.45 + w * 0.46 * math.sin(a)
    c.move_to(ex - lw * 3, ey - lw * 5)
    c.line_to(ex, ey + lw)
    c.line_to(ex + lw * 5, ey - lw * 2)
    stroke(c, o["color2"], lw * 2.2)


def k_blenderbase(c, w, h, o, rng):
    """The blender's motor base: a rounded block with a dial and a collar for the glass."""
    lw = lw_for(w, h)
    col = o["color"]
    c.new_path()
    c.move_to(w * 0.2, h * 0.18)
    c.line_to(w * 0.8, h * 0.18)
    c.line_to(w * 0.92, h - lw * 2)
    c.line_to(w * 0.08, h - lw * 2)
    c.close_path()
    fill_stroke(c, col, lw * 1.3, shade(col, 0.45))
    rrect(c, w * 0.16, lw, w * 0.68, h * 0.2, h * 0.06)
    fill_stroke(c, parse_color("steel"), lw, shade(col, 0.45))
    ellipse(c, w * 0.5, h * 0.55, h * 0.16, h * 0.16)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.4))
    c.move_to(w * 0.5, h * 0.55)
    c.line_to(w * 0.5, h * 0.42)
    stroke(c, (1, 1, 1, 1), lw * 1.4)
    for x in (w * 0.25, w * 0.75):
        ellipse(c, x, h * 0.55, h * 0.05, h * 0.05)
        setc(c, tint(col, 0.5))
        c.fill()


def k_blenderglass(c, w, h, o, rng):
    """The blender glass (340 x 440 is its natural size): part=back draws the glass and its
    handle, part=front only the rim, the outline and shine drawn over what is inside, and
    part=mask the inside as one opaque shape (the stencil of the liquids)."""
    lw = lw_for(w, h)
    col = o["color"]
    part = o["part"]
    if part == "mask":
        _glass_inside(c, w, h)
        setc(c, (1, 1, 1, 1))
        c.fill()
        return
    sx, sy = w / 340.0, h / 440.0
    line = shade(o["color2"], 0.2)
    if part == "back":
        # handle on the right
        c.new_path()
        c.move_to(238 * sx, 110 * sy)
        c.curve_to(330 * sx, 100 * sy, 330 * sx, 300 * sy, 215 * sx, 300 * sy)
        stroke(c, line, lw * 6)
        c.move_to(238 * sx, 110 * sy)
        c.curve_to(330 * sx, 100 * sy, 330 * sx, 300 * sy, 215 * sx, 300 * sy)
        stroke(c, tint(col, 0.2), lw * 3.5)
        _glass_inside(c, w, h)
        fill_stroke(c, (col[0], col[1], col[2], 0.55), lw * 1.2, line)
        # the blades at the bottom
        cx, cy = 150 * sx, 330 * sy
        for s in (-1, 1):
            c.move_to(cx, cy)
            c.line_to(cx + s * 40 * sx, cy - s * 8 * sy)
        stroke(c, parse_color("steel"), lw * 2)
        # the collar the glass stands in
        rrect(c, 40 * sx, 345 * sy, 190 * sx, 85 * sy, 14 * sx)
        fill_stroke(c, o["color2"], lw, line)
        return
    # front: rim, outline and shine over the contents
    _glass_inside(c, w, h)
    stroke(c, line, lw * 1.2)
    ellipse(c, 133 * sx, 70 * sy, 109 * sx, 12 * sy)
    stroke(c, tint(col, 0.1), lw * 1.4)
    c.move_to(58 * sx, 110 * sy)
    c.line_to(78 * sx, 290 * sy)
    c.move_to(82 * sx, 105 * sy)
    c.line_to(92 * sx, 170 * sy)
    stroke(c, (1, 1, 1, 0.8), lw * 2)
    rrect(c, 40 * sx, 345 * sy, 190 * sx, 85 * sy, 14 * sx)
    fill_stroke(c, o["color2"], lw, line)
    ellipse(c, 135 * sx, 388 * sy, 18 * sx, 18 * sx)
    setc(c, tint(o["color2"], 0.5))
    c.fill()


def k_icebit(c, w, h, o, rng):
    """Crushed ice: part=half0/half1 the two halves of a broken cube, part=bit0..bit3 small chips."""
    lw = lw_for(w, h)
    col = o["color"]
    part = o["part"]
    if part.startswith("half"):
        if part == "half0":
            pts = [(0.1, 0.2), (0.75, 0.1), (0.9, 0.45), (0.55, 0.55), (0.62, 0.9), (0.12, 0.85)]
        else:
            pts = [(0.2, 0.1), (0.88, 0.15), (0.9, 0.85), (0.3, 0.9), (0.45, 0.5), (0.1, 0.4)]
    else:
        k = int(part[3:])
        n = 5 + k % 2
        pts = []
        for i in range(n):
            a = 2 * math.pi * i / n + k * 0.7
            r = 0.3 + 0.12 * math.sin(i * 2.3 + k)
            pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    c.new_path()
    c.move_to(pts[0][0] * w, pts[0][1] * h)
    for x, y in pts[1:]:
        c.line_to(x * w, y * h)
    c.close_path()
    fill_stroke(c, col, lw, shade(col, 0.35))
    c.move_to(w * 0.3, h * 0.3)
    c.line_to(w * 0.4, h * 0.55)
    stroke(c, (1, 1, 1, 0.9), lw)


def _stripes(c, w, h, colours, rng):
    n = len(colours)
    for i, col in enumerate(colours):
        c.rectangle(0, h * i / n, w, h / n + 1)
        setc(c, col)
        c.fill()


def k_drink(c, w, h, o, rng):
    """A tall block of blended drink, a wavy foamy top edge; stripes=a,b,c makes it striped
    (a rainbow slushy); bubbles and ice flecks in it."""
    lw = lw_for(w, h)
    col = o["color"]
    top = h * 0.06
    c.save()
    c.new_path()
    c.move_to(0, h)
    c.line_to(0, top)
    n = 6
    for i in range(n):
        x0, x1 = w * i / n, w * (i + 1) / n
        c.curve_to(x0 + (x1 - x0) * 0.3, top - h * 0.03, x0 + (x1 - x0) * 0.7, top + h * 0.03, x1, top)
    c.line_to(w, h)
    c.close_path()
    c.clip()
    if o["stripes"]:
        _stripes(c, w, h, o["stripes"], rng)
    else:
        setc(c, col)
        c.paint()
    for _ in range(int(w * h / 1800)):
        x, y = rng.uniform(0, w), rng.uniform(top, h)
        ellipse(c, x, y, lw * 1.2, lw * 1.2)
        setc(c, (1, 1, 1, 0.45))
        c.fill()
    c.restore()


def k_fruitband(c, w, h, o, rng):
    """A band of fruit bits floating in a drink: small chunks and seeds on a clear background."""
    lw = lw_for(w, h)
    col = o["color"]
    for _ in range(int(w / 9)):
        x, y = rng.uniform(lw * 3, w - lw * 3), rng.uniform(h * 0.2, h * 0.8)
        r = rng.uniform(h * 0.08, h * 0.16)
        blob(c, x, y, r, r * 0.8, rng, 0.15, 7)
        fill_stroke(c, col, lw * 0.8, shade(col, 0.3))
        ellipse(c, x + r * 0.2, y - r * 0.2, r * 0.2, r * 0.2)
        setc(c, o["color2"])
        c.fill()


def _cup_inside(c, w, h, dome=True):
    lw = lw_for(w, h)
    tw, bw = w - lw * 5, w * 0.66
    cx = w / 2
    top = h * 0.14
    c.new_path()
    c.move_to(cx - tw / 2, top)
    if dome:
        c.curve_to(cx - tw / 2, top - h * 0.12, cx + tw / 2, top - h * 0.12, cx + tw / 2, top)
    c.line_to(cx + bw / 2, h - lw * 3)
    c.curve_to(cx + bw / 2, h - lw, cx - bw / 2, h - lw, cx - bw / 2, h - lw * 3)
    c.close_path()


def k_cupdrink(c, w, h, o, rng):
    """The slushy in the cup (same size as the cup): part=down the drink itself, part=on the shine
    and ice flecks drawn in front of the cup's own front. stripes= for a rainbow."""
    lw = lw_for(w, h)
    col = o["color"]
    c.save()
    _cup_inside(c, w, h)
    c.clip()
    if o["part"] == "down":
        if o["stripes"]:
            _stripes(c, w, h, o["stripes"], rng)
        else:
            setc(c, col)
            c.paint()
        c.restore()
        return
    for _ in range(int(w * h / 1500)):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        ellipse(c, x, y, lw * 1.3, lw)
        setc(c, (1, 1, 1, 0.55))
        c.fill()
    c.move_to(w * 0.28, h * 0.25)
    c.line_to(w * 0.34, h * 0.8)
    stroke(c, (1, 1, 1, 0.5), lw * 2.5)
    c.restore()


def k_cupfront(c, w, h, o, rng):
    """The front of the slushy cup, drawn over the drink: rim, outline, stripes with clear gaps."""
    lw = lw_for(w, h)
    col = o["color"]
    tw, bw = w - lw * 3, w * 0.7
    cx = w / 2
    top = h * 0.12

    def body():
        c.new_path()
        c.move_to(cx - tw / 2, top)
        c.line_to(cx - bw / 2, h - lw * 2)
        c.line_to(cx + bw / 2, h - lw * 2)
        c.line_to(cx + tw / 2, top)
        c.close_path()

    c.save()
    body()
    c.clip()
    for i in range(3):
        y = top + (h - top) * (0.3 + i * 0.24)
        c.rectangle(0, y, w, h * 0.03)
    setc(c, (col[0], col[1], col[2], 0.85))
    c.fill()
    c.restore()
    body()
    stroke(c, shade(col, 0.35), lw * 1.2)
    ellipse(c, cx, top, tw / 2, h * 0.03)
    stroke(c, shade(col, 0.2), lw * 1.2)


def k_bowlfront(c, w, h, o, rng):
    """The lower front of a bowl, drawn over what lies at its bottom (what sits higher shows)."""
    lw = lw_for(w, h)
    col = o["color"]
    cx = w / 2
    rx = w / 2 - lw * 1.5
    rim_y = h * 0.3
    top = h * 0.62

    def body():
        c.new_path()
        c.move_to(cx - rx, rim_y)
        c.curve_to(cx - rx, h * 0.78, cx - rx * 0.55, h - lw * 4, cx, h - lw * 4)
        c.curve_to(cx + rx * 0.55, h - lw * 4, cx + rx, h * 0.78, cx + rx, rim_y)
        c.close_path()

    c.save()
    c.rectangle(0, top, w, h)
    c.clip()
    body()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    c.restore()
    c.save()
    body()
    c.clip()
    c.rectangle(0, top + h * 0.06, w, h * 0.06)
    setc(c, o["color2"])
    c.fill()
    c.new_path()
    c.move_to(0, top)
    c.curve_to(w * 0.3, top + h * 0.05, w * 0.7, top + h * 0.05, w, top)
    stroke(c, shade(col, 0.4), lw * 1.2)
    c.restore()


KINDS = {
    "freezer": (k_freezer, (420, 520), {}, ("white", "sky")),
    "freezerdoor": (k_freezerdoor, (300, 300), {"inside": (t_bool, False)}, ("white", "sky")),
    "frost": (k_frost, (300, 300), {"level": (t_frac, 0.5)}, ("white", None)),
    "freezerback": (k_freezerback, (300, 300), {}, ("navy", None)),
    "icetray": (k_icetray, (360, 140), {"cups": (t_int, 4)}, ("sky", None)),
    "traywater": (k_traywater, (70, 80), {"frozen": (t_bool, False)}, ("water", None)),
    "mouldtray": (k_mouldtray, (360, 140), {"cups": (t_int, 4), "frozen": (t_frac, 0.0),
                                             "colors": (t_colors, None)}, ("sky", None)),
    "jug": (k_jug, (200, 240), {"fill": (t_frac, 0.7)}, ("water", "sky")),
    "stream": (k_stream, (60, 300), {"phase": (t_num, 0.0)}, ("water", None)),
    "tilthint": (k_tilthint, (120, 140), {}, ("darkgrey", "orange")),
    "blenderbase": (k_blenderbase, (300, 200), {}, ("red", "white")),
    "blenderglass": (k_blenderglass, (340, 440), {"part": (choice("back", "front", "mask"), "back")},
                     ("glass", "sky")),
    "icebit": (k_icebit, (40, 40), {"part": (choice("half0", "half1", "bit0", "bit1", "bit2", "bit3"), "bit0")},
               ("ice", None)),
    "drink": (k_drink, (260, 360), {"stripes": (t_colors, None)}, ("strawberry", None)),
    "fruitband": (k_fruitband, (260, 70), {}, ("strawberry", "white")),
    "cupdrink": (k_cupdrink, (200, 260), {"part": (choice("down", "on"), "down"), "stripes": (t_colors, None)},
                 ("strawberry", None)),
    "cupfront": (k_cupfront, (200, 260), {}, ("pink", None)),
    "bowlfront": (k_bowlfront, (340, 240), {}, ("sky", "white")),
}
