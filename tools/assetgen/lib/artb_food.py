"""Kitchen: backdrop with the low table, the plate, twelve foods with their panel icons and the bite shapes.

Foods 10..12 are shown squeezed to 0.8 (plate) and 0.55 x 0.75 (panel), so their pictures are drawn
stretched by the inverse to look round on screen.
"""
import math

from lib import palette as P
from lib.artb_core import (OUT, circle, clipped, ellipse, lighten, darken, line, motif, rect, rrect_d,
                           shade, shape, shine_ellipse, st, star_d, heart_d, paw, fit, flower, bone_d)

FOOD_BOX = (130, 92)


def kitchen():
    out = [rect(0, 0, 1024, 768, 0, "#fff1c9", 0)]
    out.append(motif("checks", 0, 300, 1024, 120, lighten(P.MINT, 0.3), 40))
    out.append(line(0, 300, 1024, 300, 0.6))
    out.append(rect(0, 420, 1024, 348, 0, lighten(P.WOOD, 0.35), 0))
    out.append(line(0, 420, 1024, 420, 0.8))
    for x in range(-40, 1024, 110):
        out.append(line(x, 420, x - 60, 768, 0.4, P.WOOD))
    # window with curtains
    out.append(shape(rrect_d(560, 70, 220, 170, 16), P.WHITE))
    out.append(clipped(rrect_d(574, 84, 192, 142, 10), P.SKY_TOP, ellipse(640, 200, 60, 24, P.GRASS, 0) + ellipse(740, 210, 70, 30, lighten(P.GRASS, 0.2), 0) + circle(720, 120, 18, P.SUN, 0.5)))
    out.append(line(670, 84, 670, 226, 0.8))
    for x0, s in ((556, 1), (784, -1)):
        out.append(shape(f"M{x0} 60 L{x0 + s * 50} 60 Q{x0 + s * 30} 150 {x0 + s * 46} 250 L{x0} 250 Z", P.RED))
    out.append(shape(rrect_d(540, 52, 260, 14, 7), P.WOOD))
    # shelf with jars
    out.append(shape(rrect_d(90, 170, 300, 14, 6), P.WOOD))
    for i, (col, hgt) in enumerate(((P.ORANGE, 70), (P.PINK, 56), (P.MINT, 80), (P.YELLOW, 60))):
        x = 120 + i * 68
        out.append(shape(rrect_d(x, 170 - hgt, 48, hgt, 10), col))
        out.append(shape(rrect_d(x - 3, 170 - hgt - 10, 54, 14, 6), P.WHITE, 0.7))
    # the low table in front of the puppy
    out.append(shape("M140 520 L160 660 L190 660 L180 520 Z", P.WOOD_DARK))
    out.append(shape("M500 520 L490 660 L520 660 L540 520 Z", P.WOOD_DARK))
    out.append(ellipse(340, 500, 250, 62, P.WOOD, 1.2))
    out.append(ellipse(340, 492, 236, 50, lighten(P.WOOD, 0.2), 0))
    out.append(motif("dots", 110, 450, 460, 90, "none", 40))
    return "".join(out)


def backdrop_tablet():
    return 1024, 768, kitchen()


def backdrop_wide():
    return 456, 324, kitchen(), 1024, 768


def plate():
    w, h = 250, 90
    out = [ellipse(125, 46, 118, 38, P.WHITE, 1.1), ellipse(125, 42, 84, 24, lighten(P.SKY_BOTTOM, 0.2), 0.6),
           shade("M7 46 A118 38 0 0 0 243 46 A118 28 0 0 1 7 46 Z")]
    for i in range(8):
        a = math.pi * 2 * i / 8
        out.append(paw(125 + 102 * math.cos(a), 46 + 30 * math.sin(a), 9, P.PINK))
    return w, h, "".join(out)


# ---------------------------------------------------------------- foods, each in a 130 x 92 box

