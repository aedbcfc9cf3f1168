"""Dress-up room: backdrop, wardrobe, category buttons and the worn-garment pictures per puppy.

Fit: the puppy body picture is taken as about 250 x 320 (puppy 1) and 270 x 330 (puppy 2) with the
torso centred on the dress point; the dress then covers hips to shoulders, the belt sits on the collar
line under the neck and the shoes on the front paws.
"""
from lib import palette as P
from lib import artb_wear as wear
from lib.artb_core import (circle, clipped, ellipse, flower, lighten, darken, line, motif, rect, rrect_d,
                           shade, shape, shine_ellipse, star_d, st, heart_d, fit, shade_ellipse)

DRESS_BOX = {1: (250, 220), 2: (260, 226)}
BELT_BOX = {1: (180, 96), 2: (176, 92)}
SHOE_BOX = {1: (150, 70), 2: (156, 70)}
WALL = "#ffe6d2"
FLOOR = "#e8b07a"


def worn_dress(puppy, n):
    return wear.dress(n, *DRESS_BOX[puppy])


def worn_belt(puppy, n):
    return wear.belt(n, *BELT_BOX[puppy])


def worn_shoes(puppy, n):
    return wear.shoes(n, *SHOE_BOX[puppy])


def shoe_icon(n):
    """The wardrobe's button, filling its box to the edges."""
    return wear.shoes(n, 140, 86)


def hat(n):
    """Only the hat, above the point it is worn at: the game hangs the picture from the middle of
    its bottom edge there, so its box is the hat's own, for the fingers that hold it, for keeping it
    on screen and for its wardrobe button."""
    from lib import arta_measure
    w, h, body = wear.hat(n, bh=HAT_HEIGHT)
    x0, y0, x1, _ = arta_measure.ink_box(body, w, h)
    top = max(0, int(y0) - 4)
    half = min(w / 2, int(max(w / 2 - x0, x1 - w / 2)) + 4)
    return int(2 * half), h - top, f'<g transform="translate({half - w / 2:g} {-top})">{body}</g>'


def glasses(n):
    return wear.glasses(n)


HAT_HEIGHT = 126


def _bunting(y0, w=1024):
    out = [f'<path d="M-10 {y0} Q{w / 2} {y0 + 50} {w + 10} {y0}" fill="none" {st(0.8)}/>']
    cols = [P.PINK, P.YELLOW, P.MINT, P.LILAC, P.ORANGE, P.BLUE]
    k = round(16 * w / 1024)
    for i in range(k):
        u = (i + 0.5) / k
        x = -10 + u * (w + 20)
        y = y0 + 50 * 4 * u * (1 - u) * 0.5
        out.append(shape(f"M{x - 22:.1f} {y:.1f} L{x + 22:.1f} {y:.1f} L{x:.1f} {y + 38:.1f} Z", cols[i % 6], 0.7))
    return "".join(out)


def room_backdrop(w=1024, ox=0):
    """Scene in w x 768 design units (SVG y down); the furniture sits at ox + its tablet place."""
    import math
    out = [rect(0, 0, w, 768, 0, WALL, 0)]
    out.append(motif("vstripes", 0, 0, w, 540, "#ffd9c2", 64))
    out.append(rect(0, 500, w, 40, 0, P.CREAM, 0))
    out.append(line(0, 500, w, 500, 0.8))
    out.append(line(0, 540, w, 540, 0.8))
    # floor planks
    out.append(rect(0, 540, w, 228, 0, FLOOR, 0))
    for y in (600, 670, 740):
        out.append(line(0, y, w, y, 0.5, darken(FLOOR, 0.15)))
    for i, y in enumerate((540, 600, 670)):
        for x in range(60 + i * 90 + ox % 260 - 260, w, 260):
            out.append(line(x, y, x, y + (60 if y < 670 else 70), 0.5, darken(FLOOR, 0.15)))
    room = []
    # rug under the puppy
    room.append(ellipse(650, 565, 230, 44, lighten(P.PINK, 0.35), 1))
    room.append(ellipse(650, 565, 190, 32, "none", 0, f'stroke="{P.PINK}" stroke-width="6" stroke-dasharray="14 10"'))
    # window between the wardrobe and the puppy
    room.append(shape(rrect_d(386, 170, 150, 200, 70), P.WOOD))
    room.append(clipped(rrect_d(398, 182, 126, 176, 60), P.SKY_BOTTOM,
                        rect(398, 182, 126, 80, 0, P.SKY_TOP, 0) + circle(490, 222, 20, P.SUN, 0.6)
                        + ellipse(430, 300, 40, 16, P.WHITE, 0) + ellipse(470, 330, 50, 18, P.GRASS, 0)))
    room.append(line(461, 182, 461, 358, 0.9))
    room.append(line(398, 270, 524, 270, 0.9))
    room.append(shape(rrect_d(376, 362, 170, 18, 8), P.WOOD))
    # mirror with bulbs on the right
    room.append(shape(rrect_d(790, 150, 150, 240, 70), P.YELLOW))
    room.append(shape(rrect_d(804, 164, 122, 212, 58), "#e6f6ff"))
    room.append(shine_ellipse(835, 230, 10, 40, 20))
    for i in range(7):
        a = math.radians(180 + i * 30)
        room.append(circle(865 + 82 * math.cos(a), 270 + 126 * math.sin(a) * 0.95, 8, P.WHITE, 0.6))
    # potted plant
    room.append(shape(f"M810 560 L900 560 L888 630 L822 630 Z", P.CORAL))
    room.append(shade("M860 560 L900 560 L888 630 L862 630 Z"))
    for dx, h, rot in ((-24, 90, -20), (0, 120, 0), (24, 95, 20)):
        room.append(f'<g transform="rotate({rot} 855 560)">' + ellipse(855 + dx * 0.3, 560 - h / 2, 16, h / 2, P.GRASS, 0.8) + '</g>')
    out.append(f'<g transform="translate({ox} 0)">' + "".join(room) + "</g>")
    out.append(_bunting(30, w))
    return "".join(out)


