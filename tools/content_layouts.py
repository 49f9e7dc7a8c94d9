"""Checks layout sources (JSON node trees, docs/layout-format.md) before they are copied into the
resource root: the file must parse, have a root node, and every picture, particle file, nested layout
and sound it names must be something the content tool makes (or a file next to the layout).
"""

import json
import posixpath

PICTURE_KEYS = ("picture", "normal", "pressed", "disabled", "background", "backgroundSelected",
                "backgroundDisabled", "cross", "crossDisabled", "backgroundImage")


class LayoutError(Exception):
    pass


def _line_col(text, pos):
    line = text.count("\n", 0, pos) + 1
    col = pos - (text.rfind("\n", 0, pos) + 1) + 1
    return line, col


def parse(text, shown):
    """The layout document, or LayoutError "file:line:column: fault"."""
    try:
        doc = json.loads(text)
    except json.JSONDecodeError as e:
        line, col = _line_col(text, e.pos)
        raise LayoutError("%s:%d:%d: %s" % (shown, line, col, e.msg))
    if not isinstance(doc, dict) or not isinstance(doc.get("root"), dict):
        raise LayoutError("%s:1:1: no \"root\" node object" % shown)
    if "format" in doc and doc["format"] != "splashmoor-layout":
        raise LayoutError('%s:1:1: "format" must be "splashmoor-layout"' % shown)
    return doc


def references(doc):
    """(kind, name, where) for every file the layout names; kind is picture, frame, file, particle,
    layout or sound; `where` is the node path for messages."""
    refs = []

    def picture(value, where, kind="picture"):
        if isinstance(value, str):
            if value:
                refs.append((kind, value, where))
        elif isinstance(value, dict):
            if value.get("file"):
                refs.append(("file", value["file"], where))
            elif value.get("frame"):
                refs.append(("frame", value["frame"], where))

    def node(n, where):
        if not isinstance(n, dict):
            return
        name = n.get("name") or n.get("type") or "Node"
        here = where + "/" + str(name)
        for k in PICTURE_KEYS:
            if k in n:
                picture(n[k], here + "." + k)
        t = n.get("type")
        if t == "Particle" and isinstance(n.get("file"), str) and n["file"]:
            refs.append(("particle", n["file"], here))
        if t == "Layout" and isinstance(n.get("file"), str) and n["file"]:
            refs.append(("layout", n["file"], here))
        for comp in n.get("components") or []:
            if isinstance(comp, dict) and comp.get("type") == "Audio" and comp.get("file"):
                refs.append(("sound", comp["file"], here + ".components"))
        for child in n.get("children") or []:
            node(child, here)

    node(doc["root"], "")
    tl = doc.get("timeline")
    if isinstance(tl, dict):
        for track in tl.get("tracks") or []:
            if isinstance(track, dict) and track.get("property") == "picture":
                for f in track.get("frames") or []:
                    if isinstance(f, dict):
                        picture(f.get("value"), "timeline/%s.picture" % track.get("node", "?"), "keypicture")
    return refs


def check(doc, out_name, shown, files, frames):
    """Raises LayoutError naming the layout and the first reference the tool does not make.
    `files` is the set of made files (resource-relative), `frames` the set of atlas frame names."""
    base = posixpath.dirname(out_name)
    for kind, name, where in references(doc):
        beside = posixpath.normpath(posixpath.join(base, name)) if base else name
        is_file = name in files or beside in files
        if kind == "keypicture":
            # the engine looks timeline pictures up by resource path (or atlas frame) only
            if name in files or name in frames:
                continue
            hint = ' (write "%s")' % beside if beside in files else ""
            raise LayoutError('%s: timeline picture "%s" (at %s) must be a resource path or atlas frame made by '
                              "the content tool%s" % (shown, name, where, hint))
        if kind == "frame":
            ok = name in frames
        elif kind in ("file", "particle", "layout", "sound"):
            ok = is_file
        else:
            ok = is_file or name in frames
        if not ok:
            what = {"picture": "picture", "file": "picture", "frame": "atlas frame", "particle": "particle file",
                    "layout": "nested layout", "sound": "sound"}[kind]
            raise LayoutError('%s: %s "%s" (at %s) is not made by the content tool' % (shown, what, name, where))
