"""Ice-cream making: flavour cones for the choice row, the mixing bowl in two parts, the mix seen from
above, a milk carton, a glass jug and a candy jar (each with its contents as a separate picture of the
same size, for masks), cracking eggs, puddles in the bowl, the ice-cream machine in parts (body, front,
lid), its flavour label, and the pour stream of the special flavours."""

import math

from content_draw import *  # noqa: F401,F403 - the shared drawing vocabulary

RAINBOW = ("strawberry", "orange", "lemon", "mint", "sky", "lilac")


def _colors(o):
    """The stripe colours of a rainbow look (or None)."""
    return o.get("stripes") or None


def _sparkles(c, rng, cx, cy, rx, ry, n, size):
    """Little white-and-gold stars scattered in an ellipse (the magic flavour)."""
    for _ in range(n):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.uniform(0, 1))
        x, y = cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d
        s = size * rng.uniform(0.6, 1.1)
        star_path(c, x, y, s, s * 0.45)
        fill_stroke(c, parse_color(rng.choice(["white", "lemon", "gold"])), max(1.0, s * 0.15),
                    parse_color("#c98a00"))


def _chips(c, rng, path, cx, cy, rx, ry, n, col):
    """Chips (chocolate pieces, cookie crumbs) kept inside `path`."""
    c.save()
    c.append_path(path)
    c.clip()
    for _ in range(n):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.uniform(0, 1)) * 0.85
        x, y = cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d
        r = min(rx, ry) * rng.uniform(0.07, 0.12)
        blob(c, x, y, r, r * 0.8, rng, 0.25, 7)
        fill_stroke(c, col, max(1.0, r * 0.25), shade(col, 0.4))
    c.restore()


def _stripes_in(c, path, cols, x0, y0, w, h, angle=-0.5):
    """Diagonal bands of the colours, clipped to `path`."""
    c.save()
    c.append_path(path)
    c.clip()
    band = max(w, h) / len(cols) * 0.55
    c.translate(x0 + w / 2, y0 + h / 2)
    c.rotate(angle)
    n = int(2 * max(w, h) / band) + 2
    for i in range(-n, n):
        c.rectangle(i * band, -max(w, h) * 1.5, band + 0.5, max(w, h) * 3)
        setc(c, cols[i % len(cols)])
        c.fill()
    c.restore()


# ---------------------------------------------------------------------------------------------
# the choice row: a cone with a big scoop of the flavour on a round badge


