"""Interface pictures: buttons, icons, panels, bars, titles, texts, arrows, marks, frames, shapes, list items."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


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
    import content_pictures as registry  # an icon may show any other kind; loaded by then

    icon = o["icon"]
    if icon in registry.KINDS and icon != "icon":
        s = r * 1.25
        c.save()
        c.translate(w / 2 - s / 2, h / 2 - s / 2)
        sub = registry.defaults_for(icon)
        sub["text"] = None
        for k in ("color", "color2"):
            if o.get("inner_" + k) is not None:
                sub[k] = o["inner_" + k]
        registry.KINDS[icon][0](c, s, s, sub, rng)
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
    """A photo frame: a thick border, transparent in the middle (shape=round: a ring)."""
    lw = lw_for(w, h)
    b = min(w, h) * o["border"]
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    if o["shape"] == "round":
        ellipse(c, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
        ellipse(c, w / 2, h / 2, w / 2 - b, h / 2 - b)
    else:
        rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, b * 0.6)
        rrect(c, b, b, w - 2 * b, h - 2 * b, b * 0.3)
    fill_stroke(c, o["color"], lw * 1.2, shade(o["color"], 0.4))
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    for i in range(8):
        if o["shape"] == "round":
            a = math.pi * 2 * i / 8
            x = w / 2 + (w / 2 - b * 0.5) * math.cos(a)
            y = h / 2 + (h / 2 - b * 0.5) * math.sin(a)
        else:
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


KINDS = {
    "button": (k_button, (180, 90), {"icon": (choice(*SYMBOLS), "none"),
                                     "shape": (choice("pill", "round"), "pill")}, ("candy", "white")),
    "icon": (k_icon, (120, 120), {"icon": (t_text, "star"), "shape": (choice("round", "square"), "round"),
                                  "inner_color": (t_color, None), "inner_color2": (t_color, None)},
             ("lemon", "white")),
    "panel": (k_panel, (480, 360), {}, ("cream", "rose")),
    "bar": (k_bar, (400, 40), {"fill": (t_frac, 1.0)}, ("mint", None)),
    "title": (k_title, (520, 140), {"ribbon": (t_bool, False), "ribbon_color": (t_color, "rose")},
              ("lemon", "#d94c7a")),
    "text": (k_text, (300, 60), {}, ("navy", None)),
    "arrow": (k_arrow, (100, 100), {"angle": (t_num, None)}, ("orange", None)),
    "mark": (k_mark, (60, 60), {"type": (choice("tick", "cross", "dot"), "tick")}, ("green", None)),
    "frame": (k_frame, (400, 400), {"border": (t_frac, 0.1), "shape": (choice("rounded", "round"), "rounded")},
              ("gold", None)),
    "shape": (k_shape, (100, 100), {"shape": (choice(*SHAPES), "round"), "outline": (t_color, None)},
              ("white", None)),
    "item": (k_item, (160, 160), {"shape": (choice("rounded", *SHAPES), "rounded")}, ("lilac", None)),
}
