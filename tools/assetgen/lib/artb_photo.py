"""Photo studio: backdrop, curtain patterns and their buttons, lights, camera and the magazine preview.

Cover k goes with curtain 6 - k, so both are drawn from the same pattern table.
"""
import math

from lib import palette as P
from lib.artb_core import (OUT, circle, clipped, ellipse, lighten, darken, line, motif, rect, rrect_d,
                           shade, shape, shine_ellipse, st, star_d, heart_d, paw, fit, flower)

# curtain number -> (base, motif, motif colour)
CURTAINS = {
    1: (P.PINK, "hearts", P.WHITE),
    2: (P.BLUE, "stars", P.YELLOW),
    3: (P.YELLOW, "dots", P.ORANGE),
    4: (P.MINT, "vstripes", lighten(P.MINT, 0.45)),
    5: (P.LILAC, "flowers", P.WHITE),
}


def studio():
    out = [rect(0, 0, 1024, 768, 0, "#f3d6e8", 0)]
    out.append(motif("vstripes", 0, 0, 1024, 560, "#efc8df", 80))
    out.append(rect(0, 540, 1024, 228, 0, P.WOOD, 0))
    for y in (600, 660, 720):
        out.append(line(0, y, 1024, y, 0.5, P.WOOD_DARK))
    out.append(line(0, 540, 1024, 540, 0.8))
    # spotlight pools on the floor
    out.append(ellipse(512, 600, 380, 60, P.YELLOW, 0, 'fill-opacity="0.35"'))
    # stars on the wall
    for x, y, r in ((60, 90, 20), (960, 120, 24), (80, 420, 14), (950, 430, 16), (40, 250, 10), (990, 280, 12)):
        out.append(shape(star_d(x, y, r, r * 0.45), P.YELLOW, 0.6))
    return "".join(out)


def backdrop_tablet():
    return 1024, 768, studio()


def backdrop_wide():
    return 456, 320, studio(), 1024, 768


def _drape(w, h, base, mot, mcol, folds=8, step=48):
    k = folds
    seg = w / k
    top = 10
    hem = "".join(f" Q{w - seg * (i + 0.5):.1f} {h - 2:.1f} {w - seg * (i + 1):.1f} {h - 14:.1f}" for i in range(k))
    d = f"M4 {top} L{w - 4} {top} L{w - 2} {h - 14}{hem} L2 {h - 14} Z"
    folds_svg = "".join(
        f'<path d="M{seg * i + seg * 0.55:.1f} {top} Q{seg * i + seg * 0.75:.1f} {h * 0.5:.1f} {seg * i + seg * 0.6:.1f} {h:.1f} '
        f'L{seg * i + seg:.1f} {h:.1f} L{seg * i + seg:.1f} {top} Z" fill="{OUT}" fill-opacity="0.12"/>' for i in range(k))
    m = motif(mot, 0, 0, w, h, mcol, step) if mot else ""
    return clipped(d, base, m + folds_svg, 1.2)


def curtain(n):
    w, h = 760, 560
    if n == 0:
        return w, h, _drape(w, h, P.WHITE, None, None)
    base, mot, mcol = CURTAINS[n]
    return w, h, _drape(w, h, base, mot, mcol)


def curtain_button(n):
    w, h = 140, 110
    base, mot, mcol = CURTAINS[n]
    out = [shape(rrect_d(4, 4, w - 8, h - 8, 18), P.WOOD)]
    out.append(clipped(rrect_d(14, 14, w - 28, h - 28, 12), base,
                       motif(mot, 0, 0, w, h, mcol, 26) + "".join(
                           f'<rect x="{14 + i * 28 + 16}" y="14" width="12" height="{h - 28}" fill="{OUT}" fill-opacity="0.12"/>' for i in range(4))))
    return w, h, "".join(out)


def stand():
    """Curtain rod with a scalloped valance along the top of the studio."""
    w, h = 900, 72
    out = [shape(rrect_d(10, 8, w - 20, 18, 9), P.WOOD_DARK), circle(14, 17, 13, P.YELLOW), circle(w - 14, 17, 13, P.YELLOW)]
    k = 14
    seg = (w - 60) / k
    d = f"M30 22 L{w - 30} 22 L{w - 30} 44 " + "".join(f"Q{w - 30 - seg * (i + 0.5):.1f} 70 {w - 30 - seg * (i + 1):.1f} 44 " for i in range(k)) + "Z"
    out.append(clipped(d, P.RED, motif("dots", 0, 0, w, h, lighten(P.RED, 0.4), 22, 3.5)))
    return w, h, "".join(out)


def stand_move():
    """Backdrop roller that drops down when the studio opens."""
    w, h = 820, 60
    out = [shape(rrect_d(20, 12, w - 40, 36, 18), P.WOOD), shade(f"M20 34 L{w - 20} 34 L{w - 20} 48 L20 48 Z")]
    for x in (20, w - 20):
        out.append(ellipse(x, 30, 14, 24, P.YELLOW))
    return w, h, "".join(out)


