"""Slushy fruit and tools: the flavour cups of the choice row, fruit lying on the board cut into
pieces (each piece a strip of the whole fruit showing its cut faces), the knife and the cutting
board, the cola bottle with its crown cap and the bottle opener, and the fruit crate."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary
import pictures_fruit

EMBLEMS = ("none", "heart", "star", "flower", "bubbles", "kiwi", "orange", "strawberry", "grape", "raspberry",
           "rainbow", "swirl")


def _fruit_at(c, fruit, x, y, size, half=False, color=None):
    """One fruit of the fruit family drawn into a size x size box at (x, y)."""
    c.save()
    c.translate(x, y)
    o = {"fruit": fruit, "half": half, "color": color, "color_given": color is not None}
    pictures_fruit.k_fruit(c, size, size, o, random.Random(3))
    c.restore()


def k_flavorcup(c, w, h, o, rng):
    """A clear slushy cup full of drink with a dome lid, a straw and the flavour's badge."""
    lw = lw_for(w, h)
    col = o["color"]
    stripes = o["stripes"]
    cx = w / 2
    top = h * 0.3
    tw, bw = w * 0.78, w * 0.56
    bottom = h - lw * 2

    def body():
        c.new_path()
        c.move_to(cx - tw / 2, top)
        c.line_to(cx - bw / 2, bottom - h * 0.02)
        c.curve_to(cx - bw / 2, bottom, cx + bw / 2, bottom, cx + bw / 2, bottom - h * 0.02)
        c.line_to(cx + tw / 2, top)
        c.close_path()

    # the straw behind the lid
    c.save()
    c.translate(cx + w * 0.1, top)
    c.rotate(0.25)
    rrect(c, -w * 0.04, -h * 0.3, w * 0.08, h * 0.45, w * 0.03)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.4))
    for i in range(4):
        c.rectangle(-w * 0.04, -h * 0.3 + i * h * 0.1 + h * 0.03, w * 0.08, h * 0.035)
    setc(c, PALETTE_C("white"))
    c.fill()
    c.restore()
    # dome lid full of drink
    c.new_path()
    c.save()
    c.translate(cx, top)
    c.scale(tw / 2 * 0.98, h * 0.17)
    c.arc(0, 0, 1, math.pi, 2 * math.pi)
    c.restore()
    c.close_path()
    fill_stroke(c, stripes[0] if stripes else tint(col, 0.15), lw, shade(col, 0.35))
    ellipse(c, cx - tw * 0.18, top - h * 0.08, w * 0.07, h * 0.03)
    setc(c, (1, 1, 1, 0.7))
    c.fill()
    # the cup and its drink
    body()
    setc(c, PALETTE_C("glass"))
    c.fill()
    c.save()
    body()
    c.clip()
    if stripes:
        n = len(stripes)
        for i, sc in enumerate(stripes):
            c.rectangle(0, top + (bottom - top) * i / n, w, (bottom - top) / n + 1)
            setc(c, sc)
            c.fill()
    else:
        c.rectangle(0, top + h * 0.02, w, h)
        setc(c, col)
        c.fill()
        # icy bits
        for i in range(18):
            x = rng.uniform(cx - tw / 2, cx + tw / 2)
            y = rng.uniform(top + h * 0.05, bottom)
            rrect(c, x, y, w * 0.05, w * 0.05, w * 0.015)
            setc(c, (1, 1, 1, 0.35))
            c.fill()
    c.rectangle(cx - tw * 0.34, top, w * 0.06, bottom - top)
    setc(c, (1, 1, 1, 0.35))
    c.fill()
    c.restore()
    body()
    stroke(c, shade(col, 0.45), lw * 1.2)
    ellipse(c, cx, top, tw / 2, h * 0.025)
    fill_stroke(c, PALETTE_C("white"), lw, shade(col, 0.45))
    # the badge
    e = o["emblem"]
    if e == "none":
        return
    br = w * 0.2
    by = top + (bottom - top) * 0.45
    ellipse(c, cx, by, br, br)
    fill_stroke(c, PALETTE_C("white"), lw, shade(col, 0.4))
    s = br * 1.5
    if e in ("kiwi", "orange"):
        _fruit_at(c, e, cx - s / 2, by - s / 2, s, half=True, color=PALETTE_C("#8b6b3d") if e == "kiwi" else None)
    elif e in ("strawberry", "grape", "raspberry"):
        _fruit_at(c, e, cx - s / 2, by - s / 2, s, color=PALETTE_C("blueberry") if e == "raspberry" else None)
    elif e == "heart":
        heart_path(c, cx, by + br * 0.05, br * 1.2, br * 1.1)
        fill_stroke(c, PALETTE_C("rose"), lw, shade(PALETTE_C("rose"), 0.4))
    elif e == "star":
        star_path(c, cx, by, br * 0.75, br * 0.32)
        fill_stroke(c, PALETTE_C("gold"), lw, shade(PALETTE_C("gold"), 0.4))
    elif e == "flower":
        flower_path(c, cx, by, br * 0.7)
        fill_stroke(c, PALETTE_C("lilac"), lw, shade(PALETTE_C("purple"), 0.3))
        ellipse(c, cx, by, br * 0.22, br * 0.22)
        setc(c, PALETTE_C("lemon"))
        c.fill()
    elif e == "bubbles":
        for dx, dy, r in ((-0.3, 0.2, 0.28), (0.25, 0.3, 0.2), (0.05, -0.3, 0.24), (0.4, -0.2, 0.12)):
            ellipse(c, cx + dx * br, by + dy * br, r * br, r * br)
            fill_stroke(c, PALETTE_C("cola"), lw * 0.7, shade(PALETTE_C("cola"), 0.3))
            ellipse(c, cx + (dx - r * 0.3) * br, by + (dy - r * 0.3) * br, r * br * 0.3, r * br * 0.3)
            setc(c, (1, 1, 1, 0.8))
            c.fill()
    elif e == "rainbow":
        for i, name in enumerate(("red", "orange", "yellow", "green", "blue", "purple")):
            c.new_path()
            c.arc(cx, by + br * 0.35, br * (0.85 - i * 0.1), math.pi, 2 * math.pi)
            stroke(c, PALETTE_C(name), br * 0.1)
    elif e == "swirl":
        c.new_path()
        for i in range(60):
            a = i * 0.28
            r = br * 0.08 + br * 0.012 * i
            x, y = cx + math.cos(a) * r, by + math.sin(a) * r
            c.line_to(x, y)
        stroke(c, PALETTE_C("magenta"), br * 0.14)


