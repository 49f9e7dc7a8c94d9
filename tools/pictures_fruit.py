"""Fruit, whole and halved."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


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


KINDS = {
    "fruit": (k_fruit, (150, 150), {"fruit": (choice(*FRUITS), "strawberry"), "half": (t_bool, False)},
              ("strawberry", None)),
}
