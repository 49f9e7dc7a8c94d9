"""Property-list files the game reads: sprite-sheet atlases (the common "frames" format 2 with the
packed texture) and particle definitions (the common particle-designer keys) built from presets.
"""

import math
from xml.sax.saxutils import escape

import cairo

import content_pictures as pics

# ---------------------------------------------------------------------------------------------
# writing


def _value(v, indent):
    pad = "\t" * indent
    if isinstance(v, bool):
        return pad + ("<true/>" if v else "<false/>")
    if isinstance(v, int):
        return pad + "<integer>%d</integer>" % v
    if isinstance(v, float):
        text = ("%.6f" % v).rstrip("0").rstrip(".")
        return pad + "<real>%s</real>" % (text if text not in ("", "-0") else "0")
    if isinstance(v, str):
        return pad + "<string>%s</string>" % escape(v)
    if isinstance(v, dict):
        lines = [pad + "<dict>"]
        for k in v:
            lines.append(pad + "\t<key>%s</key>" % escape(k))
            lines.append(_value(v[k], indent + 1))
        lines.append(pad + "</dict>")
        return "\n".join(lines)
    if isinstance(v, (list, tuple)):
        lines = [pad + "<array>"] + [_value(x, indent + 1) for x in v] + [pad + "</array>"]
        return "\n".join(lines)
    raise TypeError("cannot write %r to a property list" % (v,))


def plist_text(root):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + _value(root, 0) + "\n</plist>\n")


# ---------------------------------------------------------------------------------------------
# atlases


