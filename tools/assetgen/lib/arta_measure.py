"""Measures what librsvg really draws, so text can be fitted to its box whatever the font and script.

A fragment is rendered at a reduced zoom and the box of its visible pixels read back; shaping of
Arabic, Devanagari and CJK is librsvg's own, so the measure is the drawn width, not a guess.
"""
import functools
import struct
import subprocess
import zlib
from xml.sax.saxutils import escape

ZOOM = 0.5  # 2-unit accuracy is plenty for fitting and keeps the decode small


def _decode_alpha(png):
    """Alpha channel rows of an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes)."""
    pos, idat, w = 8, [], 0
    while pos < len(png):
        n, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, lace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or lace:
                raise ValueError("measure: expected 8-bit RGBA non-interlaced PNG")
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + n
    raw = zlib.decompress(b"".join(idat))
    stride = w * 4
    prev = bytearray(stride)
    rows = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(4, stride):
                line[i] = (line[i] + line[i - 4]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                line[i] = (line[i] + ((line[i - 4] if i >= 4 else 0) + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - 4] if i >= 4 else 0
                b, c = prev[i], (prev[i - 4] if i >= 4 else 0)
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else (b if pb <= pc else c))) & 255
        rows.append(line[3::4])
        prev = line
    return w, h, rows


@functools.lru_cache(maxsize=None)
def ink_box(fragment, canvas_w, canvas_h):
    """(x0, y0, x1, y1) of the visible pixels of an SVG fragment drawn on a canvas of the given
    size, in the fragment's own units; None when nothing shows."""
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{canvas_w}" height="{canvas_h}">'
           f'{fragment}</svg>')
    png = subprocess.run(["rsvg-convert", "-f", "png", "-z", str(ZOOM)], input=svg.encode("utf-8"),
                         check=True, capture_output=True).stdout
    w, h, rows = _decode_alpha(png)
    xs, ys = [], []
    for y, row in enumerate(rows):
        hit = [x for x in range(w) if row[x] > 24]
        if hit:
            xs += (hit[0], hit[-1] + 1)
            ys.append(y)
    if not xs:
        return None
    return (min(xs) / ZOOM, min(ys) / ZOOM, max(xs) / ZOOM, (max(ys) + 1) / ZOOM)


def text_ink(s, size, font, weight="bold", stroke=0):
    """(left, width) of one line of text with a round outline of `stroke` width, drawn anchored at
    its start: `left` is where the ink begins, from the text's x."""
    st = f'stroke="#000" stroke-width="{stroke}" stroke-linejoin="round"' if stroke else ""
    x0 = 20 + stroke
    frag = (f'<text x="{x0}" y="{size * 1.5}" font-family="{font}" font-size="{size}" '
            f'font-weight="{weight}" fill="#000" {st}>{escape(s)}</text>')
    box = ink_box(frag, int(2 * x0 + len(s) * size * 1.3), int(size * 2.2 + stroke))
    return (0.0, 0.0) if box is None else (box[0] - x0, box[2] - box[0])


def text_width(s, size, font, weight="bold", stroke=0):
    """Drawn width of one line of text in units, with a round outline of `stroke` width."""
    return text_ink(s, size, font, weight, stroke)[1]


def start_for_centre(cx, s, size, font, weight="bold", stroke=0):
    """The x at which start-anchored text has its ink centred on cx. librsvg misplaces
    middle-anchored text under a non-uniform scale, so squeezed pictures anchor at the start."""
    left, width = text_ink(s, size, font, weight, stroke)
    return cx - width / 2 - left


def fit_size(s, size, font, max_width, weight="bold", stroke=0, smallest=8):
    """The largest whole font size up to `size` at which `s` is at most `max_width` wide. Width
    grows about linearly with size, so one guess and a check or two settle it."""
    w = text_width(s, size, font, weight, stroke)
    if w <= max_width:
        return size
    size = max(smallest, int(size * max_width / w))
    while size > smallest and text_width(s, size, font, weight, stroke) > max_width:
        size -= 1
    return size