def k_flavorcone(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    # the badge
    r = min(w, h) / 2 - lw
    ellipse(c, w / 2, h / 2, r, r)
    fill_stroke(c, o["badge"], lw * 1.5, shade(o["badge"], 0.25))
    # the cone
    cw, ch = w * 0.36, h * 0.44
    x0, y0 = w / 2 - cw / 2, h * 0.46
    c.new_path()
    c.move_to(x0, y0)
    c.line_to(x0 + cw, y0)
    c.line_to(w / 2 + cw * 0.06, y0 + ch)
    c.curve_to(w / 2, y0 + ch + lw, w / 2, y0 + ch + lw, w / 2 - cw * 0.06, y0 + ch)
    c.close_path()
    cone = c.copy_path()
    cc = parse_color("cone")
    setc(c, cc)
    c.fill()
    c.save()
    c.append_path(cone)
    c.clip()
    setc(c, shade(cc, 0.3))
    c.set_line_width(lw * 0.8)
    step = cw * 0.28
    for i in range(-8, 12):
        c.move_to(x0 + i * step, y0)
        c.line_to(x0 + i * step + ch * 0.6, y0 + ch)
        c.move_to(x0 + i * step, y0)
        c.line_to(x0 + i * step - ch * 0.6, y0 + ch)
    c.stroke()
    c.restore()
    c.append_path(cone)
    stroke(c, shade(cc, 0.45), lw * 1.1)
    # the scoop: a ball with a scalloped skirt over the cone's rim
    sx, sy = w / 2, h * 0.36
    sr = w * 0.25
    c.new_path()
    c.arc(sx, sy, sr, math.radians(160), math.radians(380))
    skirt_y = y0 + h * 0.03
    n = 5
    R = sr * 1.12
    c.line_to(sx + R, skirt_y)
    for k in range(n):
        c.arc(sx + R - (2 * R / n) * (k + 0.5), skirt_y, R / n, 0, math.pi)
    c.close_path()
    scoop = c.copy_path()
    setc(c, col)
    c.fill()
    cols = _colors(o)
    if cols:
        _stripes_in(c, scoop, cols, sx - R, sy - sr, 2 * R, sr * 2.2)
    if o["chips"]:
        _chips(c, rng, scoop, sx, sy + sr * 0.2, sr, sr * 0.8, o["chips"], o["color2"])
    if o["sparkles"]:
        c.save()
        c.append_path(scoop)
        c.clip()
        _sparkles(c, rng, sx, sy + sr * 0.1, sr * 0.85, sr * 0.75, 9, sr * 0.16)
        c.restore()
    c.append_path(scoop)
    stroke(c, shade(cols[0] if cols else col, 0.4), lw * 1.2)
    ellipse(c, sx - sr * 0.38, sy - sr * 0.45, sr * 0.2, sr * 0.12)
    setc(c, (1, 1, 1, 0.7))
    c.fill()
    if o["cherry"]:
        ellipse(c, sx + sr * 0.1, sy - sr * 1.02, sr * 0.2, sr * 0.2)
        fill_stroke(c, parse_color("cherry"), lw, shade(parse_color("cherry"), 0.4))
        c.move_to(sx + sr * 0.14, sy - sr * 1.2)
        c.curve_to(sx + sr * 0.2, sy - sr * 1.45, sx + sr * 0.35, sy - sr * 1.5, sx + sr * 0.45, sy - sr * 1.55)
        stroke(c, parse_color("green"), lw)


# ---------------------------------------------------------------------------------------------
# the mixing bowl, in two parts that line up: the back (body and inside) and the front lip that is
# drawn over what is poured in

def _bowl_geom(w, h):
    lw = lw_for(w, h)
    cx = w / 2
    rx = w / 2 - lw * 1.5
    rim_y = h * 0.3
    ry = h * 0.16
    return lw, cx, rx, rim_y, ry


def _bowl_body(c, w, h, lw, cx, rx, rim_y):
    c.new_path()
    c.move_to(cx - rx, rim_y)
    c.curve_to(cx - rx, h * 0.8, cx - rx * 0.55, h - lw * 3, cx, h - lw * 3)
    c.curve_to(cx + rx * 0.55, h - lw * 3, cx + rx, h * 0.8, cx + rx, rim_y)
    c.close_path()


def k_icebowl(c, w, h, o, rng):
    lw, cx, rx, rim_y, ry = _bowl_geom(w, h)
    col = o["color"]
    if o["part"] == "back":
        _bowl_body(c, w, h, lw, cx, rx, rim_y)
        fill_stroke(c, col, lw * 1.2, shade(col, 0.4))
        c.save()
        _bowl_body(c, w, h, lw, cx, rx, rim_y)
        c.clip()
        c.rectangle(0, h * 0.55, w, h * 0.08)
        setc(c, o["color2"])
        c.fill()
        for i in range(5):
            ellipse(c, cx - rx * 0.6 + rx * 0.3 * i, h * 0.72, w * 0.02, w * 0.02)
            setc(c, (1, 1, 1, 0.9))
            c.fill()
        c.restore()
        # the inside, seen from above
        ellipse(c, cx, rim_y, rx, ry)
        fill_stroke(c, tint(col, 0.45), lw * 1.2, shade(col, 0.4))
        ellipse(c, cx, rim_y + ry * 0.08, rx * 0.9, ry * 0.78)
        setc(c, tint(col, 0.15))
        c.fill()
        return
    # the front lip: the lower half of the rim ring, and the body just under it
    c.new_path()
    c.save()
    c.translate(cx, rim_y)
    c.scale(rx, ry)
    c.arc(0, 0, 1, 0, math.pi)
    c.restore()
    c.save()
    c.translate(cx, rim_y + ry * 0.08)
    c.scale(rx * 0.9, ry * 0.78)
    c.arc_negative(0, 0, 1, math.pi, 0)
    c.restore()
    c.close_path()
    fill_stroke(c, tint(col, 0.45), lw * 1.2, shade(col, 0.4))


# ---------------------------------------------------------------------------------------------
# the mix seen from above (in the bowl and on the machine's plate): stage 0 is the ingredients side
# by side, stage 3 a smooth creamy mix


def k_mixsurface(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    rx, ry = w / 2 - lw, h / 2 - lw
    t = o["stage"] / 3.0
    milk = parse_color("milk")
    ellipse(c, cx, cy, rx, ry)
    surface = c.copy_path()
    setc(c, mix(mix(milk, col, 0.35), col, t))
    c.fill()
    c.save()
    c.append_path(surface)
    c.clip()
    cols = _colors(o)
    # swirls of the flavour, wide and loose at first, fine and blended at the end
    turns = 1.2 + 1.6 * t
    swirl_cols = cols or [col, shade(col, 0.12), tint(col, 0.3)]
    for k, sc in enumerate(swirl_cols):
        c.new_path()
        phase = k * 2 * math.pi / len(swirl_cols)
        for i in range(80):
            s = i / 79
            a = phase + s * turns * 2 * math.pi
            d = 0.12 + 0.85 * s
            x, y = cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d
            (c.move_to if i == 0 else c.line_to)(x, y)
        setc(c, (sc[0], sc[1], sc[2], 0.85 if cols else 0.55))
        c.set_line_width(max(2.0, min(rx, ry) * (0.22 - 0.1 * t)))
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.stroke()
    if t < 0.99:
        # milk, yolk and sugar still lying apart
        for _ in range(int(7 * (1 - t)) + 1):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.2, 0.7)
            x, y = cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d
            blob(c, x, y, rx * 0.16 * (1 - t * 0.6), ry * 0.16 * (1 - t * 0.6), rng, 0.2, 9)
            setc(c, (1, 1, 1, 0.8 * (1 - t)))
            c.fill()
        for _ in range(int(3 * (1 - t)) + 1):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0.1, 0.5)
            x, y = cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d
            ellipse(c, x, y, rx * 0.1, ry * 0.1)
            yc = parse_color("#ffc21a")
            setc(c, (yc[0], yc[1], yc[2], 0.9 * (1 - t)))
            c.fill()
    if o["sparkles"]:
        _sparkles(c, rng, cx, cy, rx * 0.8, ry * 0.7, 10, min(rx, ry) * 0.12)
    # the creamy shine
    ellipse(c, cx - rx * 0.3, cy - ry * 0.45, rx * 0.3, ry * 0.12)
    setc(c, (1, 1, 1, 0.25 + 0.35 * t))
    c.fill()
    c.restore()
    c.append_path(surface)
    stroke(c, shade(col, 0.25), lw)