def backdrop_tablet():
    return 1024, 768, room_backdrop()


def backdrop_wide():
    """Drawn at 2.25 x 2.4 in a layer the wide class squeezes to 0.8 of its width, it must reach
    128 units past each side of the design width to fill the screen, with the room unstretched."""
    return 569, 320, room_backdrop(1280, 128), 1280, 768


def bottom_panel(top=P.MINT, body=P.CREAM):
    """The game centres the wardrobe's items in the body below the trim, whose scallops reach down
    to 40 of the 180."""
    w, h = 1024, 180
    out = [shape(f"M-10 {h + 10} L-10 34 Q-10 22 4 22 L1020 22 Q1034 22 1034 34 L1034 {h + 10} Z", body)]
    out.append(shade(f"M-10 140 L1034 140 L1034 {h + 10} L-10 {h + 10} Z"))
    # scalloped trim along the top
    k = 32
    seg = 1044 / k
    d = "M-10 22 " + "".join(f"Q{-10 + seg * (i + 0.5):.1f} 58 {-10 + seg * (i + 1):.1f} 22 " for i in range(k)) + "L1034 8 L-10 8 Z"
    out.append(shape(d, top))
    for i in range(k):
        out.append(circle(-10 + seg * (i + 0.5), 34, 4, P.WHITE, 0))
    return w, h, "".join(out)


# ---------------------------------------------------------------- wardrobe (origin = its top-left)

INNER = "#f7e0c4"


def cupboard0():
    w, h = 330, 480
    out = []
    # crown
    out.append(shape("M20 46 Q20 8 165 4 Q310 8 310 46 Z", P.WOOD))
    out.append(shape(heart_d(165, 28, 12), P.PINK, 0.7))
    out.append(shape(rrect_d(4, 40, 322, 420, 22), P.WOOD))
    out.append(shade("M300 52 L318 52 L318 452 L300 452 Z"))
    # left compartment with two shelves
    out.append(shape(rrect_d(16, 52, 198, 352, 12), INNER))
    out.append(shade("M16 52 L214 52 L214 66 L16 66 Z"))
    for y in (206, 298):
        out.append(shape(rrect_d(12, y, 206, 12, 5), P.WOOD_DARK, 0.8))
    # right column: two shelves and two drawers
    out.append(shape(rrect_d(222, 52, 94, 180, 12), INNER))
    out.append(shape(rrect_d(218, 118, 102, 10, 5), P.WOOD_DARK, 0.8))
    out.append(shape(rrect_d(218, 222, 102, 10, 5), P.WOOD_DARK, 0.8))
    for y in (244, 326):
        out.append(shape(rrect_d(226, y, 86, 72, 10), lighten(P.WOOD, 0.2)))
        out.append(circle(269, y + 36, 8, P.YELLOW, 0.7))
    # base drawer and feet
    out.append(shape(rrect_d(16, 412, 298, 40, 10), lighten(P.WOOD, 0.2)))
    out.append(circle(165, 432, 8, P.YELLOW, 0.7))
    for x in (30, 300):
        out.append(shape(rrect_d(x - 16, 456, 32, 22, 8), P.WOOD_DARK))
    return w, h, "".join(out)


def cupboard1():
    """Hanging rail."""
    w, h = 196, 28
    return w, h, shape(rrect_d(8, 8, 180, 12, 6), P.YELLOW, 0.8) + circle(10, 14, 9, P.ORANGE, 0.8) + circle(186, 14, 9, P.ORANGE, 0.8)


def cupboard2():
    """Scalloped valance at the top of the hanging compartment."""
    w, h = 200, 40
    k = 6
    seg = 192 / k
    d = "M4 4 L196 4 L196 20 " + "".join(f"Q{196 - seg * (i + 0.5):.1f} 40 {196 - seg * (i + 1):.1f} 20 " for i in range(k)) + "Z"
    return w, h, clipped(d, P.PINK, motif("dots", 0, 0, w, h, P.WHITE, 18, 3))


def cupboard3():
    """Bow in the middle of the valance."""
    w, h = 60, 40
    return w, h, wear._bow(30, 20, 22, P.LILAC)


def _badge(w, h, frag):
    fw, fh, body = frag
    glow = ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 3, P.WHITE, 0, 'fill-opacity="0.55"')
    return w, h, glow + fit(body, fw, fh, 6, 6, w - 12, h - 12)


def wardrobe_button(d):
    if d == 0:
        fw, fh, body = wear.dress(1)
        hanger = (f'<path d="M125 4 Q140 4 140 -10 Q140 -24 125 -24 Q112 -24 112 -12" fill="none" {st(1.2)}/>'
                  f'<path d="M125 4 L40 30 L210 30 Z" fill="none" {st(1.4)}/>')
        frag = (fw, fh + 30, f'<g transform="translate(0 28)">{hanger}{body}</g>')
        return _badge(130, 124, frag)
    if d == 1:
        return _badge(100, 64, wear.glasses(1))
    if d == 2:
        return _badge(140, 84, wear.belt(1))
    if d == 3:
        fw, fh, body = wear.hat(1, bh=130, by=88)
        return _badge(100, 92, (fw, 112, body))
    return _badge(140, 84, wear.shoes(1))
