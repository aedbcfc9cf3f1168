"""Shared drawing kit of the phase pictures: SVG fragments in the one flat style, rendered by rsvg-convert.

Pictures are described by a maker function in one of the lib.artb_* modules that returns
(width, height, svg body); the writer imports the maker inside the worker, so only names are pickled.
"""
import functools
import importlib
import math

from lib import arta_svg
from lib import palette as P

OUT = P.OUTLINE
SHADE_OPACITY = 0.17   # the one shade: outline colour laid thinly over a fill
SHINE_OPACITY = 0.45
GREEN = P.GRASS
GREEN_DARK = "#6fb04a"

# Stroke multiplier; thumbnails raise it so outlines stay soft but visible when shrunk.
_swk = [1.0]


def sw(k=1.0):
    return P.OUTLINE_WIDTH * k * _swk[0]


def st(k=1.0, color=OUT):
    return (f'stroke="{color}" stroke-width="{sw(k):.2f}" stroke-linejoin="round" '
            f'stroke-linecap="round"')


_ids = [0]


def uid(prefix="c"):
    _ids[0] += 1
    return f"{prefix}{_ids[0]}"


def document(w, h, body, vw=None, vh=None):
    vw = w if vw is None else vw
    vh = h if vh is None else vh
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {vw} {vh}" preserveAspectRatio="none">{body}</svg>')


def render_svg(svg_text, out, w, h):
    arta_svg.render(svg_text, out, w, h)


def _run(module, func, args, out):
    _ids[0] = 0
    _swk[0] = 1.0
    mod = importlib.import_module("lib." + module)
    res = getattr(mod, func)(*args)
    w, h, body = res[:3]
    vw, vh = (res[3], res[4]) if len(res) > 3 else (w, h)
    render_svg(document(w, h, body, vw, vh), out, w, h)


def writer(module, func, *args):
    return functools.partial(_run, module, func, args)


def blank(w, h):
    return w, h, ""


# ---------------------------------------------------------------- shapes (SVG y grows down)

def fill_attr(fill, opacity=None):
    s = f'fill="{fill}"'
    if opacity is not None:
        s += f' fill-opacity="{opacity}"'
    return s


def shape(d, fill, k=1.0, extra=""):
    return f'<path d="{d}" {fill_attr(fill)} {st(k)} {extra}/>'


def circle(cx, cy, r, fill, k=1.0, extra=""):
    return f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" {fill_attr(fill)} {st(k) if k else ""} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, k=1.0, extra=""):
    return (f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" {fill_attr(fill)} '
            f'{st(k) if k else ""} {extra}/>')


def rect(x, y, w, h, rx, fill, k=1.0, extra=""):
    return (f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{rx:.1f}" '
            f'{fill_attr(fill)} {st(k) if k else ""} {extra}/>')


def shade(d):
    return f'<path d="{d}" fill="{OUT}" fill-opacity="{SHADE_OPACITY}"/>'


def shine(d):
    return f'<path d="{d}" fill="#ffffff" fill-opacity="{SHINE_OPACITY}"/>'


def shade_ellipse(cx, cy, rx, ry, op=SHADE_OPACITY):
    return f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{OUT}" fill-opacity="{op}"/>'


def shine_ellipse(cx, cy, rx, ry, rot=0):
    return (f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="#ffffff" '
            f'fill-opacity="{SHINE_OPACITY}" transform="rotate({rot} {cx:.1f} {cy:.1f})"/>')


def line(x1, y1, x2, y2, k=1.0, color=OUT):
    return f'<path d="M{x1:.1f} {y1:.1f} L{x2:.1f} {y2:.1f}" fill="none" {st(k, color)}/>'


def polyline(pts, k=1.0, color=OUT, fill="none"):
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    return f'<path d="{d}" fill="{fill}" {st(k, color)}/>'


def star_d(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts) + " Z"


