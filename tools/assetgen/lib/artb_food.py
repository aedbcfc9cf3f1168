"""Kitchen: backdrop with the puppy's rug, the plate, twelve foods with their panel icons and the bite shapes.

Every food is drawn in the same 140 x 100 box and shown centred on its own spot of the plate, so each
one is drawn full enough that the five fixed bite spots of the plate land on food (see SPOTS).
Foods 10..12 are shown squeezed to 0.8 (plate) and 0.55 x 0.75 (panel), so their pictures are drawn
stretched by the inverse to look right on screen.
"""
import math

from lib import palette as P
from lib.artb_core import (OUT, circle, clipped, ellipse, lighten, darken, line, motif, rect, rrect_d,
                           shade, shape, shine_ellipse, st, paw, fit, bone_d)

FOOD_BOX = (140, 100)
WIDE_FOODS = (10, 11, 12)
WIDE_STRETCH = 1.25

# The plate's bite spots and each food's place on it (design units, y up), as the game uses them.
SPOTS = ((344, 315), (362, 315), (394, 315), (352, 290), (377, 290))
PLACES = {1: (364, 289), 2: (364, 289), 3: (370, 315), 4: (371, 315), 5: (387, 300), 6: (369, 320),
          7: (373, 325), 8: (374, 310), 9: (370, 300), 10: (375, 325), 11: (375, 311), 12: (371, 320)}

KIBBLE = "#b0713f"
CRUST = "#e0a862"


def spots_in_picture(i):
    """Where the five bite spots fall inside food i's picture, in picture pixels (y down)."""
    w, h = food(i)[:2]
    sx = 0.8 if i in WIDE_FOODS else 1.0
    fx, fy = PLACES[i]
    return [(w / 2 + (x - fx) / sx, h / 2 - (y - fy)) for x, y in SPOTS]


# ---------------------------------------------------------------- the room

def kitchen():
    """The kitchen in tablet units; walls and floor run past both edges for the wide picture."""
    out = [rect(-200, 0, 1424, 768, 0, "#fff1c9", 0)]
    out.append(motif("checks", -200, 300, 1424, 120, lighten(P.MINT, 0.3), 40))
    out.append(line(-200, 300, 1224, 300, 0.6))
    out.append(rect(-200, 420, 1424, 348, 0, lighten(P.WOOD, 0.35), 0))
    out.append(line(-200, 420, 1224, 420, 0.8))
    for x in range(-260, 1300, 110):
        out.append(line(x, 420, x - 60, 768, 0.4, P.WOOD))
    # window with curtains
    out.append(shape(rrect_d(560, 70, 220, 170, 16), P.WHITE))
    out.append(clipped(rrect_d(574, 84, 192, 142, 10), P.SKY_TOP,
                       ellipse(640, 200, 60, 24, P.GRASS, 0) + ellipse(740, 210, 70, 30, lighten(P.GRASS, 0.2), 0)
                       + circle(720, 120, 18, P.SUN, 0.5)))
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
    # the puppy's round rug on the floor, where it sits with its plate
    out.append(ellipse(470, 506, 330, 74, P.RED, 1.2))
    out.append(ellipse(470, 504, 300, 60, lighten(P.RED, 0.25), 0))
    out.append(f'<ellipse cx="470" cy="504" rx="272" ry="50" fill="none" stroke="{P.WHITE}" stroke-width="5" '
               f'stroke-dasharray="14 12"/>')
    for a in range(0, 360, 30):
        t = math.radians(a)
        out.append(paw(470 + 236 * math.cos(t), 504 + 38 * math.sin(t), 9, lighten(P.RED, 0.5)))
    return "".join(out)


def backdrop_tablet():
    return 1024, 768, kitchen()


def backdrop_wide():
    # Drawn at 2.25 x 2.4 inside a layer shown at 0.8 of its width: 1280 units cover the window.
    return 569, 320, f'<g transform="translate(128 0)">{kitchen()}</g>', 1280, 768