def _fruit_outline(c, fruit, W, H):
    """The whole fruit lying on the board, filling a W x H box."""
    if fruit == "strawberry":
        cx = W / 2
        c.new_path()
        c.move_to(cx, H * 0.98)
        c.curve_to(W * -0.05, H * 0.55, W * 0.02, H * 0.12, cx, H * 0.2)
        c.curve_to(W * 0.98, H * 0.12, W * 1.05, H * 0.55, cx, H * 0.98)
        c.close_path()
    else:
        ellipse(c, W / 2, H / 2, W / 2 * 0.97, H / 2 * 0.95)


def _face(c, fruit, xa, xb, W, H, lw):
    """The flesh seen where the fruit was cut: a band from xa to xb inside the fruit's outline."""
    band = xb - xa
    x = (xa + xb) / 2
    flesh = {"kiwi": PALETTE_C("kiwi"), "orange": tint(PALETTE_C("orange"), 0.35),
             "strawberry": tint(PALETTE_C("strawberry"), 0.5)}[fruit]
    rind = {"kiwi": PALETTE_C("#9a7344"), "orange": PALETTE_C("orange"), "strawberry": PALETTE_C("strawberry")}[fruit]
    c.save()
    c.rectangle(xa, 0, band, H)
    c.clip()
    _fruit_outline(c, fruit, W, H)
    fill_stroke(c, rind, lw * 1.2, shade(rind, 0.45))
    c.save()
    c.translate(W / 2, H / 2)
    c.scale(0.88, 0.86)
    c.translate(-W / 2, -H / 2)
    _fruit_outline(c, fruit, W, H)
    c.restore()
    setc(c, flesh)
    c.fill()
    if fruit == "kiwi":
        c.rectangle(x - band * 0.15, H * 0.32, band * 0.3, H * 0.36)
        setc(c, PALETTE_C("cream"))
        c.fill()
        for i in range(8):
            y = H * (0.22 + 0.56 * i / 7)
            ellipse(c, x + (band * 0.3 if i % 2 else -band * 0.3), y, band * 0.09, band * 0.16)
            setc(c, PALETTE_C("black"))
            c.fill()
    elif fruit == "orange":
        for i in range(6):
            y = H * (0.15 + 0.7 * i / 5)
            c.move_to(xa, y)
            c.line_to(xb, y + H * 0.04)
        stroke(c, tint(PALETTE_C("orange"), 0.8), lw * 0.6)
    else:
        c.rectangle(x - band * 0.12, H * 0.32, band * 0.24, H * 0.5)
        setc(c, tint(PALETTE_C("strawberry"), 0.8))
        c.fill()
    c.restore()


