"""Every sound of the game: the looping background track, the eight CD tunes, the effects and
the voice lines. Names, phrases and note sequences live in sources/sounds/."""
import functools
import os
import re
import subprocess
import tempfile
from pathlib import Path

from lib import snd_audio as A
from lib import snd_effects as FX
from lib import snd_music as M

SRC = Path(__file__).resolve().parent.parent / "sources" / "sounds"

VOICE = ["espeak-ng", "-v", "en-us+f3", "-p", "72", "-s", "150", "-g", "2"]
VOICE_SR = 22050
MUSIC_KBPS, FX_KBPS, VOICE_KBPS = 128, 96, 64
# Effects are levelled by gated RMS (dBFS); music and voice by loudness (LUFS), so every voice line
# stands about 9 LU above every tune whatever its timbre. Every file peaks at most at -3 dBFS.
FX_RMS = -18.0
MUSIC_LUFS, VOICE_LUFS = -26.0, -17.0


def _table(name):
    rows = []
    for raw in (SRC / name).read_text(encoding="utf-8").splitlines():
        if not raw.strip() or raw.lstrip().startswith("#"):
            continue
        fname, sep, rest = raw.partition(" | ")
        if not sep or not fname.endswith(".mp3"):
            raise ValueError(f"{name}: bad line {raw!r}")
        rows.append((fname, rest.strip()))
    return rows


_SAME = {"HM": "HMM", "HMMM": "HMM"}


def name_words(fname):
    """Words a voice file's name stands for: no suffix, no 'P3_' prefix, no take number."""
    stem = re.sub(r"^P\d+_", "", fname[:-4].strip())
    words = stem.upper().replace("'", "").split()
    if len(words) > 1 and words[-1].isdigit():
        words = words[:-1]
    return [_SAME.get(w, w) for w in words]


def spoken_words(text):
    return [_SAME.get(w, w) for w in re.sub(r"[^A-Z ]", " ", text.upper().replace("'", "")).split()]


def write_music(tune_name, out):
    tune = M.parse((SRC / "tunes.txt").read_text(encoding="utf-8"))[tune_name]
    x = A.level_loudness(M.render(tune), MUSIC_LUFS, -3.0)
    A.encode_mp3(x, out, A.SR, MUSIC_KBPS, loop=True)


def write_effect(recipe, args, out):
    kw = {k: v for k, v in args.items() if k != "loop"}
    x = FX.RECIPES[recipe](**kw)
    loop = "loop" in args
    if not loop:
        x = A.fade(A.trim_silence(x, 0.0005, 0.005), 0.001, 0.02)
    A.encode_mp3(A.level(x, -3.0, FX_RMS), out, A.SR, FX_KBPS, loop=loop)


def write_voice(text, out):
    with tempfile.TemporaryDirectory(prefix="snd_") as d:
        wav = os.path.join(d, "v.wav")
        subprocess.run(VOICE + ["-w", wav, text], check=True)
        x, sr = A.read_wav(wav)
    if sr != VOICE_SR:
        raise ValueError(f"espeak-ng wrote {sr} Hz, expected {VOICE_SR}")
    x = A.trim_silence(x, 0.004, 0.015, sr)
    x = A.fade(x, 0.005, 0.02, sr)
    A.encode_mp3(A.level_loudness(x, VOICE_LUFS, -3.0, sr, limit=True), out, sr, VOICE_KBPS)


def _args(words):
    args = {}
    for w in words:
        k, _, v = w.partition("=")
        if not v:
            args[k] = True
            continue
        try:
            args[k] = int(v) if re.fullmatch(r"-?\d+", v) else float(v)
        except ValueError:
            args[k] = v.replace(",", " ")
    return args


def assets():
    table = {}
    for name in M.parse((SRC / "tunes.txt").read_text(encoding="utf-8")):
        table[name] = functools.partial(write_music, name)
    for fname, rest in _table("effects.txt"):
        recipe, *words = rest.split()
        if recipe not in FX.RECIPES:
            raise ValueError(f"effects.txt: {fname}: unknown recipe {recipe}")
        table[fname] = functools.partial(write_effect, recipe, _args(words))
    for fname, text in _table("voice.txt"):
        if name_words(fname) != spoken_words(text):
            raise ValueError(f"voice.txt: {fname!r} is spoken as {text!r}")
        table[fname] = functools.partial(write_voice, text)
    return table
