"""Drinks: cups, lids and straws."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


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


KINDS = {
    "cup": (k_cup, (200, 260), {"content": (t_color, "strawberry"), "fill": (t_frac, 0.0),
                                "glass": (t_color, "glass"), "dome": (t_bool, False)}, ("pink", None)),
    "lid": (k_lid, (210, 110), {"flat": (t_bool, False)}, ("#d8f0ff", None)),
    "straw": (k_straw, (30, 240), {}, ("red", None)),
}