def k_fruitpart(c, w, h, o, rng):
    """Piece `piece` of a fruit lying on the board, cut into `pieces` strips: piece 0 is the
    rightmost strip (the knife starts on the right). Every piece but the leftmost carries a band of
    flesh `band` points wide on its left, under its left neighbour until the pieces move apart, so
    the gap of a cut shows the inside of the fruit."""
    lw = lw_for(w, h)
    fruit = o["fruit"]
    n = o["pieces"]
    i = o["piece"]
    strip = n - 1 - i
    band = o["band"] if strip > 0 else 0
    sw = w - band
    W, H = sw * n, h
    x0 = strip * sw
    c.save()
    c.translate(band - x0, 0)
    if band:
        _face(c, fruit, x0 - band, x0, W, H, lw)
    c.rectangle(x0, 0, sw, h)
    c.clip()
    skin = {"kiwi": PALETTE_C("#9a7344"), "orange": PALETTE_C("orange"), "strawberry": PALETTE_C("strawberry")}[fruit]
    _fruit_outline(c, fruit, W, H)
    fill_stroke(c, skin, lw * 1.2, shade(skin, 0.45))
    r = random.Random(11)
    if fruit == "kiwi":
        for k in range(160):
            x, y = r.uniform(0.05, 0.95) * W, r.uniform(0.1, 0.9) * H
            c.move_to(x, y)
            c.line_to(x + W * 0.012, y + H * 0.02)
        c.save()
        _fruit_outline(c, fruit, W, H)
        c.clip()
        stroke(c, shade(skin, 0.3), max(1, lw * 0.45))
        c.restore()
    elif fruit == "orange":
        for k in range(70):
            x, y = r.uniform(0.1, 0.9) * W, r.uniform(0.12, 0.88) * H
            ellipse(c, x, y, W * 0.006, W * 0.006)
            setc(c, shade(skin, 0.15))
            c.fill()
        ellipse(c, W * 0.35, H * 0.3, W * 0.1, H * 0.07)
        setc(c, tint(skin, 0.5))
        c.fill()
    else:
        for k in range(26):
            x, y = r.uniform(0.2, 0.8) * W, r.uniform(0.3, 0.85) * H
            ellipse(c, x, y, W * 0.012, H * 0.018)
            setc(c, PALETTE_C("lemon"))
            c.fill()
        for k in range(5):
            c.save()
            c.translate(W / 2, H * 0.2)
            c.rotate(math.pi + math.pi * k / 4)
            c.new_path()
            c.move_to(0, 0)
            c.curve_to(W * 0.08, -H * 0.1, W * 0.2, -H * 0.08, W * 0.26, 0)
            c.curve_to(W * 0.2, H * 0.08, W * 0.08, H * 0.1, 0, 0)
            fill_stroke(c, PALETTE_C("green"), lw * 0.8)
            c.restore()
    c.restore()