def light(mirror=False):
    w, h = 170, 330
    out = [line(85, 130, 85, 300, 2.0), line(85, 290, 30, 326, 1.6), line(85, 290, 140, 326, 1.6), line(85, 290, 85, 326, 1.6)]
    out.append(f'<path d="M118 36 L168 10 L168 150 L118 120 Z" fill="{P.YELLOW}" fill-opacity="0.35"/>')
    out.append(shape("M40 40 L120 20 L120 136 L40 116 Z", P.GREY))
    out.append(shape(rrect_d(26, 44, 26, 68, 10), darken(P.GREY, 0.15)))
    out.append(ellipse(120, 78, 12, 58, P.WHITE))
    out.append(ellipse(120, 78, 6, 46, P.YELLOW, 0))
    out.append(circle(85, 130, 9, P.OUTLINE, 0))
    body = "".join(out)
    if mirror:
        body = f'<g transform="translate({w} 0) scale(-1 1)">{body}</g>'
    return w, h, body


def camera():
    w, h = 210, 360
    out = [line(105, 170, 105, 340, 2.2), line(105, 250, 40, 356, 1.8), line(105, 250, 170, 356, 1.8)]
    out.append(shape(rrect_d(80, 118, 50, 26, 8), darken(P.GREY, 0.2)))
    out.append(shape(rrect_d(14, 28, 182, 100, 18), P.RED))
    out.append(shade("M14 100 L196 100 L196 110 Q196 128 178 128 L32 128 Q14 128 14 110 Z"))
    out.append(shape(rrect_d(30, 12, 50, 22, 6), darken(P.GREY, 0.1)))
    out.append(shape(rrect_d(140, 14, 40, 18, 5), P.YELLOW, 0.8))
    out.append(circle(105, 78, 40, darken(P.GREY, 0.25)))
    out.append(circle(105, 78, 28, "#6e5a4c"))
    out.append(circle(105, 78, 14, P.BLUE, 0.6))
    out.append(shine_ellipse(95, 68, 6, 10, 30))
    return w, h, "".join(out)


def flash():
    w, h = 900, 700
    return w, h, ('<defs><filter id="b" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="40"/></filter></defs>'
                  f'<rect x="90" y="90" width="{w - 180}" height="{h - 180}" rx="120" fill="#ffffff" fill-opacity="0.92" filter="url(#b)"/>')


def shadow():
    return 320, 60, '<ellipse cx="160" cy="30" rx="150" ry="24" fill="#5a3d2b" fill-opacity="0.25"/>'


def main_panel():
    w, h = 820, 620
    out = [shape(rrect_d(8, 8, w - 16, h - 16, 48), P.CREAM, 1.4)]
    out.append(f'<path d="{rrect_d(30, 30, w - 60, h - 60, 34)}" fill="none" stroke="{P.PINK}" stroke-width="10" stroke-dasharray="2 22" stroke-linecap="round"/>')
    for x, y in ((70, 70), (w - 70, 70), (70, h - 70), (w - 70, h - 70)):
        out.append(shape(star_d(x, y, 22, 10), P.YELLOW, 0.8))
    return w, h, "".join(out)


def magazine_frame():
    """Pages of the magazine behind the cover, showing on the left like a spine."""
    w, h = 260, 290
    out = [shape(rrect_d(6, 14, 236, 270, 10), darken(P.CREAM, 0.08)),
           shape(rrect_d(14, 8, 238, 270, 10), P.WHITE),
           shade("M14 20 L30 20 L30 270 L14 270 Z")]
    for y in range(40, 270, 24):
        out.append(line(18, y, 26, y, 0.4))
    return w, h, "".join(out)


def magazine_cover(k):
    w, h = 190, 250
    base, mot, mcol = CURTAINS[6 - k]
    out = [clipped(rrect_d(3, 3, w - 6, h - 6, 8), base, motif(mot, 0, 0, w, h, mcol, 24))]
    out.append(shape(rrect_d(14, 48, w - 28, h - 62, 6), P.CREAM, 0.8))
    # masthead: a band with paw and stars, no letters so it reads in any language
    out.append(shape(rrect_d(10, 8, w - 20, 34, 10), P.WHITE, 0.8))
    out.append(paw(34, 26, 13, base))
    for i in range(4):
        out.append(shape(star_d(66 + i * 28, 25, 10, 4.5), P.YELLOW if base != P.YELLOW else P.ORANGE, 0.5))
    out.append(shape(heart_d(w - 26, h - 26, 11), P.RED, 0.6))
    return w, h, "".join(out)


def btn_cancel():
    w, h = 104, 104
    return w, h, (circle(52, 52, 46, P.CORAL, 1.2) + shade("M52 98 A46 46 0 0 1 6 52 A46 36 0 0 0 98 52 A46 46 0 0 1 52 98 Z")
                  + f'<path d="M34 34 L70 70 M70 34 L34 70" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round"/>')


def btn_download():
    w, h = 170, 170
    return w, h, (circle(85, 85, 78, P.TEAL, 1.3) + shade("M85 163 A78 78 0 0 1 7 85 A78 62 0 0 0 163 85 A78 78 0 0 1 85 163 Z")
                  + f'<path d="M85 36 L85 100 M58 76 L85 104 L112 76" fill="none" stroke="#ffffff" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'
                  + f'<path d="M46 110 L46 128 L124 128 L124 110" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>')
