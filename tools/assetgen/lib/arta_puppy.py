"""The two puppies: part drawings, the bone layout and a posable full-figure drawing.

Every part is drawn in its own frame (SVG axes, y down) with the joint at (0, 0), so the same
drawing serves the skeleton atlases, the dress-up sprite puppy and the flat pictures.
Both puppies sit in three-quarter view facing left, head over the front paws, tail on the right.
"""
import math

from lib import palette as pal
from lib.arta_svg import SW, ell, circ, shape, line, rrect

O = pal.OUTLINE


def colours(n):
    return pal.PUPPIES[n]


# ---------------------------------------------------------------- part drawings (local frames)

# Puppy 1's tuft of hair on top of the head, in the head's frame.
TUFT = "M -20 -160 C -14 -190 6 -186 0 -168 C 12 -192 32 -180 18 -158 Z"

def head(n, tuft=True):
    """`tuft` False leaves puppy 1's tuft of hair off, for pictures that draw it apart (TUFT)."""
    c = colours(n)
    s = ell(0, -85, 90, 80, c["fur"])
    s += ell(22, -60, 52, 40, c["fur_shade"], None, extra='opacity="0.35"')
    if n == 1 and tuft:
        # a tuft of hair on top
        s += shape(TUFT, c["fur"])
    else:
        # grey-blue patch round the near eye and a spot on the crown
        s += shape("M -10 -140 C 25 -150 40 -112 28 -90 C 14 -70 -18 -78 -24 -100 C -30 -120 -26 -134 -10 -140 Z",
                   c["spot"], None)
        s += ell(40, -140, 18, 12, c["spot"], None, extra='opacity="0.8"')
    s += ell(-85 + 5, -62, 16, 10, pal.PINK, None, extra='opacity="0.55"')
    s += ell(32, -58, 16, 10, pal.PINK, None, extra='opacity="0.55"')
    return s


def muzzle(n):
    c = colours(n)
    s = ell(-42, 4, 54, 34, c["muzzle"])
    s += ell(-84, -10, 17, 12, c["nose"], None)
    s += ell(-89, -14, 5, 3, pal.WHITE, None, extra='opacity="0.8"')
    s += line("M -84 2 L -84 10", sw=3)
    return s


def mouth(n, kind):
    c = colours(n)
    if kind == "smile":
        return line("M -102 8 Q -93 20 -84 10 Q -75 20 -66 8", sw=4)
    if kind == "open":
        s = shape("M -104 10 Q -84 66 -62 10 Q -84 20 -104 10 Z", "#a8434f")
        s += shape("M -96 34 Q -84 58 -70 34 Q -84 26 -96 34 Z", c["tongue"], None)
        return s
    if kind == "sad":
        return line("M -102 20 Q -84 6 -66 20", sw=4)
    if kind == "kiss":
        s = ell(-100, 14, 11, 9, pal.PINK, O, 3)
        s += ell(-100, 14, 4, 3, "#a8434f", None)
        return s
    if kind == "chew":
        s = shape("M -102 10 Q -84 42 -64 10 Q -84 18 -102 10 Z", "#a8434f")
        s += ell(-84, 22, 8, 5, c["tongue"], None)
        return s
    raise ValueError(kind)


def eye(n, kind, far=False):
    c = colours(n)
    k = 0.88 if far else 1.0
    if kind == "open":
        s = ell(0, 0, 15 * k, 19 * k, pal.WHITE, O, 3)
        s += ell(-4 * k, 2 * k, 11 * k, 14 * k, c["eye"], None)
        s += circ(-8 * k, -4 * k, 4.5 * k, pal.WHITE, None)
        s += circ(-1 * k, 7 * k, 2 * k, pal.WHITE, None)
        return s
    if kind == "closed":
        return line(f"M {-15 * k} 2 Q 0 {12 * k} {15 * k} 2", sw=4)
    if kind == "happy":
        return line(f"M {-15 * k} 6 Q 0 {-12 * k} {15 * k} 6", sw=5)
    raise ValueError(kind)


def brow(n):
    return line("M -13 3 Q 0 -5 13 3", sw=5)


