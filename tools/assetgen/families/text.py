"""The string table: each text id maps to its translations, one per language in the game's
language order (0 Chinese Simplified ... 10 English)."""
import functools
import plistlib
from pathlib import Path

from lib.lang_table import LANGS, parse

SRC = Path(__file__).resolve().parent.parent / "sources" / "text" / "strings.txt"


def write_table(out):
    table = parse(SRC.read_text(encoding="utf-8"))
    out.write_bytes(plistlib.dumps(table, fmt=plistlib.FMT_XML, sort_keys=True))


# The desktop host's grown-ups' step shows the "hold to share" line as a picture, one per language.
# The words are measured as drawn: a line too long for the picture is split in two, and the size
# comes down until the longer line fits.
HOLD_W, HOLD_SIZE, HOLD_MARGIN = 640, 28, 20
_BREAK_AFTER = "：:，,、"


def _two_lines(text, width_of, room):
    """Two lines: broken after the label's opening "Grown-ups:" when both halves fit, else where
    the longer line is narrowest. Breaks fall at spaces, or between any two characters of a
    script written without them."""
    spaced = " " in text.strip()
    cuts = [i for i, ch in enumerate(text) if ch == " "] if spaced else list(range(1, len(text)))
    splits = [(text[:i].strip(), text[i:].strip()) for i in cuts]
    splits = [(a, b) for a, b in splits if a and b]
    if not splits:
        return [text]
    for a, b in splits:
        if a[-1] in _BREAK_AFTER and max(width_of(a), width_of(b)) <= room:
            return [a, b]
    return list(min(splits, key=lambda ab: max(width_of(ab[0]), width_of(ab[1]))))


def hold_label_layout(index):
    """(lines, font size, picture height) of the label of language `index`."""
    from lib import arta_measure as M
    from lib import arta_svg
    text = parse(SRC.read_text(encoding="utf-8"))["hold_to_share"][index]
    font = arta_svg.FONT_FOR.get(LANGS[index], arta_svg.FONT)
    room = HOLD_W - 2 * HOLD_MARGIN
    lines = [text]
    if M.text_width(text, HOLD_SIZE, font) > room:
        lines = _two_lines(text, lambda s: M.text_width(s, HOLD_SIZE, font), room)
    size = min(M.fit_size(line, HOLD_SIZE, font, room) for line in lines)
    height = 64 if len(lines) == 1 else int(round(size * 1.4 * 2 + 24))
    return lines, size, height, font


def write_hold_label(index, out):
    from lib import arta_measure as M
    from lib import arta_svg
    from lib import palette as pal
    from xml.sax.saxutils import escape
    lines, size, height, font = hold_label_layout(index)
    step = size * 1.4
    top = (height - step * len(lines)) / 2
    body = ""
    for k, line in enumerate(lines):
        # start-anchored at a measured place: librsvg's middle anchor drifts for some scripts
        x = M.start_for_centre(HOLD_W / 2, line, size, font)
        y = top + step * k + step * 0.72
        body += (f'<text x="{x:.2f}" y="{y:.2f}" font-family="{font}" font-size="{size}" font-weight="bold" '
                 f'fill="{pal.OUTLINE}">{escape(line)}</text>')
    svg = f'<svg xmlns="http://www.w3.org/2000/svg" width="{HOLD_W}" height="{height}">{body}</svg>'
    arta_svg.render(svg, out, HOLD_W, height)


def assets():
    table = {"MultiLanguage.plist": functools.partial(write_table)}
    for i in range(len(LANGS)):
        table[f"host_hold_to_share_{i}.png"] = functools.partial(write_hold_label, i)
    return table
