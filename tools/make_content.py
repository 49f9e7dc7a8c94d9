#!/usr/bin/env python3
"""Builds the game's content into the resource root: pictures, atlases, particle definitions, sounds,
fonts and layout files, from the manifests and layout sources under content/ (see docs/content.md).

    make_content.py --src content --out build/res [--jobs N] [--cache DIR] [--check]
    make_content.py --contact-sheet sheet.png      (every picture kind once, to look at)

Unchanged entries are not rebuilt (a content-hash cache next to the output); files the tool made
earlier that no manifest declares any more are removed. A bad entry stops the build with one line per
fault: "file:line: fault".
"""

import os
import sys


def _ensure_cairo():
    # pycairo is the Debian package python3-cairo; a python3 earlier on PATH (a virtualenv) may lack it
    try:
        import cairo  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system) \
                and not os.environ.get("SPLASH_CONTENT_REEXEC"):
            os.environ["SPLASH_CONTENT_REEXEC"] = "1"
            os.execv(system, [system] + sys.argv)
        sys.stderr.write("make_content: python3-cairo is missing (run scripts/install-deps.sh)\n")
        sys.exit(1)


_ensure_cairo()
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import argparse  # noqa: E402
import hashlib  # noqa: E402
import json  # noqa: E402
import multiprocessing  # noqa: E402
import posixpath  # noqa: E402
import shutil  # noqa: E402

import content_layouts as layouts  # noqa: E402
import content_manifest as manifest  # noqa: E402
import content_pictures as pics  # noqa: E402
import content_plist as plists  # noqa: E402
import content_sounds as sounds  # noqa: E402

FONT_DIRS = ("/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu")
SOUND_EXT = (".mp3", ".wav")
TOOL_DIR = os.path.dirname(os.path.abspath(__file__))


class Job:
    """One unit of work: `kind` (picture, atlas, particle, sound, font, copy, layout), the entry (or the
    layout source), the outputs it writes and the bytes of any input file it reads."""

    def __init__(self, kind, entry, outputs, where, deps=b"", source=None):
        self.kind = kind
        self.entry = entry
        self.outputs = outputs
        self.where = where
        self.deps = deps
        self.source = source
        self.key = None


def _tool_hash():
    h = hashlib.sha1()
    for name in sorted(os.listdir(TOOL_DIR)):
        if name.endswith(".py") and not name.startswith("test_"):
            with open(os.path.join(TOOL_DIR, name), "rb") as f:
                h.update(name.encode() + b"\0" + f.read())
    return h.hexdigest()


def _find_font(name):
    for d in FONT_DIRS:
        p = os.path.join(d, name)
        if os.path.isfile(p):
            return p
    return None


def _shown(path, src):
    return os.path.relpath(path, os.path.dirname(os.path.abspath(src))).replace(os.sep, "/")


def collect(src):
    """Manifests and layout sources under src: (entries, layout sources [(path, out name, shown)], errors)."""
    entries, sources, errors = [], [], []
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for fn in sorted(filenames):
            path = os.path.join(dirpath, fn)
            shown = _shown(path, src)
            if fn.endswith(".manifest"):
                try:
                    for e in manifest.parse_file(path, shown):
                        e.base_dir = dirpath
                        entries.append(e)
                except manifest.ManifestError as err:
                    errors.append(str(err))
            elif fn.endswith(".csb"):
                rel = os.path.relpath(path, src).replace(os.sep, "/").split("/")
                if "layouts" in rel[:-1]:
                    i = len(rel) - 1 - rel[::-1].index("layouts", 1)
                    sources.append((path, "/".join(rel[i + 1 :]), shown))
                else:
                    errors.append("%s: a layout source must live under a folder named \"layouts\"" % shown)
    return entries, sources, errors