def ear_near(n):
    """The ear on the puppy's far right of the picture; the joint is its top."""
    c = colours(n)
    if n == 1:
        s = shape("M -14 -6 C 36 -24 70 40 56 96 C 48 128 10 130 0 104 C -14 70 -30 26 -14 -6 Z", c["ear"])
        s += shape("M 2 8 C 30 4 48 46 42 84 C 38 104 18 104 12 88 C 4 62 -4 30 2 8 Z",
                   pal.PUPPY1["fur_shade"], None, extra='opacity="0.35"')
        return s
    s = shape("M -16 10 C -12 -28 10 -62 42 -74 L 52 -54 C 46 -30 30 -6 18 16 Z", c["ear"])
    s += shape("M 42 -74 C 62 -70 70 -56 64 -42 L 52 -54 Z", c["fur"], O, 3)
    s += shape("M 0 0 C 4 -24 18 -46 38 -58 C 36 -40 26 -20 14 -4 Z", pal.PINK, None, extra='opacity="0.5"')
    return s


def ear_far(n):
    """The ear behind the head, on the left; the joint is its base."""
    c = colours(n)
    if n == 1:
        s = shape("M 22 4 C 14 -36 -6 -70 -44 -78 C -70 -82 -86 -60 -70 -44 C -60 -36 -40 -28 -26 -14 C -22 -4 -20 6 -18 14 Z", c["ear"])
        return s
    s = shape("M 20 10 C 14 -26 -10 -58 -40 -70 L -50 -52 C -44 -30 -30 -6 -16 16 Z", c["ear"])
    s += shape("M -40 -70 C -60 -66 -66 -52 -60 -40 L -50 -52 Z", c["fur"], O, 3)
    return s


def ear_long(n):
    """Puppy 1's near ear as the play area hangs it: from the back of the crown down past the
    cheek; the joint is its root, which the head's outline overlaps."""
    c = colours(n)
    s = shape("M -24 -6 C 6 -30 50 -12 60 34 C 70 90 76 150 62 182 C 48 208 6 208 -4 176 "
              "C -14 134 -26 80 -32 34 C -35 14 -33 2 -24 -6 Z", c["ear"])
    s += shape("M 4 16 C 30 16 46 66 50 110 C 53 142 44 174 30 174 C 16 172 10 134 6 90 C 3 58 -2 30 4 16 Z",
               pal.PUPPY1["fur_shade"], None, extra='opacity="0.35"')
    return s


def neck_throat(n):
    """Puppy 1's neck as the play area draws it: the throat swells forward under the chin."""
    c = colours(n)
    front = "M -40 -69 C -87 -61 -105 -35 -99 -15 C -94 3 -70 11 -46 15"
    s = shape(front + " L 52 14 L 45 -40 L 19 -69 Z", c["fur"], None)
    s += ell(-70, -22, 20, 26, c["muzzle"], None, extra='opacity="0.6"')
    s += line(front) + line("M 52 14 L 45 -40")
    return s


def ear_broad(n):
    """Puppy 2's near ear as the play area draws it: broader at the root than the shared one."""
    c = colours(n)
    s = shape("M -30 12 C -30 -30 4 -66 40 -80 L 56 -58 C 54 -26 44 -2 30 18 Z", c["ear"])
    s += shape("M 40 -80 C 62 -78 72 -62 66 -46 L 56 -58 Z", c["fur"], O, 3)
    s += shape("M -12 2 C -10 -26 10 -50 36 -64 C 40 -40 30 -16 18 2 Z", pal.PINK, None, extra='opacity="0.5"')
    return s


def neck_back(n):
    """Puppy 2's neck as the play area draws it: the back rises from the haunch into the back of the
    head. Only the back line is outlined; the rest lies under the head, the collar and the body."""
    c = colours(n)
    back = "M -45 -112 C 9 -109 42 -65 48 -25 C 57 15 64 69 73 117"
    s = shape(back + " L -37 53 L -91 23 L -91 -87 Z", c["fur"], None)
    s += shape("M 2 -22 C 10 -40 36 -40 46 -24 C 54 -6 44 20 24 22 C 6 22 -6 -6 2 -22 Z", c["spot"], None)
    s += circ(8, -76, 10, c["spot"], None, extra='opacity="0.8"')
    s += line(back)
    return s


