"""Draws the game's placeholder pictures with cairo: friendly outlined shapes of a small vocabulary of
kinds (cookie, bowl, spoon, cone, scoop, cup, fruit, button, girl, hand, ...), each parameterised by
size, colours and a few options. Pictures are RGBA: opaque where the thing is, transparent around it,
so that bites, sprinkles and sauce can work on the real alpha.
"""

import math
import random
import re

import cairo

# ---------------------------------------------------------------------------------------------
# colours

PALETTE = {
    "white": "ffffff", "black": "2b2b2b", "grey": "a3a9b0", "gray": "a3a9b0", "darkgrey": "5f6670",
    "red": "ea4a4a", "pink": "ff9cc2", "rose": "ff5d8f", "orange": "ffa040", "peach": "ffc4a0",
    "yellow": "ffd93d", "lemon": "fff27a", "mint": "86e3bd", "green": "5cc25c", "lime": "b8e65a",
    "sky": "8fd3ff", "blue": "4a90e2", "navy": "2c3e8c", "purple": "9b6bd6", "lilac": "cdb0f2",
    "brown": "8b5a2b", "chocolate": "5c3420", "caramel": "cc8a3c", "vanilla": "f8e6b0",
    "cream": "fff6e0", "biscuit": "e3aa5c", "dough": "f4d9a6", "strawberry": "ff5470",
    "grape": "7b3fa0", "cola": "5b2a1a", "milk": "fcfcf7", "butter": "ffe58a", "flour": "f6f2ea",
    "sugar": "fdfdfd", "skin": "ffd7b5", "hair": "7a4326", "sand": "f4dba6", "sea": "3fb6d9",
    "cherry": "c8102e", "kiwi": "8cc63f", "ice": "dff5ff", "water": "a3defc", "gold": "f5c542",
    "silver": "c9cdd3", "wood": "c98d5b", "blueberry": "4b5bb5", "banana": "ffe066",
    "watermelon": "ff6b6b", "mango": "ffb347", "pineapple": "ffd23f", "coconut": "f8f4ec",
    "raspberry": "e3256b", "apple": "e8413c", "matcha": "9bc46a", "honey": "f2b234",
    "teal": "2bb3a3", "cyan": "5ee0f0", "magenta": "e455c8", "coral": "ff7f66", "cone": "e8b366",
    "oven": "e6e8ec", "steel": "b8c0c8", "glass": "e9f7ff", "candy": "ff6fae",
}


def parse_color(text):
    """A colour from a palette name, "#rrggbb" or "#rrggbbaa" (alpha); (r, g, b, a) in 0..1."""
    t = text.strip().lower()
    if t in PALETTE:
        t = PALETTE[t]
    t = t.lstrip("#")
    if not re.fullmatch(r"[0-9a-f]{6}([0-9a-f]{2})?", t):
        raise ValueError('unknown colour "%s" (a name such as pink, mint, chocolate, or #rrggbb)' % text)
    r, g, b = (int(t[i : i + 2], 16) / 255.0 for i in (0, 2, 4))
    a = int(t[6:8], 16) / 255.0 if len(t) == 8 else 1.0
    return (r, g, b, a)


def shade(col, f=0.35):
    """A darker shade (outlines, shadows)."""
    return (col[0] * (1 - f), col[1] * (1 - f), col[2] * (1 - f), col[3])


def tint(col, f=0.5):
    """A lighter tint (highlights)."""
    return (col[0] + (1 - col[0]) * f, col[1] + (1 - col[1]) * f, col[2] + (1 - col[2]) * f, col[3])


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---------------------------------------------------------------------------------------------
# option types: each converts the manifest's text or raises ValueError with a readable message


def t_color(v):
    return parse_color(v)


def t_colors(v):
    return [parse_color(x) for x in v.split(",") if x.strip()]


def t_num(v):
    try:
        return float(v)
    except ValueError:
        raise ValueError('"%s" is not a number' % v)


def t_int(v):
    try:
        return int(v)
    except ValueError:
        raise ValueError('"%s" is not a whole number' % v)


def t_frac(v):
    x = t_num(v)
    if not 0 <= x <= 1:
        raise ValueError('"%s" is not between 0 and 1' % v)
    return x


def t_bool(v):
    t = v.lower()
    if t in ("1", "true", "yes", "on"):
        return True
    if t in ("0", "false", "no", "off"):
        return False
    raise ValueError('"%s" is not yes/no' % v)


def t_text(v):
    return v


def choice(*names):
    def conv(v):
        if v not in names:
            raise ValueError('"%s" is not one of %s' % (v, ", ".join(names)))
        return v

    conv.names = names
    return conv


# ---------------------------------------------------------------------------------------------
# drawing helpers