def k_puddle(c, w, h, o, rng):
    """What one ingredient looks like lying in the bowl: a puddle, a heap of sugar, a pile of candy."""
    lw = lw_for(w, h)
    col = o["color"]
    cx, cy = w / 2, h / 2
    style = o["style"]
    if style == "heap":
        blob(c, cx, cy, w / 2 - lw * 2, h / 2 - lw * 2, rng, 0.1, 12)
        fill_stroke(c, col, lw, shade(col, 0.15))
        for _ in range(40):
            x, y = rng.uniform(0.2, 0.8) * w, rng.uniform(0.25, 0.75) * h
            c.rectangle(x, y, lw * 0.9, lw * 0.9)
            setc(c, parse_color("#d8dde3"))
            c.fill()
        return
    if style in ("stars", "candy"):
        cols = _colors(o) or [col]
        for i in range(16):
            a = rng.uniform(0, 2 * math.pi)
            d = math.sqrt(rng.uniform(0, 1))
            x = cx + math.cos(a) * (w / 2 - w * 0.12) * d
            y = cy + math.sin(a) * (h / 2 - h * 0.16) * d
            s = min(w, h) * rng.uniform(0.09, 0.14)
            piece = cols[i % len(cols)]
            if style == "stars":
                star_path(c, x, y, s, s * 0.45)
            else:
                c.save()
                c.translate(x, y)
                c.rotate(rng.uniform(0, math.pi))
                rrect(c, -s, -s * 0.35, 2 * s, s * 0.7, s * 0.35)
                c.restore()
            fill_stroke(c, piece, max(1.0, lw * 0.6), shade(piece, 0.35))
        return
    blob(c, cx, cy, w / 2 - lw * 2, h / 2 - lw * 2, rng, 0.07, 12)
    fill_stroke(c, col, lw, shade(col, 0.2))
    ellipse(c, cx - w * 0.15, cy - h * 0.12, w * 0.14, h * 0.08)
    setc(c, tint(col, 0.6))
    c.fill()


