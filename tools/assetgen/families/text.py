"""The string table: each text id maps to its translations, one per language in the game's
language order (0 Chinese Simplified ... 10 English)."""
import functools
import plistlib
from pathlib import Path

SRC = Path(__file__).resolve().parent.parent / "sources" / "text" / "strings.txt"
LANGS = ("zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en")


def parse(text):
    table = {}
    key = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            key = line[1:-1]
            if key in table:
                raise ValueError(f"strings line {lineno}: {key} defined twice")
            table[key] = []
            continue
        lang, _, value = line.partition(" ")
        if key is None:
            raise ValueError(f"strings line {lineno}: text outside a block")
        want = LANGS[len(table[key])] if len(table[key]) < len(LANGS) else None
        if lang != want:
            raise ValueError(f"strings line {lineno}: {key}: expected {want}, got {lang}")
        if not value.strip():
            raise ValueError(f"strings line {lineno}: {key}/{lang} is empty")
        table[key].append(value.strip())
    for key, texts in table.items():
        if len(texts) != len(LANGS):
            raise ValueError(f"{key}: {len(texts)} translations, need {len(LANGS)}")
        marks = {t.count("%") for t in texts}
        if len(marks) != 1:
            raise ValueError(f"{key}: placeholders differ between languages")
    return table


def write_table(out):
    table = parse(SRC.read_text(encoding="utf-8"))
    out.write_bytes(plistlib.dumps(table, fmt=plistlib.FMT_XML, sort_keys=True))


# The desktop host's grown-ups' step shows the "hold to share" line as a picture, one per language.
HOLD_W, HOLD_H = 640, 64


def write_hold_label(index, out):
    from lib import arta_svg
    from lib import palette as pal
    from xml.sax.saxutils import escape
    text = parse(SRC.read_text(encoding="utf-8"))["hold_to_share"][index]
    lang = LANGS[index]
    font = arta_svg.FONT_FOR.get(lang, arta_svg.FONT)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{HOLD_W}" height="{HOLD_H}">'
           f'<text x="{HOLD_W / 2}" y="{HOLD_H * 0.66}" text-anchor="middle" font-family="{font}" '
           f'font-size="28" font-weight="bold" fill="{pal.OUTLINE}">{escape(text)}</text></svg>')
    arta_svg.render(svg, out, HOLD_W, HOLD_H)


def assets():
    table = {"MultiLanguage.plist": functools.partial(write_table)}
    for i in range(len(LANGS)):
        table[f"host_hold_to_share_{i}.png"] = functools.partial(write_hold_label, i)
    return table