def plan(entries, sources):
    """Jobs for the entries and layouts, the made file set and frame names, and errors."""
    jobs, errors = [], []
    owner = {}

    def claim(out, where):
        if out in owner:
            errors.append('%s: "%s" is already made by %s' % (where, out, owner[out]))
            return False
        owner[out] = where
        return True

    frames = set()
    for e in entries:
        ext = posixpath.splitext(e.path)[1].lower()
        try:
            if e.what == "copy":
                name = e.opts.get("file") or e.text
                if not name:
                    raise ValueError('copy needs the source file, e.g. "copy file=hand_drawn.png"')
                srcfile = os.path.normpath(os.path.join(e.base_dir, name))
                if not os.path.isfile(srcfile):
                    raise ValueError('copy: no file "%s" next to the manifest' % name)
                with open(srcfile, "rb") as f:
                    data = f.read()
                job = Job("copy", e, [e.path], e.where, data, srcfile)
            elif ext in (".ttf", ".otf"):
                if e.what != "font":
                    raise ValueError('a %s output is made with "font [FILE]"' % ext)
                name = e.text or posixpath.basename(e.path)
                fontfile = _find_font(name)
                if not fontfile:
                    raise ValueError('font "%s" not found in %s (package fonts-dejavu-core)' % (name, FONT_DIRS[0]))
                job = Job("font", e, [e.path], e.where, name.encode(), fontfile)
            elif ext == ".png":
                pics.prepare(e)
                job = Job("picture", e, [e.path], e.where)
            elif ext in SOUND_EXT:
                sounds.prepare(e)
                job = Job("sound", e, [e.path], e.where)
            elif ext == ".plist" and e.what == "atlas":
                unknown = set(e.opts) - {"texture", "names"}
                if unknown:
                    raise ValueError('unknown option "%s" for atlas (options: names, texture)' % sorted(unknown)[0])
                if e.opts.get("names", "full") not in ("full", "short"):
                    raise ValueError('option names: "%s" is not one of full, short' % e.opts["names"])
                if not e.frames:
                    raise ValueError("atlas has no frames (list them indented under the atlas line)")
                seen = set()
                for f in e.frames:
                    if not f.path.lower().endswith(".png"):
                        raise ValueError('atlas frame "%s" must be a .png picture' % f.path)
                    try:
                        pics.prepare(f)
                    except ValueError as err:
                        raise ValueError("frame %s: %s" % (f.path, err))
                    fname = f.path if e.opts.get("names", "full") == "full" else posixpath.basename(f.path)
                    if fname in seen:
                        raise ValueError('atlas frame "%s" is listed twice' % fname)
                    seen.add(fname)
                tex = _texture_path(e.path, e.opts.get("texture"))
                job = Job("atlas", e, [e.path, tex], e.where)
                frames |= seen
            elif ext == ".plist":
                plists.particle_prepare(e)
                job = Job("particle", e, [e.path, _texture_path(e.path, None)], e.where)
            else:
                raise ValueError('cannot make a "%s" file (pictures .png, sounds .mp3/.wav, atlases and '
                                 'particles .plist, fonts .ttf, or "copy")' % (ext or e.path))
        except ValueError as err:
            errors.append("%s: %s" % (e.where, err))
            continue
        if all(claim(o, e.where) for o in job.outputs):
            jobs.append(job)
    for path, out, shown in sources:
        with open(path, "rb") as f:
            data = f.read()
        if claim(out, shown):
            jobs.append(Job("layout", None, [out], shown, data, path))
    made = set(owner)
    # layouts are checked once everything else is known
    for job in jobs:
        if job.kind != "layout":
            continue
        try:
            doc = layouts.parse(job.deps.decode("utf-8"), job.where)
            layouts.check(doc, job.outputs[0], job.where, made, frames)
        except UnicodeDecodeError:
            errors.append("%s:1:1: not UTF-8 text" % job.where)
        except layouts.LayoutError as err:
            errors.append(str(err))
    return jobs, made, frames, errors


def _texture_path(plist_path, name):
    folder = posixpath.dirname(plist_path)
    if name:
        return posixpath.normpath(posixpath.join(folder, name))
    return posixpath.splitext(plist_path)[0] + ".png"