# ---------------------------------------------------------------------------------------------
# containers: each has a `part=content` picture of the same size that lines up with it


def k_milkcarton(c, w, h, o, rng):
    lw = lw_for(w, h)
    col = o["color"]  # the carton
    x0, x1 = w * 0.12, w * 0.88
    top = h * 0.28
    c.new_path()
    c.move_to(x0, top)
    c.line_to(w / 2, h * 0.1)
    c.line_to(x1, top)
    c.line_to(x1, h - lw * 2)
    c.line_to(x0, h - lw * 2)
    c.close_path()
    fill_stroke(c, col, lw * 1.2, shade(col, 0.35))
    # the gable and its fold
    rrect(c, w * 0.36, h * 0.03, w * 0.28, h * 0.1, lw)
    fill_stroke(c, col, lw, shade(col, 0.35))
    if o["open"]:
        # the spout open on the left, milk at its lip
        c.new_path()
        c.move_to(x0, top)
        c.line_to(-w * 0.02, top - h * 0.06)
        c.line_to(w * 0.2, h * 0.17)
        c.close_path()
        fill_stroke(c, tint(col, 0.3), lw, shade(col, 0.35))
        ellipse(c, w * 0.06, top - h * 0.04, w * 0.07, h * 0.025)
        setc(c, parse_color("milk"))
        c.fill()
    # the band with the word and a cow's spots
    c.rectangle(x0, h * 0.42, x1 - x0, h * 0.3)
    fill_stroke(c, o["color2"], lw, shade(o["color2"], 0.3))
    draw_text(c, o["text"] or "Milk", w / 2, h * 0.57, h * 0.11, (1, 1, 1, 1), shade(o["color2"], 0.45),
              max_w=(x1 - x0) * 0.85)
    for (sx, sy, sr) in ((0.25, 0.35, 0.06), (0.7, 0.8, 0.08), (0.32, 0.86, 0.05)):
        blob(c, w * sx, h * sy, w * sr, h * sr * 0.6, rng, 0.25, 8)
        setc(c, parse_color("black"))
        c.fill()


def _jug_path(c, w, h, lw):
    c.new_path()
    c.move_to(w * 0.12, h * 0.12)
    c.line_to(w * 0.72, h * 0.12)
    c.curve_to(w * 0.74, h * 0.45, w * 0.78, h * 0.8, w * 0.74, h - lw * 2)
    c.line_to(w * 0.16, h - lw * 2)
    c.curve_to(w * 0.12, h * 0.8, w * 0.16, h * 0.45, w * 0.12, h * 0.12)
    c.close_path()


def k_flavorjug(c, w, h, o, rng):
    """A glass jug with a handle on the right and a spout on the left; part=content is the liquid
    inside it."""
    lw = lw_for(w, h)
    col = o["color"]
    if o["part"] == "content":
        c.save()
        _jug_path(c, w, h, lw)
        c.clip()
        level = h * (1 - o["fill"] * 0.78)
        c.new_path()
        c.move_to(0, level)
        for i in range(9):
            c.line_to(w * i / 8, level + (lw * 1.2 if i % 2 else -lw * 1.2))
        c.line_to(w, h)
        c.line_to(0, h)
        c.close_path()
        setc(c, col)
        c.fill()
        cols = _colors(o)
        if cols:
            c.rectangle(0, level, w, h - level)
            _stripes_in(c, c.copy_path(), cols, 0, level, w, h - level)
        c.rectangle(w * 0.22, level + lw * 3, w * 0.06, (h - level) * 0.6)
        setc(c, (1, 1, 1, 0.35))
        c.fill()
        c.restore()
        return
    # the handle
    c.new_path()
    c.move_to(w * 0.72, h * 0.25)
    c.curve_to(w * 1.0, h * 0.25, w * 1.0, h * 0.7, w * 0.74, h * 0.72)
    stroke(c, shade(col, 0.3), lw * 5)
    c.new_path()
    c.move_to(w * 0.72, h * 0.25)
    c.curve_to(w * 1.0, h * 0.25, w * 1.0, h * 0.7, w * 0.74, h * 0.72)
    stroke(c, col, lw * 3)
    # the body (opaque enough to be its contents' mask) and the spout
    _jug_path(c, w, h, lw)
    fill_stroke(c, col, lw * 1.2, shade(col, 0.35))
    c.new_path()
    c.move_to(w * 0.12, h * 0.12)
    c.line_to(w * 0.0 + lw, h * 0.06)
    c.line_to(w * 0.2, h * 0.2)
    c.close_path()
    fill_stroke(c, col, lw, shade(col, 0.35))
    c.rectangle(w * 0.62, h * 0.2, w * 0.04, h * 0.5)
    setc(c, (1, 1, 1, 0.6))
    c.fill()


