"""Tiny sequencer: parses the tune text format and renders a tune to a loopable mono signal.

Tune format (one block per tune; '#' after a blank or at line start begins a comment):

    tune music.mp3
    tempo 120          # beats per minute
    meter 4            # beats per bar
    bars 16
    swing 0.0          # delay of every off-beat eighth, as a fraction of an eighth
    pattern A: c5:1 e5:1 g5:2 | ...      # reusable phrase, referenced by name
    track lead marimba vol=0.5: A A B A
    track bass bass vol=0.6: c3:2 g2:2 ...
    drums vol=0.4 step=0.5: k h s h | k k s h
    end

Note tokens are name+octave:beats ("c#5:0.5", "bb3:1/2"), "r:beats" is a rest and "c4+e4+g4:2"
a chord. Drum tokens are one step each: k kick, s snare, h hat, o open hat, c clap, t shaker,
"." rest; "k+h" layers two. '|' is only for the reader. Every track must fill the tune exactly.
Notes ringing past the end wrap round to the start, so the rendered tune loops seamlessly.
"""
import math
import random
import re
from fractions import Fraction

from lib import snd_audio as A

SR = A.SR
_NOTE = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def midi_of(tok):
    tok = tok.strip().lower()
    base = _NOTE[tok[0]]
    i = 1
    while i < len(tok) and tok[i] in "#b":
        base += 1 if tok[i] == "#" else -1
        i += 1
    return 12 * (int(tok[i:]) + 1) + base