def pack(sizes, pad=2):
    """Shelf packing: positions [(x, y)] for the sizes (in input order) and the sheet size."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    area = sum((w + pad) * (h + pad) for w, h in sizes)
    widest = max(w for w, _ in sizes) + pad * 2
    width = max(widest, int(math.ceil(math.sqrt(area) * 1.15)))
    width = min(max(width, widest), 4096)
    pos = [None] * len(sizes)
    x = y = pad
    shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w + pad > width:
            x = pad
            y += shelf + pad
            shelf = 0
        pos[i] = (x, y)
        x += w + pad
        shelf = max(shelf, h)
    height = y + shelf + pad
    return pos, (width, height)


def build_atlas(frames, texture_name):
    """frames: [(name, cairo surface)]. Returns (sheet surface, plist text)."""
    sizes = [(s.get_width(), s.get_height()) for _, s in frames]
    pos, (W, H) = pack(sizes)
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    c = cairo.Context(sheet)
    out = {}
    for (name, surf), (x, y), (w, h) in zip(frames, pos, sizes):
        c.set_source_surface(surf, x, y)
        c.paint()
        out[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    sheet.flush()
    root = {
        "frames": out,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture_name,
            "size": "{%d,%d}" % (W, H),
            "textureFileName": texture_name,
        },
    }
    return sheet, plist_text(root)


# ---------------------------------------------------------------------------------------------
# particles

TEXTURES = ("dot", "star", "sparkle", "confetti", "bubble", "heart", "crumb", "drop")

# friendly preset values; every particle-designer key can also be set by name in the manifest
PRESETS = {
    # a burst of paper pieces shooting up and falling
    "confetti": dict(maxParticles=120, duration=0.3, angle=90, angleVariance=50, speed=520, speedVariance=180,
                     gravityx=0, gravityy=-700, particleLifespan=2.2, particleLifespanVariance=0.6,
                     startParticleSize=26, startParticleSizeVariance=8, finishParticleSize=20,
                     finishParticleSizeVariance=6, rotationStart=0, rotationStartVariance=180, rotationEnd=360,
                     rotationEndVariance=360, sourcePositionVariancex=60, sourcePositionVariancey=10,
                     texture="confetti", additive=False,
                     colors=("pink", "mint", "lemon", "sky", "lilac"), alphaEnd=0.9),
    # twinkling stars around a point
    "sparkle": dict(maxParticles=40, duration=-1, angle=90, angleVariance=180, speed=40, speedVariance=30,
                    gravityx=0, gravityy=0, particleLifespan=0.9, particleLifespanVariance=0.4,
                    startParticleSize=34, startParticleSizeVariance=14, finishParticleSize=6,
                    finishParticleSizeVariance=4, rotationStart=0, rotationStartVariance=90, rotationEnd=90,
                    rotationEndVariance=90, sourcePositionVariancex=80, sourcePositionVariancey=80,
                    texture="sparkle", additive=True, colors=("white", "lemon"), alphaEnd=0.0),
    # bubbles rising and swaying
    "bubbles": dict(maxParticles=30, duration=-1, angle=90, angleVariance=15, speed=90, speedVariance=30,
                    gravityx=0, gravityy=30, particleLifespan=2.5, particleLifespanVariance=0.8,
                    startParticleSize=26, startParticleSizeVariance=14, finishParticleSize=34,
                    finishParticleSizeVariance=10, tangentialAcceleration=0, tangentialAccelVariance=30,
                    sourcePositionVariancex=90, sourcePositionVariancey=10, texture="bubble", additive=False,
                    colors=("sky", "white"), alphaEnd=0.0),
    # soft rising steam (oven, cold freezer mist)
    "steam": dict(maxParticles=40, duration=-1, angle=90, angleVariance=12, speed=60, speedVariance=20,
                  gravityx=0, gravityy=10, particleLifespan=2.0, particleLifespanVariance=0.5,
                  startParticleSize=40, startParticleSizeVariance=12, finishParticleSize=110,
                  finishParticleSizeVariance=30, sourcePositionVariancex=70, sourcePositionVariancey=8,
                  texture="dot", additive=False, colors=("white",), alphaStart=0.55, alphaEnd=0.0),
    # crumbs falling where a bite is taken
    "crumbs": dict(maxParticles=25, duration=0.15, angle=270, angleVariance=70, speed=160, speedVariance=70,
                   gravityx=0, gravityy=-900, particleLifespan=0.8, particleLifespanVariance=0.3,
                   startParticleSize=14, startParticleSizeVariance=6, finishParticleSize=10,
                   finishParticleSizeVariance=4, rotationStart=0, rotationStartVariance=180, rotationEnd=180,
                   rotationEndVariance=180, sourcePositionVariancex=20, sourcePositionVariancey=10,
                   texture="crumb", additive=False, colors=("biscuit", "caramel"), alphaEnd=1.0),
    # stars falling down from the top (celebrations)
    "stars": dict(maxParticles=60, duration=1.5, angle=270, angleVariance=10, speed=160, speedVariance=60,
                  gravityx=0, gravityy=-120, particleLifespan=3.0, particleLifespanVariance=0.6,
                  startParticleSize=36, startParticleSizeVariance=14, finishParticleSize=24,
                  finishParticleSizeVariance=8, rotationStart=0, rotationStartVariance=180, rotationEnd=360,
                  rotationEndVariance=180, sourcePositionVariancex=320, sourcePositionVariancey=0,
                  texture="star", additive=False, colors=("lemon", "pink", "sky"), alphaEnd=0.8),
    # a round burst of little hearts or dots (radial)
    "burst": dict(maxParticles=50, duration=0.2, angle=90, angleVariance=180, speed=320, speedVariance=80,
                  gravityx=0, gravityy=-200, particleLifespan=1.0, particleLifespanVariance=0.3,
                  startParticleSize=30, startParticleSizeVariance=10, finishParticleSize=8,
                  finishParticleSizeVariance=4, sourcePositionVariancex=4, sourcePositionVariancey=4,
                  texture="heart", additive=False, colors=("rose", "pink", "lemon"), alphaEnd=0.0),
}

PARTICLE_KEYS = {
    "maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "speedVariance",
    "gravityx", "gravityy", "particleLifespan", "particleLifespanVariance", "startParticleSize",
    "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance", "startColorRed",
    "startColorGreen", "startColorBlue", "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen",
    "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
    "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
    "finishColorVarianceAlpha", "sourcePositionx", "sourcePositiony", "sourcePositionVariancex",
    "sourcePositionVariancey", "blendFuncSource", "blendFuncDestination", "radialAcceleration",
    "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance", "rotationStart",
    "rotationStartVariance", "rotationEnd", "rotationEndVariance", "maxRadius", "maxRadiusVariance",
    "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance",
}

# friendly option -> converter; the others are the particle-designer keys above (numbers)
FRIENDLY = {
    "count": pics.t_int, "life": pics.t_num, "size": pics.t_num, "endsize": pics.t_num, "speed": pics.t_num,
    "spread": pics.t_num, "area": pics.t_num, "areay": pics.t_num, "gravity": pics.t_num,
    "color": pics.t_colors, "colors": pics.t_colors, "texture": pics.choice(*TEXTURES),
    "additive": pics.t_bool, "alpha": pics.t_frac, "alphaend": pics.t_frac, "texturesize": pics.t_int,
}


def particle_prepare(entry):
    """Checks a particle entry; returns (preset values, texture kind, texture colour)."""
    if entry.what not in PRESETS:
        raise ValueError('unknown particle preset "%s" (presets: %s, or "atlas")'
                         % (entry.what, ", ".join(sorted(PRESETS))))
    p = dict(PRESETS[entry.what])
    p["colors"] = [pics.parse_color(x) for x in p["colors"]]
    raw = {}
    for key, text in sorted(entry.opts.items()):
        if key in FRIENDLY:
            try:
                v = FRIENDLY[key](text)
            except ValueError as e:
                raise ValueError("option %s: %s" % (key, e))
            if key in ("color", "colors"):
                if not v:
                    raise ValueError("option %s: no colour given" % key)
                p["colors"] = v
            elif key == "count":
                p["maxParticles"] = v
            elif key == "life":
                p["particleLifespan"] = v
            elif key == "size":
                p["startParticleSize"] = v
            elif key == "endsize":
                p["finishParticleSize"] = v
            elif key == "spread":
                p["angleVariance"] = v
            elif key == "area":
                p["sourcePositionVariancex"] = v
                p.setdefault("_areay", None)
            elif key == "areay":
                p["sourcePositionVariancey"] = v
            elif key == "gravity":
                p["gravityy"] = v
            elif key == "alpha":
                p["alphaStart"] = v
            elif key == "alphaend":
                p["alphaEnd"] = v
            else:
                p[key] = v
        elif key in PARTICLE_KEYS:
            try:
                raw[key] = float(text)
            except ValueError:
                raise ValueError('option %s: "%s" is not a number' % (key, text))
        else:
            raise ValueError('unknown option "%s" for particles (friendly options: %s; or any '
                             'particle-designer key such as speedVariance)' % (key, ", ".join(sorted(FRIENDLY))))
    p.pop("_areay", None)
    p["raw"] = raw
    return p


def particle_texture(p):
    """The particle's picture (white or tinted shapes that the start/finish colours multiply)."""
    kind = p["texture"]
    size = p.get("texturesize", 64 if kind not in ("crumb", "confetti") else 32)
    o_kind = {"crumb": "cookie", "drop": "drop"}.get(kind, kind)
    o = pics.defaults_for(o_kind)
    if kind in ("dot", "sparkle", "confetti", "star", "heart", "bubble"):
        o["color"] = (1, 1, 1, 1)
        o["color2"] = pics.shade(o["color"], 0.15)
    if kind == "crumb":
        o["chips"] = 0
        o["color"] = pics.parse_color("biscuit")
        o["shape"] = "round"
    return pics.render(o_kind, (size, size), o, 7)


