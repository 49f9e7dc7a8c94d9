"""Cookie batter: flavour cards, a mixing bowl seen from above, batter that gets smoother as it is
stirred, the ingredients that go into it (butter, chocolate, spread jars) and what they leave in
the bowl (heaps, puddles, a falling stream)."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary
from pictures_food import k_cookie
from pictures_fruit import k_fruit

EMBLEMS = ("none", "strawberry", "chocolate", "leaf", "peanut", "chips", "vanilla")


def _emblem(c, kind, cx, cy, r, lw, rng):
    """A small sign of the flavour in a white badge: a strawberry, a piece of chocolate, a tea
    leaf, a peanut, chocolate chips or a vanilla flower."""
    ellipse(c, cx, cy, r, r)
    fill_stroke(c, (1, 1, 1, 1), lw, PALETTE_C("grey"))
    if kind == "strawberry":
        c.save()
        c.translate(cx - r * 0.8, cy - r * 0.8)
        k_fruit(c, r * 1.6, r * 1.6, {"fruit": "strawberry", "color": PALETTE_C("strawberry"), "color_given": False,
                                      "half": False, "color2": PALETTE_C("green"), "text": ""}, rng)
        c.restore()
    elif kind == "chocolate":
        rrect(c, cx - r * 0.55, cy - r * 0.62, r * 1.1, r * 1.24, r * 0.12)
        fill_stroke(c, PALETTE_C("chocolate"), lw, shade(PALETTE_C("chocolate"), 0.4))
        for i in range(2):
            for j in range(3):
                rrect(c, cx - r * 0.45 + i * r * 0.48, cy - r * 0.52 + j * r * 0.36, r * 0.4, r * 0.3, r * 0.06)
                setc(c, tint(PALETTE_C("chocolate"), 0.2))
                c.fill()
    elif kind == "leaf":
        c.save()
        c.translate(cx, cy)
        c.rotate(-0.6)
        c.new_path()
        c.move_to(-r * 0.7, 0)
        c.curve_to(-r * 0.3, -r * 0.6, r * 0.4, -r * 0.55, r * 0.7, 0)
        c.curve_to(r * 0.4, r * 0.55, -r * 0.3, r * 0.6, -r * 0.7, 0)
        c.close_path()
        fill_stroke(c, PALETTE_C("green"), lw, shade(PALETTE_C("green"), 0.4))
        c.move_to(-r * 0.7, 0)
        c.line_to(r * 0.55, 0)
        stroke(c, shade(PALETTE_C("green"), 0.35), lw * 0.8)
        c.restore()
    elif kind == "peanut":
        col = PALETTE_C("caramel")
        for dy in (-0.32, 0.32):
            ellipse(c, cx, cy + r * dy, r * 0.38, r * 0.36)
        fill_stroke(c, col, lw, shade(col, 0.4))
        ellipse(c, cx, cy, r * 0.3, r * 0.2)
        setc(c, col)
        c.fill()
    elif kind == "chips":
        for dx, dy in ((-0.35, 0.15), (0.3, 0.25), (0.0, -0.35)):
            c.new_path()
            x, y = cx + r * dx, cy + r * dy
            c.move_to(x, y - r * 0.3)
            c.curve_to(x + r * 0.3, y, x + r * 0.28, y + r * 0.2, x, y + r * 0.2)
            c.curve_to(x - r * 0.28, y + r * 0.2, x - r * 0.3, y, x, y - r * 0.3)
            c.close_path()
            fill_stroke(c, PALETTE_C("chocolate"), lw * 0.8, shade(PALETTE_C("chocolate"), 0.4))
    elif kind == "vanilla":
        for i in range(5):
            a = 2 * math.pi * i / 5 - math.pi / 2
            ellipse(c, cx + math.cos(a) * r * 0.38, cy + math.sin(a) * r * 0.38, r * 0.3, r * 0.3)
        fill_stroke(c, PALETTE_C("cream"), lw, PALETTE_C("caramel"))
        ellipse(c, cx, cy, r * 0.2, r * 0.2)
        setc(c, PALETTE_C("lemon"))
        c.fill()


def k_flavourcard(c, w, h, o, rng):
    """A rounded card with a big cookie of the flavour and its name along the bottom."""
    lw = lw_for(w, h)
    card = o["color2"]
    rrect(c, lw * 1.5, lw * 1.5, w - lw * 3, h - lw * 3, min(w, h) * 0.16)
    fill_stroke(c, card, lw * 1.4, shade(card, 0.35))
    rrect(c, lw * 4, lw * 4, w - lw * 8, h * 0.3, min(w, h) * 0.1)
    setc(c, tint(card, 0.45))
    c.fill()
    size = min(w * 0.62, h * 0.66)
    c.save()
    c.translate((w - size) / 2, h * 0.07)
    k_cookie(c, size, size, {"color": o["color"], "color2": o["chipcolor"], "chips": o["chips"],
                             "shape": "round"}, rng)
    c.restore()
    if o["emblem"] != "none":
        _emblem(c, o["emblem"], w * 0.82, h * 0.22, min(w, h) * 0.13, lw, rng)
    if o["text"]:
        draw_text(c, o["text"], w / 2, h * 0.84, h * 0.13, (1, 1, 1, 1), shade(card, 0.55), max_w=w * 0.86)


def k_mixbowl(c, w, h, o, rng):
    """A round mixing bowl seen from above: a thick rim and the bowl's floor inside."""
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - lw * 1.5
    ellipse(c, cx, cy, r, r)
    fill_stroke(c, col, lw * 1.4, shade(col, 0.4))
    ellipse(c, cx, cy, r * 0.84, r * 0.84)
    fill_stroke(c, tint(col, 0.55), lw, shade(col, 0.25))
    ellipse(c, cx, cy + r * 0.05, r * 0.7, r * 0.7)
    setc(c, tint(col, 0.72))
    c.fill()
    # the rim's shine
    c.new_path()
    c.arc(cx, cy, r * 0.92, math.pi * 1.1, math.pi * 1.45)
    stroke(c, tint(col, 0.8), lw * 2.2)