def k_fruitknife(c, w, h, o, rng):
    """A kitchen knife standing on its tip: a wooden handle on top, the steel blade below with its
    cutting edge at the bottom. The blade's middle is at 0.3 of the width."""
    lw = lw_for(w, h)
    steel = PALETTE_C("steel")
    bx, bw = w * 0.3, w * 0.5
    hilt = h * 0.42
    # blade
    c.new_path()
    c.move_to(bx - bw / 2, hilt)
    c.line_to(bx + bw / 2, hilt)
    c.line_to(bx + bw / 2, h - lw * 2 - bw * 0.6)
    c.curve_to(bx + bw / 2, h - lw * 2, bx, h - lw, bx - bw / 2, h - lw * 1.5)
    c.close_path()
    fill_stroke(c, tint(steel, 0.3), lw * 1.2, shade(steel, 0.45))
    c.rectangle(bx - bw * 0.32, hilt + lw * 2, bw * 0.14, h * 0.36)
    setc(c, (1, 1, 1, 0.7))
    c.fill()
    # handle
    o_col = o["color"]
    rrect(c, bx - bw * 0.42, lw * 1.5, bw * 0.84, hilt - lw * 1.5, bw * 0.35)
    fill_stroke(c, o_col, lw * 1.2, shade(o_col, 0.45))
    for y in (0.12, 0.25, 0.38):
        ellipse(c, bx, h * y, bw * 0.09, bw * 0.09)
        fill_stroke(c, PALETTE_C("silver"), lw * 0.6, shade(steel, 0.5))
    rrect(c, bx - bw * 0.55, hilt - lw * 2, bw * 1.1, lw * 4, lw * 2)
    fill_stroke(c, steel, lw, shade(steel, 0.5))


def k_cuttingboard(c, w, h, o, rng):
    """A wooden cutting board seen from the front and a little above, with a handle hole."""
    lw = lw_for(w, h)
    col = o["color"]
    depth = h * 0.16
    rrect(c, lw, depth, w - 2 * lw, h - depth - lw, h * 0.2)
    fill_stroke(c, shade(col, 0.25), lw * 1.2, shade(col, 0.5))
    rrect(c, lw, lw, w - 2 * lw, h - depth - lw, h * 0.2)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.5))
    for i in range(6):
        y = h * (0.14 + 0.11 * i)
        c.move_to(w * 0.1, y)
        c.curve_to(w * 0.35, y + h * 0.03, w * 0.6, y - h * 0.03, w * 0.8, y)
    stroke(c, shade(col, 0.15), lw * 0.6)
    rrect(c, w * 0.86, h * 0.3, w * 0.07, h * 0.22, w * 0.035)
    setc(c, shade(col, 0.5))
    c.fill()


