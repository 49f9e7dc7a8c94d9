"""Makes the game's sounds: short effects synthesised with sox, spoken lines with espeak-ng and small
cheerful music loops, all encoded to mp3 with lame (a ".wav" output is written as wav).
"""

import os
import random
import subprocess
import tempfile

import content_pictures as pics

RATE = "44100"

# effect presets: name -> list of parts, each part the sox effects after "sox -n out.wav" (the
# parts are played one after the other). "{d}" is the length option (seconds) when given.
EFFECTS = {
    "click": [["synth", "0.035", "square", "1800", "fade", "0", "0.035", "0.03", "gain", "-8"]],
    "tap": [["synth", "0.05", "sine", "900", "fade", "0", "0.05", "0.045", "gain", "-4"]],
    "pop": [["synth", "0.13", "sine", "300-1300", "fade", "q", "0", "0.13", "0.09"]],
    "bubble": [["synth", "0.09", "sine", "500-1500", "fade", "q", "0", "0.09", "0.05"],
               ["synth", "0.05", "sine", "0", "gain", "-60"],
               ["synth", "0.09", "sine", "700-1900", "fade", "q", "0", "0.09", "0.05"]],
    "pour": [["synth", "{d:1.6}", "pinknoise", "lowpass", "1400", "tremolo", "7", "45", "fade", "0.15", "{d:1.6}",
              "0.4", "gain", "-4"]],
    "splash": [["synth", "0.5", "whitenoise", "lowpass", "3000", "fade", "p", "0", "0.5", "0.45"]],
    "whoosh": [["synth", "{d:0.55}", "pinknoise", "highpass", "500", "lowpass", "4000", "fade", "h", "0.25",
                "{d:0.55}", "0.3"]],
    "ding": [["synth", "1.1", "pluck", "E6", "synth", "pluck", "mix", "B6", "fade", "0", "1.1", "0.9"]],
    "chime": [["synth", "0.16", "pluck", "C6"], ["synth", "0.16", "pluck", "E6"], ["synth", "0.16", "pluck", "G6"],
              ["synth", "0.7", "pluck", "C7", "fade", "0", "0.7", "0.6"]],
    "success": [["synth", "0.12", "pluck", "G5"], ["synth", "0.12", "pluck", "C6"], ["synth", "0.12", "pluck", "E6"],
                ["synth", "0.5", "pluck", "G6", "synth", "pluck", "mix", "C7", "fade", "0", "0.5", "0.4"]],
    "wrong": [["synth", "0.18", "square", "220", "lowpass", "1200", "gain", "-10"],
              ["synth", "0.3", "square", "165", "lowpass", "1200", "fade", "0", "0.3", "0.2", "gain", "-10"]],
    "bite": [["synth", "0.07", "whitenoise", "lowpass", "2600", "fade", "0", "0.07", "0.06"],
             ["synth", "0.03", "sine", "0", "gain", "-60"],
             ["synth", "0.09", "brownnoise", "lowpass", "2000", "fade", "0", "0.09", "0.08"]],
    "crunch": [["synth", "0.05", "whitenoise", "bandpass", "2500", "1.2q", "fade", "0", "0.05", "0.04"],
               ["synth", "0.04", "whitenoise", "bandpass", "1800", "1.2q", "fade", "0", "0.04", "0.035"],
               ["synth", "0.07", "whitenoise", "bandpass", "3000", "1.2q", "fade", "0", "0.07", "0.06"]],
    "cut": [["synth", "0.06", "whitenoise", "highpass", "3000", "fade", "0", "0.06", "0.05"],
            ["synth", "0.04", "sine", "0", "gain", "-60"],
            ["synth", "0.08", "whitenoise", "highpass", "2500", "fade", "0", "0.08", "0.07"]],
    "blender": [["synth", "{d:2.5}", "brownnoise", "synth", "sawtooth", "mix", "140", "lowpass", "1100", "tremolo",
                 "28", "35", "fade", "0.2", "{d:2.5}", "0.3", "gain", "-6"]],
    "machine": [["synth", "{d:2.5}", "square", "70", "synth", "brownnoise", "mix", "lowpass", "500", "tremolo",
                 "9", "25", "fade", "0.2", "{d:2.5}", "0.3", "gain", "-8"]],
    "freeze": [["synth", "{d:1.4}", "sine", "1800-4200", "synth", "sine", "amod", "11", "fade", "0.1", "{d:1.4}",
                "0.5", "reverb", "40", "gain", "-6"]],
    "sparkle": [["synth", "0.1", "pluck", "C7"], ["synth", "0.1", "pluck", "G7"], ["synth", "0.1", "pluck", "E7"],
                ["synth", "0.4", "pluck", "C8", "fade", "0", "0.4", "0.35"]],
    "camera": [["synth", "0.03", "square", "2500", "gain", "-10"],
               ["synth", "0.14", "whitenoise", "highpass", "1500", "fade", "0", "0.14", "0.12", "gain", "-3"]],
    "door": [["synth", "0.35", "sine", "110-55", "synth", "brownnoise", "mix", "lowpass", "700", "fade", "0",
              "0.35", "0.3"]],
    "thud": [["synth", "0.25", "sine", "90-40", "fade", "0", "0.25", "0.22"]],
    "fizz": [["synth", "{d:1.2}", "whitenoise", "highpass", "4000", "tremolo", "35", "70", "fade", "0.02",
              "{d:1.2}", "0.8", "gain", "-8"]],
    "open": [["synth", "0.1", "sine", "200-900", "fade", "q", "0", "0.1", "0.06"],
             ["synth", "0.7", "whitenoise", "highpass", "3500", "fade", "0", "0.7", "0.6", "gain", "-10"]],
    "rise": [["synth", "0.5", "sine", "300-1200", "fade", "0.05", "0.5", "0.2", "gain", "-4"]],
    "fall": [["synth", "0.5", "sine", "1200-300", "fade", "0.05", "0.5", "0.2", "gain", "-4"]],
    "silence": [["synth", "{d:0.5}", "sine", "0", "gain", "-90"]],
}

