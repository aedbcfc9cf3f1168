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


def studio(w=1024, h=768):
    """The studio wall and floor on a w x h canvas; the 1024 x 768 screen sits in its middle."""
    ox, oy = (w - 1024) / 2, (h - 768) / 2
    floor = oy + 540
    out = [rect(0, 0, w, h, 0, "#f3d6e8", 0)]
    out.append(motif("vstripes", 0, 0, w, floor + 20, "#efc8df", 80))
    out.append(rect(0, floor, w, h - floor, 0, P.WOOD, 0))
    for y in (60, 120, 180):
        out.append(line(0, floor + y, w, floor + y, 0.5, P.WOOD_DARK))
    out.append(line(0, floor, w, floor, 0.8))
    # spotlight pool on the floor
    out.append(ellipse(w / 2, floor + 60, 380, 60, P.YELLOW, 0, 'fill-opacity="0.35"'))
    # stars on the wall, more of them where a wide screen shows more wall
    stars = [(60, 90, 20), (960, 120, 24), (80, 420, 14), (950, 430, 16), (40, 250, 10), (990, 280, 12)]
    if ox > 0:
        stars += [(-70, 160, 18), (-90, 360, 12), (-40, 480, 14), (1090, 200, 18), (1110, 400, 12), (1070, 500, 14)]
    for x, y, r in stars:
        out.append(shape(star_d(ox + x, oy + y, r, r * 0.45), P.YELLOW, 0.6))
    return "".join(out)


def backdrop_tablet():
    return 1024, 768, studio()


def backdrop_wide():
    """Drawn at 2.25 x 2.4 on wide screens, whose play area is 0.8 of the screen's width: wide
    enough to reach both edges (1282 x 806 studio units)."""
    return 570, 336, studio(1282, 806), 1282, 806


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


def curtain_button_chosen():
    """The ring round the chosen curtain button (drawn at 0.8 inside it): warm yellow with a glow."""
    w, h = 168, 138
    out = [f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="30" fill="{P.YELLOW}" fill-opacity="0.35"/>',
           shape(rrect_d(8, 8, w - 16, h - 16, 24), P.YELLOW)]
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
    """The body sits left of the picture's middle, so on the tablet it stays clear of the side
    panel; the top of the picture is the top of the body, under the camera's tap area."""
    w, h = 210, 360
    cx = 80
    out = [line(cx, 170, cx, 340, 2.2), line(cx, 250, cx - 62, 356, 1.8), line(cx, 250, cx + 62, 356, 1.8)]
    out.append(shape(rrect_d(cx - 25, 118, 50, 26, 8), darken(P.GREY, 0.2)))
    out.append(shape(rrect_d(cx - 72, 26, 144, 102, 18), P.RED))
    out.append(shade(f"M{cx - 72} 100 L{cx + 72} 100 L{cx + 72} 110 Q{cx + 72} 128 {cx + 54} 128 "
                     f"L{cx - 54} 128 Q{cx - 72} 128 {cx - 72} 110 Z"))
    out.append(shape(rrect_d(cx - 60, 8, 44, 22, 6), darken(P.GREY, 0.1)))
    out.append(shape(rrect_d(cx + 24, 12, 36, 18, 5), P.YELLOW, 0.8))
    out.append(circle(cx, 78, 40, darken(P.GREY, 0.25)))
    out.append(circle(cx, 78, 28, "#6e5a4c"))
    out.append(circle(cx, 78, 14, P.BLUE, 0.6))
    out.append(shine_ellipse(cx - 10, 68, 6, 10, 30))
    return w, h, "".join(out)


def flash():
    w, h = 900, 700
    return w, h, ('<defs><filter id="b" x="-10%" y="-10%" width="120%" height="120%"><feGaussianBlur stdDeviation="40"/></filter></defs>'
                  f'<rect x="90" y="90" width="{w - 180}" height="{h - 180}" rx="120" fill="#ffffff" fill-opacity="0.92" filter="url(#b)"/>')


def shadow():
    """The puppy's shadow; the picture rides on the puppy at a fixed point left of its feet, so the
    ellipse is drawn right of the picture's centre, under both puppies' paws."""
    return 440, 60, '<ellipse cx="276" cy="30" rx="136" ry="24" fill="#5a3d2b" fill-opacity="0.25"/>'