def k_colabottle(c, w, h, o, rng):
    """A glass cola bottle with its curvy waist, dark cola inside and a red label (no cap)."""
    lw = lw_for(w, h)
    cola = o["color"]
    cx = w / 2
    neck = w * 0.16

    def outline():
        c.new_path()
        c.move_to(cx - neck, lw * 2)
        c.line_to(cx + neck, lw * 2)
        c.curve_to(cx + neck, h * 0.2, cx + w * 0.42, h * 0.3, cx + w * 0.4, h * 0.45)
        c.curve_to(cx + w * 0.36, h * 0.55, cx + w * 0.33, h * 0.62, cx + w * 0.42, h * 0.75)
        c.curve_to(cx + w * 0.46, h * 0.85, cx + w * 0.42, h - lw * 2, cx, h - lw * 2)
        c.curve_to(cx - w * 0.42, h - lw * 2, cx - w * 0.46, h * 0.85, cx - w * 0.42, h * 0.75)
        c.curve_to(cx - w * 0.33, h * 0.62, cx - w * 0.36, h * 0.55, cx - w * 0.4, h * 0.45)
        c.curve_to(cx - w * 0.42, h * 0.3, cx - neck, h * 0.2, cx - neck, lw * 2)
        c.close_path()

    outline()
    setc(c, PALETTE_C("glass"))
    c.fill()
    c.save()
    outline()
    c.clip()
    c.rectangle(0, h * 0.2, w, h)
    setc(c, cola)
    c.fill()
    for i in range(14):
        ellipse(c, rng.uniform(cx - w * 0.3, cx + w * 0.3), rng.uniform(h * 0.25, h * 0.9), w * 0.02, w * 0.02)
        setc(c, (1, 1, 1, 0.45))
        c.fill()
    c.rectangle(cx - w * 0.28, 0, w * 0.07, h)
    setc(c, (1, 1, 1, 0.3))
    c.fill()
    c.rectangle(0, h * 0.5, w, h * 0.16)
    setc(c, o["color2"])
    c.fill()
    c.restore()
    outline()
    stroke(c, shade(cola, 0.2), lw * 1.2)
    draw_text(c, o["text"] or "Cola", cx, h * 0.58, h * 0.07, PALETTE_C("white"), max_w=w * 0.7)
    rrect(c, cx - neck * 1.15, lw * 1.5, neck * 2.3, h * 0.03, lw)
    fill_stroke(c, PALETTE_C("glass"), lw, shade(cola, 0.2))


def k_bottlecap(c, w, h, o, rng):
    """A crown cap seen from the side: a crimped skirt and a round top."""
    lw = lw_for(w, h)
    col = o["color"]
    n = 9
    c.new_path()
    c.move_to(lw, h * 0.35)
    c.line_to(w - lw, h * 0.35)
    for i in range(n, -1, -1):
        x = lw + (w - 2 * lw) * i / n
        c.line_to(x, h - lw - (0 if i % 2 == 0 else h * 0.15))
    c.close_path()
    fill_stroke(c, col, lw, shade(col, 0.45))
    rrect(c, lw, lw, w - 2 * lw, h * 0.42, h * 0.18)
    fill_stroke(c, tint(col, 0.15), lw, shade(col, 0.45))
    ellipse(c, w * 0.3, h * 0.2, w * 0.1, h * 0.06)
    setc(c, (1, 1, 1, 0.7))
    c.fill()


def k_bottleopener(c, w, h, o, rng):
    """A bottle opener standing upright: the steel head with its opening at the top, the
    coloured grip below."""
    lw = lw_for(w, h)
    steel = PALETTE_C("steel")
    cx = w / 2
    hr = w * 0.42
    hy = hr + lw * 2
    ellipse(c, cx, hy, hr, hr)
    fill_stroke(c, steel, lw * 1.2, shade(steel, 0.5))
    rrect(c, cx - hr * 0.55, hy - hr * 0.35, hr * 1.1, hr * 0.6, hr * 0.28)
    setc(c, (0, 0, 0, 0))
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.fill()
    c.set_operator(cairo.OPERATOR_OVER)
    rrect(c, cx - hr * 0.55, hy - hr * 0.35, hr * 1.1, hr * 0.6, hr * 0.28)
    stroke(c, shade(steel, 0.5), lw)
    col = o["color"]
    rrect(c, cx - w * 0.3, hy + hr * 0.7, w * 0.6, h - hy - hr * 0.7 - lw * 2, w * 0.28)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
    rrect(c, cx - w * 0.18, hy + hr * 1.0, w * 0.1, (h - hy) * 0.6, w * 0.05)
    setc(c, tint(col, 0.5))
    c.fill()


