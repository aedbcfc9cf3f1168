"""Small SVG helpers shared by the picture families: documents, soft outlines and rendering."""
import subprocess

from lib import palette as pal

SW = pal.OUTLINE_WIDTH
FONT = "Noto Sans, DejaVu Sans, sans-serif"
FONT_FOR = {
    "zh": "Noto Sans CJK SC", "ja": "Noto Sans CJK JP", "ko": "Noto Sans CJK KR",
    "ar": "Noto Sans Arabic", "hi": "Noto Sans Devanagari",
}


def doc(w, h, body, vb=None, defs=""):
    vb = vb or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">'
            f'<defs>{defs}</defs>{body}</svg>')


def render(svg, out, w=None, h=None):
    """Rasterises SVG text into a PNG (RGBA, 8 bits a channel) at the given pixel size."""
    cmd = ["rsvg-convert", "-f", "png"]
    if w:
        cmd += ["-w", str(int(w))]
    if h:
        cmd += ["-h", str(int(h))]
    cmd += ["-o", str(out)]
    subprocess.run(cmd, input=svg.encode("utf-8"), check=True)


def write_svg_png(make, out, *args):
    """Writer body: make(*args) -> (svg text, w, h)."""
    svg, w, h = make(*args)
    render(svg, out, w, h)


def shape(d, fill, stroke=pal.OUTLINE, sw=SW, extra=""):
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round" {extra}/>'


def ell(cx, cy, rx, ry, fill, stroke=pal.OUTLINE, sw=SW, extra=""):
    st = f'stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {st} {extra}/>'


def circ(cx, cy, r, fill, stroke=pal.OUTLINE, sw=SW, extra=""):
    return ell(cx, cy, r, r, fill, stroke, sw, extra)


def rrect(x, y, w, h, r, fill, stroke=pal.OUTLINE, sw=SW, extra=""):
    st = f'stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" fill="{fill}" {st} {extra}/>'


def line(d, stroke=pal.OUTLINE, sw=SW, extra=""):
    return f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round" stroke-linejoin="round" {extra}/>'


def text(x, y, s, size, fill=pal.WHITE, stroke=pal.OUTLINE, sw=6, font=FONT, weight="bold", extra=""):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    common = (f'x="{x}" y="{y}" font-family="{font}" font-size="{size}" font-weight="{weight}" '
              f'text-anchor="middle" {extra}')
    out = ""
    if stroke:
        out += (f'<text {common} fill="{stroke}" stroke="{stroke}" stroke-width="{sw}" '
                f'stroke-linejoin="round">{s}</text>')
    out += f'<text {common} fill="{fill}">{s}</text>'
    return out


def lingrad(gid, c1, c2, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></linearGradient>')


def star(cx, cy, r1, r2, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def heart(cx, cy, s):
    """Heart path of about 2s width centred on (cx, cy)."""
    return (f"M {cx} {cy + s * 0.9} C {cx - s * 1.6} {cy - s * 0.1} {cx - s * 0.9} {cy - s * 1.3} {cx} {cy - s * 0.5} "
            f"C {cx + s * 0.9} {cy - s * 1.3} {cx + s * 1.6} {cy - s * 0.1} {cx} {cy + s * 0.9} Z")


def paw(cx, cy, s, fill):
    out = ell(cx, cy + s * 0.3, s * 0.55, s * 0.45, fill, None)
    for dx, dy in ((-0.55, -0.35), (-0.2, -0.7), (0.2, -0.7), (0.55, -0.35)):
        out += ell(cx + dx * s, cy + dy * s, s * 0.2, s * 0.24, fill, None)
    return out