def plate():
    w, h = 240, 92
    cx, cy = 120, 46
    out = [ellipse(cx, cy + 4, 114, 40, darken(P.GREY, 0.1), 1.1), ellipse(cx, cy, 114, 40, P.WHITE, 1.1),
           # the well is a deep glaze, so a bite in any food shows as a hole
           ellipse(cx, cy - 2, 84, 27, darken(P.BLUE, 0.25), 0.6),
           ellipse(cx, cy + 2, 70, 18, darken(P.BLUE, 0.4), 0)]
    for i in range(10):
        a = math.pi * 2 * i / 10
        out.append(paw(cx + 98 * math.cos(a), cy + 32 * math.sin(a), 8, P.PINK))
    return w, h, "".join(out)


# ---------------------------------------------------------------- foods, each in a 140 x 100 box

def _kibble_bowl():
    out = [shape("M14 52 L126 52 Q122 94 70 96 Q18 94 14 52 Z", P.BLUE, 1.1)]
    out.append(shade("M80 52 L126 52 Q122 94 70 96 Z"))
    out.append(paw(70, 76, 12, P.WHITE))
    # a heap of kibble above the rim
    out.append(shape("M18 54 Q20 14 70 10 Q120 14 122 54 Z", KIBBLE, 1.0))
    bits = ((34, 42), (52, 30), (70, 22), (88, 30), (106, 42), (44, 50), (62, 44), (80, 44), (98, 50),
            (58, 18), (82, 18), (70, 36), (28, 52), (112, 52), (40, 32), (100, 32))
    for k, (x, y) in enumerate(bits):
        col = lighten(KIBBLE, 0.25) if k % 3 else darken(KIBBLE, 0.15)
        if k % 2:
            out.append(shape(bone_d(x, y, 18, 10), col, 0.5))
        else:
            out.append(circle(x, y, 6, col, 0.5))
    out.append(shape(rrect_d(10, 48, 120, 10, 5), lighten(P.BLUE, 0.2), 1.0))
    return "".join(out)


def _bone():
    col = "#f6dcae"
    knobs = ((26, 22), (26, 66), (114, 22), (114, 66))
    parts = [rect(34, 22, 72, 44, 0, col, 0)] + [circle(x, y, 20, col, 0) for x, y in knobs]
    # Outlines of every part first, then the fills over them: one outline round the whole bone.
    outline = [rect(34, 22, 72, 44, 0, col, 1.0)] + [circle(x, y, 20, col, 1.0) for x, y in knobs]
    return ("".join(outline) + "".join(parts) + shade("M34 54 L106 54 L106 66 L34 66 Z") +
            shine_ellipse(70, 30, 28, 4) +
            "".join(circle(x, y, 2.5, darken(col, 0.3), 0) for x, y in ((50, 40), (64, 50), (84, 38), (94, 52))))


def _fish():
    body = "M8 60 C8 32 38 26 60 26 C86 26 102 42 112 60 C102 78 86 94 60 94 C38 94 8 88 8 60 Z"
    return (shape("M104 60 L136 30 Q126 60 136 90 Z", P.ORANGE) +
            shape("M46 30 Q62 8 86 30 Z", P.ORANGE, 0.8) +
            clipped(body, P.BLUE, motif("stripes", 0, 44, 140, 60, lighten(P.BLUE, 0.3), 14)
                    + shade("M0 78 L140 78 L140 100 L0 100 Z")) +
            f'<path d="M40 36 Q30 60 40 84" fill="none" {st(0.8)}/>' +
            circle(24, 54, 6, P.WHITE, 0.6) + circle(23, 54, 3, OUT, 0) + circle(22, 53, 1, P.WHITE, 0))


def _cake():
    out = [shape("M10 92 L130 92 L130 40 L10 40 Z", "#ffe3b8")]
    out.append(shape("M10 60 L130 60 L130 70 L10 70 Z", P.PINK, 0.7))
    out.append(shade("M10 82 L130 82 L130 92 L10 92 Z"))
    # icing on top with drips and a cherry
    out.append(shape("M6 42 Q6 28 20 28 L120 28 Q134 28 134 42 Q128 52 122 44 Q114 54 106 44 "
                     "Q96 54 88 44 Q78 54 70 44 Q60 54 52 44 Q42 54 34 44 Q24 54 16 44 Q10 50 6 42 Z", P.WHITE))
    out.append(circle(70, 18, 11, P.RED, 0.9))
    out.append(shape("M70 8 Q74 0 84 -2", "none", 0.8))
    out.append(shine_ellipse(66, 14, 3, 4))
    out.append("".join(circle(x, 36, 2.5, c, 0) for x, c in ((30, P.YELLOW), (50, P.MINT), (92, P.BLUE), (110, P.PINK))))
    return "".join(out)