def _write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def _write_png(surface, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".part"
    surface.write_to_png(tmp)
    os.replace(tmp, path)


def run_job(args):
    """Makes one job's outputs under out; returns None or an error line (runs in a worker)."""
    job, out = args
    try:
        dest = [os.path.join(out, *o.split("/")) for o in job.outputs]
        if job.kind == "picture":
            _write_png(pics.render_entry(job.entry), dest[0])
        elif job.kind == "atlas":
            e = job.entry
            short = e.opts.get("names", "full") == "short"
            frames = [(posixpath.basename(f.path) if short else f.path, pics.render_entry(f)) for f in e.frames]
            tex_rel = posixpath.relpath(job.outputs[1], posixpath.dirname(job.outputs[0]) or ".")
            sheet, text = plists.build_atlas(frames, tex_rel)
            _write_png(sheet, dest[1])
            _write_bytes(dest[0], text.encode("utf-8"))
        elif job.kind == "particle":
            p = plists.particle_prepare(job.entry)
            tex_rel = posixpath.basename(job.outputs[1])
            _write_png(plists.particle_texture(p), dest[1])
            _write_bytes(dest[0], plists.particle_plist(p, tex_rel).encode("utf-8"))
        elif job.kind == "sound":
            os.makedirs(os.path.dirname(dest[0]), exist_ok=True)
            sounds.make(job.entry, dest[0])
        elif job.kind in ("font", "copy"):
            os.makedirs(os.path.dirname(dest[0]), exist_ok=True)
            shutil.copyfile(job.source, dest[0] + ".part")
            os.replace(dest[0] + ".part", dest[0])
        elif job.kind == "layout":
            _write_bytes(dest[0], job.deps)
        return None
    except Exception as err:  # one line per failed entry, never a traceback
        return "%s: making %s failed: %s" % (job.where, job.outputs[0], err)


def build(src, out, cache_dir=None, jobs_n=None, check_only=False, log=print):
    """Builds src into out. Returns (error lines, {"built": n, "kept": n, "removed": n})."""
    entries, sources, errors = collect(src)
    jobs, made, frames, plan_errors = plan(entries, sources)
    errors += plan_errors
    stats = {"built": 0, "kept": 0, "removed": 0, "entries": len(jobs)}
    if errors or check_only:
        return errors, stats
    cache_dir = cache_dir or os.path.join(os.path.dirname(os.path.abspath(out)), "content-cache")
    index_path = os.path.join(cache_dir, "index.json")
    try:
        with open(index_path, encoding="utf-8") as f:
            old = json.load(f)
        if not isinstance(old, dict):
            old = {}
    except (OSError, ValueError):
        old = {}
    tool = _tool_hash()
    todo, new = [], {}
    for job in jobs:
        h = hashlib.sha1(tool.encode())
        h.update(job.kind.encode() + b"\0")
        h.update((job.entry.key() if job.entry else job.outputs[0]).encode("utf-8") + b"\0")
        h.update(job.deps)
        job.key = h.hexdigest()
        fresh = all(old.get(o) == job.key and os.path.isfile(os.path.join(out, *o.split("/"))) for o in job.outputs)
        for o in job.outputs:
            new[o] = job.key
        if fresh:
            stats["kept"] += 1
        else:
            todo.append(job)
    if todo:
        n = jobs_n or os.cpu_count() or 2
        work = [(j, out) for j in todo]
        if n > 1 and len(todo) > 1:
            with multiprocessing.get_context("fork").Pool(min(n, len(todo))) as pool:
                results = pool.map(run_job, work, chunksize=1)
        else:
            results = [run_job(w) for w in work]
        for job, err in zip(todo, results):
            if err:
                errors.append(err)
                for o in job.outputs:
                    new.pop(o, None)
            else:
                stats["built"] += 1
    for o in sorted(set(old) - set(new)):
        p = os.path.join(out, *o.split("/"))
        if o not in made and os.path.isfile(p):
            os.remove(p)
            stats["removed"] += 1
            d = os.path.dirname(p)
            while os.path.abspath(d) != os.path.abspath(out) and os.path.isdir(d) and not os.listdir(d):
                os.rmdir(d)
                d = os.path.dirname(d)
    os.makedirs(cache_dir, exist_ok=True)
    with open(index_path + ".part", "w", encoding="utf-8") as f:
        json.dump(new, f, indent=0, sort_keys=True)
    os.replace(index_path + ".part", index_path)
    return errors, stats


def main(argv=None):
    ap = argparse.ArgumentParser(description="Builds the game's content (see docs/content.md).")
    ap.add_argument("--src", help="content sources folder (content/)")
    ap.add_argument("--out", help="resource root to write (build/res)")
    ap.add_argument("--cache", help="cache folder (default: content-cache next to --out)")
    ap.add_argument("--jobs", type=int, default=None, help="parallel workers (default: all cores)")
    ap.add_argument("--check", action="store_true", help="only check the sources")
    ap.add_argument("--contact-sheet", metavar="FILE", help="draw every picture kind once into FILE")
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args(argv)
    if a.contact_sheet:
        n = pics.contact_sheet(a.contact_sheet)
        if not a.quiet:
            print("make_content: %d picture kinds drawn into %s" % (n, a.contact_sheet))
        if not a.src:
            return 0
    if not a.src or (not a.out and not a.check):
        ap.error("--src and --out are needed")
    if not os.path.isdir(a.src):
        sys.stderr.write("make_content: %s: no such content folder\n" % a.src)
        return 1
    errors, stats = build(a.src, a.out or "", a.cache, a.jobs, a.check)
    for e in errors[:40]:
        sys.stderr.write("%s\n" % e)
    if len(errors) > 40:
        sys.stderr.write("make_content: ... and %d more faults\n" % (len(errors) - 40))
    if errors:
        return 1
    if not a.quiet and not a.check:
        print("make_content: %d entries, %d built, %d unchanged, %d removed"
              % (stats["entries"], stats["built"], stats["kept"], stats["removed"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