def _jar_path(c, w, h, lw):
    rrect(c, w * 0.1, h * 0.18, w * 0.8, h * 0.8 - lw * 2, w * 0.16)


def k_candyjar(c, w, h, o, rng):
    """A glass jar with a red rim; part=content is what fills it (sugar, stars, rainbow candy)."""
    lw = lw_for(w, h)
    col = o["color"]
    if o["part"] == "content":
        c.save()
        _jar_path(c, w, h, lw)
        c.clip()
        top = h * 0.34
        blob(c, w / 2, top + (h - top) / 2 + lw * 4, w * 0.42, (h - top) / 2 + lw * 4, rng, 0.03, 16)
        content = c.copy_path()
        setc(c, col)
        c.fill()
        cols = _colors(o)
        style = o["style"]
        if style == "grains":
            for _ in range(90):
                x, y = rng.uniform(0.12, 0.88) * w, rng.uniform(0.36, 0.96) * h
                c.rectangle(x, y, lw * 0.9, lw * 0.9)
                setc(c, parse_color("#c9d0d8"))
                c.fill()
        else:
            c.save()
            c.append_path(content)
            c.clip()
            pieces = cols or [col]
            for i in range(40):
                x, y = rng.uniform(0.12, 0.88) * w, rng.uniform(0.34, 0.97) * h
                s = w * rng.uniform(0.05, 0.08)
                piece = pieces[i % len(pieces)]
                if style == "stars":
                    star_path(c, x, y, s, s * 0.45)
                else:
                    c.save()
                    c.translate(x, y)
                    c.rotate(rng.uniform(0, math.pi))
                    rrect(c, -s, -s * 0.35, 2 * s, s * 0.7, s * 0.35)
                    c.restore()
                fill_stroke(c, piece, max(1.0, lw * 0.5), shade(piece, 0.35))
            c.restore()
        c.restore()
        return
    _jar_path(c, w, h, lw)
    fill_stroke(c, parse_color("#d8f0ff70"), lw * 1.2, parse_color("#7fb4d0"))
    rrect(c, w * 0.16, h * 0.08, w * 0.68, h * 0.13, lw * 2)
    fill_stroke(c, col, lw, shade(col, 0.4))
    c.rectangle(w * 0.2, h * 0.3, w * 0.06, h * 0.5)
    setc(c, (1, 1, 1, 0.7))
    c.fill()
    if o["text"]:
        rrect(c, w * 0.22, h * 0.5, w * 0.56, h * 0.2, lw * 2)
        fill_stroke(c, (1, 1, 1, 1), lw, shade(col, 0.3))
        draw_text(c, o["text"], w / 2, h * 0.6, h * 0.09, shade(col, 0.3), max_w=w * 0.5)


