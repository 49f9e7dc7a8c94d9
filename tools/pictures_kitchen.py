"""Kitchen things: bowls, spoons, rolling pins, bags, bottles, cans, eggs, ovens, machines, cutters, moulds, ice."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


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


KINDS = {
    "bowl": (k_bowl, (320, 240), {"content": (t_color, None), "fill": (t_frac, 0.0)}, ("sky", "white")),
    "spoon": (k_spoon, (80, 260), {"angle": (t_num, None)}, ("wood", None)),
    "rollingpin": (k_rollingpin, (340, 90), {}, ("wood", None)),
    "bag": (k_bag, (200, 260), {}, ("flour", "white")),
    "bottle": (k_bottle, (120, 260), {}, ("mint", "red")),
    "can": (k_can, (160, 230), {"open": (t_bool, False)}, ("red", "white")),
    "egg": (k_egg, (120, 150), {"cracked": (t_bool, False)}, ("#fbf1e2", None)),
    "eggyolk": (k_eggyolk, (150, 130), {}, ("#ffc21a", None)),
    "oven": (k_oven, (360, 360), {"open": (t_bool, False)}, ("oven", None)),
    "machine": (k_machine, (300, 400), {"style": (choice("icecream", "blender"), "icecream")}, ("sky", None)),
    "cutter": (k_cutter, (160, 160), {"shape": (choice(*SHAPES), "heart")}, ("silver", None)),
    "mould": (k_mould, (300, 160), {"cells": (t_int, 3), "fill": (t_frac, 0.0),
                                    "content": (t_color, "ice")}, ("sky", None)),
    "ice": (k_ice, (80, 80), {}, ("ice", None)),
}