def k_fruitcrate(c, w, h, o, rng):
    """A little wooden crate seen from the front (fruit sits in it as pictures of their own)."""
    lw = lw_for(w, h)
    col = o["color"]
    top = h * 0.25
    rrect(c, lw, top, w - 2 * lw, h - top - lw, w * 0.05)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.45))
    for i in range(1, 3):
        y = top + (h - top) * i / 3
        c.move_to(lw * 2, y)
        c.line_to(w - lw * 2, y)
    stroke(c, shade(col, 0.35), lw)
    for x in (w * 0.08, w * 0.92):
        c.rectangle(x - w * 0.035, top, w * 0.07, h - top - lw)
        setc(c, shade(col, 0.15))
        c.fill()
    if o["text"]:
        draw_text(c, o["text"], w / 2, top + (h - top) * 0.5, (h - top) * 0.22, PALETTE_C("white"),
                  shade(col, 0.5), max_w=w * 0.7)


def k_guideline(c, w, h, o, rng):
    """A dashed line to cut along (vertical), with soft round dashes."""
    lw = max(3.0, w * 0.5)
    col = o["color"]
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_dash([lw * 2.2, lw * 1.6])
    c.move_to(w / 2, lw)
    c.line_to(w / 2, h - lw)
    stroke(c, col, lw)
    c.set_dash([])


KINDS = {
    "flavorcup": (k_flavorcup, (200, 260), {"emblem": (choice(*EMBLEMS), "none"), "stripes": (t_colors, None)},
                  ("strawberry", "red")),
    "fruitpart": (k_fruitpart, (120, 150), {"fruit": (choice("kiwi", "orange", "strawberry"), "kiwi"),
                                            "pieces": (t_int, 3), "piece": (t_int, 0),
                                            "band": (t_int, 22)}, ("kiwi", None)),
    "fruitknife": (k_fruitknife, (100, 300), {}, ("wood", None)),
    "cuttingboard": (k_cuttingboard, (460, 200), {}, ("wood", None)),
    "colabottle": (k_colabottle, (200, 440), {}, ("cola", "red")),
    "bottlecap": (k_bottlecap, (70, 40), {}, ("red", None)),
    "bottleopener": (k_bottleopener, (70, 260), {}, ("red", None)),
    "fruitcrate": (k_fruitcrate, (300, 160), {}, ("wood", None)),
    "guideline": (k_guideline, (8, 200), {}, ("white", None)),
}


def k_bowlrim(c, w, h, o, rng):
    """The front of the kitchen bowl (the same size and colours as a `bowl` picture): its body
    below the front edge of the rim, drawn over what lies inside the bowl."""
    lw = lw_for(w, h)
    col = o["color"]
    rim_y = h * 0.3
    rx = w / 2 - lw * 1.5
    ry = h * 0.13
    cx = w / 2

    def front():
        c.new_path()
        c.move_to(cx - rx, rim_y)
        c.curve_to(cx - rx, h * 0.78, cx - rx * 0.55, h - lw * 4, cx, h - lw * 4)
        c.curve_to(cx + rx * 0.55, h - lw * 4, cx + rx, h * 0.78, cx + rx, rim_y)
        c.save()
        c.translate(cx, rim_y)
        c.scale(rx, ry)
        c.arc(0, 0, 1, 0, math.pi)
        c.restore()
        c.close_path()

    rrect(c, cx - rx * 0.32, h - lw * 5.2, rx * 0.64, lw * 4.2, lw * 1.5)
    fill_stroke(c, shade(col, 0.12), lw)
    front()
    fill_stroke(c, col, lw * 1.2)
    c.save()
    front()
    c.clip()
    c.rectangle(0, h * 0.5, w, h * 0.07)
    setc(c, o["color2"])
    c.fill()
    ellipse(c, cx - rx * 0.55, h * 0.62, rx * 0.08, h * 0.1)
    setc(c, (1, 1, 1, 0.45))
    c.fill()
    c.restore()
    c.new_path()
    c.save()
    c.translate(cx, rim_y)
    c.scale(rx, ry)
    c.arc(0, 0, 1, 0, math.pi)
    c.restore()
    stroke(c, shade(col, 0.35), lw * 1.2)


KINDS["bowlrim"] = (k_bowlrim, (340, 240), {}, ("sky", "white"))
