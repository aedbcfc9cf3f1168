"""Every sound of the game but the voice lines (the voices family): the looping background track,
the eight CD tunes and the effects. Names and note sequences live in sources/sounds/."""
import functools
import re
from pathlib import Path

from lib import snd_audio as A
from lib import snd_effects as FX
from lib import snd_music as M

SRC = Path(__file__).resolve().parent.parent / "sources" / "sounds"

MUSIC_KBPS, FX_KBPS = 128, 96
# Effects are levelled by gated RMS (dBFS); music by loudness (LUFS), as the voice lines are, so
# every voice line (-17 LUFS) stands about 9 LU above every tune whatever its timbre. Every file
# peaks at most at -3 dBFS.
FX_RMS = -18.0
MUSIC_LUFS = -26.0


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
    return table
