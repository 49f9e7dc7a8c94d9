"""Slushy decorations: patterns printed on the slushy cup and party straws."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary


def _cup_body(c, w, h):
    """The cup's front face, as the cup and its front (cupfront) draw it."""
    lw = lw_for(w, h)
    tw, bw = w - lw * 3, w * 0.7
    cx = w / 2
    top = h * 0.12
    c.new_path()
    c.move_to(cx - tw / 2, top)
    c.line_to(cx - bw / 2, h - lw * 2)
    c.line_to(cx + bw / 2, h - lw * 2)
    c.line_to(cx + tw / 2, top)
    c.close_path()


def k_cuppattern(c, w, h, o, rng):
    """A pattern printed on the slushy cup, the cup's size, transparent off the cup's face.
    style: dots, hearts, stars, stripes, zigzag, flowers. cup=yes draws a little clear cup under
    it (the pattern's icon)."""
    lw = lw_for(w, h)
    col, col2 = o["color"], o["color2"]
    style = o["style"]
    if o["cup"]:
        _cup_body(c, w, h)
        fill_stroke(c, (0.93, 0.97, 1, 1), lw * 1.2, shade(col, 0.4))
        ellipse(c, w / 2, h * 0.12, (w - lw * 3) / 2, h * 0.03)
        fill_stroke(c, (1, 1, 1, 1), lw, shade(col, 0.4))
    c.save()
    _cup_body(c, w, h)
    c.clip()
    s = w / 200.0
    if style == "stripes":
        for i in range(-2, 12):
            y = h * 0.14 + i * 36 * s
            c.move_to(0, y)
            c.line_to(w, y + 30 * s)
            c.line_to(w, y + 44 * s)
            c.line_to(0, y + 14 * s)
            c.close_path()
            setc(c, col if i % 2 else col2)
            c.fill()
    elif style == "zigzag":
        for row in range(4):
            y = h * (0.3 + row * 0.18)
            c.move_to(0, y)
            n = 8
            for k in range(n + 1):
                c.line_to(w * k / n, y + (12 * s if k % 2 else -12 * s))
            stroke(c, col if row % 2 == 0 else col2, 9 * s)
    else:
        # scattered motifs on a loose grid, every other row shifted
        step = 54 * s
        row = 0
        y = h * 0.2
        while y < h:
            x = (step / 2 if row % 2 else 0) + step * 0.3
            while x < w:
                jx, jy = rng.uniform(-4, 4) * s, rng.uniform(-4, 4) * s
                fill = col if (row + int(x / step)) % 2 == 0 else col2
                r = 10 * s
                if style == "dots":
                    ellipse(c, x + jx, y + jy, r * 0.8, r * 0.8)
                elif style == "hearts":
                    heart_path(c, x + jx, y + jy, r * 2, r * 1.8)
                elif style == "stars":
                    star_path(c, x + jx, y + jy, r * 1.1, r * 0.5)
                else:  # flowers
                    flower_path(c, x + jx, y + jy, r)
                fill_stroke(c, fill, lw * 0.6, shade(fill, 0.35))
                if style == "flowers":
                    ellipse(c, x + jx, y + jy, r * 0.35, r * 0.35)
                    setc(c, parse_color("lemon"))
                    c.fill()
                x += step
            y += step * 0.9
            row += 1
    c.restore()
    if o["cup"]:
        _cup_body(c, w, h)
        stroke(c, shade(col, 0.4), lw * 1.2)


