"""Tests of the content tool: manifest reading, pictures with real alpha, atlases, particles, sounds,
layout checks, the cache and the one-line faults. Run: python3 -m unittest discover -s tools
"""

import os
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import content_layouts as layouts  # noqa: E402
import content_manifest as manifest  # noqa: E402
import content_pictures as pics  # noqa: E402
import make_content  # noqa: E402

ROOT = os.path.dirname(HERE)


def read_png(path):
    """(width, height, rows of RGBA tuples) from an 8-bit RGBA or RGB PNG (cairo writes a picture
    without any transparency as RGB), decoded with zlib only."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), "not 8-bit RGBA or RGB: %s" % path
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if bpp == 4:
            rows.append([tuple(line[x * 4 : x * 4 + 4]) for x in range(w)])
        else:
            rows.append([tuple(line[x * 3 : x * 3 + 3]) + (255,) for x in range(w)])
        prev = line
    return w, h, rows


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class ManifestTest(unittest.TestCase):
    def test_series_substitution_and_interpolation(self):
        es = manifest.parse_text(
            "in Cookie/PNG\n"
            "bowl_mix{1..3}.png = bowl 300x200 content=vanilla fill=0.2..1 color=sky|pink\n"
            "{red,blue}_cup.png = cup color=$1 label=$name\n"
            "in .\n"
            "root.png = star\n", "t.manifest")
        self.assertEqual([e.path for e in es], ["Cookie/PNG/bowl_mix1.png", "Cookie/PNG/bowl_mix2.png",
                                                "Cookie/PNG/bowl_mix3.png", "Cookie/PNG/red_cup.png",
                                                "Cookie/PNG/blue_cup.png", "root.png"])
        self.assertEqual([e.opts["fill"] for e in es[:3]], ["0.2", "0.6", "1"])
        self.assertEqual([e.opts["color"] for e in es[:3]], ["sky", "pink", "sky"])
        self.assertEqual(es[0].size, (300, 200))
        self.assertEqual((es[3].opts["color"], es[3].opts["label"]), ("red", "red_cup"))
        self.assertEqual(es[4].line, 3)

    def test_words_spaces_and_atlas_frames(self):
        es = manifest.parse_text(
            'sound/Voice Over/yummy.mp3 = voice "Yummy, yummy!"\n'
            "s/Plist.plist = atlas\n"
            "    s/a{1..2}.png = sprinkle 20\n"
            "\ts/b.png = heart 20\n"
            "after.png = dot\n", "t.manifest")
        self.assertEqual(es[0].path, "sound/Voice Over/yummy.mp3")
        self.assertEqual(es[0].text, "Yummy, yummy!")
        self.assertEqual([f.path for f in es[1].frames], ["s/a1.png", "s/a2.png", "s/b.png"])
        self.assertEqual(es[2].path, "after.png")
        self.assertEqual(len(es), 3)

    def test_faults_name_file_and_line(self):
        cases = [
            ("just words\n", "expected 'OUTPUT = WHAT"),
            ("a.png =\n", "nothing after '='"),
            ("../up.png = star\n", "relative path"),
            ("a{1}.png = star\n", "bad series"),
            ('a.png = star label="open\n', "quotation"),
            ("  a.png = star\n", "not under an atlas"),
            ("a.png = star color=red color=blue\n", "given twice"),
            ("a.png = star 0x10\n", "out of range"),
        ]
        for text, fragment in cases:
            with self.subTest(text=text):
                with self.assertRaises(manifest.ManifestError) as cm:
                    manifest.parse_text("# header\n" + text, "dir/x.manifest")
                msg = str(cm.exception)
                self.assertTrue(msg.startswith("dir/x.manifest:2: "), msg)
                self.assertIn(fragment, msg)
                self.assertNotIn("\n", msg)


class PictureTest(unittest.TestCase):
    def render(self, line, tmp):
        e = manifest.parse_text(line, "t.manifest")[0]
        path = os.path.join(tmp, "p.png")
        pics.render_entry(e).write_to_png(path)
        return read_png(path)

    def test_every_kind_is_drawn_with_real_alpha(self):
        opaque_everywhere = {"background"}
        with tempfile.TemporaryDirectory() as tmp:
            for kind in sorted(pics.KINDS) + sorted(pics.FRUIT_ALIASES):
                with self.subTest(kind=kind):
                    extra = " Word" if kind in ("button", "item", "title", "text", "bag") else ""
                    w, h, rows = self.render("x.png = %s 96x80%s" % (kind, extra), tmp)
                    self.assertEqual((w, h), (96, 80))
                    alphas = [p[3] for r in rows for p in r]
                    # frost is a see-through veil over a window: it counts by what it covers at all
                    faint = kind in ("dot", "bubble", "frost")
                    self.assertGreater(sum(1 for a in alphas if a == 255 or (faint and a > 60)),
                                       30, "nothing drawn")
                    corners = [rows[0][0][3], rows[0][w - 1][3], rows[h - 1][0][3], rows[h - 1][w - 1][3]]
                    if kind in opaque_everywhere:
                        self.assertEqual(min(alphas), 255)
                    elif kind not in ("frame", "panel", "bar", "shape", "item", "button", "tent", "oven", "ice",
                                      "mould", "title", "drink"):
                        self.assertEqual(max(corners), 0, "corners should be see-through")

    def test_food_is_opaque_inside_and_clear_around(self):
        with tempfile.TemporaryDirectory() as tmp:
            # (entry, a point on the food); the donut's middle is its hole
            for line, (x, y) in (("c.png = cookie 120", (52, 52)), ("c.png = scoop 120", (60, 40)),
                                 ("c.png = orange 120 half=yes", (52, 52)), ("c.png = cookie 120 shape=heart",
                                                                              (60, 60)),
                                 ("c.png = donut 120", (60, 25))):
                with self.subTest(line=line):
                    w, h, rows = self.render(line, tmp)
                    self.assertEqual(rows[y][x][3], 255)
                    self.assertEqual(rows[1][1][3], 0)
                    if "donut" in line:
                        self.assertEqual(rows[60][60][3], 0, "the hole is see-through")

    def test_options_are_checked(self):
        cases = [("a.png = bowll", "unknown picture kind"), ("a.png = bowl colr=red", 'unknown option "colr"'),
                 ("a.png = bowl color=blurple", "unknown colour"), ("a.png = bowl fill=2", "between 0 and 1"),
                 ("a.png = cookie shape=blob", "is not one of"), ("a.png = cookie chips=many", "whole number")]
        for line, fragment in cases:
            with self.subTest(line=line):
                e = manifest.parse_text(line, "t")[0]
                with self.assertRaises(ValueError) as cm:
                    pics.prepare(e)
                self.assertIn(fragment, str(cm.exception))

    def test_colour_and_label_change_the_picture(self):
        with tempfile.TemporaryDirectory() as tmp:
            _, _, red = self.render("a.png = item 80 color=red", tmp)
            _, _, blue = self.render("a.png = item 80 color=blue", tmp)
            self.assertNotEqual(red[40][20], blue[40][20])
            _, _, plain = self.render("a.png = cookie 80", tmp)
            _, _, labelled = self.render("a.png = cookie 80 label=Yum", tmp)
            self.assertNotEqual(plain[72], labelled[72])


class BuildTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.src = os.path.join(self.tmp, "content")
        self.out = os.path.join(self.tmp, "res")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def build(self):
        return make_content.build(self.src, self.out, jobs_n=2)

    def test_sample_builds_and_files_are_what_they_claim(self):
        shutil.copytree(os.path.join(ROOT, "content", "sample"), os.path.join(self.src, "sample"))
        errors, stats = self.build()
        self.assertEqual(errors, [])
        res = os.path.join(self.out, "sample")
        # pictures: size from the manifest, opaque food, clear corners
        w, h, rows = read_png(os.path.join(res, "cookie.png"))
        self.assertEqual((w, h), (220, 220))
        self.assertEqual(rows[110][110][3], 255)
        self.assertEqual(rows[0][0][3], 0)
        self.assertEqual(read_png(os.path.join(res, "bowl_mix4.png"))[:2], (320, 240))
        # atlas: format 2, every frame inside the texture and not empty there
        with open(os.path.join(res, "sprinkle", "Plist.plist"), "rb") as f:
            atlas = plistlib.load(f)
        self.assertEqual(atlas["metadata"]["format"], 2)
        tex = os.path.join(res, "sprinkle", atlas["metadata"]["textureFileName"])
        tw, th, trows = read_png(tex)
        self.assertEqual(atlas["metadata"]["size"], "{%d,%d}" % (tw, th))
        names = sorted(atlas["frames"])
        self.assertEqual(names, ["sample/sprinkle/heart.png"] + ["sample/sprinkle/sprinkle%d.png" % i
                                                                 for i in range(1, 6)])
        rects = []
        for name in names:
            fr = atlas["frames"][name]
            x, y, fw, fh = map(int, fr["frame"].replace("{", "").replace("}", "").split(","))
            self.assertEqual((fr["offset"], fr["rotated"], fr["sourceSize"]), ("{0,0}", False, "{%d,%d}" % (fw, fh)))
            self.assertLessEqual(x + fw, tw)
            self.assertLessEqual(y + fh, th)
            self.assertEqual(trows[y + fh // 2][x + fw // 2][3], 255, name)
            for (ox, oy, ow, oh) in rects:
                self.assertFalse(x < ox + ow and ox < x + fw and y < oy + oh and oy < y + fh, "frames overlap")
            rects.append((x, y, fw, fh))
        # particles: the designer keys, and the texture beside
        with open(os.path.join(res, "confetti.plist"), "rb") as f:
            p = plistlib.load(f)
        for key in ("maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed", "gravityx",
                    "gravityy", "particleLifespan", "startParticleSize", "finishParticleSize", "startColorRed",
                    "finishColorAlpha", "sourcePositionVariancex", "blendFuncSource", "blendFuncDestination",
                    "radialAcceleration", "tangentialAcceleration", "textureFileName"):
            self.assertIn(key, p)
        self.assertEqual(p["maxParticles"], 100)
        self.assertEqual((p["blendFuncSource"], p["blendFuncDestination"]), (770, 771))
        self.assertTrue(os.path.isfile(os.path.join(res, p["textureFileName"])))
        # sounds: mp3 of about the asked length
        for name, low, high in (("click.mp3", 0.01, 0.3), ("pour.mp3", 1.0, 1.5), ("music.mp3", 3.5, 4.5),
                                ("yummy.mp3", 0.3, 3)):
            path = os.path.join(res, name)
            with open(path, "rb") as f:
                head = f.read(3)
            self.assertTrue(head == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0), name)
            secs = float(subprocess.check_output(["soxi", "-D", path]).decode())
            self.assertTrue(low <= secs <= high, "%s lasts %.2f s" % (name, secs))
        # the layout is copied as it is
        with open(os.path.join(ROOT, "content", "sample", "layouts", "sample", "SampleLayer.csb"), "rb") as f:
            with open(os.path.join(res, "SampleLayer.csb"), "rb") as g:
                self.assertEqual(f.read(), g.read())

    def test_cache_rebuilds_only_what_changed_and_removes_what_went(self):
        write(os.path.join(self.src, "a.manifest"), "x/a.png = star 40\nx/b.png = heart 40\nc.mp3 = click\n")
        errors, stats = self.build()
        self.assertEqual((errors, stats["built"]), ([], 3))
        errors, stats = self.build()
        self.assertEqual((stats["built"], stats["kept"]), (0, 3))
        write(os.path.join(self.src, "a.manifest"), "x/a.png = star 40 color=pink\nc.mp3 = click\n")
        errors, stats = self.build()
        self.assertEqual((errors, stats["built"], stats["kept"], stats["removed"]), ([], 1, 1, 1))
        self.assertFalse(os.path.exists(os.path.join(self.out, "x", "b.png")))
        self.assertEqual(read_png(os.path.join(self.out, "x", "a.png"))[:2], (40, 40))
        os.remove(os.path.join(self.out, "x", "a.png"))  # a lost output is made again
        errors, stats = self.build()
        self.assertEqual(stats["built"], 1)

    def test_layout_references_are_checked(self):
        write(os.path.join(self.src, "p.manifest"),
              "in popLayer\nbtn_yes.png = button Yes\nbg.png = panel\nsheet.plist = atlas\n  f1.png = star\n"
              "pop.mp3 = pop\nfx.plist = sparkle\n")
        good = ('{"root": {"type": "Node", "children": [{"type": "Button", "name": "b", "normal": "btn_yes.png"},'
                '{"type": "ImageView", "picture": "popLayer/bg.png"}, {"type": "Sprite", "picture": {"frame": '
                '"popLayer/f1.png"}}, {"type": "Sprite", "picture": "popLayer/f1.png"}, {"type": "Particle", '
                '"file": "popLayer/fx.plist"}, {"type": "Node", "name": "Audio", "components": [{"type": "Audio",'
                ' "file": "popLayer/pop.mp3"}]}]}, "timeline": {"tracks": [{"node": "b", "property": "picture", '
                '"frames": [{"frame": 0, "value": "popLayer/bg.png"}, {"frame": 5, "value": "popLayer/f1.png"}]}]}}')
        write(os.path.join(self.src, "layouts", "popLayer", "pop_ok.csb"), good)
        self.assertEqual(self.build()[0], [])
        cases = [
            ('{"root": {"children": [{"type": "Sprite", "name": "s", "picture": "nope.png"}]}}',
             'picture "nope.png" (at /Node/s.picture)'),
            ('{"root": {"children": [{"type": "Sprite", "picture": {"frame": "btn_yes.png"}}]}}', "atlas frame"),
            ('{"root": {"type": "Layout", "file": "popLayer/other.csb"}}', "nested layout"),
            ('{"root": {"components": [{"type": "Audio", "file": "sound/none.mp3"}]}}', 'sound "sound/none.mp3"'),
            ('{"root": {}, "timeline": {"tracks": [{"node": "x", "property": "picture", "frames": '
             '[{"frame": 0, "value": "gone.png"}]}]}}', 'timeline picture "gone.png"'),
            ('{"root": {}, "timeline": {"tracks": [{"node": "x", "property": "picture", "frames": '
             '[{"frame": 0, "value": "bg.png"}]}]}}', '(write "popLayer/bg.png")'),
            ('{"root": {"type": "Node",\n  "children": [,]}}', "pop_bad.csb:2:16:"),
            ('{"nodes": []}', "no \"root\""),
        ]
        for text, fragment in cases:
            with self.subTest(text=text):
                write(os.path.join(self.src, "layouts", "popLayer", "pop_bad.csb"), text)
                errors, _ = self.build()
                self.assertEqual(len(errors), 1, errors)
                self.assertIn("content/layouts/popLayer/pop_bad.csb", errors[0])
                self.assertIn(fragment, errors[0])

    def test_bad_entry_fails_the_command_with_one_line(self):
        write(os.path.join(self.src, "a.manifest"), "ok.png = star\nbad.png = cookie chips=lots\n")
        r = subprocess.run([sys.executable, os.path.join(HERE, "make_content.py"), "--src", self.src, "--out",
                            self.out], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, 1)
        lines = r.stderr.decode().strip().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("content/a.manifest:2: option chips", lines[0])
        self.assertFalse(os.path.exists(os.path.join(self.out, "ok.png")), "nothing is built from bad sources")

    def test_duplicate_outputs_and_unknown_files_are_faults(self):
        write(os.path.join(self.src, "a.manifest"), "x.png = star\n")
        write(os.path.join(self.src, "b.manifest"), "x.png = heart\ny.gif = star\nz.plist = fireworks\n"
                                                    "w.mp3 = boing\n")
        errors, _ = self.build()
        self.assertEqual(len(errors), 4, errors)
        self.assertIn('content/b.manifest:1: "x.png" is already made by content/a.manifest:1', errors[0])
        self.assertIn('cannot make a ".gif"', errors[1])
        self.assertIn('unknown particle preset "fireworks"', errors[2])
        self.assertIn('unknown sound "boing"', errors[3])

    def test_windows_line_ends_and_byte_order_mark_are_fine(self):
        path = os.path.join(self.src, "w.manifest")
        os.makedirs(self.src, exist_ok=True)
        with open(path, "wb") as f:
            f.write("\ufeffin x\r\na.png = star 20\r\n".encode("utf-8"))
        self.assertEqual(self.build()[0], [])
        self.assertTrue(os.path.isfile(os.path.join(self.out, "x", "a.png")))

    def test_fonts_and_copies(self):
        write(os.path.join(self.src, "f.manifest"), "fonts/DejaVuSans.ttf = font\nraw/notes.txt = copy file=n.txt\n")
        write(os.path.join(self.src, "n.txt"), "hello")
        self.assertEqual(self.build()[0], [])
        with open(os.path.join(self.out, "fonts", "DejaVuSans.ttf"), "rb") as f:
            self.assertIn(f.read(4), (b"\x00\x01\x00\x00", b"OTTO", b"true"))
        with open(os.path.join(self.out, "raw", "notes.txt")) as f:
            self.assertEqual(f.read(), "hello")

    def test_the_same_sources_give_the_same_bytes(self):
        # Two clean builds of the sample (every kind of content, the noisy sounds included): a
        # packager's rebuild must give the package it had.
        shutil.copytree(os.path.join(ROOT, "content", "sample"), os.path.join(self.src, "sample"))
        outputs = []
        for name in ("first", "second"):
            out = os.path.join(self.tmp, name)
            self.assertEqual(make_content.build(self.src, out, jobs_n=2)[0], [])
            files = {}
            for folder, _, names in os.walk(out):
                for n in names:
                    path = os.path.join(folder, n)
                    with open(path, "rb") as f:
                        files[os.path.relpath(path, out)] = f.read()
            outputs.append(files)
        self.assertIn(os.path.join("sample", "pour.mp3"), outputs[0])
        self.assertEqual(sorted(outputs[0]), sorted(outputs[1]))
        differ = [n for n in sorted(outputs[0]) if outputs[0][n] != outputs[1][n]]
        self.assertEqual(differ, [])

    def test_contact_sheet(self):
        path = os.path.join(self.tmp, "sheet.png")
        self.assertEqual(make_content.main(["--contact-sheet", path, "--quiet"]), 0)
        w, h, _ = read_png(path)
        self.assertGreater(w * h, 1000 * 1000)


class LayoutCheckTest(unittest.TestCase):
    def test_line_and_column_of_a_json_fault(self):
        with self.assertRaises(layouts.LayoutError) as cm:
            layouts.parse('{\n  "root": {\n    "name": "a" "b"\n  }\n}', "L.csb")
        self.assertTrue(str(cm.exception).startswith("L.csb:3:17: "), str(cm.exception))


if __name__ == "__main__":
    unittest.main()