def k_batter(c, w, h, o, rng):
    """Batter in the bowl seen from above. smooth=0: heaps of the ingredients lie on a runny pool;
    smooth=1: one even, glossy batter with a gentle swirl."""
    lw = lw_for(w, h)
    col = o["color"]
    s = o["smooth"]
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - lw * 1.5
    base = mix(tint(col, 0.35), col, s)
    blob(c, cx, cy, r, r, rng, 0.02 + 0.05 * (1 - s), 20)
    path = c.copy_path()
    fill_stroke(c, base, lw, shade(col, 0.25))
    c.save()
    c.append_path(path)
    c.clip()
    # the lumps that stirring works in: fewer and smaller as the batter gets smoother
    lumps = o["lumps"] or [PALETTE_C("flour"), PALETTE_C("butter"), PALETTE_C("sugar")]
    n = int(round(14 * (1 - s)))
    for i in range(n):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.uniform(0, 1)) * r * 0.75
        lr = r * rng.uniform(0.12, 0.2) * (0.45 + 0.55 * (1 - s))
        lc = lumps[i % len(lumps)]
        blob(c, cx + math.cos(a) * d, cy + math.sin(a) * d, lr, lr * 0.85, rng, 0.25, 9)
        fill_stroke(c, mix(lc, base, s * 0.6), lw * 0.8, shade(lc, 0.2))
    # swirl lines of the spoon
    turns = 2 if s < 1 else 1
    c.new_path()
    for k in range(int(40 * turns)):
        t = k / (40.0 * turns)
        a = t * 2 * math.pi * turns
        rr = r * (0.15 + 0.6 * t)
        (c.move_to if k == 0 else c.line_to)(cx + math.cos(a) * rr, cy + math.sin(a) * rr)
    stroke(c, shade(base, 0.12) if s < 1 else tint(base, 0.35), lw * (1.6 if s < 1 else 1.2))
    # chips or pieces stay visible in a smooth batter
    chip = o["color2"]
    for i in range(o["chips"]):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.uniform(0, 1)) * r * 0.8
        cr = r * rng.uniform(0.045, 0.065)
        blob(c, cx + math.cos(a) * d, cy + math.sin(a) * d, cr, cr * 0.85, rng, 0.2, 7)
        fill_stroke(c, chip, max(1.0, lw * 0.6), shade(chip, 0.4))
    # gloss grows with smoothness
    ellipse(c, cx - r * 0.35, cy - r * 0.4, r * 0.28, r * 0.12)
    setc(c, (1, 1, 1, 0.15 + 0.35 * s))
    c.fill()
    c.restore()


