"""The drawing vocabulary the picture kinds share: the palette and colour helpers, option types,
paths (rounded rectangles, blobs, stars, hearts, shapes), text and button symbols. A kind module
(tools/pictures_*.py) draws with these; content_pictures.py holds the registry of kinds.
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


# ---------------------------------------------------------------------------------------------
# fruit names and colours (kinds and the registry both use them)

FRUITS = ("strawberry", "orange", "lemon", "lime", "kiwi", "watermelon", "banana", "cherry", "apple",
          "blueberry", "grape", "pineapple", "mango", "peach", "coconut", "raspberry")


FRUIT_COLORS = {"strawberry": "strawberry", "orange": "orange", "lemon": "lemon", "lime": "lime",
                "kiwi": "kiwi", "watermelon": "watermelon", "banana": "banana", "cherry": "cherry",
                "apple": "apple", "blueberry": "blueberry", "grape": "grape", "pineapple": "pineapple",
                "mango": "mango", "peach": "peach", "coconut": "brown", "raspberry": "raspberry"}


def PALETTE_C(name):
    return parse_color(name)
