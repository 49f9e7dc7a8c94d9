"""Reads content manifests (*.manifest under content/): one entry per line, "OUTPUT = WHAT OPTIONS".

An entry names the file it makes (relative to the resource root, or to the folder set by the last
"in FOLDER" line) and describes it: a picture kind, a sound preset, a particle preset, an atlas
(followed by its frames as indented entries), a font to copy or a file to copy. Braces in the output
name make a series: "bowl{1..4}.png" or "{red,blue}_cup.png"; "$1", "$2" in the description stand for
the values of the first, second brace, and an option written "a..b" (numbers) or "x|y|z" takes its
value along the series. Faults raise ManifestError with "file:line: fault".
"""

import itertools
import re
import shlex


class ManifestError(Exception):
    pass


class Entry:
    """One thing to make: `path` (output, relative to the resource root), `what` (kind or preset),
    `text` (free words), `size` ((w, h) or None), `opts` (raw strings), `frames` (atlas only)."""

    def __init__(self, path, what, text, size, opts, src, line):
        self.path = path
        self.what = what
        self.text = text
        self.size = size
        self.opts = opts
        self.src = src
        self.line = line
        self.frames = []
        self.typed = {}  # options converted by the entry's kind

    @property
    def where(self):
        return "%s:%d" % (self.src, self.line)

    def key(self):
        """A stable text of everything that decides the output (for the content-hash cache)."""
        parts = [self.path, self.what, self.text or "", repr(self.size), repr(sorted(self.opts.items()))]
        parts += [f.key() for f in self.frames]
        return "\x1f".join(parts)

    def __repr__(self):
        return "Entry(%r, %r)" % (self.path, self.what)


_BRACE = re.compile(r"\{([^{}]*)\}")
_SIZE = re.compile(r"^(\d+)(?:x(\d+))?$")
_RANGE_INT = re.compile(r"^(-?\d+)\.\.(-?\d+)$")
_RANGE_NUM = re.compile(r"^(-?\d+(?:\.\d+)?)\.\.(-?\d+(?:\.\d+)?)$")


def _expand_braces(name, where):
    """All names of a series with the values of their brace groups: [(name, [v1, v2, ...]), ...]."""
    groups = _BRACE.findall(name)
    if not groups:
        return [(name, [])]
    choices = []
    for g in groups:
        m = _RANGE_INT.match(g.strip())
        if m:
            a, b = int(m.group(1)), int(m.group(2))
            step = 1 if b >= a else -1
            values = [str(v) for v in range(a, b + step, step)]
        else:
            values = [v.strip() for v in g.split(",")]
            if len(values) < 2 or any(not v for v in values):
                raise ManifestError('%s: bad series "{%s}" (write {1..5} or {a,b,c})' % (where, g))
        if len(values) > 1000:
            raise ManifestError("%s: series {%s} is too long" % (where, g))
        choices.append(values)
    out = []
    for combo in itertools.product(*choices):
        it = iter(combo)
        out.append((_BRACE.sub(lambda m: next(it), name), list(combo)))
    return out


def _fmt_num(v):
    return ("%.4f" % v).rstrip("0").rstrip(".") if v != int(v) else str(int(v))


def _series_value(value, k, n):
    """The value of option text `value` for item k of a series of n."""
    m = _RANGE_NUM.match(value)
    if m:
        a, b = float(m.group(1)), float(m.group(2))
        t = k / (n - 1) if n > 1 else 0.0
        return _fmt_num(a + (b - a) * t)
    if "|" in value:
        parts = value.split("|")
        return parts[k % len(parts)]
    return value


def _substitute(token, values, stem):
    def rep(m):
        key = m.group(1)
        if key == "name":
            return stem
        i = int(key) - 1
        return values[i] if 0 <= i < len(values) else m.group(0)

    return re.sub(r"\$(name|[1-9])", rep, token)


def _parse_right(right, where):
    try:
        tokens = shlex.split(right, comments=False, posix=True)
    except ValueError as e:
        raise ManifestError("%s: %s" % (where, e))
    if not tokens:
        raise ManifestError("%s: nothing after '=' (write what to make, e.g. 'cookie 200')" % where)
    return tokens


def _split_tokens(tokens, where):
    what = tokens[0]
    size, words, opts = None, [], {}
    for t in tokens[1:]:
        if "=" in t and re.match(r"^[A-Za-z_][A-Za-z0-9_.]*=", t):
            k, v = t.split("=", 1)
            if k in opts:
                raise ManifestError('%s: option "%s" given twice' % (where, k))
            opts[k] = v
            continue
        m = _SIZE.match(t)
        if m and size is None and not words:
            w = int(m.group(1))
            h = int(m.group(2)) if m.group(2) else w
            if not (1 <= w <= 4096 and 1 <= h <= 4096):
                raise ManifestError('%s: size "%s" out of range 1..4096' % (where, t))
            size = (w, h)
            continue
        words.append(t)
    return what, size, (" ".join(words) if words else None), opts


def parse_text(text, src):
    """Entries of one manifest's text; `src` names the file in messages."""
    entries = []
    prefix = ""
    atlas = None  # the atlas entries the indented lines belong to
    for n, raw in enumerate(text.splitlines(), 1):
        where = "%s:%d" % (src, n)
        line = raw.rstrip()
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        indented = line[0] in " \t"
        if not indented:
            atlas = None
        head = stripped.split(None, 1)
        if head[0] == "in" and "=" not in stripped:
            if indented:
                raise ManifestError("%s: 'in FOLDER' cannot be indented" % where)
            folder = head[1].strip() if len(head) > 1 else ""
            folder = folder.strip("/")
            if folder in ("", "."):
                prefix = ""
            elif ".." in folder.split("/") or folder.startswith("/"):
                raise ManifestError('%s: folder "%s" leaves the resource root' % (where, folder))
            else:
                prefix = folder + "/"
            continue
        if "=" not in stripped:
            raise ManifestError("%s: expected 'OUTPUT = WHAT [OPTIONS]', got \"%s\"" % (where, stripped))
        left, right = stripped.split("=", 1)
        left = left.strip()
        if not left:
            raise ManifestError("%s: no output file before '='" % where)
        if left.startswith("/") or ".." in left.split("/") or "\\" in left:
            raise ManifestError('%s: output "%s" must be a relative path inside the resource root' % (where, left))
        tokens = _parse_right(right, where)
        series = _expand_braces(left, where)
        made = []
        for k, (name, values) in enumerate(series):
            path = prefix + name
            stem = name.rsplit("/", 1)[-1].rsplit(".", 1)[0]
            toks = [_substitute(t, values, stem) for t in tokens]
            what, size, words, opts = _split_tokens(toks, where)
            opts = {key: _series_value(v, k, len(series)) for key, v in opts.items()}
            made.append(Entry(path, what, words, size, opts, src, n))
        if indented:
            if atlas is None:
                raise ManifestError("%s: indented entry \"%s\" is not under an atlas line" % (where, left))
            for a in atlas:
                a.frames.extend(made)
            continue
        entries.extend(made)
        atlas = made if made and made[0].what == "atlas" else None
    return entries


def parse_file(path, shown):
    try:
        with open(path, encoding="utf-8-sig") as f:  # a byte-order mark from some editors is fine
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        raise ManifestError("%s: cannot read: %s" % (shown, e))
    return parse_text(text, shown)


def parse_size_opt(text):
    m = _SIZE.match(text)
    if not m:
        return None
    w = int(m.group(1))
    return (w, int(m.group(2)) if m.group(2) else w)