def k_partystraw(c, w, h, o, rng):
    """A party straw standing upright, its lower end at the bottom edge. style: bendy (a bend
    near the top), curly (a loop in the middle), heart or star (a topper on a straight straw)."""
    lw = lw_for(w, h)
    col, col2 = o["color"], o["color2"] or (1, 1, 1, 1)
    style = o["style"]
    sw = w * 0.3 if style in ("heart", "star", "curly") else w * 0.45
    cx = w / 2

    def striped(path_fn):
        path_fn()
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.set_line_width(sw + lw * 2)
        setc(c, shade(col, 0.4))
        c.stroke()
        path_fn()
        c.set_line_width(sw)
        setc(c, col2)
        c.stroke()
        path_fn()
        c.set_line_width(sw)
        c.set_dash([sw * 0.9, sw * 0.9])
        setc(c, col)
        c.stroke()
        c.set_dash([])

    if style == "bendy":
        bend = h * 0.16

        def path():
            c.new_path()
            c.move_to(cx - w * 0.05, h - sw)
            c.line_to(cx - w * 0.05, bend + sw)
            c.curve_to(cx - w * 0.05, bend - sw * 0.2, cx + w * 0.05, bend - sw * 0.4, w - sw, sw)

        striped(path)
    elif style == "curly":
        mid = h * 0.32
        r = w * 0.3

        def path():
            c.new_path()
            c.move_to(cx, h - sw)
            c.line_to(cx, mid + r * 1.2)
            c.curve_to(cx, mid + r * 0.2, cx + r * 1.1, mid + r * 0.3, cx + r * 0.9, mid - r * 0.4)
            c.curve_to(cx + r * 0.7, mid - r * 1.2, cx - r * 0.9, mid - r * 1.1, cx - r * 0.9, mid - r * 0.2)
            c.curve_to(cx - r * 0.9, mid + r * 0.6, cx, mid - r * 0.3, cx, mid - r * 1.6)
            c.line_to(cx, sw)

        striped(path)
    else:
        top = w * 0.9

        def path():
            c.new_path()
            c.move_to(cx, h - sw)
            c.line_to(cx, top * 0.8)

        striped(path)
        r = w / 2 - lw
        if style == "heart":
            heart_path(c, cx, top / 2 + lw, r * 2, r * 1.8)
        else:
            star_path(c, cx, top / 2 + lw, r, r * 0.48)
        fill_stroke(c, col2 if style == "star" else col, lw, shade(col, 0.4))
        ellipse(c, cx - r * 0.3, top / 2 - r * 0.25, r * 0.18, r * 0.12)
        setc(c, (1, 1, 1, 0.7))
        c.fill()


def k_decobox(c, w, h, o, rng):
    """A category box of the slushy decoration: a round badge with a small drawing of the
    category's things. item: candy, fruit, sprinkle, straw, cup."""
    import content_pictures as registry  # the other kinds are loaded by then

    lw = lw_for(w, h)
    col = o["color"]
    r = min(w, h) / 2 - lw
    ellipse(c, w / 2, h / 2, r, r)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
    ellipse(c, w / 2, h / 2, r * 0.84, r * 0.84)
    setc(c, tint(col, 0.55))
    c.fill()
    item = o["item"]
    # (kind, box width and height as shares of r, options)
    inner = {
        "candy": ("cookiecandy", 1.1, 1.1, {"style": "wrapped", "color": parse_color("red"),
                                            "color2": parse_color("lemon")}),
        "fruit": ("fruit", 1.15, 1.15, {"fruit": "strawberry"}),
        "sprinkle": ("sprinkleheap", 1.25, 1.25, {}),
        "straw": ("partystraw", 0.55, 1.4, {"style": "bendy", "color": parse_color("sky")}),
        "cup": ("cuppattern", 1.0, 1.3, {"style": "hearts", "cup": True, "color": parse_color("rose"),
                                         "color2": parse_color("pink")}),
    }[item]
    kind, bw, bh, extra = inner
    sub = registry.defaults_for(kind)
    sub.update(extra)
    bw, bh = bw * r, bh * r
    c.save()
    c.translate(w / 2 - bw / 2, h / 2 - bh / 2)
    registry.KINDS[kind][0](c, bw, bh, sub, rng)
    c.restore()


KINDS = {
    "decobox": (k_decobox, (104, 104), {"item": (choice("candy", "fruit", "sprinkle", "straw", "cup"), "candy")},
                ("white", None)),
    "cuppattern": (k_cuppattern, (200, 260),
                   {"style": (choice("dots", "hearts", "stars", "stripes", "zigzag", "flowers"), "dots"),
                    "cup": (t_bool, False)}, ("pink", "sky")),
    "partystraw": (k_partystraw, (60, 300), {"style": (choice("bendy", "curly", "heart", "star"), "bendy")},
                   ("red", "white")),
}