def k_eggcrack(c, w, h, o, rng):
    """Stage 1: an egg cracking open, the yolk slipping out below; stage 2: the empty shell halves."""
    lw = lw_for(w, h)
    shell = parse_color("#fbf1e2")
    line = shade(shell, 0.4)
    yolk = parse_color("#ffc21a")
    cx = w / 2
    if o["stage"] == 1:
        c.new_path()
        c.move_to(cx - w * 0.38, h * 0.45)
        c.curve_to(cx - w * 0.38, h * 0.1, cx + w * 0.38, h * 0.1, cx + w * 0.38, h * 0.45)
        for i in range(7, -1, -1):
            c.line_to(cx - w * 0.38 + w * 0.76 * i / 7, h * 0.45 + (h * 0.04 if i % 2 else -h * 0.03))
        c.close_path()
        fill_stroke(c, shell, lw * 1.2, line)
        c.new_path()
        c.move_to(cx - w * 0.36, h * 0.56)
        for i in range(8):
            c.line_to(cx - w * 0.36 + w * 0.72 * i / 7, h * 0.56 + (h * 0.03 if i % 2 else -h * 0.03))
        c.curve_to(cx + w * 0.36, h * 0.72, cx - w * 0.36, h * 0.72, cx - w * 0.36, h * 0.56)
        c.close_path()
        fill_stroke(c, shell, lw * 1.2, line)
        ellipse(c, cx, h * 0.82, w * 0.16, h * 0.1)
        fill_stroke(c, yolk, lw, shade(yolk, 0.3))
        ellipse(c, cx, h * 0.62, w * 0.06, h * 0.1)
        setc(c, (1, 1, 1, 0.8))
        c.fill()
        return
    for sx, rot in ((cx - w * 0.22, -0.5), (cx + w * 0.22, 0.5)):
        c.save()
        c.translate(sx, h * 0.5)
        c.rotate(rot)
        c.new_path()
        c.move_to(-w * 0.2, 0)
        for i in range(7):
            c.line_to(-w * 0.2 + w * 0.4 * i / 6, (-h * 0.03 if i % 2 else h * 0.02))
        c.curve_to(w * 0.2, h * 0.25, -w * 0.2, h * 0.25, -w * 0.2, 0)
        c.close_path()
        fill_stroke(c, shell, lw * 1.2, line)
        c.restore()


# ---------------------------------------------------------------------------------------------
# the ice-cream machine: body (with the tub opening at the top and a crank handle), the front that
# is drawn over the lid and the pour, the sliding lid; all three line up at the same size except the
# lid, which is its own small picture


def _machine_geom(w, h):
    lw = min(lw_for(w, h), 6.0)
    return dict(lw=lw, cx=w / 2, oy=h * 0.24, orx=w * 0.3, ory=h * 0.07, bx0=w * 0.12, bx1=w * 0.88,
                by0=h * 0.18, by1=h * 0.97)


def _machine_body_path(c, g):
    rrect(c, g["bx0"], g["by0"], g["bx1"] - g["bx0"], g["by1"] - g["by0"], (g["bx1"] - g["bx0"]) * 0.14)