NOTES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def prepare(entry):
    """Checks a sound entry; returns (mode, settings) or raises ValueError."""
    what = entry.what
    o = entry.opts
    allowed = {"volume", "pitch"}
    if what == "voice":
        allowed = {"volume", "pitch", "voice", "speed", "text"}
    elif what == "music":
        allowed = {"volume", "seconds", "tempo", "key", "seed", "style"}
    elif what in EFFECTS:
        allowed = {"volume", "pitch", "seconds"}
    else:
        raise ValueError('unknown sound "%s" (effects: %s; or "voice TEXT", "music")'
                         % (what, ", ".join(sorted(EFFECTS))))
    for k in o:
        if k not in allowed:
            raise ValueError('unknown option "%s" for %s (options: %s)' % (k, what, ", ".join(sorted(allowed))))
    s = {"volume": pics.t_num(o.get("volume", "0"))}
    if what == "voice":
        text = o.get("text", entry.text)
        if not text:
            raise ValueError('voice needs the words to say, e.g. voice "Yummy!"')
        s.update(text=text, voice=o.get("voice", "en-us+f3"), speed=pics.t_int(o.get("speed", "145")),
                 pitch=pics.t_int(o.get("pitch", "62")))
        if not 0 <= s["pitch"] <= 99:
            raise ValueError("option pitch: espeak-ng pitch is 0..99")
        return "voice", s
    if what == "music":
        key = o.get("key", "C")
        if key[:1].upper() not in NOTES:
            raise ValueError('option key: "%s" is not a note name C..B' % key)
        s.update(seconds=pics.t_num(o.get("seconds", "8")), tempo=pics.t_num(o.get("tempo", "120")),
                 key=key[:1].upper(), seed=pics.t_int(o.get("seed", "0")),
                 style=pics.choice("happy", "calm", "bouncy")(o.get("style", "happy")))
        if not (1 <= s["seconds"] <= 60 and 40 <= s["tempo"] <= 240):
            raise ValueError("music: seconds must be 1..60 and tempo 40..240")
        return "music", s
    if entry.text:
        raise ValueError('sound effect "%s" takes no words ("%s")' % (what, entry.text))
    s["pitch"] = pics.t_num(o.get("pitch", "0"))
    s["seconds"] = pics.t_num(o["seconds"]) if "seconds" in o else None
    if s["seconds"] is not None and not 0.05 <= s["seconds"] <= 30:
        raise ValueError("option seconds must be 0.05..30")
    return "effect", {"name": what, **s}


def _run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        msg = (r.stderr.decode("utf-8", "replace").strip().splitlines() or ["failed"])[-1]
        raise RuntimeError("%s: %s" % (os.path.basename(cmd[0]), msg))


def _fill(args, seconds):
    out = []
    for a in args:
        if a.startswith("{d:"):
            out.append("%g" % (seconds if seconds is not None else float(a[3:-1])))
        else:
            out.append(a)
    return out