def neck(n):
    c = colours(n)
    return shape("M -52 14 L -46 -40 Q 0 -54 46 -40 L 52 14 Z", c["fur"], O, SW)


def collar(n):
    c = colours(n)
    s = rrect(-58, -13, 116, 26, 13, c["collar"])
    s += circ(-8, 24, 13, pal.YELLOW)
    s += circ(-8, 24, 4, pal.ORANGE, None)
    return s


def torso(n):
    c = colours(n)
    s = shape("M -80 -198 C -124 -150 -124 -40 -96 0 L 110 0 C 150 -24 142 -116 74 -162 "
              "C 38 -190 -24 -214 -80 -198 Z", c["fur"])
    s += ell(-52, -98, 36, 62, c["muzzle"], None, extra='opacity="0.9"')
    if n == 2:
        s += ell(60, -120, 38, 28, c["spot"], None, extra='transform="rotate(-20 60 -120)"')
        s += ell(30, -40, 20, 14, c["spot"], None)
    return s


def haunch(n):
    c = colours(n)
    s = ell(20, -10, 62, 58, c["fur"])
    s += ell(36, 4, 40, 34, c["fur_shade"], None, extra='opacity="0.35"')
    if n == 2:
        s += ell(34, -30, 26, 20, c["spot"], None)
    s += ell(-14, 50, 36, 16, c["fur"])
    s += line("M -30 46 L -30 58 M -16 44 L -16 60", sw=3)
    return s


def front_leg(n, far=False):
    c = colours(n)
    fill = c["fur_shade"] if far else c["fur"]
    s = rrect(-22, -14, 44, 150, 22, fill)
    s += ell(-8, 136, 30, 16, fill)
    s += line("M -20 128 L -20 144 M -6 126 L -6 146", sw=3)
    return s


def tail(n):
    c = colours(n)
    s = shape("M -4 10 C 34 4 56 -30 60 -76 C 62 -96 86 -96 86 -74 C 84 -22 50 22 0 30 Z", c["fur"])
    tip = pal.PUPPY1["muzzle"] if n == 1 else c["spot"]
    s += shape("M 60 -76 C 62 -96 86 -96 86 -74 C 84 -62 82 -56 80 -50 C 72 -56 64 -60 58 -60 Z", tip, None)
    return s


# ---------------------------------------------------------------- skeleton layout

# name, parent, joint in model space (SVG axes, origin between the paws on the floor)
BONES = [
    ("body", "root", (10, -5)),
    ("tail", "body", (140, -40)),
    ("leg_back", "body", (85, -65)),
    ("front_lag_uper_arm_R", "body", (-22, -150)),
    ("front_lag_uper_arm_L", "body", (-72, -150)),
    ("belt", "body", (-45, -196)),
    ("neck", "belt", (-45, -204)),
    ("head", "neck", (-45, -228)),
    ("face", "head", (-45, -313)),
    ("ear_R", "face", (-112, -370)),
    ("ear_L", "face", (18, -363)),
    ("eye_R", "face", (-106, -330)),
    ("eye_L", "face", (-42, -328)),
    ("brow_R", "face", (-108, -362)),
    ("brow_L", "face", (-40, -362)),
    ("mouth_up", "face", (-58, -278)),
]
BONE_POS = {b: p for b, _, p in BONES}
BONE_POS["root"] = (0, 0)
PARENT = {b: p for b, p, _ in BONES}

