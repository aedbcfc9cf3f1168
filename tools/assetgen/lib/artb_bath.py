"""Bathroom: tiled backdrop, the tub in back/water/foam/front layers, the tools and the dirt spots.

The tub opening is one ellipse shared by all layers (centre (507, 385), 318 x 62 in screen units), so
the back rim, the water and the front rim line up whatever z the layers get.
"""
import math

from lib import palette as P
from lib.artb_core import (OUT, circle, clipped, ellipse, lighten, darken, line, motif, rect, rrect_d,
                           shade, shape, shine, shine_ellipse, st, shade_ellipse, star_d, heart_d, fit, uid)

TILE = "#cdeefa"
TILE_LINE = "#a9dcef"
TUB = "#ffffff"
TUB_SHADE = "#e3eef5"
WATER = "#8fd3ff"
# the rim ellipse, screen coordinates (y up)
RIM_CX, RIM_CY, RIM_RX, RIM_RY = 507, 385, 318, 62


def _rim_local(img_cx, img_cy, img_h):
    """The rim ellipse in the SVG coordinates of a picture centred at screen (img_cx, img_cy)."""
    return RIM_CX - img_cx, img_h / 2 - (RIM_CY - img_cy)


def room(width=1024):
    """The bathroom, `width` units wide; the fittings stay round the middle 1024."""
    x0 = -(width - 1024) / 2
    out = [rect(x0, 0, width, 768, 0, TILE, 0)]
    for x in range(int(x0) // 64 * 64, int(x0 + width) + 1, 64):
        out.append(line(x, 0, x, 560, 0.5, TILE_LINE))
    for y in range(0, 561, 64):
        out.append(line(x0, y, x0 + width, y, 0.5, TILE_LINE))
    out.append(rect(x0, 250, width, 22, 0, P.TEAL, 0))
    out.append(line(x0, 250, x0 + width, 250, 0.7))
    out.append(line(x0, 272, x0 + width, 272, 0.7))
    # floor
    out.append(rect(x0, 560, width, 208, 0, lighten(P.LILAC, 0.45), 0))
    for x in range(int(x0) // 80 * 80, int(x0 + width), 80):
        for j, y in enumerate(range(560, 768, 50)):
            if (x // 80 + j) % 2 == 0:
                out.append(rect(x, y, 80, 50, 0, lighten(P.LILAC, 0.25), 0))
    out.append(line(x0, 560, x0 + width, 560, 0.8))
    # round window with a sky
    out.append(circle(150, 150, 96, P.WOOD))
    out.append(clipped(f"M64 150 A86 86 0 1 0 236 150 A86 86 0 1 0 64 150 Z", P.SKY_BOTTOM,
                       rect(60, 60, 180, 70, 0, P.SKY_TOP, 0) + circle(190, 108, 22, P.SUN, 0.6)
                       + ellipse(110, 170, 40, 15, P.WHITE, 0) + ellipse(170, 200, 60, 20, P.WHITE, 0)))
    out.append(line(150, 64, 150, 236, 0.9))
    out.append(line(64, 150, 236, 150, 0.9))
    # towel on a rail, right side
    out.append(shape(rrect_d(700, 110, 170, 14, 7), P.GREY))
    out.append(clipped("M716 118 L856 118 L850 300 Q786 312 722 300 Z", P.PINK,
                       motif("stripes", 700, 230, 170, 80, P.WHITE, 30)))
    # floating bubbles decoration
    for x, y, r in ((330, 90, 18), (380, 150, 11), (610, 80, 14), (660, 150, 22), (930, 200, 16), (560, 190, 9)):
        out.append(circle(x, y, r, P.WHITE, 0.6, 'fill-opacity="0.7"'))
        out.append(shine_ellipse(x - r * 0.35, y - r * 0.35, r * 0.18, r * 0.3, 30))
    return "".join(out)


def backdrop_tablet():
    return 1024, 768, room()


def backdrop_wide():
    """Drawn 2.25 x 2.4 times in a bath layer shown at 0.8 of its width: 1280 units fill the screen."""
    return 570, 324, f'<g transform="translate(128 0)">{room(1280)}</g>', 1280, 768


def bottom_panel():
    """Wooden counter shared by the bath, the studio and the kitchen."""
    w, h = 1024, 180
    out = [shape(f"M-10 {h + 10} L-10 30 Q-10 18 6 18 L1018 18 Q1034 18 1034 30 L1034 {h + 10} Z", P.WOOD)]
    for y in (70, 120, 160):
        out.append(line(0, y, 1024, y, 0.5, P.WOOD_DARK))
    out.append(shape("M-10 18 L1034 18 L1034 40 L-10 40 Z", lighten(P.WOOD, 0.3)))
    out.append(shade(f"M-10 150 L1034 150 L1034 {h + 10} L-10 {h + 10} Z"))
    return w, h, "".join(out)


# ---------------------------------------------------------------- tub layers

def tub_back():
    w, h = 680, 340
    cx, cy = _rim_local(512, 298, h)
    cx += w / 2
    out = []
    # outer body silhouette
    body = (f"M{cx - RIM_RX - 6:.1f} {cy:.1f} Q{cx - RIM_RX:.1f} {cy + 200:.1f} {cx:.1f} {cy + 210:.1f} "
            f"Q{cx + RIM_RX:.1f} {cy + 200:.1f} {cx + RIM_RX + 6:.1f} {cy:.1f} Z")
    out.append(shape(body, TUB))
    # rim band and the inside wall
    out.append(ellipse(cx, cy, RIM_RX + 8, RIM_RY + 10, TUB))
    out.append(clipped(f"M{cx - RIM_RX + 14:.1f} {cy:.1f} A{RIM_RX - 14:.1f} {RIM_RY - 6:.1f} 0 1 1 {cx + RIM_RX - 14:.1f} {cy:.1f} "
                       f"A{RIM_RX - 14:.1f} {RIM_RY - 6:.1f} 0 1 1 {cx - RIM_RX + 14:.1f} {cy:.1f} Z", TUB_SHADE,
                       shade_ellipse(cx, cy - RIM_RY * 0.5, RIM_RX, RIM_RY * 0.6, 0.12)))
    return w, h, "".join(out)


def tub_front():
    w, h = 640, 250
    cx, cy = _rim_local(501, 263, h)
    cx += w / 2
    rx, ry = RIM_RX + 8, RIM_RY + 10
    # front half of the rim band plus a deep front wall down to the feet: the puppy's skeleton origin,
    # where the foam bubbles that ride on no bone wait, must stay hidden behind it for both puppies
    d = (f"M{cx - rx:.1f} {cy:.1f} A{rx:.1f} {ry:.1f} 0 0 0 {cx + rx:.1f} {cy:.1f} "
         f"C{cx + rx + 4:.1f} {cy + 140:.1f} {cx + rx - 26:.1f} {cy + 178:.1f} {cx:.1f} {cy + 178:.1f} "
         f"C{cx - rx + 26:.1f} {cy + 178:.1f} {cx - rx - 4:.1f} {cy + 140:.1f} {cx - rx:.1f} {cy:.1f} Z")
    inner_edge = f"M{cx - RIM_RX + 14:.1f} {cy:.1f} A{RIM_RX - 14:.1f} {RIM_RY - 6:.1f} 0 0 0 {cx + RIM_RX - 14:.1f} {cy:.1f}"
    out = []
    for fx in (cx - rx * 0.62, cx + rx * 0.62):
        out.append(shape(f"M{fx - 20:.1f} {cy + 140:.1f} L{fx + 20:.1f} {cy + 140:.1f} L{fx + 14:.1f} {cy + 196:.1f} Q{fx:.1f} {cy + 206:.1f} {fx - 14:.1f} {cy + 196:.1f} Z", P.YELLOW))
    out.append(clipped(d, TUB, shade(f"M{cx + rx * 0.35:.1f} {cy:.1f} L{cx + rx + 10:.1f} {cy:.1f} L{cx + rx:.1f} {cy + 190:.1f} L{cx + rx * 0.3:.1f} {cy + 190:.1f} Z")
                       + motif("dots", cx - rx, cy + 90, 2 * rx, 40, lighten(P.MINT, 0.2), 40, 7)))
    out.append(f'<path d="{inner_edge}" fill="none" {st(0.8)}/>')
    out.append(f'<path d="M{cx - rx * 0.9:.1f} {cy + 80:.1f} Q{cx:.1f} {cy + 130:.1f} {cx + rx * 0.9:.1f} {cy + 80:.1f}" fill="none" stroke="{P.MINT}" stroke-width="8" stroke-linecap="round"/>')
    return w, h, "".join(out)


def water_back():
    w, h = 600, 110
    cx, cy = _rim_local(495, 359, h)
    cx += w / 2
    d = f"M{cx - RIM_RX + 18:.1f} {cy:.1f} A{RIM_RX - 18:.1f} {RIM_RY - 12:.1f} 0 1 1 {cx + RIM_RX - 18:.1f} {cy:.1f} A{RIM_RX - 18:.1f} {RIM_RY - 12:.1f} 0 1 1 {cx - RIM_RX + 18:.1f} {cy:.1f} Z"
    body = (f'<path d="{d}" fill="{WATER}" fill-opacity="0.85"/>'
            + "".join(f'<path d="M{cx + dx - 40:.1f} {cy + dy:.1f} Q{cx + dx:.1f} {cy + dy - 10:.1f} {cx + dx + 40:.1f} {cy + dy:.1f}" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-opacity="0.7"/>'
                      for dx, dy in ((-150, -10), (60, -22), (170, 12), (-40, 24))))
    return w, h, body


def water_front():
    """The near half of the water in the tub, in front of the puppy: the rim's opening below a wavy
    surface line. The bath shows it at full width, wobbling by 1 %, so it stays inside the opening."""
    w, h = 760, 190
    cx, cy = _rim_local(495, 300, h)
    cx += w / 2
    rx, ry = RIM_RX - 16, RIM_RY - 10
    k = 12
    seg = 2 * rx / k
    top = cy - 4
    wave = f"M{cx - rx - 10:.1f} {top:.1f} " + "".join(
        f"Q{cx - rx + seg * (i + 0.5):.1f} {top - 7 if i % 2 else top + 7:.1f} {cx - rx + seg * (i + 1):.1f} {top:.1f} "
        for i in range(k))
    surface = wave + f"L{cx + rx + 10:.1f} {cy + ry + 10:.1f} L{cx - rx - 10:.1f} {cy + ry + 10:.1f} Z"
    opening = (f"M{cx - rx:.1f} {cy:.1f} A{rx:.1f} {ry:.1f} 0 1 1 {cx + rx:.1f} {cy:.1f} "
               f"A{rx:.1f} {ry:.1f} 0 1 1 {cx - rx:.1f} {cy:.1f} Z")
    cid = uid("wf")
    return w, h, (f'<defs><clipPath id="{cid}"><path d="{opening}"/></clipPath></defs>'
                  f'<g clip-path="url(#{cid})"><path d="{surface}" fill="{WATER}" fill-opacity="0.55"/>'
                  f'<path d="{wave}" fill="none" stroke="#ffffff" stroke-width="5" stroke-opacity="0.8" '
                  f'stroke-linecap="round"/></g>')


def _foam(cx, cy, r, k=0.5):
    return (circle(cx, cy, r, P.WHITE, k) + shine_ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.2, r * 0.32, 30)
            + f'<circle cx="{cx + r * 0.3:.1f}" cy="{cy + r * 0.3:.1f}" r="{r * 0.35:.1f}" fill="{P.SKY_BOTTOM}" fill-opacity="0.8"/>')


def bubbles_back():
    w, h = 640, 120
    out = []
    for i in range(15):
        x = 30 + i * 41
        y = 70 - 34 * math.sin(math.pi * i / 14) + (i % 3) * 6
        out.append(_foam(x, y, 22 + (i * 7) % 12))
    for i in range(12):
        x = 60 + i * 47
        y = 86 - 26 * math.sin(math.pi * i / 11)
        out.append(_foam(x, y, 18 + (i * 5) % 10))
    return w, h, "".join(out)


def bubbles_front():
    w, h = 800, 120
    out = []
    for x0 in (40, 700):
        for j, (dx, dy, r) in enumerate(((0, 80, 26), (30, 60, 20), (-14, 50, 16), (44, 90, 22), (60, 70, 14))):
            out.append(_foam(x0 + dx, dy, r))
    return w, h, "".join(out)


def water_drop():
    w, h = 100, 130
    d = "M50 6 Q64 40 84 66 Q98 90 84 112 Q70 126 50 126 Q30 126 16 112 Q2 90 16 66 Q36 40 50 6 Z"
    return w, h, clipped(d, WATER, shade("M60 40 Q100 90 80 116 Q66 126 50 126 Q80 100 60 40 Z"), 1.2) + shine_ellipse(34, 86, 9, 18, 20)


def bubble():
    w, h = 56, 52
    out = []
    for cx, cy, r in ((20, 30, 16), (38, 26, 14), (30, 14, 10)):
        out.append(circle(cx, cy, r, P.WHITE, 0.45, 'fill-opacity="0.95"'))
        out.append(shine_ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.18, r * 0.3, 30))
    return w, h, "".join(out)


DUST = {
    1: (50, 40, 11), 2: (56, 48, 22), 3: (48, 44, 33), 4: (60, 44, 44),
    6: (64, 50, 66), 7: (52, 44, 77), 8: (42, 36, 88), 9: (56, 46, 99),
}


def dust(n):
    w, h, seed = DUST[n]
    cx, cy = w / 2, h / 2
    pts = []
    m = 14
    for i in range(m):
        a = 2 * math.pi * i / m
        rr = 0.78 + 0.22 * math.sin(seed + i * 2.3) * math.cos(seed * 0.7 + i)
        pts.append((cx + (w / 2 - 6) * rr * math.cos(a), cy + (h / 2 - 6) * rr * math.sin(a)))
    d = "M" + " ".join(f"Q{pts[i][0]:.1f} {pts[i][1]:.1f} {(pts[i][0] + pts[(i + 1) % m][0]) / 2:.1f} {(pts[i][1] + pts[(i + 1) % m][1]) / 2:.1f}" for i in range(m))
    d = f"M{(pts[-1][0] + pts[0][0]) / 2:.1f} {(pts[-1][1] + pts[0][1]) / 2:.1f} " + d[1:] + " Z"
    out = [f'<path d="{d}" fill="{P.WOOD_DARK}" fill-opacity="0.8" stroke="{OUT}" stroke-opacity="0.5" stroke-width="2"/>']
    for i in range(4):
        a = seed + i * 1.7
        out.append(f'<circle cx="{cx + (w / 2 - 8) * 0.6 * math.cos(a):.1f}" cy="{cy + (h / 2 - 8) * 0.6 * math.sin(a):.1f}" r="{2.5 + i % 2 * 1.5:.1f}" fill="{OUT}" fill-opacity="0.55"/>')
    return w, h, "".join(out)


# ---------------------------------------------------------------- tools

def shampoo():
    w, h = 104, 196
    out = [shape(rrect_d(42, 8, 20, 14, 4), P.GREY), shape("M36 20 L68 20 L66 44 L38 44 Z", P.TEAL),
           shape("M60 12 L88 12 L88 22 L62 22 Z", P.TEAL, 0.8)]
    d = "M22 60 Q22 44 40 44 L64 44 Q82 44 82 60 L88 168 Q88 188 68 188 L36 188 Q16 188 16 168 Z"
    out.append(clipped(d, P.PINK, shade("M62 44 Q82 44 82 60 L88 168 Q88 188 68 188 L62 188 Z")))
    out.append(shape(rrect_d(28, 92, 48, 60, 14), P.WHITE, 0.8))
    for cx, cy, r in ((44, 122, 10), (60, 112, 8), (58, 134, 7)):
        out.append(circle(cx, cy, r, P.SKY_BOTTOM, 0.5))
    out.append(shine_ellipse(28, 80, 4, 14))
    return w, h, "".join(out)


def sponge():
    w, h = 124, 86
    d = "M14 24 Q14 12 28 12 L100 8 Q114 8 114 22 L112 66 Q112 78 98 78 L26 80 Q12 80 12 66 Z"
    holes = "".join(f'<ellipse cx="{x}" cy="{y}" rx="{r}" ry="{r * 0.8}" fill="{OUT}" fill-opacity="0.2"/>'
                    for x, y, r in ((34, 30, 6), (58, 48, 8), (86, 28, 5), (94, 58, 7), (30, 60, 5), (70, 66, 4)))
    return w, h, clipped(d, P.YELLOW, holes + shade("M12 62 L114 58 L112 80 L12 82 Z"))


def _shower_head(cx, cy, r, rot):
    holes = "".join(f'<circle cx="{cx + r * 0.5 * math.cos(a):.1f}" cy="{cy + r * 0.5 * math.sin(a):.1f}" r="3" fill="{OUT}" fill-opacity="0.4"/>'
                    for a in [i * math.pi / 3 for i in range(6)]) + f'<circle cx="{cx}" cy="{cy}" r="3" fill="{OUT}" fill-opacity="0.4"/>'
    return (f'<g transform="rotate({rot} {cx} {cy})">' + ellipse(cx, cy, r * 1.05, r * 0.62, P.GREY) +
            ellipse(cx, cy + r * 0.15, r * 0.86, r * 0.45, P.WHITE, 0.6) + '</g>'
            + f'<g transform="rotate({rot} {cx} {cy})">' + holes.replace(f'cy="{cy}"', f'cy="{cy + r * 0.15:.1f}"') + '</g>')


def shower_rest():
    w, h = 210, 110
    out = [f'<path d="M150 80 Q200 80 196 50 Q190 24 160 36" fill="none" stroke="{P.GREY}" stroke-width="9" stroke-linecap="round"/>',
           f'<path d="M150 80 Q200 80 196 50 Q190 24 160 36" fill="none" {st(0.5)}/>']
    out.append(shape("M60 64 L150 76 Q160 78 158 88 Q156 96 146 94 L58 84 Z", P.BLUE))
    out.append(circle(46, 62, 34, P.BLUE))
    out.append(circle(46, 62, 24, P.WHITE, 0.6))
    for a in range(6):
        aa = a * math.pi / 3
        out.append(circle(46 + 12 * math.cos(aa), 62 + 12 * math.sin(aa), 3, OUT, 0, 'fill-opacity="0.4"'))
    return w, h, "".join(out)


def shower_hand():
    """Held shower: head top-left spraying down-left, handle to the lower right."""
    w, h = 240, 260
    out = [shape("M80 96 L214 232 Q224 244 212 252 Q200 258 190 246 L62 118 Z", P.BLUE)]
    out.append(shade("M80 96 L214 232 Q224 244 212 252 L70 108 Z"))
    out.append(f'<g transform="rotate(45 64 88)">' + ellipse(64, 88, 54, 34, P.BLUE) + ellipse(64, 104, 44, 16, P.WHITE, 0.6)
               + "".join(circle(64 + dx, 104 + dy, 3, OUT, 0, 'fill-opacity="0.45"') for dx, dy in ((-24, 0), (-12, -5), (0, 0), (12, -5), (24, 0), (-6, 6), (8, 6))) + '</g>')
    out.append(shine_ellipse(52, 60, 8, 18, 45))
    return w, h, "".join(out)


def _dryer(scale_note=""):
    # drawn in a 400 x 380 box, nozzle mouth at the left at y 140
    out = [shape("M236 220 L290 220 L312 360 Q314 376 296 376 L266 376 Q250 376 248 360 Z", P.PINK)]
    out.append(shade("M276 220 L290 220 L312 360 Q314 376 296 376 L288 376 Z"))
    for y in (280, 310, 340):
        out.append(line(256, y, 300, y, 0.8))
    out.append(shape("M20 96 L170 84 L170 196 L20 184 Q8 184 8 172 L8 108 Q8 96 20 96 Z", P.LILAC))
    out.append(shape(rrect_d(6, 92, 26, 96, 10), lighten(P.LILAC, 0.3)))
    out.append(circle(252, 140, 112, P.LILAC))
    out.append(shade("M252 28 A112 112 0 0 1 252 252 A80 112 0 0 0 252 28 Z"))
    out.append(circle(252, 140, 60, P.WHITE, 0.8))
    for a in range(3):
        aa = a * 2 * math.pi / 3
        out.append(f'<path d="M252 140 Q{252 + 44 * math.cos(aa):.1f} {140 + 44 * math.sin(aa):.1f} {252 + 50 * math.cos(aa + 0.7):.1f} {140 + 50 * math.sin(aa + 0.7):.1f}" fill="none" stroke="{P.LILAC}" stroke-width="12" stroke-linecap="round"/>')
    out.append(circle(252, 140, 12, P.PINK, 0.7))
    out.append(shine_ellipse(200, 70, 12, 30, -40))
    return 400, 380, "".join(out)


def dryer_hand():
    return _dryer()


def dryer_rest():
    fw, fh, frag = _dryer()
    return 150, 142, fit(frag, fw, fh, 2, 2, 146, 138)


def air():
    w, h = 180, 90
    out = []
    for i, y in enumerate((22, 45, 68)):
        out.append(f'<path d="M170 {y} Q140 {y - 12} 110 {y} Q80 {y + 12} 50 {y} Q30 {y - 8} 10 {y}" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" stroke-opacity="0.85"/>')
    return w, h, "".join(out)
