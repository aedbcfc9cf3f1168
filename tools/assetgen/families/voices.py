"""The voice lines in every language of the game. The English ones keep the names the game plays;
each other language has the same names in its own folder, voice/<code>/, which the game searches
first. English is spoken by flite's statistical voice, the others by espeak-ng."""
import functools
import os
import re
import subprocess
import tempfile
from pathlib import Path

from lib import arta_ui
from lib import snd_audio as A
from lib.lang_table import LANGS, parse

SRC = Path(__file__).resolve().parent.parent / "sources" / "voices" / "lines.txt"
TITLE_LINE = "Wiggle Woof Wardrobe Showcase.mp3"

# A little higher, livelier and slower than the voice's own reading: a friendly grown-up talking
# to a small child. The voice's own mean is about 175 Hz.
FLITE = ["flite", "-voice", "slt", "--setf", "int_f0_target_mean=205", "--setf", "int_f0_target_stddev=38",
         "--setf", "duration_stretch=1.1"]
FLITE_SR = 16000
# flite spells "Hmm" letter by letter; "Hum" it says as the sound.
_FLITE_SAYS = [(re.compile(r"\bH(m+)\b"), "Hum")]

ESPEAK_VOICE = {"zh": "cmn-latn-pinyin", "fr": "fr", "de": "de", "es": "es", "ru": "ru", "ko": "ko",
                "ja": "ja", "nl": "nl", "ar": "ar", "hi": "hi"}
# A woman's variant of each language's voice, a little higher and slower than its default.
ESPEAK_VARIANT = "+f3"
ESPEAK_ARGS = ["-p", "65", "-s", "140", "-g", "2"]
ESPEAK_SR = 22050

VOICE_KBPS = 64
# Levelled by loudness so that every voice line, in every language, stands about 9 LU above the
# music (tunes are levelled to -26 LUFS by the sounds family); peaks at most at -3 dBFS.
VOICE_LUFS = -17.0

# The title picture of each language, as the main screen picks it; its words open the title line.
TITLE_PICTURE = {"zh": "Chinese(Simplified)", "fr": "French", "de": "German", "es": "Spanish", "ru": "Russian",
                 "ko": "Korean", "ja": "Japanese", "nl": "Dutch", "ar": "Arabic", "hi": "Hindi", "en": None}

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


def lines():
    """{file name: [text per language]}, checked: English says the file name's words, and the title
    line of each language starts with the title its picture shows."""
    table = parse(SRC.read_text(encoding="utf-8"), "voices")
    en = LANGS.index("en")
    for fname, texts in table.items():
        if not fname.endswith(".mp3") or "/" in fname:
            raise ValueError(f"voices: {fname!r} is no plain .mp3 name")
        if name_words(fname) != spoken_words(texts[en]):
            raise ValueError(f"voices: {fname!r} is spoken as {texts[en]!r}")
    if TITLE_LINE not in table:
        raise ValueError(f"voices: no {TITLE_LINE!r}")
    for code, text in zip(LANGS, table[TITLE_LINE]):
        title = arta_ui.TITLES[TITLE_PICTURE[code]][0]
        if not text.startswith(title):
            raise ValueError(f"voices: the {code} title line {text!r} does not start with {title!r}")
    return table


def _speak(cmd, sr, out):
    with tempfile.TemporaryDirectory(prefix="voice_") as d:
        wav = os.path.join(d, "v.wav")
        subprocess.run(cmd(wav), check=True, stdin=subprocess.DEVNULL)
        x, got = A.read_wav(wav)
    if got != sr:
        raise ValueError(f"{cmd(wav)[0]} wrote {got} Hz, expected {sr}")
    x = A.trim_silence(x, 0.004, 0.015, sr)
    x = A.fade(x, 0.005, 0.02, sr)
    A.encode_mp3(A.level_loudness(x, VOICE_LUFS, -3.0, sr, limit=True), out, sr, VOICE_KBPS)


def flite_text(text):
    for pattern, said in _FLITE_SAYS:
        text = pattern.sub(said, text)
    return text


def write_english(text, out):
    _speak(lambda wav: FLITE + ["-t", flite_text(text), "-o", wav], FLITE_SR, out)


def write_translation(code, text, out):
    voice = ESPEAK_VOICE[code] + ESPEAK_VARIANT
    _speak(lambda wav: ["espeak-ng", "-v", voice] + ESPEAK_ARGS + ["-w", wav, text], ESPEAK_SR, out)


def folder(code):
    """Where the voice lines of a language other than English live, relative to the assets."""
    return f"voice/{code}"


def assets():
    table = {}
    for fname, texts in lines().items():
        for code, text in zip(LANGS, texts):
            if code == "en":
                table[fname] = functools.partial(write_english, text)
            else:
                table[f"{folder(code)}/{fname}"] = functools.partial(write_translation, code, text)
    return table