# (attachment name, drawing, local box x0, y0, x1, y1)
def part_table(n):
    return {
        "tail": (lambda: tail(n), (-12, -104, 96, 38)),
        "ear_far": (lambda: ear_far(n), (-90, -90, 30, 26)),
        "leg_far": (lambda: front_leg(n, True), (-42, -20, 26, 156)),
        "torso": (lambda: torso(n), (-130, -216, 148, 6)),
        "haunch": (lambda: haunch(n), (-54, -72, 86, 70)),
        "leg_near": (lambda: front_leg(n), (-42, -20, 26, 156)),
        "neck": (lambda: neck(n), (-56, -54, 56, 18)),
        "collar": (lambda: collar(n), (-62, -17, 62, 41)),
        "head": (lambda: head(n), (-94, -196, 94, 0)),
        "eye_open": (lambda: eye(n, "open"), (-18, -22, 18, 22)),
        "eye_closed": (lambda: eye(n, "closed"), (-18, -4, 18, 12)),
        "eye_happy": (lambda: eye(n, "happy"), (-18, -8, 18, 10)),
        "eyefar_open": (lambda: eye(n, "open", True), (-16, -20, 16, 20)),
        "eyefar_closed": (lambda: eye(n, "closed", True), (-16, -4, 16, 12)),
        "eyefar_happy": (lambda: eye(n, "happy", True), (-16, -8, 16, 10)),
        "brow": (lambda: brow(n), (-16, -8, 16, 7)),
        "mouth_smile": (lambda: mouth(n, "smile"), (-106, 2, -62, 22)),
        "mouth_open": (lambda: mouth(n, "open"), (-108, 4, -58, 44)),
        "mouth_sad": (lambda: mouth(n, "sad"), (-106, 6, -62, 24)),
        "mouth_kiss": (lambda: mouth(n, "kiss"), (-114, 2, -86, 26)),
        "mouth_chew": (lambda: mouth(n, "chew"), (-106, 4, -60, 32)),
        "muzzle": (lambda: muzzle(n), (-100, -34, 16, 42)),
        "ear_near": (lambda: ear_near(n), (-24, -82, 72, 24) if n == 2 else (-34, -28, 72, 132)),
        # the play-area puppy's own pictures
        **({"ear_long": (lambda: ear_long(n), (-40, -34, 82, 212)),
            "neck_throat": (lambda: neck_throat(n), (-104, -74, 56, 20))} if n == 1 else
           {"neck_back": (lambda: neck_back(n), (-96, -118, 78, 122)),
            "ear_broad": (lambda: ear_broad(n), (-36, -86, 74, 24))}),
    }


# slot name, bone, setup attachment; array order is the draw order (back first)
SLOTS = [
    ("tail", "tail", "tail"),
    ("ear_R", "ear_R", "ear_far"),
    ("body", "body", "torso"),
    ("front_lag_uper_arm_R", "front_lag_uper_arm_R", "leg_far"),
    ("leg_back", "leg_back", "haunch"),
    ("front_lag_uper_arm_L", "front_lag_uper_arm_L", "leg_near"),
    ("neck", "neck", "neck"),
    ("belt", "belt", "collar"),
    ("head", "head", "head"),
    ("eye_R", "eye_R", "eyefar_open"),
    ("eye_L", "eye_L", "eye_open"),
    ("brow_R", "brow_R", "brow"),
    ("brow_L", "brow_L", "brow"),
    ("mouth_up", "mouth_up", "muzzle"),
    ("mouth", "mouth_up", "mouth_smile"),
    ("ear_L", "ear_L", "ear_near"),
]


def bone_chain(b):
    chain = []
    while b != "root":
        chain.append(b)
        b = PARENT[b]
    chain.append("root")
    return list(reversed(chain))


def figure(n, pose=None, attach=None, sx=1.0):
    """Full puppy as SVG (model axes, feet at the origin) in a pose.

    pose: {bone: (rotation degrees counter-clockwise, dx, dy up, scale)}; attach: {slot: attachment}.
    """
    pose = pose or {}
    attach = attach or {}
    parts = part_table(n)
    out = []
    for slot, bone, att in SLOTS:
        att = attach.get(slot, att)
        if att is None:
            continue
        tf = []
        for b in bone_chain(b_ := bone):
            r, dx, dy, sc = pose.get(b, (0, 0, 0, 1))
            px, py = BONE_POS[b]
            if dx or dy:
                tf.append(f"translate({dx} {-dy})")
            if r:
                tf.append(f"rotate({-r} {px} {py})")
            if sc != 1:
                tf.append(f"translate({px} {py}) scale({sc if isinstance(sc, (int, float)) else sc[0]} "
                          f"{sc if isinstance(sc, (int, float)) else sc[1]}) translate({-px} {-py})")
        px, py = BONE_POS[bone]
        tf.append(f"translate({px} {py})")
        out.append(f'<g transform="{" ".join(tf)}">{parts[att][0]()}</g>')
    body = "".join(out)
    if sx != 1.0:
        body = f'<g transform="scale({sx} 1)">{body}</g>'
    return body