def _sausages():
    out = []
    for cy, col in ((36, P.CORAL), (64, darken(P.CORAL, 0.08))):
        out.append(shape(f"M8 {cy} Q8 {cy - 17} 26 {cy - 17} L114 {cy - 17} Q132 {cy - 17} 132 {cy} "
                         f"Q132 {cy + 17} 114 {cy + 17} L26 {cy + 17} Q8 {cy + 17} 8 {cy} Z", col))
        out.append(shine_ellipse(50, cy - 8, 24, 3.5))
        for x in (40, 70, 100):
            out.append(line(x - 4, cy + 4, x + 4, cy - 4, 0.5, darken(P.CORAL, 0.25)))
    return "".join(out)


def _burger():
    bun = "#f0b35e"
    out = [shape("M14 76 L126 76 Q126 94 110 94 L30 94 Q14 94 14 76 Z", bun)]
    out.append(shape("M10 66 Q40 58 70 66 Q100 58 130 66 L130 76 L10 76 Z", P.GRASS, 0.8))
    out.append(shape(rrect_d(12, 52, 116, 18, 9), "#8a5a33"))
    out.append(shape("M18 52 L122 52 L112 60 L28 60 Z", P.YELLOW, 0.7))
    out.append(shape("M12 50 Q12 12 70 12 Q128 12 128 50 Z", bun))
    out.append(shine_ellipse(48, 26, 16, 5, -10))
    out.append("".join(ellipse(x, y, 2.5, 1.5, P.CREAM, 0) for x, y in ((44, 36), (62, 26), (80, 32), (98, 38), (70, 42), (54, 44))))
    return "".join(out)


def _apple():
    body = "M68 28 Q42 12 26 34 Q10 60 30 84 Q46 100 68 90 Q90 100 106 84 Q126 60 110 34 Q94 12 68 28 Z"
    return (f'<path d="M68 28 Q70 14 80 6" fill="none" {st(1.2)}/>' +
            shape("M70 22 Q90 6 104 16 Q88 28 70 22 Z", "#5fa83e", 0.8) +
            shape(body, "#8fd061") + shade("M68 90 Q90 100 106 84 Q126 60 110 34 Q114 74 68 90 Z") +
            shine_ellipse(42, 46, 8, 15, 20))


def _cookie():
    return (circle(68, 54, 42, CRUST, 1.1) + shade("M26 54 A42 42 0 0 0 110 54 A42 30 0 0 1 26 54 Z") +
            "".join(ellipse(x, y, 6, 4.5, "#6e4a30", 0) for x, y in ((50, 36), (78, 32), (94, 54), (62, 62), (42, 64), (76, 80), (92, 76))))


def _cheese():
    front = "M10 88 L130 88 L130 34 L34 8 Q10 14 10 34 Z"
    holes = "".join(ellipse(x, y, r, r * 0.8, darken(P.YELLOW, 0.12), 0) for x, y, r in ((40, 52, 9), (78, 64, 7), (104, 46, 8), (26, 74, 5), (60, 78, 5)))
    return (shape("M10 34 L34 8 L130 34 Z", lighten(P.YELLOW, 0.35)) +
            clipped(front, P.YELLOW, holes + shade("M10 80 L130 80 L130 88 L10 88 Z")))


def _watermelon():
    return (shape("M70 6 L134 86 Q70 100 6 86 Z", P.GRASS) +
            shape("M70 14 L124 82 Q70 92 16 82 Z", P.WHITE, 0.6) +
            shape("M70 18 L118 78 Q70 86 22 78 Z", P.RED, 0.7) +
            "".join(ellipse(x, y, 2.6, 4, OUT, 0) for x, y in ((70, 38), (56, 56), (84, 56), (44, 70), (70, 70), (96, 70))))