def k_icemachine(c, w, h, o, rng):
    g = _machine_geom(w, h)
    lw, cx, oy, orx, ory = g["lw"], g["cx"], g["oy"], g["orx"], g["ory"]
    col = o["color"]
    trim = o["color2"]
    part = o["part"]
    if part == "lid":
        # a flat round lid with a knob, seen a little from above
        lw = min(lw_for(w, h), 5.0)
        ellipse(c, w / 2, h * 0.62, w / 2 - lw * 1.5, h * 0.34)
        fill_stroke(c, trim, lw * 1.2, shade(trim, 0.4))
        ellipse(c, w / 2, h * 0.58, w / 2 - lw * 5, h * 0.22)
        setc(c, tint(trim, 0.3))
        c.fill()
        rrect(c, w * 0.42, h * 0.12, w * 0.16, h * 0.42, w * 0.05)
        fill_stroke(c, parse_color("white"), lw, shade(trim, 0.4))
        ellipse(c, w / 2, h * 0.14, w * 0.1, h * 0.1)
        fill_stroke(c, parse_color("cherry"), lw, shade(parse_color("cherry"), 0.4))
        return
    if part in ("body", "whole"):
        # the crank handle on the right side, behind the body
        hx, hy = g["bx1"], h * 0.52
        rrect(c, hx - lw * 2, hy - h * 0.025, w * 0.08, h * 0.05, lw * 2)
        fill_stroke(c, parse_color("steel"), lw, shade(parse_color("steel"), 0.45))
        c.move_to(hx + w * 0.06, hy)
        c.line_to(hx + w * 0.06, hy - h * 0.16)
        stroke(c, shade(parse_color("steel"), 0.45), lw * 4)
        c.move_to(hx + w * 0.06, hy)
        c.line_to(hx + w * 0.06, hy - h * 0.16)
        stroke(c, parse_color("steel"), lw * 2.4)
        rrect(c, hx + w * 0.025, hy - h * 0.24, w * 0.07, h * 0.1, w * 0.035)
        fill_stroke(c, parse_color("red"), lw, shade(parse_color("red"), 0.4))
        _machine_body_path(c, g)
        fill_stroke(c, col, lw * 1.3, shade(col, 0.4))
        # the tub opening: a steel ring, dark cold inside
        ellipse(c, cx, oy, orx + lw * 1.5, ory + lw * 1.2)
        fill_stroke(c, parse_color("steel"), lw * 1.2, shade(parse_color("steel"), 0.45))
        ellipse(c, cx, oy + lw * 0.5, orx, ory)
        setc(c, parse_color("#5d6f80"))
        c.fill()
        ellipse(c, cx, oy + ory * 0.4, orx * 0.8, ory * 0.5)
        setc(c, parse_color("#8fb3cc"))
        c.fill()
        if part == "body":
            return
    # the front: the body below the tub's front lip, with its panel, buttons, a scoop picture
    c.save()
    c.rectangle(0, oy, w, h)
    c.clip()
    c.new_path()
    _machine_body_path(c, g)
    ellipse(c, cx, oy + lw * 0.5, orx + lw * 1.5, ory + lw * 1.2)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    setc(c, col)
    c.fill_preserve()
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    c.new_path()
    c.restore()
    # outline of the front part: body sides and bottom, the front half of the steel ring
    c.save()
    c.rectangle(0, oy, w, h)
    c.clip()
    _machine_body_path(c, g)
    stroke(c, shade(col, 0.4), lw * 1.3)
    c.restore()
    c.new_path()
    c.save()
    c.translate(cx, oy + lw * 0.5)
    c.scale(orx + lw * 1.5, ory + lw * 1.2)
    c.arc(0, 0, 1, 0, math.pi)
    c.restore()
    c.save()
    c.translate(cx, oy + lw * 0.5)
    c.scale(orx, ory)
    c.arc_negative(0, 0, 1, math.pi, 0)
    c.restore()
    c.close_path()
    fill_stroke(c, parse_color("steel"), lw * 1.2, shade(parse_color("steel"), 0.45))
    # a trim band, the window for the label, two buttons and a dial
    c.save()
    _machine_body_path(c, g)
    c.clip()
    c.rectangle(0, h * 0.36, w, h * 0.05)
    setc(c, trim)
    c.fill()
    c.rectangle(0, h * 0.88, w, h * 0.09)
    setc(c, shade(col, 0.15))
    c.fill()
    c.restore()
    rrect(c, cx - w * 0.25, h * 0.46, w * 0.5, h * 0.2, w * 0.05)
    fill_stroke(c, parse_color("white"), lw, shade(col, 0.35))
    for i, bc in enumerate(("mint", "strawberry", "lemon")):
        ellipse(c, cx - w * 0.15 + w * 0.15 * i, h * 0.77, w * 0.045, w * 0.045)
        fill_stroke(c, parse_color(bc), lw, shade(parse_color(bc), 0.4))
    # snowflake: it makes things cold
    fx, fy, fr = g["bx0"] + w * 0.1, h * 0.56, w * 0.05
    for k in range(3):
        a = k * math.pi / 3
        c.move_to(fx - math.cos(a) * fr, fy - math.sin(a) * fr)
        c.line_to(fx + math.cos(a) * fr, fy + math.sin(a) * fr)
    stroke(c, parse_color("white"), lw * 1.2)


def k_machinelabel(c, w, h, o, rng):
    """The flavour plate on the machine's window: a little scoop and the flavour's name."""
    lw = lw_for(w, h)
    col = o["color"]
    rrect(c, lw, lw, w - 2 * lw, h - 2 * lw, h * 0.22)
    fill_stroke(c, tint(col, 0.75), lw, shade(col, 0.3))
    sx, sy, sr = h * 0.55, h * 0.46, h * 0.3
    c.new_path()
    c.move_to(sx - sr * 0.6, sy + sr * 0.4)
    c.line_to(sx + sr * 0.6, sy + sr * 0.4)
    c.line_to(sx, sy + sr * 1.5)
    c.close_path()
    fill_stroke(c, parse_color("cone"), lw * 0.8, shade(parse_color("cone"), 0.4))
    ellipse(c, sx, sy, sr * 0.8, sr * 0.7)
    scoop = c.copy_path()
    setc(c, col)
    c.fill()
    cols = _colors(o)
    if cols:
        _stripes_in(c, scoop, cols, sx - sr, sy - sr, 2 * sr, 2 * sr)
    if o["sparkles"]:
        c.save()
        c.append_path(scoop)
        c.clip()
        _sparkles(c, rng, sx, sy, sr * 0.6, sr * 0.5, 4, sr * 0.22)
        c.restore()
    c.append_path(scoop)
    stroke(c, shade(col, 0.4), lw * 0.8)
    draw_text(c, o["text"] or "", (h * 1.0 + w) / 2, h / 2, h * 0.36, shade(col, 0.55), max_w=w - h * 1.15)


