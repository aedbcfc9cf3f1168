"""Toy room: garden backdrop, the eleven toys with their shadows and strip buttons, the CD chooser, hints.

Child offsets of the toys (tyres, rotors, lid, disc, shadows) are fixed by the room's layout, so each
toy is drawn around those points: e.g. the car's tyres sit at (33, 13) and (156, 13) from its lower left.
"""
import math

from lib import palette as P
from lib.artb_core import (OUT, circle, clipped, ellipse, lighten, darken, line, motif, rect, rrect_d,
                           shade, shape, shine_ellipse, st, star_d, heart_d, paw, fit, flower, bone_d, polyline)

CD_COLOURS = [P.PINK, P.BLUE, P.YELLOW, P.MINT, P.LILAC, P.ORANGE, P.RED, P.TEAL]


def garden(x0=0, x1=1024):
    """The garden in design units; the wide picture draws more of it on both sides (x0..x1)."""
    w = x1 - x0
    out = [rect(x0, 0, w, 768, 0, P.SKY_BOTTOM, 0), rect(x0, 0, w, 260, 0, P.SKY_TOP, 0),
           rect(x0, 260, w, 50, 0, lighten(P.SKY_TOP, 0.4), 0)]
    out.append(circle(110, 110, 60, P.SUN))
    # hills and fence
    hills = "M-20 460 Q200 340 420 430 Q640 330 860 420 Q960 380 1044 410"
    if x0 < 0:
        hills = f"M{x0 - 20} 430 Q{x0 + 70} 380 -20 460" + hills[8:] + f" Q{x1 - 60} 370 {x1 + 20} 420 L{x1 + 20} 560 L{x0 - 20} 560 Z"
    else:
        hills += " L1044 560 L-20 560 Z"
    out.append(shape(hills, lighten(P.GRASS, 0.25)))
    start = -10 - 56 * ((-10 - x0) // 56 + 1)
    for x in range(start, x1 + 6, 56):
        out.append(shape(f"M{x} 470 L{x} 340 L{x + 20} 320 L{x + 40} 340 L{x + 40} 470 Z", P.CREAM, 0.8))
    out.append(shape(f"M{x0 - 10} 356 L{x1 + 10} 356 L{x1 + 10} 374 L{x0 - 10} 374 Z", P.WOOD, 0.8))
    out.append(shape(f"M{x0 - 10} 424 L{x1 + 10} 424 L{x1 + 10} 442 L{x0 - 10} 442 Z", P.WOOD, 0.8))
    # lawn (the physics floor lies at y 230 from the bottom, SVG 538)
    out.append(rect(x0, 466, w, 302, 0, P.GRASS, 0))
    out.append(line(x0, 466, x1, 466, 0.8))
    out.append(ellipse(560, 540, 420, 36, darken(P.GRASS, 0.08), 0))
    flowers = [(60, 520), (230, 500), (720, 600), (940, 520), (480, 620), (150, 600), (820, 700)]
    if x0 < 0:
        flowers += [(-80, 560), (1100, 600)]
    for i, (x, y) in enumerate(flowers):
        out.append(flower(x, y, 14, [P.PINK, P.YELLOW, P.WHITE, P.LILAC][i % 4], k=0.5))
    for x, y in ((300, 640), (600, 700), (380, 590), (760, 580)):
        out.append(f'<path d="M{x} {y} l6 -16 l6 16 l6 -12 l6 12" fill="none" {st(0.6, darken(P.GRASS, 0.25))}/>')
    if x0 < 0:
        # a bush on the far left, seen only on the wide screens
        for cx, cy, r in ((-90, 440, 40), (-50, 450, 34)):
            out.append(circle(cx, cy, r, "#7cc35a"))
    # tree on the left, doghouse on the right
    out.append(shape("M40 480 L40 360 Q40 350 50 350 L70 350 Q80 350 80 360 L80 480 Z", P.WOOD))
    for cx, cy, r in ((60, 300, 80), (10, 350, 50), (120, 350, 54)):
        out.append(circle(cx, cy, r, "#7cc35a"))
    out.append(shape("M880 540 L880 410 L950 350 L1020 410 L1020 540 Z", P.RED))
    out.append(shape("M868 420 L950 340 L1032 420 L1032 404 L950 324 L868 404 Z", P.WOOD_DARK))
    out.append(shape("M920 540 L920 470 Q950 440 980 470 L980 540 Z", P.OUTLINE))
    return "".join(out)


def backdrop_tablet():
    return 1024, 768, garden()


def backdrop_wide():
    """Drawn 2.25 times as wide on a layer pressed to 0.8 of its width: 1280 design units across."""
    return 570, 320, f'<g transform="translate(128 0)">{garden(-128, 1152)}</g>', 1280, 768


def _shadow(w, h):
    return w, h, f'<ellipse cx="{w / 2}" cy="{h / 2}" rx="{w / 2 - 3}" ry="{h / 2 - 3}" fill="{OUT}" fill-opacity="0.22"/>'


def ball():
    w = h = 92
    d = "M6 46 A40 40 0 1 0 86 46 A40 40 0 1 0 6 46 Z"
    m = (f'<path d="M20 14 Q46 46 20 80" fill="none" stroke="{P.YELLOW}" stroke-width="14"/>'
         f'<path d="M72 12 Q46 46 72 82" fill="none" stroke="{P.YELLOW}" stroke-width="14"/>'
         + shade("M46 86 A40 40 0 0 0 86 46 A40 30 0 0 1 16 70 A40 40 0 0 0 46 86 Z"))
    return w, h, clipped(d, P.PINK, m, 1.1) + shape(star_d(46, 46, 14, 6), P.WHITE, 0.6) + shine_ellipse(28, 26, 7, 12, 40)


def basketball():
    w = h = 92
    d = "M6 46 A40 40 0 1 0 86 46 A40 40 0 1 0 6 46 Z"
    m = (f'<path d="M6 46 L86 46 M46 6 L46 86 M18 18 Q34 46 18 74 M74 18 Q58 46 74 74" fill="none" {st(0.8)}/>'
         + shade("M46 86 A40 40 0 0 0 86 46 A40 30 0 0 1 16 70 A40 40 0 0 0 46 86 Z"))
    return w, h, clipped(d, P.ORANGE, m, 1.1) + shine_ellipse(28, 26, 7, 12, 40)


def dish(tilt=0):
    w, h = 164, 66
    body = (ellipse(82, 33, 76, 26, P.BLUE) + ellipse(82, 30, 52, 16, lighten(P.BLUE, 0.3), 0.7)
            + ellipse(82, 29, 22, 7, P.YELLOW, 0.6) + shade("M6 33 A76 26 0 0 0 158 33 A76 16 0 0 1 6 33 Z"))
    if tilt:
        body = f'<g transform="rotate({tilt} 82 33)">{body}</g>'
    return w, h, body


def dish_on_face():
    """The dish in the puppy's mouth. The picture rides on a neck or mouth bone at an offset that
    leaves its centre below and left of the mouth: the dish is drawn up and to the right of it."""
    w, h = 300, 280
    fw, fh, frag = dish(-12)
    cx, cy = w / 2 + 32, h / 2 - 24
    return w, h, fit(frag, fw, fh, cx - 73, cy - 38, 146, 76)


def bird(frame):
    w, h = 124, 96
    out = []
    if frame == 2:
        out.append(shape("M64 50 Q84 92 100 78 Q96 60 76 46 Z", lighten(P.BLUE, 0.25)))
    out.append(shape("M100 48 L122 36 L120 60 Z", P.BLUE))
    out.append(ellipse(66, 52, 40, 30, P.BLUE))
    out.append(shade("M30 60 Q66 90 104 60 Q66 76 30 60 Z"))
    out.append(ellipse(56, 62, 20, 12, P.CREAM, 0))
    out.append(circle(34, 40, 22, P.BLUE))
    out.append(shape("M14 38 L0 46 L16 50 Z", P.ORANGE, 0.8))
    out.append(circle(28, 34, 4.5, OUT, 0))
    out.append(circle(27, 33, 1.5, P.WHITE, 0))
    out.append(circle(26, 46, 5, P.PINK, 0, 'fill-opacity="0.7"'))
    if frame == 1:
        out.append(shape("M64 44 Q80 0 104 10 Q100 34 78 52 Z", lighten(P.BLUE, 0.25)))
    return w, h, "".join(out)


def car():
    w, h = 190, 110
    base = h - 13   # tyre centre line in SVG
    out = [shape(f"M10 {base - 6} L10 {base - 40} Q10 {base - 52} 24 {base - 54} L52 {base - 56} L76 {base - 88} Q80 {base - 94} 90 {base - 94} "
                 f"L138 {base - 94} Q148 {base - 94} 152 {base - 86} L168 {base - 56} Q184 {base - 54} 184 {base - 40} L184 {base - 6} Z", P.RED)]
    out.append(shade(f"M10 {base - 20} L184 {base - 20} L184 {base - 6} L10 {base - 6} Z"))
    out.append(shape(f"M64 {base - 58} L82 {base - 84} L110 {base - 84} L110 {base - 58} Z", P.SKY_BOTTOM, 0.7))
    out.append(shape(f"M118 {base - 58} L118 {base - 84} L142 {base - 84} L156 {base - 58} Z", P.SKY_BOTTOM, 0.7))
    out.append(circle(178, base - 40, 6, P.YELLOW, 0.6))
    out.append(shape(star_d(96, base - 34, 14, 6), P.WHITE, 0.6))
    return w, h, "".join(out)


def tyre():
    w = h = 46
    return w, h, circle(23, 23, 19, "#6e5a4c", 1.0) + circle(23, 23, 9, P.GREY, 0.6) + line(23, 14, 23, 32, 0.5) + line(14, 23, 32, 23, 0.5)


def duck():
    w, h = 142, 130
    out = [shape("M30 84 Q20 124 72 124 Q130 124 130 84 Q132 60 112 64 Q104 78 86 76 Q60 70 30 84 Z", P.YELLOW)]
    out.append(shade("M30 100 Q40 124 72 124 Q130 124 130 90 Q110 116 30 100 Z"))
    out.append(shape("M70 92 Q96 80 110 96 Q94 108 70 92 Z", lighten(P.YELLOW, 0.2), 0.7))
    out.append(circle(56, 52, 34, P.YELLOW))
    out.append(shape("M26 54 Q4 56 6 66 Q18 72 32 64 Z", P.ORANGE))
    out.append(circle(50, 42, 6, OUT, 0))
    out.append(circle(48, 40, 2, P.WHITE, 0))
    out.append(circle(44, 60, 6, P.PINK, 0, 'fill-opacity="0.7"'))
    out.append(shine_ellipse(68, 32, 6, 10, 30))
    return w, h, "".join(out)


def helicopter():
    w, h = 230, 104
    out = [line(111, 4, 111, 22, 1.6)]
    out.append(shape("M130 54 L214 46 Q224 46 224 54 Q224 62 214 62 L130 70 Z", P.YELLOW))
    out.append(shape("M206 30 L222 30 L222 56 L206 56 Z", P.YELLOW, 0.8))
    out.append(line(60, 98, 170, 98, 1.6))
    out.append(line(84, 86, 78, 98, 1.2))
    out.append(line(140, 86, 146, 98, 1.2))
    out.append(shape("M20 58 Q20 20 80 20 L130 20 Q160 20 160 56 Q160 88 120 88 L60 88 Q20 88 20 58 Z", P.YELLOW))
    out.append(shade("M20 66 Q22 88 60 88 L120 88 Q156 88 160 62 Q120 80 20 66 Z"))
    out.append(shape("M30 54 Q32 30 70 30 L86 30 L86 60 L30 60 Z", P.SKY_BOTTOM, 0.7))
    out.append(shape(star_d(120, 54, 14, 6), P.RED, 0.6))
    return w, h, "".join(out)


def rotor_top(frame):
    w, h = 260, 26
    if frame == 1:
        return w, h, shape(rrect_d(4, 9, 252, 8, 4), P.GREY, 0.7) + circle(130, 13, 7, P.RED, 0.6)
    return w, h, (f'<ellipse cx="130" cy="13" rx="120" ry="6" fill="{P.GREY}" fill-opacity="0.5"/>'
                  + shape(rrect_d(84, 9, 92, 8, 4), P.GREY, 0.7) + circle(130, 13, 7, P.RED, 0.6))


def rotor_back(frame):
    """Tail rotor, drawn where the tail ends when this picture is centred on the body's top."""
    w, h = 260, 110
    hx, hy = 237, 75
    if frame == 1:
        blade = shape(rrect_d(hx - 4, hy - 20, 8, 40, 4), P.GREY, 0.6)
    else:
        blade = shape(rrect_d(hx - 20, hy - 4, 40, 8, 4), P.GREY, 0.6)
    return w, h, blade + circle(hx, hy, 5, P.RED, 0.5)


def water_gun():
    """A bubble gun: the bubbles come out of the ring at its front, 170 units up from its
    lower-left corner, and drift off behind it."""
    w, h = 170, 200
    out = [shape("M104 60 L142 60 L156 112 Q158 118 150 118 L128 118 Q122 118 120 112 Z", P.ORANGE)]
    out.append(shape("M8 30 L30 24 L30 50 L8 46 Z", P.YELLOW))
    out.append(shape("M26 20 Q26 12 36 12 L150 12 Q164 12 164 26 L164 56 Q164 70 150 70 L36 70 Q26 70 26 60 Z", P.TEAL))
    out.append(shade("M26 56 L164 52 L164 56 Q164 70 150 70 L36 70 Q26 70 26 60 Z"))
    out.append(shape(rrect_d(78, -2, 56, 26, 10), P.SKY_TOP, 0.8))
    out.append(ellipse(106, 12, 22, 8, P.WHITE, 0, 'fill-opacity="0.5"'))
    out.append(f'<path d="M104 72 Q96 96 112 96" fill="none" {st(1.0)}/>')
    out.append(circle(60, 42, 8, P.YELLOW, 0.6))
    gun = f'<g transform="translate(0 80)">{"".join(out)}</g>'
    # the stalk and ring the bubbles form in
    ring = (shape("M14 112 L14 58 Q14 52 20 52 L24 52 L24 112 Z", P.YELLOW, 0.8)
            + f'<circle cx="19" cy="32" r="17" fill="none" stroke="{P.YELLOW}" stroke-width="9"/>'
            + circle(19, 32, 21.5, "none", 0.6) + circle(19, 32, 12.5, "none", 0.6)
            + f'<circle cx="19" cy="32" r="12" fill="{P.SKY_TOP}" fill-opacity="0.35"/>')
    return w, h, ring + gun


def radio():
    """Drawn on the picture's upper part: the radio stands on its shadow, 16 units up from its
    foot, and its notes leave from above the speaker."""
    w, h = 180, 154
    out = [f'<path d="M40 40 Q90 -6 140 40" fill="none" {st(2.2)}/>', line(150, 46, 172, 4, 1.2), circle(172, 6, 5, P.RED, 0.6)]
    out.append(shape(rrect_d(8, 36, 164, 100, 22), P.CORAL))
    out.append(shade("M8 110 L172 110 L172 114 Q172 136 150 136 L30 136 Q8 136 8 114 Z"))
    out.append(circle(58, 86, 34, P.CREAM))
    for r in (22, 12):
        out.append(circle(58, 86, r, "none", 0.5))
    out.append(shape(rrect_d(104, 54, 56, 26, 8), P.YELLOW, 0.8))
    out.append(line(120, 58, 120, 76, 0.6))
    out.append(circle(116, 104, 10, P.MINT, 0.7))
    out.append(circle(146, 104, 10, P.MINT, 0.7))
    return w, h, "".join(out)


def teddy():
    w, h = 150, 180
    fur, light_fur = P.WOOD, lighten(P.WOOD, 0.45)
    out = []
    for cx in (30, 120):
        out.append(circle(cx, 26, 20, fur))
        out.append(circle(cx, 26, 10, light_fur, 0))
    for cx in (38, 112):
        out.append(ellipse(cx, 160, 26, 18, fur))
        out.append(ellipse(cx, 162, 14, 10, light_fur, 0))
    out.append(ellipse(75, 124, 48, 46, fur))
    out.append(ellipse(75, 130, 28, 30, light_fur, 0))
    for cx, rot in ((26, 30), (124, -30)):
        out.append(f'<g transform="rotate({rot} {cx} 110)">' + ellipse(cx, 110, 16, 28, fur) + '</g>')
    out.append(circle(75, 62, 46, fur))
    out.append(shade("M75 108 A46 46 0 0 0 121 62 A46 36 0 0 1 36 84 A46 46 0 0 0 75 108 Z"))
    out.append(ellipse(75, 76, 20, 15, light_fur, 0.6))
    out.append(ellipse(75, 70, 7, 5, OUT, 0))
    out.append(f'<path d="M68 82 Q75 88 82 82" fill="none" {st(0.6)}/>')
    out.append(circle(58, 54, 5, OUT, 0))
    out.append(circle(92, 54, 5, OUT, 0))
    out.append(_bow_tie(75, 104))
    return w, h, "".join(out)


def _bow_tie(cx, cy):
    return (shape(f"M{cx} {cy} L{cx - 18} {cy - 10} L{cx - 18} {cy + 10} Z", P.RED, 0.7)
            + shape(f"M{cx} {cy} L{cx + 18} {cy - 10} L{cx + 18} {cy + 10} Z", P.RED, 0.7) + circle(cx, cy, 4, P.RED, 0.6))


# ---------------------------------------------------------------- CD player and chooser

def cd_player():
    w, h = 206, 190
    out = [shape(rrect_d(6, 6, 194, 178, 40), P.LILAC)]
    out.append(shade("M6 150 L200 150 L200 144 Q200 184 160 184 L46 184 Q6 184 6 144 Z"))
    out.append(circle(101, 71, 60, darken(P.LILAC, 0.12)))
    out.append(circle(101, 71, 10, P.GREY, 0.6))
    for i, col in enumerate((P.MINT, P.YELLOW, P.PINK)):
        out.append(circle(64 + i * 37, 158, 11, col, 0.7))
    return w, h, "".join(out)


def cd_lid(open_):
    w, h = 150, 150
    if not open_:
        return w, h, (circle(75, 75, 64, P.LILAC) + circle(75, 75, 46, lighten(P.LILAC, 0.3), 0.6)
                      + shine_ellipse(50, 44, 8, 18, 40) + circle(75, 75, 8, P.PINK, 0.6))
    # flipped up: only its edge shows above the disc
    return w, h, ellipse(75, 8, 64, 7, lighten(P.LILAC, 0.2), 0.9) + shade("M11 8 A64 7 0 0 0 139 8 Z")


def cd(n, size):
    c = CD_COLOURS[n - 1]
    r = size / 2 - 3
    m = size / 2
    body = (circle(m, m, r, "#e7eef5") +
            f'<path d="M{m} {m} L{m + r * math.cos(-0.6):.1f} {m + r * math.sin(-0.6):.1f} A{r} {r} 0 0 1 {m + r * math.cos(0.2):.1f} {m + r * math.sin(0.2):.1f} Z" fill="{P.SKY_TOP}" fill-opacity="0.6"/>'
            f'<path d="M{m} {m} L{m + r * math.cos(2.5):.1f} {m + r * math.sin(2.5):.1f} A{r} {r} 0 0 1 {m + r * math.cos(3.3):.1f} {m + r * math.sin(3.3):.1f} Z" fill="{P.PINK}" fill-opacity="0.5"/>'
            + circle(m, m, r, "none") + circle(m, m, r * 0.45, c, 0.7))
    body += shape(star_d(m, m - r * 0.27, r * 0.12, r * 0.05), P.WHITE, 0) if n % 2 else shape(heart_d(m, m - r * 0.27, r * 0.1), P.WHITE, 0)
    body += circle(m, m, r * 0.11, P.WHITE, 0.6)
    return size, size, body


def cd_cover():
    w, h = 150, 72
    return w, h, shape(rrect_d(6, 6, 138, 60, 14), P.CREAM) + shape("M6 44 L144 44 L144 52 Q144 66 130 66 L20 66 Q6 66 6 52 Z", P.PINK, 0.8) + shade("M6 26 L144 26 L144 34 L6 34 Z")


def popup_bg():
    """Drawn twice its size at the window's centre; wide enough for the wide class's pressed layer."""
    return 640, 384, f'<rect width="640" height="384" fill="{OUT}" fill-opacity="0.55"/>'


def popup_panel():
    w, h = 800, 560
    out = [shape(rrect_d(6, 6, w - 12, h - 12, 50), P.CREAM, 1.4)]
    out.append(f'<path d="{rrect_d(28, 28, w - 56, h - 56, 36)}" fill="none" stroke="{P.LILAC}" stroke-width="10" stroke-dasharray="2 22" stroke-linecap="round"/>')
    # a soft disc behind each slot (slots in design units, the panel's centre at (512, 420))
    for sx in (264, 431, 601, 764):
        for sy in (560, 361):
            out.append(circle(sx - 512 + 400, 280 - (sy - 420), 74, lighten(P.LILAC, 0.55), 0))
    # under the discs: a little stave of notes
    for i in range(3):
        y = 468 + i * 14
        out.append(f'<path d="M110 {y} Q400 {y - 22} 690 {y}" fill="none" stroke="{lighten(P.LILAC, 0.3)}" stroke-width="3" stroke-linecap="round"/>')
    for i, (x, col) in enumerate(((170, P.PINK), (280, P.BLUE), (390, P.YELLOW), (500, P.MINT), (610, P.ORANGE))):
        y = 476 - 10 * (i % 2) - 6 * (1 if 1 < i < 4 else 0)
        out.append(ellipse(x, y, 14, 10, col, 0.7))
        out.append(line(x + 12, y - 2, x + 12, y - 44, 0.7))
        out.append(shape(f"M{x + 12} {y - 44} Q{x + 30} {y - 36} {x + 26} {y - 22} Q{x + 24} {y - 32} {x + 12} {y - 34} Z", col, 0.5))
    return w, h, "".join(out)


def close_button():
    w, h = 100, 100
    return w, h, (circle(50, 50, 44, P.CORAL, 1.2) + shade("M50 94 A44 44 0 0 1 6 50 A44 34 0 0 0 94 50 A44 44 0 0 1 50 94 Z")
                  + '<path d="M33 33 L67 67 M67 33 L33 67" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round"/>')


# ---------------------------------------------------------------- hints

def _hand(cx, cy, s=1.0):
    """A pointing hand, finger tip at (cx, cy)."""
    t = f"translate({cx} {cy}) scale({s})"
    d = ("M-8 0 Q-8 -8 0 -8 Q8 -8 8 0 L8 34 Q18 28 26 36 Q34 32 40 40 Q50 38 52 50 L52 74 Q52 96 30 98 L4 98 "
         "Q-14 98 -22 80 L-34 56 Q-38 46 -28 44 Q-20 44 -8 58 Z")
    return f'<g transform="{t}">' + shape(d, P.WHITE, 1.0) + shade("M30 98 Q52 96 52 74 L52 60 Q40 90 4 92 L4 98 Z") + '</g>'


def hint_tap():
    w, h = 110, 130
    rings = "".join(f'<path d="M{34 - r} 22 A{r} {r} 0 0 1 {34 + r} 22" fill="none" stroke="{P.YELLOW}" stroke-width="6" stroke-linecap="round"/>' for r in (14, 26))
    return w, h, rings + _hand(34, 26, 1.0)


def hint_swipe():
    w, h = 150, 120
    trail = "".join(f'<path d="M{10} {30 + i * 16} L{44 - i * 6} {30 + i * 16}" fill="none" stroke="{P.YELLOW}" stroke-width="7" stroke-linecap="round"/>' for i in range(3))
    return w, h, trail + _hand(78, 14, 0.95)


def hint_turn():
    w = h = 130
    return w, h, (f'<path d="M65 14 A51 51 0 1 1 18 46" fill="none" stroke="{P.YELLOW}" stroke-width="14" stroke-linecap="round"/>'
                  f'<path d="M65 14 A51 51 0 1 1 18 46" fill="none" {st(0.5)}/>'
                  + shape("M4 52 L18 22 L40 50 Z", P.YELLOW, 0.8))


# ---------------------------------------------------------------- strip buttons

TOY_MAKERS = ["ball", "dish", "bird1", "car_full", "basketball", "duck", "heli_full", "water_gun", "cd_full", "radio", "teddy"]


def toy_fragment(n):
    name = TOY_MAKERS[n]
    if name == "bird1":
        return bird(1)
    if name == "car_full":
        w, h, body = car()
        tw, th, t = tyre()
        body += f'<g transform="translate({33 - 23} {h - 13 - 23})">{t}</g><g transform="translate({156 - 23} {h - 13 - 23})">{t}</g>'
        return w, h, body
    if name == "heli_full":
        w, h, body = helicopter()
        rw, rh, r = rotor_top(1)
        return w, h + 14, f'<g transform="translate(0 14)">{body}<g transform="translate({111 - 130} {h - 93 - 13})">{r}</g></g>'
    if name == "cd_full":
        w, h, body = cd_player()
        lw, lh, lid = cd_lid(False)
        return w, h, body + f'<g transform="translate({103 - 75} {h - 117 - 75})">{lid}</g>'
    if name == "dish":
        return dish(-10)
    return globals()[name]()


def toy_button(n):
    w, h = 180, 150
    cols = [P.PINK, P.BLUE, P.YELLOW, P.MINT, P.ORANGE, P.LILAC, P.CORAL, P.TEAL, P.PINK, P.BLUE, P.YELLOW]
    fw, fh, frag = toy_fragment(n)
    tile = shape(rrect_d(6, 6, w - 12, h - 12, 30), P.CREAM, 1.2) + f'<path d="{rrect_d(16, 16, w - 32, h - 32, 22)}" fill="none" stroke="{cols[n]}" stroke-width="6"/>'
    return w, h, tile + fit(frag, fw, fh, 26, 24, w - 52, h - 48)