def main_panel():
    w, h = 820, 620
    out = [shape(rrect_d(8, 8, w - 16, h - 16, 48), P.CREAM, 1.4)]
    out.append(f'<path d="{rrect_d(30, 30, w - 60, h - 60, 34)}" fill="none" stroke="{P.PINK}" stroke-width="10" stroke-dasharray="2 22" stroke-linecap="round"/>')
    for x, y in ((70, 70), (w - 70, 70), (70, h - 70), (w - 70, h - 70)):
        out.append(shape(star_d(x, y, 22, 10), P.YELLOW, 0.8))
    return w, h, "".join(out)


# --- the magazine -------------------------------------------------------------------------
# The cover is saved by drawing the capture layer turned 7 degrees clockwise and grown 1.7 times
# (puppy 1) or 1.62 times (puppy 2) about the screen's middle (512, 384), then moved by
# (-170, -170), into a 320 x 500 picture. So the cover is drawn as a card leaning 7 degrees the
# other way, which comes out upright and fills that picture for both puppies; on screen it leans
# like a magazine put down on the table. Both magazine sprites are drawn at (0.95, 1.15).
TURN = 7.0
GROWTH = (1.7, 1.62)
SHOT_W, SHOT_H = 320, 500
COVER_AT = (398.0, 389.0)
FRAME_AT = (372.0, 390.0)
SQUEEZE = (0.95, 1.15)
BLEED = 6.0


def _window(s):
    """Centre and half size, in the capture layer's units, of what the saved picture shows."""
    a = math.radians(TURN)
    wx, wy = (SHOT_W / 2 + 170 - 512) / s, (SHOT_H / 2 + 170 - 384) / s
    # undo the clockwise turn (y up): turn counter-clockwise
    return (512 + wx * math.cos(a) - wy * math.sin(a), 384 + wx * math.sin(a) + wy * math.cos(a),
            SHOT_W / 2 / s, SHOT_H / 2 / s)


def _card(safe=False):
    """The cover card (centre, half width, half height in layer units) that fills the picture of
    either puppy, with a little bleed; with `safe`, the half size of what both pictures show."""
    wins = [_window(s) for s in GROWTH]
    cx = sum(w[0] for w in wins) / len(wins)
    cy = sum(w[1] for w in wins) / len(wins)
    a = math.radians(TURN)
    hw = hh = 0.0
    sw_, sh_ = 1e9, 1e9
    for x, y, ww, wh in wins:
        # the window's offset from the card centre, along the card's own (leaning) axes
        du = (x - cx) * math.cos(a) + (y - cy) * math.sin(a)
        dv = -(x - cx) * math.sin(a) + (y - cy) * math.cos(a)
        hw, hh = max(hw, ww + abs(du)), max(hh, wh + abs(dv))
        sw_, sh_ = min(sw_, ww - abs(du)), min(sh_, wh - abs(dv))
    if safe:
        return cx, cy, sw_, sh_
    return cx, cy, hw + BLEED, hh + BLEED


def _leaning(at, cx, cy, hw, hh, pad=3):
    """Picture size and the SVG transform that draws a card of half size (hw, hh), centred at
    (cx, cy) in layer units and leaning TURN degrees counter-clockwise, in a sprite at `at`
    drawn with SQUEEZE. Card coordinates: origin at its centre, x right, y down."""
    a = math.radians(TURN)
    c, s = math.cos(a), math.sin(a)
    sx, sy = SQUEEZE

    def local(u, v):  # card point -> sprite units relative to the sprite's centre, y up
        lx = cx + u * c + v * s
        ly = cy + u * s - v * c
        return (lx - at[0]) / sx, (ly - at[1]) / sy

    corners = [local(u, v) for u in (-hw, hw) for v in (-hh, hh)]
    w = 2 * max(abs(p[0]) for p in corners) + 2 * pad
    h = 2 * max(abs(p[1]) for p in corners) + 2 * pad
    w, h = int(math.ceil(w)), int(math.ceil(h))
    ox, oy = local(0, 0)
    m = (c / sx, -s / sy, s / sx, c / sy, w / 2 + ox, h / 2 - oy)
    return w, h, "matrix(" + " ".join(f"{v:.5f}" for v in m) + ")"


