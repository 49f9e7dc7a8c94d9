"""The registry of picture kinds: every kind module (tools/pictures_*.py, one per family of things:
food, kitchen, drinks, fruit, effects, ui, scenery, ...) declares its kinds as
    KINDS = {"name": (draw_function, (default_w, default_h), {option: (type, default)}, (color, color2))}
and this module checks manifest entries against them and renders them with cairo. Pictures are RGBA:
opaque where the thing is, transparent around it, so that bites, sprinkles and sauce can work on the
real alpha. To add a kind, add it to the module of its family (or a new pictures_FAMILY.py).
"""

import importlib
import os
import random
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content_draw import *  # noqa: E402,F401,F403 - the other tools reach the vocabulary through here

# ---------------------------------------------------------------------------------------------
# options every kind takes

COMMON = {
    "color": (t_color, None),
    "color2": (t_color, None),
    "label": (t_text, None),
    "labelcolor": (t_color, None),
    "seed": (t_int, 0),
    "flip": (t_bool, False),
}

KINDS = {}
_KIND_FROM = {}


def _load_kinds():
    """Every tools/pictures_*.py module adds its KINDS; a name given twice is a fault of the tool."""
    here = os.path.dirname(os.path.abspath(__file__))
    for fname in sorted(os.listdir(here)):
        if fname.startswith("pictures_") and fname.endswith(".py"):
            mod = importlib.import_module(fname[:-3])
            for name, spec in mod.KINDS.items():
                if name in KINDS:
                    raise RuntimeError('picture kind "%s" is defined in %s and in %s' % (name, _KIND_FROM[name], fname))
                KINDS[name] = spec
                _KIND_FROM[name] = fname


_load_kinds()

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