def _sox(args):
    # -R: repeatable. Without it sox seeds its dither and noise (pluck, noise synths) from the
    # clock, and the same sources would give other bytes on every build.
    _run(["sox", "-R"] + args)


def _sox_part(path, args):
    _sox(["-n", "-r", RATE, "-c", "1", "-b", "16", path] + args)


def _finish(parts, out_wav, volume, pitch, tmp):
    joined = os.path.join(tmp, "joined.wav")
    if len(parts) == 1:
        joined = parts[0]
    else:
        _sox(parts + [joined])
    post = ["norm", "%g" % (-3 + min(0.0, volume))]
    if pitch:
        post = ["pitch", "%d" % int(pitch * 100)] + post
    _sox([joined, "-r", RATE, "-c", "1", "-b", "16", out_wav] + post)


def _encode(wav, out, bitrate, as_wav):
    if as_wav:
        os.replace(wav, out)
        return
    _run(["lame", "--quiet", "--noreplaygain", "-b", str(bitrate), wav, out])


def _music_parts(s, tmp):
    rng = random.Random(s["seed"] * 7919 + NOTES[s["key"]])
    beat = 60.0 / s["tempo"]
    root = 60 + NOTES[s["key"]]  # MIDI note of the key (middle octave)
    scale = [0, 2, 4, 7, 9, 12, 14, 16]  # major pentatonic over two octaves
    chords = [0, 5, 7, 0] if s["style"] != "calm" else [0, 9, 5, 7]
    step = beat / 2 if s["style"] != "calm" else beat
    n = max(4, int(round(s["seconds"] / step)))
    bars = max(1, int(round(s["seconds"] / (beat * 4))))
    melody, bass = [], []
    idx = 2
    for i in range(n):
        if s["style"] == "bouncy" and i % 4 == 3:
            melody.append(None)
            continue
        idx = max(0, min(len(scale) - 1, idx + rng.choice([-2, -1, -1, 0, 1, 1, 2])))
        if i % 8 == 0:
            idx = rng.choice([0, 2, 3, 5])
        melody.append(root + 12 + scale[idx])
    for b in range(bars * 4):
        chord = chords[(b // 4) % len(chords)]
        bass.append(root - 12 + chord + (7 if b % 2 else 0))

    def freq(m):
        return "%.2f" % (440.0 * 2 ** ((m - 69) / 12.0))

    def line(notes, length, name, kind, gain):
        files = []
        for i, m in enumerate(notes):
            f = os.path.join(tmp, "%s%03d.wav" % (name, i))
            if m is None:
                _sox_part(f, ["synth", "%g" % length, "sine", "0", "gain", "-90"])
            else:
                _sox_part(f, ["synth", "%g" % length, kind, freq(m), "fade", "0", "%g" % length,
                              "%g" % (length * 0.7), "gain", gain])
            files.append(f)
        out = os.path.join(tmp, name + ".wav")
        _sox(files + [out])
        return out

    mel = line(melody, step, "mel", "pluck", "-2")
    bas = line(bass, beat, "bass", "triangle", "-12")
    mixed = os.path.join(tmp, "music.wav")
    total = "%g" % (n * step)
    _sox(["-m", mel, bas, mixed, "trim", "0", total])
    return [mixed]


def make(entry, out_path):
    mode, s = prepare(entry)
    with tempfile.TemporaryDirectory(prefix="splash-snd-") as tmp:
        wav = os.path.join(tmp, "out.wav")
        if mode == "effect":
            parts = []
            for i, args in enumerate(EFFECTS[s["name"]]):
                f = os.path.join(tmp, "p%02d.wav" % i)
                _sox_part(f, _fill(args, s["seconds"]))
                parts.append(f)
            _finish(parts, wav, s["volume"], s["pitch"], tmp)
            bitrate = 96
        elif mode == "voice":
            raw = os.path.join(tmp, "voice.wav")
            _run(["espeak-ng", "-v", s["voice"], "-s", str(s["speed"]), "-p", str(s["pitch"]), "-w", raw,
                  "--", s["text"]])
            _finish([raw], wav, s["volume"], 0, tmp)
            bitrate = 64
        else:
            parts = _music_parts(s, tmp)
            _finish(parts, wav, s["volume"], 0, tmp)
            bitrate = 128
        tmp_out = out_path + ".part"
        _encode(wav, tmp_out, bitrate, out_path.lower().endswith(".wav"))
        os.replace(tmp_out, out_path)