def heart_d(cx, cy, s):
    # s is the half width
    return (f"M{cx:.1f} {cy + s * 0.9:.1f} C{cx - s * 1.4:.1f} {cy - s * 0.1:.1f} {cx - s * 0.7:.1f} "
            f"{cy - s * 1.1:.1f} {cx:.1f} {cy - s * 0.45:.1f} C{cx + s * 0.7:.1f} {cy - s * 1.1:.1f} "
            f"{cx + s * 1.4:.1f} {cy - s * 0.1:.1f} {cx:.1f} {cy + s * 0.9:.1f} Z")


def flower(cx, cy, r, petal, centre=None, k=0.6, n=5):
    centre = centre or P.YELLOW
    out = []
    for i in range(n):
        a = math.radians(-90 + i * 360 / n)
        out.append(circle(cx + r * 0.62 * math.cos(a), cy + r * 0.62 * math.sin(a), r * 0.45, petal, k))
    out.append(circle(cx, cy, r * 0.38, centre, k))
    return "".join(out)


def paw(cx, cy, s, fill, k=0.0):
    out = [ellipse(cx, cy + s * 0.25, s * 0.55, s * 0.45, fill, k)]
    for dx, dy in ((-0.62, -0.35), (-0.22, -0.72), (0.22, -0.72), (0.62, -0.35)):
        out.append(ellipse(cx + dx * s, cy + dy * s, s * 0.2, s * 0.25, fill, k))
    return "".join(out)


def bone_d(cx, cy, w, h):
    """Dog-bone outline centred at (cx, cy), total size w x h."""
    r = h * 0.3
    x0, x1 = cx - w / 2 + r * 1.2, cx + w / 2 - r * 1.2
    t = h * 0.18
    return (f"M{x0:.1f} {cy - t:.1f} L{x1:.1f} {cy - t:.1f} "
            f"A{r:.1f} {r:.1f} 0 1 1 {x1 + r * 0.9:.1f} {cy:.1f} "
            f"A{r:.1f} {r:.1f} 0 1 1 {x1:.1f} {cy + t:.1f} L{x0:.1f} {cy + t:.1f} "
            f"A{r:.1f} {r:.1f} 0 1 1 {x0 - r * 0.9:.1f} {cy:.1f} "
            f"A{r:.1f} {r:.1f} 0 1 1 {x0:.1f} {cy - t:.1f} Z")


def rrect_d(x, y, w, h, r):
    return (f"M{x + r:.1f} {y:.1f} H{x + w - r:.1f} Q{x + w:.1f} {y:.1f} {x + w:.1f} {y + r:.1f} "
            f"V{y + h - r:.1f} Q{x + w:.1f} {y + h:.1f} {x + w - r:.1f} {y + h:.1f} H{x + r:.1f} "
            f"Q{x:.1f} {y + h:.1f} {x:.1f} {y + h - r:.1f} V{y + r:.1f} Q{x:.1f} {y:.1f} {x + r:.1f} {y:.1f} Z")


def clipped(d, fill, motif, k=1.0, extra_under=""):
    """A filled shape with a motif clipped inside it and the soft outline on top."""
    cid = uid("clip")
    return (f'<defs><clipPath id="{cid}"><path d="{d}"/></clipPath></defs>'
            f'<path d="{d}" {fill_attr(fill)}/>'
            f'<g clip-path="url(#{cid})">{extra_under}{motif}</g>'
            f'<path d="{d}" fill="none" {st(k)}/>')


# ---------------------------------------------------------------- motifs (fill a box, clipped later)