def freq_of(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


class Tune:
    def __init__(self, name):
        self.name = name
        self.tempo = 120.0
        self.meter = 4
        self.bars = 8
        self.swing = 0.0
        self.patterns = {}
        self.tracks = []   # (instrument, vol, [(beat, beats, [midi])])
        self.drums = []    # (vol, [(beat, [kinds])])

    @property
    def beats(self):
        return self.meter * self.bars


def _expand(tokens, patterns, depth=0):
    out = []
    for t in tokens:
        if t == "|":
            continue
        name, _, times = t.partition("*")
        if name in patterns:
            if depth > 8:
                raise ValueError(f"pattern {name} nests too deep")
            out.extend(_expand(patterns[name], patterns, depth + 1) * (int(times) if times else 1))
        else:
            out.append(t)
    return out


def _opts(words):
    opts = {}
    rest = []
    for w in words:
        if "=" in w:
            k, v = w.split("=", 1)
            opts[k] = float(v)
        else:
            rest.append(w)
    return rest, opts


def parse(text):
    tunes = {}
    cur = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = re.split(r"(?:^|\s)#", raw, maxsplit=1)[0].strip()
        if not line:
            continue
        try:
            if line.startswith("tune "):
                cur = Tune(line[5:].strip())
                tunes[cur.name] = cur
                continue
            if cur is None:
                raise ValueError("statement outside a tune block")
            if line == "end":
                _check(cur)
                cur = None
                continue
            head, sep, body = line.partition(":")
            words = head.split()
            if not sep:
                key, val = words[0], words[1]
                if key == "tempo":
                    cur.tempo = float(val)
                elif key == "meter":
                    cur.meter = int(val)
                elif key == "bars":
                    cur.bars = int(val)
                elif key == "swing":
                    cur.swing = float(val)
                else:
                    raise ValueError(f"unknown setting {key}")
            elif words[0] == "pattern":
                cur.patterns[words[1]] = body.split()
            elif words[0] == "track":
                rest, opts = _opts(words[1:])
                inst = rest[1] if len(rest) > 1 else rest[0]
                notes = []
                beat = Fraction(0)
                for t in _expand(body.split(), cur.patterns):
                    pitch, _, dur = t.partition(":")
                    d = Fraction(dur) if dur else Fraction(1)
                    if pitch != "r":
                        notes.append((beat, d, [midi_of(p) for p in pitch.split("+")]))
                    beat += d
                cur.tracks.append((inst, opts.get("vol", 0.5), notes, beat, opts))
            elif words[0] == "drums":
                rest, opts = _opts(words[1:])
                step = Fraction(opts.get("step", 0.5)).limit_denominator(64)
                hits = []
                beat = Fraction(0)
                for t in _expand(body.split(), cur.patterns):
                    if t != ".":
                        hits.append((beat, t.split("+")))
                    beat += step
                cur.drums.append((opts.get("vol", 0.4), hits, beat))
            else:
                raise ValueError(f"unknown statement {words[0]}")
        except (ValueError, KeyError, IndexError) as e:
            raise ValueError(f"tunes line {lineno}: {e}") from None
    if cur is not None:
        raise ValueError(f"tune {cur.name} has no 'end'")
    return tunes


def _check(t):
    for inst, _, _, length, _ in t.tracks:
        if length != t.beats:
            raise ValueError(f"{t.name}: {inst} track lasts {length} beats, tune has {t.beats}")
    for _, _, length in t.drums:
        if length != t.beats:
            raise ValueError(f"{t.name}: drum track lasts {length} beats, tune has {t.beats}")


# ---------------------------------------------------------------- instruments

def _inst_marimba(f, n):
    tail = n + A.nsamp(0.35)
    ph = A.phase_const(f, tail)
    e1 = A.env_exp(tail, 0.25, attack=0.001)
    e2 = A.env_exp(tail, 0.04, attack=0.001)
    s = math.sin
    return [a * s(p) + 0.35 * b * s(4.0 * p) + 0.1 * b * s(10.0 * p) for p, a, b in zip(ph, e1, e2)]


def _inst_bell(f, n):
    tail = n + A.nsamp(0.6)
    ph = A.phase_const(f, tail)
    idx = A.env_exp(tail, 0.15, attack=0.001)
    env = A.env_exp(tail, 0.5, attack=0.001)
    return A.mul(A.fm(ph, 3.5, [1.6 * v for v in idx]), env)


def _inst_lead(f, n):
    tail = n + A.nsamp(0.08)
    ph = A.add_vibrato(A.phase_const(f, tail), 5.5, f * 0.008, delay=0.15)
    return A.mul(A.soft_square(ph, 1.6), A.env_adsr(tail, 0.01, 0.12, 0.6, 0.08))


def _inst_flute(f, n):
    tail = n + A.nsamp(0.1)
    ph = A.add_vibrato(A.phase_const(f, tail), 5.0, f * 0.01, delay=0.12)
    w = A.harmonics(ph, [1.0, 0.25, 0.08])
    return A.mul(w, A.env_adsr(tail, 0.04, 0.1, 0.8, 0.1))


def _inst_chip(f, n):
    tail = n + A.nsamp(0.03)
    ph = A.phase_const(f, tail)
    return A.mul(A.harmonics(ph, [1.0, 0, 0.33, 0, 0.2, 0, 0.14]),
                 A.env_adsr(tail, 0.003, 0.08, 0.5, 0.03))


def _inst_pluck(f, n):
    """Karplus-Strong string, damped a little more on high notes."""
    tail = n + A.nsamp(0.3)
    period = max(2, int(round(SR / f)))
    rng = random.Random(int(f * 100))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    out = []
    damp = 0.996 if f < 600 else 0.99
    i = 0
    for _ in range(tail):
        j = (i + 1) % period
        v = buf[i]
        buf[i] = damp * 0.5 * (v + buf[j])
        out.append(v)
        i = j
    return A.mul(out, A.env_adsr(tail, 0.001, 0.05, 1.0, 0.3))


def _inst_pad(f, n):
    tail = n + A.nsamp(0.25)
    p1 = A.phase_const(f * 1.003, tail)
    p2 = A.phase_const(f * 0.997, tail)
    w = [0.5 * (a + b) for a, b in zip(A.harmonics(p1, [1, 0.4, 0.2]), A.triangle(p2))]
    return A.mul(w, A.env_adsr(tail, 0.12, 0.2, 0.8, 0.25))


def _inst_bass(f, n):
    tail = n + A.nsamp(0.06)
    ph = A.phase_const(f, tail)
    w = [0.7 * a + 0.3 * b for a, b in zip(A.triangle(ph), A.sine([2 * p for p in ph]))]
    return A.mul(w, A.env_adsr(tail, 0.005, 0.25, 0.55, 0.06))


def _inst_organ(f, n):
    tail = n + A.nsamp(0.05)
    ph = A.phase_const(f, tail)
    return A.mul(A.harmonics(ph, [1.0, 0.5, 0.3, 0, 0.15]), A.env_adsr(tail, 0.01, 0.05, 0.9, 0.05))


INSTRUMENTS = {
    "marimba": _inst_marimba, "bell": _inst_bell, "lead": _inst_lead, "flute": _inst_flute,
    "chip": _inst_chip, "pluck": _inst_pluck, "pad": _inst_pad, "bass": _inst_bass,
    "organ": _inst_organ,
}


def _drum(kind):
    if kind == "k":
        n = A.nsamp(0.28)
        ph = A.phase_sweep(160.0, 48.0, n)
        return A.mul(A.sine(ph), A.env_exp(n, 0.09, attack=0.001))
    if kind == "s":
        n = A.nsamp(0.2)
        nz = A.highpass(A.noise(n, 11), 1200.0)
        body = A.sine(A.phase_sweep(240.0, 180.0, n))
        e = A.env_exp(n, 0.05, attack=0.001)
        return [0.55 * a * v + 0.45 * b * v for a, b, v in zip(nz, body, e)]
    if kind in "ho":
        n = A.nsamp(0.05 if kind == "h" else 0.25)
        nz = A.highpass(A.highpass(A.noise(n, 12 if kind == "h" else 13), 6000.0), 6000.0)
        return A.mul(nz, A.env_exp(n, 0.015 if kind == "h" else 0.08, attack=0.0005))
    if kind == "c":
        n = A.nsamp(0.18)
        nz = A.bandpass(A.noise(n, 14), 1500.0, 1.2)
        e = A.env_points(n, [(0, 0), (0.001, 1), (0.01, 0.2), (0.011, 0.9), (0.02, 0.25),
                             (0.021, 0.8), (0.18, 0)])
        return A.mul(nz, e)
    if kind == "t":
        n = A.nsamp(0.09)
        nz = A.bandpass(A.noise(n, 15), 7000.0, 1.5)
        return A.mul(nz, A.env_points(n, [(0, 0), (0.03, 1), (0.09, 0)]))
    raise ValueError(f"unknown drum {kind}")


_DRUM_LEVEL = {"k": 1.0, "s": 0.7, "h": 0.35, "o": 0.3, "c": 0.6, "t": 0.3}


def render(t):
    spb = 60.0 / t.tempo
    total = A.nsamp(t.beats * spb)
    out = A.zeros(total)
    cache = {}

    def at(beat):
        b = float(beat)
        frac = b * 2 - math.floor(b * 2)
        if t.swing and abs(frac) < 1e-9 and int(round(b * 2)) % 2 == 1:
            b += t.swing * 0.5
        return A.nsamp(b * spb)

    for inst, vol, notes, _, opts in t.tracks:
        fn = INSTRUMENTS[inst]
        gate_frac = opts.get("gate", 0.92)
        for beat, d, pitches in notes:
            n = A.nsamp(float(d) * spb * gate_frac)
            for m in pitches:
                key = (inst, m, n)
                if key not in cache:
                    cache[key] = fn(freq_of(m), n)
                A.mix_into(out, cache[key], at(beat), vol / math.sqrt(len(pitches)), wrap=True)
    for vol, hits, _ in t.drums:
        for beat, kinds in hits:
            for k in kinds:
                if k not in cache:
                    cache[k] = _drum(k)
                A.mix_into(out, cache[k], at(beat), vol * _DRUM_LEVEL[k], wrap=True)
    return out