def rrect(c, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    c.close_path()


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(max(rx, 1e-3), max(ry, 1e-3))
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def setc(c, col):
    c.set_source_rgba(*col)


def fill_stroke(c, fill, lw, line=None):
    setc(c, fill)
    c.fill_preserve()
    setc(c, line if line is not None else shade(fill))
    c.set_line_width(lw)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.stroke()


def stroke(c, col, lw):
    setc(c, col)
    c.set_line_width(lw)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.stroke()


def smooth_closed(c, pts):
    """A smooth closed curve through the points (Catmull-Rom as Bezier segments)."""
    n = len(pts)
    c.new_sub_path()
    c.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        c.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    c.close_path()


def blob(c, cx, cy, rx, ry, rng, wobble=0.06, n=14):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rng.uniform(-wobble, wobble)
        pts.append((cx + math.cos(a) * rx * k, cy + math.sin(a) * ry * k))
    smooth_closed(c, pts)


def star_path(c, cx, cy, ro, ri, points=5, rot=-math.pi / 2):
    c.new_sub_path()
    for i in range(points * 2):
        r = ro if i % 2 == 0 else ri
        a = rot + math.pi * i / points
        (c.move_to if i == 0 else c.line_to)(cx + math.cos(a) * r, cy + math.sin(a) * r)
    c.close_path()


def rounded_star(c, cx, cy, ro, ri, points=5):
    pts = []
    for i in range(points * 2):
        r = ro if i % 2 == 0 else ri
        a = -math.pi / 2 + math.pi * i / points
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    # soften the tips a little: a polygon with round joins drawn by the caller
    c.new_sub_path()
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def heart_path(c, cx, cy, w, h):
    top = cy - h * 0.22
    c.new_sub_path()
    c.move_to(cx, cy + h * 0.5)
    c.curve_to(cx - w * 0.62, cy + h * 0.02, cx - w * 0.55, top - h * 0.42, cx, top - h * 0.05)
    c.curve_to(cx + w * 0.55, top - h * 0.42, cx + w * 0.62, cy + h * 0.02, cx, cy + h * 0.5)
    c.close_path()


def flower_path(c, cx, cy, r, petals=6):
    c.new_sub_path()
    n = petals * 12
    for i in range(n + 1):
        a = 2 * math.pi * i / n
        rr = r * (0.78 + 0.22 * math.cos(petals * a))
        (c.move_to if i == 0 else c.line_to)(cx + math.cos(a) * rr, cy + math.sin(a) * rr)
    c.close_path()


def shape_path(c, shape, cx, cy, w, h):
    """The outline of a named shape filling a w x h box centred at (cx, cy)."""
    r = min(w, h) / 2
    if shape in ("round", "circle"):
        ellipse(c, cx, cy, r, r)
    elif shape == "ellipse":
        ellipse(c, cx, cy, w / 2, h / 2)
    elif shape == "square":
        rrect(c, cx - r, cy - r, 2 * r, 2 * r, r * 0.18)
    elif shape == "rect":
        c.rectangle(cx - w / 2, cy - h / 2, w, h)
    elif shape == "rounded":
        rrect(c, cx - w / 2, cy - h / 2, w, h, min(w, h) * 0.2)
    elif shape == "heart":
        heart_path(c, cx, cy + h * 0.04, w * 0.98, h * 0.92)
    elif shape == "star":
        star_path(c, cx, cy + r * 0.08, r * 1.02, r * 0.5)
    elif shape == "flower":
        flower_path(c, cx, cy, r)
    elif shape == "triangle":
        c.new_sub_path()
        c.move_to(cx, cy - h / 2)
        c.line_to(cx + w / 2, cy + h / 2)
        c.line_to(cx - w / 2, cy + h / 2)
        c.close_path()
    elif shape == "moon":
        c.new_sub_path()
        c.arc(cx, cy, r, math.pi * 0.3, math.pi * 1.7)
        c.arc_negative(cx + r * 0.45, cy - r * 0.05, r * 0.78, math.pi * 1.55, math.pi * 0.45)
        c.close_path()
    else:  # "drop"
        c.new_sub_path()
        c.move_to(cx, cy - h / 2)
        c.curve_to(cx + w * 0.1, cy - h * 0.2, cx + w / 2, cy + h * 0.02, cx + w / 2, cy + h * 0.18)
        c.arc(cx, cy + h * 0.18, w / 2, 0, math.pi)
        c.curve_to(cx - w / 2, cy + h * 0.02, cx - w * 0.1, cy - h * 0.2, cx, cy - h / 2)
        c.close_path()


SHAPES = ("round", "circle", "ellipse", "square", "rect", "rounded", "heart", "star", "flower", "triangle",
          "moon", "drop")

FONT = "DejaVu Sans"


def text_extents(c, s, size, bold=True):
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    c.set_font_size(size)
    return c.text_extents(s)


def draw_text(c, s, cx, cy, size, fill, line=None, max_w=None, bold=True, lw=None):
    """Text centred at (cx, cy), shrunk to max_w, with an optional outline around the letters."""
    if not s:
        return
    ext = text_extents(c, s, size, bold)
    if max_w and ext.x_advance > max_w:
        size = size * max_w / ext.x_advance
        ext = text_extents(c, s, size, bold)
    x = cx - ext.x_bearing - ext.width / 2
    y = cy - ext.y_bearing - ext.height / 2
    c.move_to(x, y)
    c.text_path(s)
    if line is not None:
        setc(c, line)
        c.set_line_width(lw if lw else max(2.0, size * 0.16))
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
    setc(c, fill)
    c.fill()


def draw_label(c, w, h, text, col):
    """The small name tag along the bottom of a picture."""
    size = max(9.0, min(22.0, h * 0.1, w * 0.14))
    ext = text_extents(c, text, size)
    tw = min(w * 0.94, ext.x_advance + size * 1.0)
    th = size * 1.45
    x, y = (w - tw) / 2, h - th - 1.5
    rrect(c, x, y, tw, th, th / 2)
    fill_stroke(c, (1, 1, 1, 1), max(1.2, size * 0.12), col)
    draw_text(c, text, w / 2, y + th / 2, size, shade(col, 0.25), max_w=tw - size * 0.6)


# symbols used by buttons and icons, drawn in a unit box (-1..1) in white with a dark outline
SYMBOLS = ("play", "next", "back", "home", "close", "yes", "no", "ok", "camera", "mail", "reset", "more",
           "privacy", "sound", "music", "plus", "minus", "heart", "star", "pause", "none")


def draw_symbol(c, sym, cx, cy, r, fill, line):
    lw = max(2.0, r * 0.16)
    c.save()
    c.translate(cx, cy)
    c.scale(r, r)
    lw_u = lw / r

    def done():
        setc(c, line)
        c.set_line_width(lw_u * 1.6)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.stroke_preserve()
        setc(c, fill)
        c.fill()

    def thick_line(points, width):
        c.new_path()
        c.move_to(*points[0])
        for p in points[1:]:
            c.line_to(*p)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        setc(c, line)
        c.set_line_width(width + lw_u * 1.6)
        c.stroke_preserve()
        setc(c, fill)
        c.set_line_width(width)
        c.stroke()

    if sym in ("play", "next"):
        c.move_to(-0.45, -0.7)
        c.line_to(0.75, 0)
        c.line_to(-0.45, 0.7)
        c.close_path()
        done()
    elif sym == "back":
        c.move_to(0.45, -0.7)
        c.line_to(-0.75, 0)
        c.line_to(0.45, 0.7)
        c.close_path()
        done()
    elif sym == "home":
        c.move_to(0, -0.8)
        c.line_to(0.8, -0.05)
        c.line_to(0.55, -0.05)
        c.line_to(0.55, 0.7)
        c.line_to(-0.55, 0.7)
        c.line_to(-0.55, -0.05)
        c.line_to(-0.8, -0.05)
        c.close_path()
        done()
    elif sym in ("close", "no"):
        thick_line([(-0.55, -0.55), (0.55, 0.55)], 0.3)
        thick_line([(0.55, -0.55), (-0.55, 0.55)], 0.3)
    elif sym in ("yes", "ok"):
        thick_line([(-0.6, 0.0), (-0.15, 0.5), (0.65, -0.5)], 0.3)
    elif sym == "camera":
        rrect(c, -0.85, -0.45, 1.7, 1.15, 0.2)
        c.move_to(-0.35, -0.45)
        c.line_to(-0.2, -0.7)
        c.line_to(0.2, -0.7)
        c.line_to(0.35, -0.45)
        c.close_path()
        done()
        ellipse(c, 0, 0.12, 0.38, 0.38)
        setc(c, line)
        c.fill()
        ellipse(c, 0, 0.12, 0.22, 0.22)
        setc(c, fill)
        c.fill()
    elif sym == "mail":
        c.rectangle(-0.85, -0.55, 1.7, 1.1)
        done()
        c.move_to(-0.85, -0.55)
        c.line_to(0, 0.1)
        c.line_to(0.85, -0.55)
        setc(c, line)
        c.set_line_width(lw_u * 1.2)
        c.stroke()
    elif sym == "reset":
        c.new_path()
        c.arc(0, 0, 0.6, -math.pi * 0.3, math.pi * 1.35)
        setc(c, line)
        c.set_line_width(0.3 + lw_u * 1.6)
        c.stroke_preserve()
        setc(c, fill)
        c.set_line_width(0.3)
        c.stroke()
        a = -math.pi * 0.3
        x, y = 0.6 * math.cos(a), 0.6 * math.sin(a)
        c.move_to(x + 0.35, y - 0.05)
        c.line_to(x - 0.05, y - 0.45)
        c.line_to(x - 0.2, y + 0.2)
        c.close_path()
        done()
    elif sym == "more":
        for dx in (-0.55, 0, 0.55):
            ellipse(c, dx, 0, 0.2, 0.2)
            done()
    elif sym == "privacy":
        c.move_to(0, -0.85)
        c.curve_to(0.4, -0.6, 0.7, -0.6, 0.7, -0.6)
        c.curve_to(0.7, 0.2, 0.4, 0.6, 0, 0.85)
        c.curve_to(-0.4, 0.6, -0.7, 0.2, -0.7, -0.6)
        c.curve_to(-0.7, -0.6, -0.4, -0.6, 0, -0.85)
        c.close_path()
        done()
    elif sym in ("sound", "music"):
        if sym == "sound":
            c.move_to(-0.8, -0.3)
            c.line_to(-0.4, -0.3)
            c.line_to(0.1, -0.75)
            c.line_to(0.1, 0.75)
            c.line_to(-0.4, 0.3)
            c.line_to(-0.8, 0.3)
            c.close_path()
            done()
            c.new_path()
            c.arc(0.15, 0, 0.55, -0.8, 0.8)
            stroke(c, line, lw_u * 1.6)
        else:
            ellipse(c, -0.35, 0.5, 0.3, 0.22)
            done()
            ellipse(c, 0.45, 0.35, 0.3, 0.22)
            done()
            thick_line([(-0.08, 0.5), (-0.08, -0.6), (0.72, -0.75), (0.72, 0.35)], 0.14)
    elif sym == "plus":
        thick_line([(-0.6, 0), (0.6, 0)], 0.32)
        thick_line([(0, -0.6), (0, 0.6)], 0.32)
    elif sym == "minus":
        thick_line([(-0.6, 0), (0.6, 0)], 0.32)
    elif sym == "heart":
        heart_path(c, 0, 0.05, 1.7, 1.5)
        done()
    elif sym == "star":
        star_path(c, 0, 0.08, 0.9, 0.42)
        done()
    elif sym == "pause":
        rrect(c, -0.55, -0.65, 0.38, 1.3, 0.1)
        done()
        rrect(c, 0.17, -0.65, 0.38, 1.3, 0.1)
        done()
    c.restore()


# ---------------------------------------------------------------------------------------------
# the kinds. Each draws into a w x h box (y grows downwards); `o` holds the typed options and
# "text"; lw is the outline width for the size.


def lw_for(w, h):
    return max(2.0, min(w, h) / 45.0)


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


def k_bowl(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    rim_y = h * 0.3
    rx = w / 2 - lw * 1.5
    ry = h * 0.13
    cx = w / 2
    # body
    c.new_path()
    c.move_to(cx - rx, rim_y)
    c.curve_to(cx - rx, h * 0.78, cx - rx * 0.55, h - lw * 4, cx, h - lw * 4)
    c.curve_to(cx + rx * 0.55, h - lw * 4, cx + rx, h * 0.78, cx + rx, rim_y)
    c.close_path()
    fill_stroke(c, col, lw * 1.2)
    # foot
    rrect(c, cx - rx * 0.32, h - lw * 5.2, rx * 0.64, lw * 4.2, lw * 1.5)
    fill_stroke(c, shade(col, 0.12), lw)
    # band
    c.save()
    c.move_to(cx - rx, rim_y)
    c.curve_to(cx - rx, h * 0.78, cx - rx * 0.55, h - lw * 4, cx, h - lw * 4)
    c.curve_to(cx + rx * 0.55, h - lw * 4, cx + rx, h * 0.78, cx + rx, rim_y)
    c.close_path()
    c.clip()
    c.rectangle(0, h * 0.5, w, h * 0.07)
    setc(c, o["color2"])
    c.fill()
    c.restore()
    # rim and inside
    ellipse(c, cx, rim_y, rx, ry)
    fill_stroke(c, tint(col, 0.35), lw * 1.2)
    ellipse(c, cx, rim_y + ry * 0.12, rx * 0.88, ry * 0.72)
    setc(c, shade(col, 0.25))
    c.fill()
    fill = o["fill"]
    if fill > 0 and o.get("content") is not None:
        cc = o["content"]
        k = 0.35 + 0.65 * fill
        ellipse(c, cx, rim_y + ry * 0.12 + ry * 0.72 * (1 - k) * 0.4, rx * 0.88 * k, ry * 0.72 * k)
        fill_stroke(c, cc, max(1.0, lw * 0.7), shade(cc, 0.25))
        ellipse(c, cx - rx * 0.3 * k, rim_y + ry * 0.02, rx * 0.16 * k, ry * 0.18 * k)
        setc(c, tint(cc, 0.5))
        c.fill()


def k_spoon(c, w, h, o, rng):
    """A wooden spoon: bowl at the top, handle down (along the longer side; angle= turns it)."""
    lw = lw_for(w, h)
    col = o["color"]
    c.save()
    c.translate(w / 2, h / 2)
    long_side, short_side = max(w, h), min(w, h)
    if o["angle"] is not None:
        # turned: keep it inside the box whatever the angle
        c.rotate(math.radians(o["angle"]))
        long_side = min(w, h)
        short_side = long_side * 0.4
    elif w > h:
        c.rotate(-math.pi / 2)
    L = long_side - lw * 3
    head_rx = min(short_side / 2 - lw * 1.5, L * 0.17)
    head_ry = min(L * 0.22, head_rx * 1.4)
    hw = max(lw, head_rx * 0.32)
    top = -L / 2
    rrect(c, -hw, top + head_ry * 1.6, hw * 2, L - head_ry * 1.6, hw)
    fill_stroke(c, col, lw, shade(col, 0.4))
    ellipse(c, 0, top + head_ry, head_rx, head_ry)
    fill_stroke(c, col, lw * 1.1, shade(col, 0.4))
    ellipse(c, 0, top + head_ry * 1.05, head_rx * 0.68, head_ry * 0.7)
    setc(c, shade(col, 0.15))
    c.fill()
    ellipse(c, -hw * 0.2, top + L * 0.72, hw * 0.35, hw * 0.35)
    setc(c, shade(col, 0.3))
    c.fill()
    c.restore()


def k_rollingpin(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    cy = h / 2
    bh = h * 0.55
    rrect(c, lw, cy - bh * 0.18, w - 2 * lw, bh * 0.36, bh * 0.18)
    fill_stroke(c, shade(col, 0.1), lw)
    rrect(c, w * 0.2, cy - bh / 2, w * 0.6, bh, bh * 0.3)
    fill_stroke(c, col, lw * 1.2)
    c.rectangle(w * 0.24, cy - bh * 0.32, w * 0.52, bh * 0.14)
    setc(c, tint(col, 0.35))
    c.fill()


def k_bag(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    x0, x1 = w * 0.12, w * 0.88
    top = h * 0.14
    c.new_path()
    c.move_to(x0 + w * 0.05, top)
    c.line_to(x1 - w * 0.05, top)
    c.curve_to(x1 + w * 0.04, h * 0.45, x1 + w * 0.06, h * 0.8, x1 - w * 0.02, h - lw * 2)
    c.line_to(x0 + w * 0.02, h - lw * 2)
    c.curve_to(x0 - w * 0.06, h * 0.8, x0 - w * 0.04, h * 0.45, x0 + w * 0.05, top)
    c.close_path()
    fill_stroke(c, col, lw * 1.2)
    # folded top
    c.new_path()
    c.move_to(x0 + w * 0.03, top + h * 0.02)
    for i in range(7):
        x = x0 + w * 0.03 + (x1 - x0 - w * 0.06) * (i + 0.5) / 7
        c.line_to(x, top - h * 0.1 if i % 2 == 0 else top + h * 0.02)
    c.line_to(x1 - w * 0.03, top + h * 0.02)
    c.line_to(x1 - w * 0.04, top + h * 0.12)
    c.line_to(x0 + w * 0.04, top + h * 0.12)
    c.close_path()
    fill_stroke(c, shade(col, 0.1), lw)
    # label panel with the word
    ph = h * 0.3
    rrect(c, w * 0.22, h * 0.42, w * 0.56, ph, ph * 0.2)
    fill_stroke(c, o["color2"], lw)
    if o["text"]:
        draw_text(c, o["text"], w / 2, h * 0.42 + ph / 2, ph * 0.42, shade(col, 0.55), max_w=w * 0.5)


def k_bottle(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    cx = w / 2
    bw = w * 0.7
    nw = w * 0.3
    shoulder = h * 0.36
    c.new_path()
    c.move_to(cx - nw / 2, h * 0.1)
    c.line_to(cx - nw / 2, h * 0.22)
    c.curve_to(cx - bw / 2, shoulder - h * 0.04, cx - bw / 2, shoulder, cx - bw / 2, shoulder + h * 0.06)
    c.line_to(cx - bw / 2, h - lw * 4)
    c.curve_to(cx - bw / 2, h - lw * 1.5, cx - bw / 2 + lw * 2, h - lw * 1.5, cx, h - lw * 1.5)
    c.curve_to(cx + bw / 2 - lw * 2, h - lw * 1.5, cx + bw / 2, h - lw * 1.5, cx + bw / 2, h - lw * 4)
    c.line_to(cx + bw / 2, shoulder + h * 0.06)
    c.curve_to(cx + bw / 2, shoulder, cx + bw / 2, shoulder - h * 0.04, cx + nw / 2, h * 0.22)
    c.line_to(cx + nw / 2, h * 0.1)
    c.close_path()
    fill_stroke(c, col, lw * 1.2)
    rrect(c, cx - nw / 2 - lw, lw * 1.5, nw + 2 * lw, h * 0.1, lw * 1.5)
    fill_stroke(c, o["color2"], lw)
    # label
    ly, lh = h * 0.5, h * 0.28
    c.rectangle(cx - bw / 2, ly, bw, lh)
    fill_stroke(c, (1, 1, 1, 1), lw, shade(col))
    if o["text"]:
        draw_text(c, o["text"], cx, ly + lh / 2, lh * 0.36, shade(col, 0.5), max_w=bw * 0.85)
    # shine
    rrect(c, cx - bw * 0.36, shoulder + h * 0.06, bw * 0.1, h * 0.1, bw * 0.05)
    setc(c, tint(col, 0.6))
    c.fill()


def k_can(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    ex = w / 2 - lw * 2
    ey = h * 0.07
    top, bot = h * 0.1, h * 0.9
    c.new_path()
    c.move_to(w / 2 - ex, top)
    c.line_to(w / 2 - ex, bot)
    c.save()
    c.translate(w / 2, bot)
    c.scale(ex, ey)
    c.arc_negative(0, 0, 1, math.pi, 0)
    c.restore()
    c.line_to(w / 2 + ex, top)
    c.close_path()
    fill_stroke(c, col, lw * 1.2)
    c.rectangle(w / 2 - ex, h * 0.38, 2 * ex, h * 0.26)
    setc(c, o["color2"])
    c.fill()
    if o["text"]:
        draw_text(c, o["text"], w / 2, h * 0.51, h * 0.1, shade(col, 0.5), max_w=ex * 1.7)
    ellipse(c, w / 2, top, ex, ey)
    fill_stroke(c, PALETTE_C("silver"), lw)
    if not o["open"]:
        ellipse(c, w / 2 + ex * 0.25, top, ex * 0.28, ey * 0.4)
        stroke(c, shade(PALETTE_C("silver"), 0.4), lw * 0.8)
    else:
        ellipse(c, w / 2, top, ex * 0.8, ey * 0.7)
        setc(c, shade(col, 0.6))
        c.fill()


def k_egg(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    rx, ry = w / 2 - lw * 1.5, h / 2 - lw * 1.5
    c.new_path()
    c.move_to(cx, cy - ry)
    c.curve_to(cx + rx * 0.85, cy - ry, cx + rx, cy + ry * 0.2, cx + rx, cy + ry * 0.25)
    c.curve_to(cx + rx, cy + ry * 0.8, cx + rx * 0.5, cy + ry, cx, cy + ry)
    c.curve_to(cx - rx * 0.5, cy + ry, cx - rx, cy + ry * 0.8, cx - rx, cy + ry * 0.25)
    c.curve_to(cx - rx, cy + ry * 0.2, cx - rx * 0.85, cy - ry, cx, cy - ry)
    c.close_path()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    ellipse(c, cx - rx * 0.35, cy - ry * 0.35, rx * 0.15, ry * 0.22)
    setc(c, tint(col, 0.7))
    c.fill()
    if o["cracked"]:
        c.new_path()
        c.move_to(cx - rx, cy)
        for i in range(1, 9):
            c.line_to(cx - rx + 2 * rx * i / 8, cy + (ry * 0.12 if i % 2 else -ry * 0.12))
        stroke(c, shade(col, 0.5), lw)


def k_eggyolk(c, w, h, o, rng):
    lw = lw_for(w, h)
    blob(c, w / 2, h / 2, w / 2 - lw * 2, h / 2 - lw * 2, rng, 0.08, 12)
    fill_stroke(c, PALETTE_C("white"), lw, PALETTE_C("grey"))
    ellipse(c, w / 2, h / 2, w * 0.2, h * 0.2)
    fill_stroke(c, o["color"], lw, shade(o["color"], 0.3))


def k_button(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    shape = o["shape"]
    depth = h * 0.08
    if shape == "round":
        r = min(w, h - depth) / 2 - lw
        ellipse(c, w / 2, h / 2 + depth / 2, r, r)
        fill_stroke(c, shade(col, 0.3), lw)
        ellipse(c, w / 2, h / 2 - depth / 2, r, r)
        fill_stroke(c, col, lw, shade(col, 0.45))
        ellipse(c, w / 2, h / 2 - depth / 2 - r * 0.45, r * 0.6, r * 0.28)
        setc(c, tint(col, 0.45))
        c.fill()
        face_cx, face_cy, face_r, face_w = w / 2, h / 2 - depth / 2, r, r * 1.6
    else:
        bh = h - depth - 2 * lw
        rad = bh * 0.45
        rrect(c, lw, lw + depth, w - 2 * lw, bh, rad)
        fill_stroke(c, shade(col, 0.3), lw)
        rrect(c, lw, lw, w - 2 * lw, bh, rad)
        fill_stroke(c, col, lw, shade(col, 0.45))
        rrect(c, lw + bh * 0.25, lw + bh * 0.1, w - 2 * lw - bh * 0.5, bh * 0.32, bh * 0.16)
        setc(c, tint(col, 0.45))
        c.fill()
        face_cx, face_cy, face_r, face_w = w / 2, lw + bh / 2, bh * 0.5, w - 2 * lw - bh * 0.4
    icon = o["icon"]
    word = o["text"]
    ink = o["color2"]
    if icon != "none" and word:
        # the symbol and the word side by side, centred together
        isz = face_r * 0.5
        gap = face_r * 0.3
        size = face_r * 0.75
        room = face_w - 2 * isz - gap
        tw = text_extents(c, word, size).x_advance
        if tw > room:
            size *= room / tw
            tw = room
        x0 = face_cx - (2 * isz + gap + tw) / 2
        draw_symbol(c, icon, x0 + isz, face_cy, isz, ink, shade(col, 0.5))
        draw_text(c, word, x0 + 2 * isz + gap + tw / 2, face_cy, size, ink, shade(col, 0.5), max_w=room)
    elif icon != "none":
        draw_symbol(c, icon, face_cx, face_cy, face_r * 0.55, ink, shade(col, 0.5))
    elif word:
        draw_text(c, word, face_cx, face_cy, face_r * 0.85, ink, shade(col, 0.5), max_w=face_w * 0.92)


def k_icon(c, w, h, o, rng):
    """A round badge holding a symbol or a small drawing of another kind (icon=cookie ...)."""
    lw = lw_for(w, h)
    col = o["color"]
    r = min(w, h) / 2 - lw
    if o["shape"] == "square":
        rrect(c, w / 2 - r, h / 2 - r, 2 * r, 2 * r, r * 0.3)
    else:
        ellipse(c, w / 2, h / 2, r, r)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    if o["shape"] == "square":
        rrect(c, w / 2 - r * 0.82, h / 2 - r * 0.82, r * 1.64, r * 1.64, r * 0.22)
    else:
        ellipse(c, w / 2, h / 2, r * 0.84, r * 0.84)
    setc(c, tint(col, 0.55))
    c.fill()
    icon = o["icon"]
    if icon in KINDS and icon != "icon":
        s = r * 1.25
        c.save()
        c.translate(w / 2 - s / 2, h / 2 - s / 2)
        sub = defaults_for(icon)
        sub["text"] = None
        for k in ("color", "color2"):
            if o.get("inner_" + k) is not None:
                sub[k] = o["inner_" + k]
        KINDS[icon][0](c, s, s, sub, rng)
        c.restore()
    elif icon != "none":
        draw_symbol(c, icon, w / 2, h / 2, r * 0.55, o["color2"], shade(col, 0.5))


def k_panel(c, w, h, o, rng):
    lw = lw_for(w, h) * 1.3
    col = o["color"]
    rad = min(w, h) * 0.08
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, rad)
    fill_stroke(c, col, lw * 1.6, o["color2"])
    rrect(c, lw * 3.5, lw * 3.5, w - 7 * lw, h - 7 * lw, rad * 0.7)
    setc(c, tint(col, 0.5))
    c.set_line_width(lw * 0.8)
    c.set_dash([lw * 2, lw * 2])
    c.stroke()
    c.set_dash([])
    if o["text"]:
        th = min(h * 0.16, 70)
        tw = min(w * 0.7, text_extents(c, o["text"], th * 0.55).x_advance + th * 1.5)
        rrect(c, (w - tw) / 2, lw * 0.5, tw, th, th * 0.4)
        fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.35))
        draw_text(c, o["text"], w / 2, lw * 0.5 + th / 2, th * 0.55, (1, 1, 1, 1), max_w=tw - th * 0.6)


def k_bar(c, w, h, o, rng):
    """A loading or progress bar: track (fill=0) or filled bar (fill=1)."""
    lw = lw_for(w, h)
    col = o["color"]
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, (h - 2 * lw) / 2)
    if o["fill"] <= 0:
        fill_stroke(c, tint(col, 0.6), lw, shade(col, 0.4))
    else:
        fill_stroke(c, col, lw, shade(col, 0.4))
        rrect(c, lw + h * 0.2, lw + h * 0.12, w - 2 * lw - h * 0.4, (h - 2 * lw) * 0.3, h * 0.1)
        setc(c, tint(col, 0.45))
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


def k_cup(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    top_y = h * 0.12
    tw, bw = w - lw * 3, w * 0.7
    cx = w / 2
    ey = h * 0.05

    def body():
        c.new_path()
        c.move_to(cx - tw / 2, top_y)
        c.line_to(cx - bw / 2, h - lw * 2 - ey)
        c.curve_to(cx - bw / 2, h - lw * 1.5, cx + bw / 2, h - lw * 1.5, cx + bw / 2, h - lw * 2 - ey)
        c.line_to(cx + tw / 2, top_y)
        c.close_path()

    body()
    fill_stroke(c, o["glass"], lw * 1.2, shade(col, 0.35))
    fill = o["fill"]
    if fill > 0:
        c.save()
        body()
        c.clip()
        level = h - lw * 2 - (h - lw * 2 - top_y) * fill
        c.rectangle(0, level, w, h)
        setc(c, o["content"])
        c.fill()
        ellipse(c, cx, level, tw / 2, ey)
        setc(c, tint(o["content"], 0.3))
        c.fill()
        c.restore()
    # stripes on the cup
    c.save()
    body()
    c.clip()
    for i in range(3):
        y = top_y + (h - top_y) * (0.28 + i * 0.24)
        c.rectangle(0, y, w, h * 0.035)
    setc(c, col)
    c.fill()
    c.restore()
    body()
    stroke(c, shade(col, 0.35), lw * 1.2)
    ellipse(c, cx, top_y, tw / 2, ey)
    stroke(c, shade(col, 0.35), lw)
    if o["dome"]:
        c.new_path()
        c.arc(cx, top_y, tw / 2 * 0.95, math.pi, 2 * math.pi)
        c.close_path()
        fill_stroke(c, o["content"], lw, shade(o["content"], 0.3))


def k_lid(c, w, h, o, rng):
    """A clear dome lid with a straw hole (or a flat lid with flat=yes)."""
    lw = lw_for(w, h)
    col = o["color"]
    cx = w / 2
    rim_h = h * 0.22
    if o["flat"]:
        rrect(c, lw, h / 2 - rim_h / 2, w - 2 * lw, rim_h, rim_h / 2)
        fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
        return
    c.new_path()
    c.save()
    c.translate(cx, h - rim_h)
    c.scale(w / 2 - lw * 2.5, h - rim_h - lw * 2)
    c.arc(0, 0, 1, math.pi, 2 * math.pi)
    c.restore()
    c.close_path()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    ellipse(c, cx - w * 0.18, h * 0.4, w * 0.06, h * 0.12)
    setc(c, tint(col, 0.7))
    c.fill()
    rrect(c, lw, h - rim_h - lw, w - 2 * lw, rim_h, rim_h / 2)
    fill_stroke(c, shade(col, 0.08), lw, shade(col, 0.4))
    ellipse(c, cx, lw * 3.5, w * 0.08, lw * 1.5)
    setc(c, shade(col, 0.5))
    c.fill()


def k_straw(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    sw = min(w, h) * 0.3 if w < h else min(w, h) * 0.3
    c.save()
    c.translate(w / 2, h / 2)
    L = max(w, h) - 2 * lw
    if w > h:
        c.rotate(math.pi / 2)
    sw = min(w, h) - 2 * lw
    rrect(c, -sw / 2, -L / 2, sw, L, sw * 0.3)
    path = c.copy_path()
    setc(c, (1, 1, 1, 1))
    c.fill()
    c.save()
    c.append_path(path)
    c.clip()
    setc(c, col)
    step = sw * 1.3
    y = -L / 2 - sw
    while y < L / 2 + sw:
        c.move_to(-sw, y)
        c.line_to(sw, y + sw * 0.8)
        c.line_to(sw, y + sw * 0.8 + step * 0.45)
        c.line_to(-sw, y + step * 0.45)
        c.close_path()
        y += step
    c.fill()
    c.restore()
    c.append_path(path)
    stroke(c, shade(col, 0.4), lw)
    c.restore()


FRUITS = ("strawberry", "orange", "lemon", "lime", "kiwi", "watermelon", "banana", "cherry", "apple",
          "blueberry", "grape", "pineapple", "mango", "peach", "coconut", "raspberry")
FRUIT_COLORS = {"strawberry": "strawberry", "orange": "orange", "lemon": "lemon", "lime": "lime",
                "kiwi": "kiwi", "watermelon": "watermelon", "banana": "banana", "cherry": "cherry",
                "apple": "apple", "blueberry": "blueberry", "grape": "grape", "pineapple": "pineapple",
                "mango": "mango", "peach": "peach", "coconut": "brown", "raspberry": "raspberry"}


def PALETTE_C(name):
    return parse_color(name)


def _leaf(c, x, y, size, ang, lw):
    c.save()
    c.translate(x, y)
    c.rotate(ang)
    c.new_path()
    c.move_to(0, 0)
    c.curve_to(size * 0.3, -size * 0.35, size * 0.8, -size * 0.3, size, 0)
    c.curve_to(size * 0.8, size * 0.3, size * 0.3, size * 0.35, 0, 0)
    c.close_path()
    fill_stroke(c, PALETTE_C("green"), lw)
    c.restore()


def k_fruit(c, w, h, o, rng):
    lw = lw_for(w, h)
    f = o["fruit"]
    col = o["color"] if o["color_given"] else PALETTE_C(FRUIT_COLORS[f])
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - lw * 2
    half = o["half"]
    if not half:
        # room for the stem and leaves above
        r *= 0.88
        cy += r * 0.1
    if half and f in ("orange", "lemon", "lime", "kiwi", "apple", "peach", "mango", "coconut"):
        # a slice: rind, flesh, segments or seeds
        ellipse(c, cx, cy, r, r)
        fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
        inner = {"kiwi": PALETTE_C("kiwi"), "apple": PALETTE_C("cream"), "coconut": PALETTE_C("coconut"),
                 "peach": PALETTE_C("mango"), "mango": PALETTE_C("mango")}.get(f, tint(col, 0.45))
        ellipse(c, cx, cy, r * 0.86, r * 0.86)
        setc(c, inner)
        c.fill()
        if f in ("orange", "lemon", "lime"):
            for i in range(8):
                a = 2 * math.pi * i / 8
                c.move_to(cx, cy)
                c.line_to(cx + math.cos(a) * r * 0.86, cy + math.sin(a) * r * 0.86)
            stroke(c, tint(col, 0.8), lw)
            ellipse(c, cx, cy, r * 0.12, r * 0.12)
            setc(c, tint(col, 0.8))
            c.fill()
        elif f == "kiwi":
            ellipse(c, cx, cy, r * 0.3, r * 0.3)
            setc(c, PALETTE_C("cream"))
            c.fill()
            for i in range(14):
                a = 2 * math.pi * i / 14
                ellipse(c, cx + math.cos(a) * r * 0.45, cy + math.sin(a) * r * 0.45, r * 0.04, r * 0.07)
                setc(c, PALETTE_C("black"))
                c.fill()
        elif f == "apple":
            for dx in (-0.12, 0.12):
                ellipse(c, cx + dx * r, cy, r * 0.06, r * 0.11)
                setc(c, PALETTE_C("brown"))
                c.fill()
        elif f in ("peach", "mango"):
            ellipse(c, cx, cy, r * 0.3, r * 0.38)
            fill_stroke(c, PALETTE_C("caramel"), lw)
        return
    if f == "strawberry":
        c.new_path()
        c.move_to(cx, cy + r)
        c.curve_to(cx - r * 1.15, cy + r * 0.1, cx - r * 0.95, cy - r * 0.75, cx, cy - r * 0.6)
        c.curve_to(cx + r * 0.95, cy - r * 0.75, cx + r * 1.15, cy + r * 0.1, cx, cy + r)
        c.close_path()
        fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
        if half:
            c.new_path()
            c.move_to(cx, cy + r * 0.7)
            c.curve_to(cx - r * 0.7, cy + r * 0.1, cx - r * 0.6, cy - r * 0.4, cx, cy - r * 0.35)
            c.curve_to(cx + r * 0.6, cy - r * 0.4, cx + r * 0.7, cy + r * 0.1, cx, cy + r * 0.7)
            setc(c, tint(col, 0.55))
            c.fill()
        else:
            for i in range(12):
                x = cx + rng.uniform(-0.55, 0.55) * r
                y = cy + rng.uniform(-0.35, 0.55) * r
                ellipse(c, x, y, r * 0.035, r * 0.06)
                setc(c, PALETTE_C("lemon"))
                c.fill()
        for i in range(5):
            _leaf(c, cx, cy - r * 0.62, r * 0.45, math.pi + math.pi * i / 4, lw * 0.8)
    elif f == "banana":
        # a thick curved stroke with round ends, outlined by stroking twice
        bw = r * 0.5
        ccx, ccy, rr = cx, cy - r * 0.6, r * 0.95
        a0, a1 = math.pi * 0.2, math.pi * 0.8
        for width, colour in ((bw + lw * 2.4, shade(col, 0.45)), (bw, col)):
            c.new_path()
            c.arc(ccx, ccy, rr, a0, a1)
            stroke(c, colour, width)
        c.new_path()
        c.arc(ccx, ccy, rr - bw * 0.22, a0 + 0.1, a1 - 0.1)
        stroke(c, tint(col, 0.5), bw * 0.16)
        for a in (a0, a1):
            ellipse(c, ccx + math.cos(a) * rr, ccy + math.sin(a) * rr, bw * 0.22, bw * 0.22)
            fill_stroke(c, PALETTE_C("brown"), lw * 0.8)
    elif f == "watermelon":
        c.new_path()
        c.arc(cx, cy - r * 0.3, r, 0, math.pi)
        c.close_path()
        fill_stroke(c, PALETTE_C("green"), lw * 1.2)
        c.new_path()
        c.arc(cx, cy - r * 0.3, r * 0.85, 0, math.pi)
        c.close_path()
        setc(c, col)
        c.fill()
        for i in range(7):
            a = math.pi * (i + 0.5) / 7
            ellipse(c, cx + math.cos(a) * r * 0.55, cy - r * 0.3 + math.sin(a) * r * 0.5, r * 0.04, r * 0.07)
            setc(c, PALETTE_C("black"))
            c.fill()
    elif f in ("cherry", "blueberry", "grape", "raspberry"):
        n = {"cherry": 2, "blueberry": 3, "grape": 6, "raspberry": 1}[f]
        pos = {1: [(0, 0.15, 0.75)], 2: [(-0.4, 0.4, 0.45), (0.4, 0.45, 0.45)],
               3: [(-0.4, 0.35, 0.4), (0.4, 0.35, 0.4), (0, -0.25, 0.4)],
               6: [(-0.4, -0.35, 0.32), (0.4, -0.35, 0.32), (0, -0.35, 0.32), (-0.2, 0.15, 0.32),
                   (0.2, 0.15, 0.32), (0, 0.62, 0.32)]}[n]
        if f == "cherry":
            c.new_path()
            c.move_to(cx - r * 0.4, cy + r * 0.05)
            c.curve_to(cx - r * 0.3, cy - r * 0.5, cx, cy - r * 0.8, cx + r * 0.1, cy - r * 0.9)
            c.move_to(cx + r * 0.4, cy + r * 0.1)
            c.curve_to(cx + r * 0.3, cy - r * 0.5, cx + r * 0.1, cy - r * 0.8, cx + r * 0.1, cy - r * 0.9)
            stroke(c, PALETTE_C("brown"), lw * 1.5)
            _leaf(c, cx + r * 0.1, cy - r * 0.9, r * 0.5, -0.3, lw * 0.8)
        for px, py, pr in pos:
            ellipse(c, cx + px * r, cy + py * r, pr * r, pr * r)
            fill_stroke(c, col, lw * 1.1, shade(col, 0.45))
            ellipse(c, cx + (px - pr * 0.35) * r, cy + (py - pr * 0.35) * r, pr * r * 0.22, pr * r * 0.16)
            setc(c, tint(col, 0.6))
            c.fill()
        if f == "raspberry":
            for i in range(14):
                a = 2 * math.pi * i / 14
                ellipse(c, cx + math.cos(a) * r * 0.45, cy + r * 0.15 + math.sin(a) * r * 0.45, r * 0.12,
                        r * 0.12)
                stroke(c, shade(col, 0.3), lw * 0.6)
    elif f == "pineapple":
        ellipse(c, cx, cy + r * 0.25, r * 0.65, r * 0.72)
        path = c.copy_path()
        fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
        c.save()
        c.append_path(path)
        c.clip()
        for i in range(-6, 7):
            c.move_to(cx + i * r * 0.25, cy - r)
            c.line_to(cx + i * r * 0.25 + r * 1.6, cy + r * 1.5)
            c.move_to(cx + i * r * 0.25, cy - r)
            c.line_to(cx + i * r * 0.25 - r * 1.6, cy + r * 1.5)
        stroke(c, shade(col, 0.35), lw * 0.8)
        c.restore()
        for a in (-0.6, -0.3, 0, 0.3, 0.6):
            _leaf(c, cx, cy - r * 0.42, r * 0.6, -math.pi / 2 + a, lw * 0.8)
    else:  # round fruit: orange, lemon, lime, kiwi, apple, mango, peach, coconut
        if f == "lemon":
            # an oval with a little point at each end
            c.new_path()
            c.move_to(cx - r, cy)
            c.curve_to(cx - r * 0.9, cy - r * 0.85, cx + r * 0.9, cy - r * 0.85, cx + r, cy)
            c.curve_to(cx + r * 0.9, cy + r * 0.85, cx - r * 0.9, cy + r * 0.85, cx - r, cy)
            c.close_path()
        elif f == "apple":
            c.new_path()
            c.move_to(cx, cy - r * 0.6)
            c.curve_to(cx + r * 0.6, cy - r * 1.05, cx + r * 1.1, cy - r * 0.4, cx + r * 0.95, cy + r * 0.25)
            c.curve_to(cx + r * 0.8, cy + r * 0.9, cx + r * 0.3, cy + r, cx, cy + r * 0.85)
            c.curve_to(cx - r * 0.3, cy + r, cx - r * 0.8, cy + r * 0.9, cx - r * 0.95, cy + r * 0.25)
            c.curve_to(cx - r * 1.1, cy - r * 0.4, cx - r * 0.6, cy - r * 1.05, cx, cy - r * 0.6)
            c.close_path()
        elif f in ("mango", "peach"):
            blob(c, cx, cy + r * 0.05, r * 0.95, r * 0.88, rng, 0.03, 10)
        elif f == "kiwi":
            ellipse(c, cx, cy, r, r * 0.82)
        else:
            ellipse(c, cx, cy, r, r)
        fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
        if f == "coconut":
            for dx, dy in ((-0.18, -0.25), (0.18, -0.25), (0, 0.05)):
                ellipse(c, cx + dx * r, cy + dy * r, r * 0.09, r * 0.11)
                setc(c, shade(col, 0.55))
                c.fill()
            for i in range(8):
                x = cx + rng.uniform(-0.7, 0.7) * r
                y = cy + rng.uniform(0.2, 0.7) * r
                c.move_to(x, y)
                c.line_to(x + r * 0.12, y + r * 0.05)
            stroke(c, shade(col, 0.35), max(1, lw * 0.6))
        if f == "peach":
            c.new_path()
            c.move_to(cx + r * 0.05, cy - r * 0.8)
            c.curve_to(cx - r * 0.35, cy - r * 0.3, cx - r * 0.3, cy + r * 0.3, cx + r * 0.05, cy + r * 0.75)
            stroke(c, shade(col, 0.2), lw)
        if f == "kiwi":
            for i in range(30):
                x, y = cx + rng.uniform(-0.7, 0.7) * r, cy + rng.uniform(-0.55, 0.55) * r
                c.move_to(x, y)
                c.line_to(x + r * 0.05, y + r * 0.03)
            stroke(c, shade(col, 0.35), max(1, lw * 0.5))
        else:
            ellipse(c, cx - r * 0.38, cy - r * 0.38, r * 0.2, r * 0.13)
            setc(c, tint(col, 0.6))
            c.fill()
        if f in ("orange", "apple", "peach", "mango", "lime"):
            c.move_to(cx, cy - r * (0.6 if f == "apple" else 0.95))
            c.line_to(cx + r * 0.05, cy - r * 1.05)
            stroke(c, PALETTE_C("brown"), lw * 1.4)
            _leaf(c, cx + r * 0.05, cy - r * (0.65 if f == "apple" else 0.98), r * 0.45, -0.4, lw * 0.8)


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


def k_oven(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, w * 0.05)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
    # control strip with knobs
    c.rectangle(lw * 2, lw * 2, w - 4 * lw, h * 0.16)
    setc(c, shade(col, 0.12))
    c.fill()
    for i in range(4):
        ellipse(c, w * (0.2 + 0.2 * i), lw * 2 + h * 0.08, h * 0.045, h * 0.045)
        fill_stroke(c, PALETTE_C("darkgrey"), lw)
    door_y = h * 0.24
    if o["open"]:
        c.rectangle(w * 0.1, door_y, w * 0.8, h * 0.62)
        setc(c, PALETTE_C("darkgrey"))
        c.fill()
        c.rectangle(w * 0.12, door_y + h * 0.38, w * 0.76, lw * 1.5)
        setc(c, PALETTE_C("silver"))
        c.fill()
        ellipse(c, w / 2, door_y + h * 0.1, w * 0.2, h * 0.02)
        setc(c, PALETTE_C("orange"))
        c.fill()
    else:
        rrect(c, w * 0.1, door_y, w * 0.8, h * 0.66, w * 0.03)
        fill_stroke(c, tint(col, 0.3), lw, shade(col, 0.45))
        rrect(c, w * 0.2, door_y + h * 0.12, w * 0.6, h * 0.38, w * 0.03)
        fill_stroke(c, parse_color("#3b2b22"), lw, shade(col, 0.5))
        ellipse(c, w * 0.4, door_y + h * 0.22, w * 0.08, h * 0.04)
        setc(c, parse_color("#ff9b4a"))
        c.fill()
        rrect(c, w * 0.25, door_y + h * 0.04, w * 0.5, h * 0.035, h * 0.017)
        fill_stroke(c, PALETTE_C("silver"), lw)


def k_machine(c, w, h, o, rng):
    """An ice-cream machine (or blender with style=blender)."""
    lw = lw_for(w, h)
    col = o["color"]
    if o["style"] == "blender":
        # jar on a motor base
        rrect(c, w * 0.15, h * 0.72, w * 0.7, h * 0.26, w * 0.06)
        fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
        for i in range(3):
            ellipse(c, w * (0.33 + 0.17 * i), h * 0.85, h * 0.03, h * 0.03)
            fill_stroke(c, PALETTE_C("white"), lw)
        c.new_path()
        c.move_to(w * 0.18, h * 0.1)
        c.line_to(w * 0.82, h * 0.1)
        c.line_to(w * 0.72, h * 0.72)
        c.line_to(w * 0.28, h * 0.72)
        c.close_path()
        fill_stroke(c, (0.88, 0.96, 1.0, 1), lw * 1.2, shade(col, 0.45))
        rrect(c, w * 0.15, h * 0.04, w * 0.7, h * 0.08, h * 0.03)
        fill_stroke(c, shade(col, 0.15), lw)
        return
    rrect(c, w * 0.1, h * 0.04, w * 0.8, h * 0.5, w * 0.08)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
    ellipse(c, w * 0.3, h * 0.2, w * 0.08, w * 0.08)
    fill_stroke(c, PALETTE_C("pink"), lw)
    ellipse(c, w * 0.5, h * 0.2, w * 0.08, w * 0.08)
    fill_stroke(c, PALETTE_C("mint"), lw)
    ellipse(c, w * 0.7, h * 0.2, w * 0.08, w * 0.08)
    fill_stroke(c, PALETTE_C("vanilla"), lw)
    c.new_path()
    c.move_to(w * 0.42, h * 0.54)
    c.line_to(w * 0.58, h * 0.54)
    c.line_to(w * 0.54, h * 0.64)
    c.line_to(w * 0.46, h * 0.64)
    c.close_path()
    fill_stroke(c, PALETTE_C("silver"), lw)
    rrect(c, w * 0.05, h * 0.88, w * 0.9, h * 0.1, h * 0.04)
    fill_stroke(c, shade(col, 0.15), lw, shade(col, 0.45))
    rrect(c, w * 0.44, h * 0.54, w * 0.12, h * 0.34, w * 0.03)
    setc(c, shade(col, 0.1))
    c.fill()


def k_cutter(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    shape_path(c, o["shape"], w / 2, h / 2, w - 6 * lw, h - 6 * lw)
    path = c.copy_path()
    setc(c, shade(col, 0.4))
    c.set_line_width(lw * 5)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()
    c.append_path(path)
    setc(c, col)
    c.set_line_width(lw * 3)
    c.stroke()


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


def k_ice(c, w, h, o, rng):
    """An ice cube: a front face, a lighter top and a darker side."""
    lw = lw_for(w, h)
    col = o["color"]
    s = min(w, h) - 3 * lw
    d = s * 0.22
    x0, y0 = (w - s) / 2, (h - s) / 2 + d
    f = s - d
    c.new_path()
    c.move_to(x0, y0)
    c.line_to(x0 + d, y0 - d)
    c.line_to(x0 + f + d, y0 - d)
    c.line_to(x0 + f, y0)
    c.close_path()
    fill_stroke(c, tint(col, 0.6), lw, shade(col, 0.35))
    c.new_path()
    c.move_to(x0 + f, y0)
    c.line_to(x0 + f + d, y0 - d)
    c.line_to(x0 + f + d, y0 + f - d)
    c.line_to(x0 + f, y0 + f)
    c.close_path()
    fill_stroke(c, shade(col, 0.1), lw, shade(col, 0.35))
    rrect(c, x0, y0, f, f, f * 0.06)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.35))
    c.move_to(x0 + f * 0.2, y0 + f * 0.3)
    c.line_to(x0 + f * 0.2, y0 + f * 0.7)
    c.move_to(x0 + f * 0.32, y0 + f * 0.22)
    c.line_to(x0 + f * 0.32, y0 + f * 0.4)
    stroke(c, (1, 1, 1, 1), lw * 1.2)


def k_mould(c, w, h, o, rng):
    """An ice-cube tray: a grid of cells, filled with colour when fill > 0."""
    lw = lw_for(w, h)
    col = o["color"]
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, min(w, h) * 0.08)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    cols, rows = o["cells"], 2
    cw = (w - 4 * lw) / cols
    ch = (h - 4 * lw) / rows
    for i in range(cols):
        for j in range(rows):
            x, y = 2 * lw + i * cw, 2 * lw + j * ch
            rrect(c, x + lw, y + lw, cw - 2 * lw, ch - 2 * lw, min(cw, ch) * 0.2)
            if o["fill"] > 0:
                fill_stroke(c, o["content"], lw * 0.8, shade(col, 0.45))
            else:
                fill_stroke(c, shade(col, 0.12), lw * 0.8, shade(col, 0.45))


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
    rrect(c, X(0.2), Y(0.84), X(0.66) - X(0.2), s * 0.14, s * 0.03)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.4))
    # palm with the folded fingers
    c.new_path()
    c.move_to(X(0.24), Y(0.86))
    c.curve_to(X(0.12), Y(0.72), X(0.14), Y(0.58), X(0.22), Y(0.52))
    c.line_to(X(0.32), Y(0.46))
    c.line_to(X(0.32), Y(0.13))
    c.curve_to(X(0.32), Y(0.04), X(0.46), Y(0.04), X(0.46), Y(0.13))
    c.line_to(X(0.46), Y(0.42))
    c.curve_to(X(0.56), Y(0.38), X(0.62), Y(0.4), X(0.63), Y(0.46))
    c.curve_to(X(0.72), Y(0.44), X(0.76), Y(0.5), X(0.76), Y(0.56))
    c.curve_to(X(0.8), Y(0.58), X(0.8), Y(0.66), X(0.76), Y(0.7))
    c.curve_to(X(0.74), Y(0.78), X(0.7), Y(0.84), X(0.64), Y(0.86))
    c.close_path()
    fill_stroke(c, col, lw * 1.2, line)
    # knuckle creases
    for x0, y0, x1, y1 in ((0.47, 0.44, 0.48, 0.56), (0.63, 0.47, 0.62, 0.58)):
        c.move_to(X(x0), Y(y0))
        c.line_to(X(x1), Y(y1))
    stroke(c, line, lw * 0.8)
    # thumb across the palm
    c.new_path()
    c.move_to(X(0.22), Y(0.56))
    c.curve_to(X(0.3), Y(0.6), X(0.44), Y(0.62), X(0.52), Y(0.64))
    stroke(c, line, lw * 0.9)
    # nail
    rrect(c, X(0.35), Y(0.08), s * 0.08, s * 0.07, s * 0.03)
    setc(c, tint(col, 0.55))
    c.fill()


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


def k_title(c, w, h, o, rng):
    """A big candy title: bold letters with a thick outline, on a ribbon when ribbon=yes."""
    col = o["color"]
    line = o["color2"]
    text = o["text"] or "Title"
    lw = max(3.0, h * 0.08)
    if o["ribbon"]:
        rh = h * 0.7
        y = (h - rh) / 2
        c.new_path()
        c.move_to(lw, y)
        c.line_to(w - lw, y)
        c.line_to(w - lw - rh * 0.3, y + rh / 2)
        c.line_to(w - lw, y + rh)
        c.line_to(lw, y + rh)
        c.line_to(lw + rh * 0.3, y + rh / 2)
        c.close_path()
        fill_stroke(c, o["ribbon_color"], lw * 0.5, shade(o["ribbon_color"], 0.4))
        draw_text(c, text, w / 2, h / 2, rh * 0.62, col, line, max_w=w - rh * 1.2 - lw * 2, lw=lw * 0.8)
    else:
        draw_text(c, text, w / 2, h / 2, h * 0.72, col, line, max_w=w - lw * 2.5, lw=lw)


def k_text(c, w, h, o, rng):
    """Plain words (a sign or caption), no outline."""
    draw_text(c, o["text"] or "", w / 2, h / 2, h * 0.7, o["color"], max_w=w * 0.96)


def k_arrow(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    c.save()
    c.translate(w / 2, h / 2)
    c.rotate(math.radians(o["angle"] if o["angle"] is not None else 0))
    s = min(w, h) / 2 - lw * 2
    c.new_path()
    c.move_to(s, 0)
    c.line_to(0, -s * 0.8)
    c.line_to(0, -s * 0.35)
    c.line_to(-s, -s * 0.35)
    c.line_to(-s, s * 0.35)
    c.line_to(0, s * 0.35)
    c.line_to(0, s * 0.8)
    c.close_path()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    c.restore()


def k_mark(c, w, h, o, rng):
    """A check-box mark: tick, cross or dot."""
    r = min(w, h) / 2
    draw_symbol(c, {"tick": "yes", "cross": "no", "dot": "more"}[o["type"]] if o["type"] != "dot" else "none",
                w / 2, h / 2, r * 0.85, o["color"], shade(o["color"], 0.45))
    if o["type"] == "dot":
        ellipse(c, w / 2, h / 2, r * 0.5, r * 0.5)
        fill_stroke(c, o["color"], max(2, r * 0.1), shade(o["color"], 0.45))


def k_frame(c, w, h, o, rng):
    """A photo frame: a thick border, transparent in the middle."""
    lw = lw_for(w, h)
    b = min(w, h) * o["border"]
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, b * 0.6)
    rrect(c, b, b, w - 2 * b, h - 2 * b, b * 0.3)
    fill_stroke(c, o["color"], lw * 1.2, shade(o["color"], 0.4))
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    for i in range(8):
        x = b * 0.5 + (w - b) * (i % 4) / 3
        y = b * 0.5 if i < 4 else h - b * 0.5
        star_path(c, x, y, b * 0.28, b * 0.12)
        setc(c, tint(o["color"], 0.6))
        c.fill()


def k_shape(c, w, h, o, rng):
    """A plain filled shape (masks, stencils, tints): no outline unless outline= is given."""
    shape_path(c, o["shape"], w / 2, h / 2, w, h)
    setc(c, o["color"])
    if o.get("outline") is not None:
        c.fill_preserve()
        stroke(c, o["outline"], lw_for(w, h))
    else:
        c.fill()


def k_item(c, w, h, o, rng):
    """Anything else: a rounded candy-coloured blob with its name in big friendly letters."""
    lw = lw_for(w, h)
    col = o["color"]
    if o["shape"] == "rounded":
        rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, min(w, h) * 0.25)
    else:
        shape_path(c, o["shape"], w / 2, h / 2, w - 2 * lw, h - 2 * lw)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
    rrect(c, w * 0.18, h * 0.1, w * 0.3, h * 0.1, h * 0.05)
    setc(c, tint(col, 0.55))
    c.fill()
    if o["text"]:
        draw_text(c, o["text"], w / 2, h / 2, min(h * 0.3, w * 0.3), (1, 1, 1, 1), shade(col, 0.5),
                  max_w=w * 0.8)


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


# kind name -> (draw, default size, options {name: (type, default)})
COMMON = {
    "color": (t_color, None),
    "color2": (t_color, None),
    "label": (t_text, None),
    "labelcolor": (t_color, None),
    "seed": (t_int, 0),
    "flip": (t_bool, False),
}

KINDS = {
    "cookie": (k_cookie, (200, 200), {"chips": (t_int, 7),
                                      "shape": (choice("round", "heart", "star", "flower", "square", "circle",
                                                       "moon", "triangle"), "round")},
               ("biscuit", "chocolate")),
    "bowl": (k_bowl, (320, 240), {"content": (t_color, None), "fill": (t_frac, 0.0)}, ("sky", "white")),
    "spoon": (k_spoon, (80, 260), {"angle": (t_num, None)}, ("wood", None)),
    "rollingpin": (k_rollingpin, (340, 90), {}, ("wood", None)),
    "bag": (k_bag, (200, 260), {}, ("flour", "white")),
    "bottle": (k_bottle, (120, 260), {}, ("mint", "red")),
    "can": (k_can, (160, 230), {"open": (t_bool, False)}, ("red", "white")),
    "egg": (k_egg, (120, 150), {"cracked": (t_bool, False)}, ("#fbf1e2", None)),
    "eggyolk": (k_eggyolk, (150, 130), {}, ("#ffc21a", None)),
    "button": (k_button, (180, 90), {"icon": (choice(*SYMBOLS), "none"),
                                     "shape": (choice("pill", "round"), "pill")}, ("candy", "white")),
    "icon": (k_icon, (120, 120), {"icon": (t_text, "star"), "shape": (choice("round", "square"), "round"),
                                  "inner_color": (t_color, None), "inner_color2": (t_color, None)},
             ("lemon", "white")),
    "panel": (k_panel, (480, 360), {}, ("cream", "rose")),
    "bar": (k_bar, (400, 40), {"fill": (t_frac, 1.0)}, ("mint", None)),
    "background": (k_background, (640, 960), {"style": (choice("sky", "beach", "kitchen", "candy", "gradient",
                                                               "plain"), "sky")}, ("#6ec6ff", None)),
    "cloud": (k_cloud, (200, 120), {}, ("white", None)),
    "sun": (k_sun, (160, 160), {}, ("yellow", None)),
    "cone": (k_cone, (140, 220), {}, ("cone", None)),
    "scoop": (k_scoop, (180, 150), {"chips": (t_int, 0)}, ("strawberry", "chocolate")),
    "icecream": (k_icecream, (180, 300), {}, ("strawberry", "chocolate")),
    "cup": (k_cup, (200, 260), {"content": (t_color, "strawberry"), "fill": (t_frac, 0.0),
                                "glass": (t_color, "glass"), "dome": (t_bool, False)}, ("pink", None)),
    "lid": (k_lid, (210, 110), {"flat": (t_bool, False)}, ("#d8f0ff", None)),
    "straw": (k_straw, (30, 240), {}, ("red", None)),
    "fruit": (k_fruit, (150, 150), {"fruit": (choice(*FRUITS), "strawberry"), "half": (t_bool, False)},
              ("strawberry", None)),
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
    "oven": (k_oven, (360, 360), {"open": (t_bool, False)}, ("oven", None)),
    "machine": (k_machine, (300, 400), {"style": (choice("icecream", "blender"), "icecream")}, ("sky", None)),
    "cutter": (k_cutter, (160, 160), {"shape": (choice(*SHAPES), "heart")}, ("silver", None)),
    "dough": (k_dough, (400, 300), {}, ("dough", None)),
    "ice": (k_ice, (80, 80), {}, ("ice", None)),
    "mould": (k_mould, (300, 160), {"cells": (t_int, 3), "fill": (t_frac, 0.0),
                                    "content": (t_color, "ice")}, ("sky", None)),
    "donut": (k_donut, (160, 160), {}, ("pink", None)),
    "cupcake": (k_cupcake, (160, 180), {}, ("pink", "sky")),
    "hand": (k_hand, (110, 140), {}, ("skin", "sky")),
    "girl": (k_girl, (240, 340), {"skin": (t_color, "skin"), "hair": (t_color, "hair")}, ("rose", None)),
    "title": (k_title, (520, 140), {"ribbon": (t_bool, False), "ribbon_color": (t_color, "rose")},
              ("lemon", "#d94c7a")),
    "text": (k_text, (300, 60), {}, ("navy", None)),
    "arrow": (k_arrow, (100, 100), {"angle": (t_num, None)}, ("orange", None)),
    "mark": (k_mark, (60, 60), {"type": (choice("tick", "cross", "dot"), "tick")}, ("green", None)),
    "frame": (k_frame, (400, 400), {"border": (t_frac, 0.1)}, ("gold", None)),
    "shape": (k_shape, (100, 100), {"shape": (choice(*SHAPES), "round"), "outline": (t_color, None)},
              ("white", None)),
    "item": (k_item, (160, 160), {"shape": (choice("rounded", *SHAPES), "rounded")}, ("lilac", None)),
    "tent": (k_tent, (600, 400), {}, ("rose", "white")),
}

# fruit names work as kinds of their own: "strawberry 120" is "fruit fruit=strawberry"
FRUIT_ALIASES = set(FRUITS) - set(KINDS)


def resolve_kind(what):
    if what in KINDS:
        return what, {}
    if what in FRUIT_ALIASES:
        return "fruit", {"fruit": what}
    return None, None


def defaults_for(kind):
    _, _, opts, (c1, c2) = KINDS[kind]
    o = {name: default for name, (conv, default) in opts.items()}
    for name, (conv, default) in opts.items():
        if isinstance(default, str) and conv in (t_color,):
            o[name] = parse_color(default)
    o["color"] = parse_color(c1)
    o["color2"] = parse_color(c2) if c2 else shade(o["color"], 0.4)
    o["color_given"] = False
    o["color2_given"] = False
    o["text"] = None
    o["label"] = None
    o["labelcolor"] = None
    o["seed"] = 0
    o["flip"] = False
    return o


def prepare(entry):
    """Checks a picture entry and converts its options; returns (kind, size, typed options) or raises
    ValueError naming the fault."""
    kind, fixed = resolve_kind(entry.what)
    if kind is None:
        raise ValueError('unknown picture kind "%s" (kinds: %s)' % (entry.what, ", ".join(sorted(KINDS))))
    _, default_size, opts, _ = KINDS[kind]
    o = defaults_for(kind)
    o.update(fixed)
    for key, raw in sorted(entry.opts.items()):
        conv = opts.get(key, COMMON.get(key, (None,)))[0]
        if conv is None:
            allowed = sorted(set(opts) | set(COMMON))
            raise ValueError('unknown option "%s" for %s (options: %s)' % (key, kind, ", ".join(allowed)))
        try:
            o[key] = conv(raw)
        except ValueError as e:
            raise ValueError("option %s: %s" % (key, e))
        if key in ("color", "color2"):
            o[key + "_given"] = True
    if kind == "fruit" and not o["color_given"]:
        o["color"] = parse_color(FRUIT_COLORS[o["fruit"]])
    if "color" in entry.opts and "color2" not in entry.opts and KINDS[kind][3][1] is None:
        o["color2"] = shade(o["color"], 0.4)
    o["text"] = entry.text
    size = entry.size or default_size
    return kind, size, o


def seed_for(path, o):
    h = 0
    for ch in path:
        h = (h * 131 + ord(ch)) & 0xFFFFFFFF
    return h ^ (o.get("seed", 0) * 2654435761 & 0xFFFFFFFF)


def render(kind, size, o, seed):
    """An ARGB32 cairo surface with the picture."""
    w, h = size
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    c = cairo.Context(surf)
    c.set_antialias(cairo.ANTIALIAS_GOOD)
    if o.get("flip"):
        c.translate(w, 0)
        c.scale(-1, 1)
    rng = random.Random(seed)
    KINDS[kind][0](c, float(w), float(h), o, rng)
    if o.get("label"):
        if o.get("flip"):
            c.identity_matrix()
        draw_label(c, w, h, o["label"], o["labelcolor"] or shade(o["color"], 0.3))
    surf.flush()
    return surf


def render_entry(entry):
    kind, size, o = prepare(entry)
    return render(kind, size, o, seed_for(entry.path, o))


def contact_sheet(path, cell=180):
    """Every kind once (fruit kinds too), with its name under it, on a light checkerboard."""
    names = sorted(KINDS) + sorted(f for f in FRUITS if f != "strawberry") + ["fruit half"]
    cols = 8
    rows = (len(names) + cols - 1) // cols
    pad = 24
    W, H = cols * cell, rows * (cell + pad)
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    c = cairo.Context(sheet)
    for y in range(0, H, 12):
        for x in range(0, W, 12):
            c.rectangle(x, y, 12, 12)
            v = 0.93 if (x // 12 + y // 12) % 2 else 0.85
            c.set_source_rgb(v, v, v)
            c.fill()
    for i, name in enumerate(names):
        kind, fixed = resolve_kind(name.split()[0])
        o = defaults_for(kind)
        o.update(fixed)
        if kind == "fruit":
            o["color"] = parse_color(FRUIT_COLORS[o["fruit"]])
        if name == "fruit half":
            o["fruit"], o["half"], o["color"] = "orange", True, parse_color("orange")
        if kind in ("button", "bag", "bottle", "item", "title", "text", "can", "panel"):
            o["text"] = {"button": "Play", "bag": "Flour", "bottle": "Milk", "item": "item", "title": "Yummy!",
                         "text": "Hello", "can": "Cola", "panel": "Photo"}[kind]
        if kind == "bowl":
            o["content"], o["fill"] = parse_color("vanilla"), 0.6
        if kind == "cup":
            o["fill"] = 0.6
        if kind == "icon":
            o["icon"] = "cookie"
        dw, dh = KINDS[kind][1]
        k = min((cell - 16) / dw, (cell - 16) / dh)
        pw, ph = max(4, int(dw * k)), max(4, int(dh * k))
        if kind in ("dot", "confetti", "sparkle", "sprinkle", "bubble"):
            pw = ph = min(cell - 16, 90)
        pic = render(kind, (pw, ph), o, i + 1)
        x = (i % cols) * cell + (cell - pw) / 2
        y = (i // cols) * (cell + pad) + (cell - ph) / 2
        c.set_source_surface(pic, x, y)
        c.paint()
        draw_text(c, name, (i % cols) * cell + cell / 2, (i // cols) * (cell + pad) + cell + pad / 2 - 4, 14,
                  (0.15, 0.15, 0.2, 1), bold=False)
    sheet.write_to_png(path)
    return len(names)