def particle_plist(p, texture_name):
    colors = p["colors"]
    start = colors[0]
    end = colors[-1] if len(colors) > 1 else colors[0]
    # colour variance spreads the start colour over the listed colours
    var = [max(abs(c[i] - start[i]) for c in colors) for i in range(3)]
    a0 = p.get("alphaStart", 1.0)
    a1 = p.get("alphaEnd", 0.0)
    d = {
        "configName": "splashmoor",
        "maxParticles": int(p["maxParticles"]),
        "duration": float(p["duration"]),
        "emitterType": 0,
        "angle": float(p["angle"]),
        "angleVariance": float(p["angleVariance"]),
        "speed": float(p["speed"]),
        "speedVariance": float(p["speedVariance"]),
        "gravityx": float(p["gravityx"]),
        "gravityy": float(p["gravityy"]),
        "radialAcceleration": 0.0,
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": float(p.get("tangentialAcceleration", 0)),
        "tangentialAccelVariance": float(p.get("tangentialAccelVariance", 0)),
        "particleLifespan": float(p["particleLifespan"]),
        "particleLifespanVariance": float(p["particleLifespanVariance"]),
        "startParticleSize": float(p["startParticleSize"]),
        "startParticleSizeVariance": float(p["startParticleSizeVariance"]),
        "finishParticleSize": float(p["finishParticleSize"]),
        "finishParticleSizeVariance": float(p["finishParticleSizeVariance"]),
        "rotationStart": float(p.get("rotationStart", 0)),
        "rotationStartVariance": float(p.get("rotationStartVariance", 0)),
        "rotationEnd": float(p.get("rotationEnd", 0)),
        "rotationEndVariance": float(p.get("rotationEndVariance", 0)),
        "startColorRed": start[0], "startColorGreen": start[1], "startColorBlue": start[2], "startColorAlpha": a0,
        "startColorVarianceRed": var[0], "startColorVarianceGreen": var[1], "startColorVarianceBlue": var[2],
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": end[0], "finishColorGreen": end[1], "finishColorBlue": end[2], "finishColorAlpha": a1,
        "finishColorVarianceRed": var[0], "finishColorVarianceGreen": var[1], "finishColorVarianceBlue": var[2],
        "finishColorVarianceAlpha": 0.0,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": float(p["sourcePositionVariancex"]),
        "sourcePositionVariancey": float(p["sourcePositionVariancey"]),
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "blendFuncSource": 770,
        "blendFuncDestination": 1 if p["additive"] else 771,
        "textureFileName": texture_name,
    }
    for k, v in p["raw"].items():
        d[k] = int(v) if k in ("maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination") else v
    for k in ("startColorRed", "startColorGreen", "startColorBlue", "finishColorRed", "finishColorGreen",
              "finishColorBlue", "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
              "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue"):
        d[k] = round(float(d[k]), 4)
    return plist_text(d)