def _broccoli():
    return (shape("M44 54 L96 54 L88 96 L52 96 Z", "#b9e08f") +
            line(70, 60, 70, 90, 0.5, "#8cc063") +
            "".join(circle(x, y, r, P.GRASS) for x, y, r in ((30, 40, 24), (110, 40, 24), (70, 28, 28), (48, 54, 18), (92, 54, 18))) +
            "".join(circle(x, y, 4.5, "#6fb04a", 0) for x, y in ((60, 20), (80, 30), (26, 36), (112, 36), (48, 50), (94, 52))))


def _ham():
    meat = "M18 56 Q14 22 52 18 Q96 14 110 40 Q124 70 92 88 Q60 100 32 88 Q16 78 18 56 Z"
    return (shape(bone_d(110, 24, 40, 26), P.CREAM) +
            clipped(meat, "#e8606a", ellipse(60, 56, 34, 24, "#f48f93", 0) + ellipse(60, 56, 14, 10, P.CREAM, 0)
                    + shade("M0 76 L140 76 L140 100 L0 100 Z")) +
            shine_ellipse(40, 34, 12, 5, -20))


FOODS = {1: _kibble_bowl, 2: _bone, 3: _fish, 4: _cake, 5: _sausages, 6: _burger, 7: _apple, 8: _cookie,
         9: _cheese, 10: _watermelon, 11: _broccoli, 12: _ham}


def food_fragment(i):
    fw, fh = FOOD_BOX
    return fw, fh, FOODS[i]()


def food(i):
    fw, fh = FOOD_BOX
    frag = FOODS[i]()
    if i in WIDE_FOODS:
        return round(fw * WIDE_STRETCH), fh, f'<g transform="scale({WIDE_STRETCH} 1)">{frag}</g>'
    return fw, fh, frag


def panel_food(i):
    fw, fh = FOOD_BOX
    badge = circle(55, 55, 50, P.CREAM, 1.1) + f'<circle cx="55" cy="55" r="42" fill="none" stroke="{P.YELLOW}" stroke-width="6"/>'
    body = badge + fit(FOODS[i](), fw, fh, 14, 18, 82, 74)
    if i in WIDE_FOODS:
        return 150, 110, f'<g transform="scale({150 / 110:.4f} 1)">{body}</g>'
    return 110, 110, body


# ---------------------------------------------------------------- bites

def bite(kind):
    """A bite: a mouthful-wide hole with the deep round scallops teeth leave, opaque where it
    erases, and a few crumbs left standing in it (holes in the eraser keep bits of the food).

    Shown at half size, so one bite takes a mouthful about 60 units across, a good part of a food;
    the two shapes differ in tilt, in the number of teeth and in where the crumbs lie."""
    w = h = 180
    cx, cy = 90, 90
    teeth, r, rot = (7, 44, 0.0) if kind == 1 else (8, 46, 0.3)
    pts = []
    for k in range(teeth * 16):
        a = rot + 2 * math.pi * k / (teeth * 16)
        # each tooth leaves a round scallop: the edge bulges between the tooth points
        bump = abs(math.sin(a * teeth / 2))
        rr = r + 15 * bump ** 0.5
        # a mouth is wider than it is tall
        pts.append((cx + rr * math.cos(a) * 1.05, cy + rr * math.sin(a) * 0.95))
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts) + " Z"
    # above and below the middle only: a bite beside a food's edge takes the edge cleanly
    deg = math.pi / 180
    crumbs = ((62 * deg, 0.66, 10), (240 * deg, 0.62, 11)) if kind == 1 else \
        ((110 * deg, 0.64, 11), (292 * deg, 0.66, 10))
    for a, f, cr in crumbs:
        x, y = cx + f * r * math.cos(a), cy + f * r * math.sin(a)
        # a crumb is a little lump, not a dot: two overlapping rounds
        d += (f" M{x - cr:.1f} {y:.1f} a{cr} {cr * 0.8:.1f} 0 1 0 {2 * cr} 0 a{cr} {cr * 0.8:.1f} 0 1 0 {-2 * cr} 0 Z")
    return w, h, f'<path d="{d}" fill="#ffffff" fill-rule="evenodd"/>'


def brush():
    return 64, 64, ('<defs><radialGradient id="g"><stop offset="0.5" stop-color="#fff" stop-opacity="1"/>'
                    '<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>'
                    '<circle cx="32" cy="32" r="31" fill="url(#g)"/>')