def magazine_frame():
    """The magazine under the cover: a stack of pages showing along its left and bottom edges."""
    cx, cy, hw, hh = _card()
    w, h, tf = _leaning(FRAME_AT, cx, cy, hw + 16, hh + 12)
    pages = []
    for i, col in ((3, darken(P.CREAM, 0.1)), (2, darken(P.CREAM, 0.04)), (1, P.WHITE)):
        d = i * 6
        pages.append(shape(rrect_d(-hw - d, -hh + 8 - d * 0.2, 2 * hw, 2 * hh + d * 0.8, 10), col, 0.9))
    # page edges along the bottom
    for x in range(int(-hw) + 4, int(hw) - 14, 18):
        pages.append(line(x, hh + 8, x + 10, hh + 8, 0.35))
    return w, h, f'<g transform="{tf}">{"".join(pages)}</g>'


def magazine_cover(k):
    """Cover k, in the pattern of curtain 6 - k: the puppy's photo stands in front of the curtain
    it was taken against. No letters, so it reads in any language."""
    cx, cy, hw, hh = _card()
    w, h, tf = _leaning(COVER_AT, cx, cy, hw, hh)
    base, mot, mcol = CURTAINS[6 - k]
    accent = P.ORANGE if base == P.YELLOW else P.YELLOW
    card = rrect_d(-hw, -hh, 2 * hw, 2 * hh, 10)
    glow = ellipse(0, 10, hw * 0.9, hh * 0.7, P.WHITE, 0, 'fill-opacity="0.45"')
    out = [clipped(card, base, motif(mot, -hw, -hh, 2 * hw, 2 * hh, mcol, 30) + glow, 1.2)]
    # what is always in the picture, for either puppy
    _, _, iw, ih = _card(safe=True)
    iw, ih = iw - 6, ih - 6
    # masthead: a white band with a paw and stars
    out.append(shape(rrect_d(-iw, -ih, 2 * iw, 40, 12), P.WHITE, 0.9))
    out.append(paw(-iw + 26, -ih + 21, 15, base if base != P.WHITE else P.PINK))
    for i in range(4):
        out.append(shape(star_d(-iw + 62 + i * 32, -ih + 20, 11, 5), accent, 0.5))
    # headlines and a sticker along the bottom
    for j, frac in enumerate((0.9, 0.62)):
        out.append(shape(rrect_d(-iw, ih - 42 + j * 20, 2 * iw * frac * 0.62, 13, 6.5), P.WHITE, 0.5,
                         'fill-opacity="0.9"'))
    out.append(circle(iw - 24, ih - 28, 22, P.RED, 0.8))
    out.append(shape(heart_d(iw - 24, ih - 30, 10), P.WHITE, 0))
    return w, h, f'<g transform="{tf}">{"".join(out)}</g>'


# The preview's two buttons are drawn at 0.8 of their width: they are drawn that much wider, so
# they show round.
def btn_cancel():
    w, h = 130, 104
    rx, ry = 57.5, 46
    return w, h, (ellipse(65, 52, rx, ry, P.CORAL, 1.2)
                  + shade(f"M{65 - rx} 52 A{rx} {ry} 0 0 0 {65 + rx} 52 A{rx} {ry * 0.78} 0 0 1 {65 - rx} 52 Z")
                  + '<path d="M43 34 L87 70 M87 34 L43 70" fill="none" stroke="#ffffff" stroke-width="13" '
                    'stroke-linecap="round"/>')


def btn_download():
    w, h = 212, 170
    rx, ry = 97.5, 78
    cx = 106
    return w, h, (ellipse(cx, 85, rx, ry, P.TEAL, 1.3)
                  + shade(f"M{cx - rx} 85 A{rx} {ry} 0 0 0 {cx + rx} 85 A{rx} {ry * 0.8} 0 0 1 {cx - rx} 85 Z")
                  + f'<path d="M{cx} 36 L{cx} 100 M{cx - 34} 76 L{cx} 104 L{cx + 34} 76" fill="none" stroke="#ffffff" '
                    'stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'
                  + f'<path d="M{cx - 49} 110 L{cx - 49} 128 L{cx + 49} 128 L{cx + 49} 110" fill="none" stroke="#ffffff" '
                    'stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>')