def k_butterstick(c, w, h, o, rng):
    """A block of butter on its opened paper; melt=0..1 rounds and droops it."""
    lw = lw_for(w, h)
    col = o["color"]
    m = o["melt"]
    # paper
    rrect(c, w * 0.04, h * 0.55, w * 0.92, h * 0.38, lw * 2)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.3))
    # block: a box seen from the front-top, softer as it melts
    x0, x1 = w * 0.14, w * 0.86
    top, bot = h * (0.22 + 0.22 * m), h * 0.74
    depth = h * 0.14 * (1 - 0.5 * m)
    rad = lw * 2 + w * 0.12 * m
    rrect(c, x0, top + depth, x1 - x0, bot - top - depth, rad)
    fill_stroke(c, shade(col, 0.08), lw * 1.2, shade(col, 0.45))
    c.new_path()
    c.move_to(x0 + rad, top + depth)
    c.line_to(x0 + w * 0.1, top)
    c.line_to(x1 - w * 0.02, top)
    c.line_to(x1 - rad * 0.4, top + depth)
    c.close_path()
    fill_stroke(c, tint(col, 0.3), lw * 1.2, shade(col, 0.45))
    if m > 0:
        for i in range(3):
            x = x0 + (x1 - x0) * (0.2 + 0.3 * i)
            ellipse(c, x, bot + h * 0.03 * m, w * 0.06 * (0.6 + m), h * 0.05 * m)
            fill_stroke(c, col, lw * 0.7, shade(col, 0.35))


def k_chocobar(c, w, h, o, rng):
    """A bar of chocolate in squares, half out of its wrapper."""
    lw = lw_for(w, h)
    col = o["color"]
    x0, y0, bw, bh = w * 0.1, h * 0.05, w * 0.8, h * 0.9
    rrect(c, x0, y0, bw, bh, lw * 2)
    fill_stroke(c, col, lw * 1.3, shade(col, 0.45))
    cols, rows = 3, 4
    for i in range(cols):
        for j in range(rows):
            cw, ch = bw / cols, bh * 0.55 / rows
            rrect(c, x0 + i * cw + lw * 1.2, y0 + j * ch + lw * 1.2, cw - lw * 2.4, ch - lw * 2.4, lw)
            fill_stroke(c, tint(col, 0.15), lw * 0.6, shade(col, 0.35))
    rrect(c, x0 - lw, y0 + bh * 0.55, bw + 2 * lw, bh * 0.45 + lw, lw * 2)
    fill_stroke(c, o["color2"], lw * 1.2, shade(o["color2"], 0.4))
    if o["text"]:
        draw_text(c, o["text"], w / 2, y0 + bh * 0.78, bh * 0.12, (1, 1, 1, 1), shade(o["color2"], 0.5),
                  max_w=bw * 0.85)


def k_spreadjar(c, w, h, o, rng):
    """A glass jar full of something (peanut butter, tea powder, chips) with a lid and a label."""
    lw = lw_for(w, h)
    col = o["color"]
    x0, x1 = w * 0.1, w * 0.9
    top, bot = h * 0.2, h - lw * 2
    rrect(c, x0, top, x1 - x0, bot - top, w * 0.14)
    fill_stroke(c, col, lw * 1.3, shade(col, 0.45))
    for i in range(o["chips"]):
        x, y = rng.uniform(x0 + lw * 4, x1 - lw * 4), rng.uniform(top + lw * 4, bot - lw * 4)
        ellipse(c, x, y, w * 0.035, w * 0.03)
        setc(c, o["chipcolor"])
        c.fill()
    rrect(c, x0 - lw, lw * 1.5, x1 - x0 + 2 * lw, h * 0.16, lw * 2)
    fill_stroke(c, o["color2"], lw * 1.2, shade(o["color2"], 0.4))
    ly, lh = h * 0.45, h * 0.3
    rrect(c, x0 + lw * 2, ly, x1 - x0 - lw * 4, lh, lw * 2)
    fill_stroke(c, (1, 1, 1, 1), lw, shade(col, 0.3))
    if o["text"]:
        draw_text(c, o["text"], w / 2, ly + lh / 2, lh * 0.34, shade(col, 0.5), max_w=(x1 - x0) * 0.8)
    rrect(c, x0 + lw * 3, top + lw * 3, w * 0.08, h * 0.16, w * 0.04)
    setc(c, (1, 1, 1, 0.35))
    c.fill()