def motif(kind, x, y, w, h, color, step=26, r=None):
    out = []
    if kind == "dots":
        r = r or step * 0.2
        j = 0
        yy = y
        while yy < y + h + step:
            off = (step / 2) if j % 2 else 0
            xx = x + off
            while xx < x + w + step:
                out.append(f'<circle cx="{xx:.1f}" cy="{yy:.1f}" r="{r:.1f}" fill="{color}"/>')
                xx += step
            yy += step * 0.87
            j += 1
    elif kind == "stripes":
        yy = y
        while yy < y + h:
            out.append(f'<rect x="{x:.1f}" y="{yy:.1f}" width="{w:.1f}" height="{step * 0.45:.1f}" fill="{color}"/>')
            yy += step
    elif kind == "vstripes":
        xx = x
        while xx < x + w:
            out.append(f'<rect x="{xx:.1f}" y="{y:.1f}" width="{step * 0.45:.1f}" height="{h:.1f}" fill="{color}"/>')
            xx += step
    elif kind == "diag":
        xx = x - h
        while xx < x + w:
            out.append(f'<path d="M{xx:.1f} {y + h:.1f} L{xx + h:.1f} {y:.1f} L{xx + h + step * 0.4:.1f} {y:.1f} '
                       f'L{xx + step * 0.4:.1f} {y + h:.1f} Z" fill="{color}"/>')
            xx += step
    elif kind == "checks":
        j = 0
        yy = y
        while yy < y + h:
            xx = x + (step if j % 2 else 0)
            while xx < x + w:
                out.append(f'<rect x="{xx:.1f}" y="{yy:.1f}" width="{step:.1f}" height="{step:.1f}" fill="{color}" fill-opacity="0.6"/>')
                xx += 2 * step
            yy += step
            j += 1
    elif kind in ("hearts", "stars", "flowers", "paws"):
        j = 0
        yy = y + step * 0.5
        while yy < y + h + step:
            off = (step / 2) if j % 2 else 0
            xx = x + off + step * 0.3
            while xx < x + w + step:
                s = step * 0.28
                if kind == "hearts":
                    out.append(f'<path d="{heart_d(xx, yy, s)}" fill="{color}"/>')
                elif kind == "stars":
                    out.append(f'<path d="{star_d(xx, yy, s * 1.3, s * 0.6)}" fill="{color}"/>')
                elif kind == "flowers":
                    for i in range(5):
                        a = math.radians(-90 + i * 72)
                        out.append(f'<circle cx="{xx + s * 0.7 * math.cos(a):.1f}" cy="{yy + s * 0.7 * math.sin(a):.1f}" r="{s * 0.5:.1f}" fill="{color}"/>')
                    out.append(f'<circle cx="{xx:.1f}" cy="{yy:.1f}" r="{s * 0.4:.1f}" fill="{P.YELLOW}"/>')
                else:
                    out.append(paw(xx, yy, s * 1.1, color))
                xx += step
            yy += step * 0.87
            j += 1
    elif kind == "zigzag":
        yy = y + step * 0.5
        while yy < y + h + step:
            pts = []
            xx = x - step
            i = 0
            while xx < x + w + step:
                pts.append((xx, yy + (step * 0.22 if i % 2 else -step * 0.22)))
                xx += step * 0.5
                i += 1
            out.append(polyline(pts, 0.9, color))
            yy += step
    return "".join(out)


def fit(frag, fw, fh, box_x, box_y, box_w, box_h, flip=False):
    """Places a fragment drawn in (0,0,fw,fh) centred in a box, keeping its aspect."""
    s = min(box_w / fw, box_h / fh)
    tx = box_x + (box_w - fw * s) / 2
    ty = box_y + (box_h - fh * s) / 2
    if flip:
        return f'<g transform="translate({tx + fw * s:.2f} {ty:.2f}) scale({-s:.4f} {s:.4f})">{frag}</g>'
    return f'<g transform="translate({tx:.2f} {ty:.2f}) scale({s:.4f})">{frag}</g>'


def lighten(hexcol, t):
    """Mix a colour towards white by t (0..1)."""
    hexcol = hexcol.lstrip("#")
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (0, 2, 4))
    r, g, b = (round(c + (255 - c) * t) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def darken(hexcol, t):
    hexcol = hexcol.lstrip("#")
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (0, 2, 4))
    r, g, b = (round(c * (1 - t)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def soft_shadow(cx, cy, rx, ry, op=0.22):
    return shade_ellipse(cx, cy, rx, ry, op)


def thumb(frag_fn, w, h, pad=4, swk=2.2):
    """Renders a picture maker's fragment into a small canvas with thicker relative outlines."""
    _swk[0] = swk
    fw, fh, frag = frag_fn()
    _swk[0] = 1.0
    return w, h, fit(frag, fw, fh, pad, pad, w - 2 * pad, h - 2 * pad)