def _bone():
    return shape(bone_d(65, 46, 96, 56), "#f0c27a") + shade("M34 56 L96 56 L96 62 L34 62 Z") + "".join(
        circle(x, y, 2.5, P.WOOD_DARK, 0) for x, y in ((44, 40), (64, 48), (84, 40), (56, 54), (76, 54)))


def _drumstick():
    return (f'<g transform="rotate(-20 65 46)">' + shape(bone_d(104, 54, 44, 22), P.CREAM) +
            shape("M10 46 Q10 14 48 14 Q86 14 96 46 Q86 78 48 78 Q10 78 10 46 Z", P.WOOD) +
            shade("M10 50 Q14 78 48 78 Q86 78 96 46 Q70 70 10 50 Z") + shine_ellipse(36, 30, 8, 14, 60) + '</g>')


def _sausages():
    out = []
    for dy, col in ((30, P.CORAL), (58, darken(P.CORAL, 0.08))):
        out.append(shape(f"M18 {dy} Q18 {dy - 16} 34 {dy - 16} L96 {dy - 16} Q112 {dy - 16} 112 {dy} Q112 {dy + 16} 96 {dy + 16} L34 {dy + 16} Q18 {dy + 16} 18 {dy} Z", col))
        out.append(shine_ellipse(50, dy - 7, 20, 3))
    return "".join(out)


def _fish():
    return (shape("M96 46 L126 22 L124 70 Z", P.ORANGE) +
            clipped("M8 46 Q40 8 96 46 Q40 84 8 46 Z", P.BLUE, motif("stripes", 0, 40, 130, 60, lighten(P.BLUE, 0.3), 14)) +
            circle(30, 42, 5, OUT, 0) + circle(29, 41, 1.6, P.WHITE, 0))


def _cheese():
    d = "M10 72 L120 72 L120 36 L30 14 Q10 20 10 36 Z"
    holes = "".join(ellipse(x, y, r, r * 0.8, darken(P.YELLOW, 0.12), 0) for x, y, r in ((44, 52, 8), (80, 58, 6), (100, 44, 7), (26, 60, 4)))
    return shape("M10 36 L30 14 L120 36 Z", lighten(P.YELLOW, 0.3)) + clipped(d, P.YELLOW, holes + shade("M10 64 L120 64 L120 72 L10 72 Z"))


def _cupcake():
    return (shape("M28 50 L102 50 L92 88 L38 88 Z", P.BLUE) + motif("vstripes", 30, 50, 70, 36, "none", 12) +
            "".join(line(x, 52, x - 2, 86, 0.6) for x in (48, 64, 80)) +
            shape("M22 52 Q16 30 40 26 Q46 6 66 10 Q90 6 92 26 Q114 30 108 52 Z", P.PINK) +
            circle(66, 8, 8, P.RED, 0.8) + "".join(circle(x, y, 2.5, c, 0) for x, y, c in ((44, 36, P.YELLOW), (70, 28, P.MINT), (88, 40, P.WHITE), (56, 44, P.BLUE))))


def _apple():
    return (shape("M64 20 Q70 4 80 2", P.WOOD, 1.2).replace(f'fill="{P.WOOD}"', 'fill="none"') +
            shape("M66 16 Q88 2 100 14 Q84 24 66 16 Z", "#6fb04a", 0.8) +
            shape("M64 22 Q36 8 22 34 Q10 64 36 84 Q52 92 64 84 Q76 92 92 84 Q118 64 106 34 Q92 8 64 22 Z", P.GRASS) +
            shade("M64 84 Q76 92 92 84 Q118 64 106 34 Q110 70 64 84 Z") + shine_ellipse(40, 40, 7, 14, 20))


def _cookie():
    return (circle(65, 46, 40, "#e0a862", 1.1) + shade("M25 46 A40 40 0 0 0 105 46 A40 30 0 0 1 25 46 Z") +
            "".join(ellipse(x, y, 5, 4, "#6e4a30", 0) for x, y in ((50, 30), (76, 28), (90, 50), (60, 56), (42, 52), (72, 70))))