def k_heap(c, w, h, o, rng):
    """A little heap seen from above: a powder mound, sugar crystals or pieces (pieces=yes)."""
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    if o["pieces"]:
        for _ in range(o["grains"]):
            a = rng.uniform(0, 2 * math.pi)
            d = math.sqrt(rng.uniform(0, 1)) * min(w, h) * 0.36
            pr = min(w, h) * rng.uniform(0.07, 0.11)
            blob(c, cx + math.cos(a) * d, cy + math.sin(a) * d, pr, pr * 0.8, rng, 0.25, 8)
            fill_stroke(c, col, lw * 0.8, shade(col, 0.4))
        return
    blob(c, cx, cy, w / 2 - lw * 2, h / 2 - lw * 2, rng, 0.1, 14)
    fill_stroke(c, col, lw, shade(col, 0.2))
    blob(c, cx - w * 0.05, cy - h * 0.05, w * 0.28, h * 0.26, rng, 0.12, 10)
    setc(c, tint(col, 0.45))
    c.fill()
    for _ in range(o["grains"]):
        x = cx + rng.uniform(-0.35, 0.35) * w
        y = cy + rng.uniform(-0.35, 0.35) * h
        if math.hypot((x - cx) / w, (y - cy) / h) > 0.36:
            continue
        c.rectangle(x, y, lw * 1.2, lw * 1.2)
        setc(c, shade(col, 0.18) if sum(col[:3]) > 2.7 else tint(col, 0.5))
        c.fill()


def k_puddle(c, w, h, o, rng):
    """A runny pool seen from above (water, vanilla, melted chocolate)."""
    lw = lw_for(w, h)
    col = o["color"]
    blob(c, w / 2, h / 2, w / 2 - lw * 2, h / 2 - lw * 2, rng, 0.16, 11)
    fill_stroke(c, col, lw, shade(col, 0.3))
    ellipse(c, w * 0.38, h * 0.36, w * 0.16, h * 0.08)
    setc(c, (1, 1, 1, 0.5))
    c.fill()


def k_pourline(c, w, h, o, rng):
    """A wavy stream falling from the top (seed moves the waves)."""
    lw = lw_for(w, h)
    col = o["color"]
    phase = rng.uniform(0, 2 * math.pi)
    left, right = [], []
    n = 16
    for i in range(n + 1):
        t = i / n
        y = lw + (h - 2 * lw) * t
        half = w * (0.2 + 0.08 * t)
        x = w / 2 + math.sin(phase + t * 7) * w * 0.08
        left.append((x - half, y))
        right.append((x + half, y))
    c.new_path()
    c.move_to(*left[0])
    for p in left[1:]:
        c.line_to(*p)
    for p in reversed(right):
        c.line_to(*p)
    c.close_path()
    fill_stroke(c, col, lw * 0.8, shade(col, 0.25))


def k_stirarrow(c, w, h, o, rng):
    """A round arrow going about the middle: "stir in circles"."""
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 * 0.72
    band = min(w, h) * 0.11
    for start in (0.0, math.pi):
        a0, a1 = start + 0.25, start + math.pi - 0.45
        c.new_path()
        c.arc(cx, cy, r, a0, a1)
        stroke(c, shade(col, 0.35), band + lw * 2)
        c.new_path()
        c.arc(cx, cy, r, a0, a1)
        stroke(c, col, band)
        # the arrow head at the end of the arc, pointing along it
        ex, ey = cx + math.cos(a1) * r, cy + math.sin(a1) * r
        tx, ty = -math.sin(a1), math.cos(a1)
        nx, ny = math.cos(a1), math.sin(a1)
        hl, hw = band * 1.6, band * 1.3
        c.new_path()
        c.move_to(ex + tx * hl, ey + ty * hl)
        c.line_to(ex + nx * hw, ey + ny * hw)
        c.line_to(ex - nx * hw, ey - ny * hw)
        c.close_path()
        fill_stroke(c, col, lw, shade(col, 0.35))


KINDS = {
    "stirarrow": (k_stirarrow, (200, 200), {}, ("lemon", None)),
    "flavourcard": (k_flavourcard, (254, 219), {"chips": (t_int, 0), "chipcolor": (t_color, "chocolate"),
                                                "emblem": (choice(*EMBLEMS), "none")},
                    ("biscuit", "cream")),
    "mixbowl": (k_mixbowl, (460, 460), {}, ("sky", None)),
    "batter": (k_batter, (340, 340), {"smooth": (t_frac, 1.0), "chips": (t_int, 0), "lumps": (t_colors, "")},
               ("banana", "chocolate")),
    "butterstick": (k_butterstick, (160, 120), {"melt": (t_frac, 0.0)}, ("butter", "white")),
    "chocobar": (k_chocobar, (120, 180), {}, ("chocolate", "red")),
    "spreadjar": (k_spreadjar, (140, 170), {"chips": (t_int, 0), "chipcolor": (t_color, "chocolate")},
                  ("caramel", "red")),
    "heap": (k_heap, (140, 120), {"grains": (t_int, 12), "pieces": (t_bool, False)}, ("flour", None)),
    "puddle": (k_puddle, (140, 110), {}, ("water", None)),
    "pourline": (k_pourline, (50, 220), {}, ("vanilla", None)),
}