def k_pourstream(c, w, h, o, rng):
    """A thick stream of mix falling down (top to bottom), for the special flavours."""
    lw = lw_for(w, h)
    col = o["color"]
    c.new_path()
    c.move_to(w * 0.2, 0)
    c.curve_to(w * 0.05, h * 0.3, w * 0.35, h * 0.6, w * 0.22, h * 0.9)
    c.curve_to(w * 0.2, h - lw, w * 0.8, h - lw, w * 0.78, h * 0.9)
    c.curve_to(w * 0.65, h * 0.6, w * 0.95, h * 0.3, w * 0.8, 0)
    c.close_path()
    stream = c.copy_path()
    setc(c, col)
    c.fill()
    cols = _colors(o)
    if cols:
        c.save()
        c.append_path(stream)
        c.clip()
        band = w * 0.6 / len(cols)
        for i, sc in enumerate(cols):
            c.rectangle(w * 0.2 + band * i - w * 0.2 * (i == 0), 0, band + w * 0.2 * (i in (0, len(cols) - 1)), h)
            setc(c, sc)
            c.fill()
        c.restore()
    if o["sparkles"]:
        c.save()
        c.append_path(stream)
        c.clip()
        for i in range(int(h / (w * 0.5)) + 1):
            _sparkles(c, rng, w / 2, w * 0.3 + i * w * 0.5, w * 0.25, w * 0.2, 2, w * 0.09)
        c.restore()
    c.append_path(stream)
    stroke(c, shade(cols[0] if cols else col, 0.3), lw)
    c.rectangle(w * 0.4, h * 0.05, w * 0.06, h * 0.8)
    setc(c, (1, 1, 1, 0.35))
    c.fill()


KINDS = {
    "flavorcone": (k_flavorcone, (260, 260), {"chips": (t_int, 0), "stripes": (t_colors, None),
                                              "sparkles": (t_bool, False), "cherry": (t_bool, False),
                                              "badge": (t_color, "#fff6e0")}, ("vanilla", "chocolate")),
    "icebowl": (k_icebowl, (440, 300), {"part": (choice("back", "front"), "back")}, ("sky", "white")),
    "mixsurface": (k_mixsurface, (340, 130), {"stage": (t_int, 3), "stripes": (t_colors, None),
                                              "sparkles": (t_bool, False)}, ("vanilla", None)),
    "bowlpuddle": (k_puddle, (160, 70), {"style": (choice("liquid", "heap", "stars", "candy"), "liquid"),
                                     "stripes": (t_colors, None)}, ("milk", None)),
    "milkcarton": (k_milkcarton, (130, 230), {"open": (t_bool, False)}, ("white", "sky")),
    "flavorjug": (k_flavorjug, (160, 200), {"part": (choice("jug", "content"), "jug"), "fill": (t_frac, 0.6),
                                            "stripes": (t_colors, None)}, ("#e6f6ff", None)),
    "candyjar": (k_candyjar, (150, 190), {"part": (choice("jar", "content"), "jar"),
                                          "style": (choice("grains", "stars", "candy"), "grains"),
                                          "stripes": (t_colors, None)}, ("red", None)),
    "eggcrack": (k_eggcrack, (120, 150), {"stage": (t_int, 1)}, ("#fbf1e2", None)),
    "icemachine": (k_icemachine, (474, 520), {"part": (choice("whole", "body", "front", "lid"), "whole")},
                   ("sky", "white")),
    "machinelabel": (k_machinelabel, (220, 90), {"stripes": (t_colors, None), "sparkles": (t_bool, False)},
                     ("vanilla", None)),
    "pourstream": (k_pourstream, (60, 260), {"stripes": (t_colors, None), "sparkles": (t_bool, False)},
                   ("vanilla", None)),
}