def _carrot():
    return (f'<g transform="rotate(-25 65 46)">' + "".join(shape(f"M18 46 Q{8 - i * 4} {30 + i * 14} {2 - i * 2} {28 + i * 16} Q16 {40 + i * 4} 18 46 Z", P.GRASS, 0.7) for i in range(3)) +
            shape("M16 46 Q20 30 36 30 L122 44 Q126 46 122 48 L36 62 Q20 62 16 46 Z", P.ORANGE) +
            "".join(line(x, 40 + (x % 7), x + 8, 42 + (x % 7), 0.6) for x in (46, 70, 94)) + '</g>')


def _watermelon():
    return (shape("M10 24 L120 24 Q112 88 65 88 Q18 88 10 24 Z", P.GRASS) +
            shape("M18 24 L112 24 Q104 78 65 78 Q26 78 18 24 Z", P.WHITE, 0.6) +
            shape("M24 24 L106 24 Q100 70 65 70 Q30 70 24 24 Z", P.RED, 0.7) +
            "".join(ellipse(x, y, 3, 5, OUT, 0) for x, y in ((46, 36), (65, 48), (84, 36), (56, 58), (76, 58))))


def _broccoli():
    return (shape("M52 56 L78 56 L74 88 L56 88 Z", "#b9e08f") +
            "".join(circle(x, y, r, P.GRASS) for x, y, r in ((40, 44, 20), (88, 44, 20), (64, 30, 24), (52, 56, 14), (78, 56, 14))) +
            "".join(circle(x, y, 4, "#6fb04a", 0) for x, y in ((56, 24), (72, 34), (42, 40), (90, 40))))


def _strawberry():
    return (shape("M65 28 Q100 14 110 40 Q110 72 65 90 Q20 72 20 40 Q30 14 65 28 Z", P.RED) +
            shade("M65 90 Q110 72 110 40 Q104 70 65 82 Z") +
            "".join(ellipse(x, y, 2, 3, P.YELLOW, 0) for x, y in ((46, 46), (65, 50), (84, 46), (54, 64), (76, 64), (65, 78), (40, 34), (90, 34))) +
            shape("M40 26 L56 14 L65 24 L74 14 L90 26 L65 34 Z", P.GRASS, 0.8))


FOODS = {1: _bone, 2: _drumstick, 3: _sausages, 4: _fish, 5: _cheese, 6: _cupcake, 7: _apple, 8: _cookie,
         9: _carrot, 10: _watermelon, 11: _broccoli, 12: _strawberry}


def food_fragment(i):
    fw, fh = FOOD_BOX
    return fw, fh, FOODS[i]()


def food(i):
    fw, fh = FOOD_BOX
    frag = FOODS[i]()
    if i >= 10:
        return 162, fh, f'<g transform="scale(1.25 1)">{frag}</g>'
    return fw, fh, frag


def panel_food(i):
    fw, fh = FOOD_BOX
    badge = circle(55, 55, 50, P.CREAM, 1.1) + f'<circle cx="55" cy="55" r="42" fill="none" stroke="{P.YELLOW}" stroke-width="6"/>'
    body = badge + fit(FOODS[i](), fw, fh, 14, 16, 82, 78)
    if i >= 10:
        return 150, 110, f'<g transform="scale({150 / 110:.4f} 1)">{body}</g>'
    return 110, 110, body


def bite(kind):
    w = h = 90
    if kind == 1:
        pts = [(45, 45, 30), (22, 30, 14), (45, 16, 14), (68, 28, 14), (74, 52, 14), (58, 72, 14), (32, 72, 14), (16, 52, 14)]
    else:
        pts = [(45, 45, 30), (20, 42, 15), (36, 18, 14), (60, 18, 14), (72, 40, 15), (64, 68, 14), (38, 72, 14)]
    return w, h, "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff"/>' for x, y, r in pts)


def brush():
    return 64, 64, ('<defs><radialGradient id="g"><stop offset="0.5" stop-color="#fff" stop-opacity="1"/>'
                    '<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>'
                    '<circle cx="32" cy="32" r="31" fill="url(#g)"/>')
