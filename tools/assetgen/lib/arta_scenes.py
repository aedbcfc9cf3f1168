"""Flat pictures of the puppies: the selection cards and the loading-curtain pictures per phase."""
import copy
from functools import lru_cache

from lib import palette as pal
from lib import arta_fit as F
from lib import arta_rig as R
from lib import arta_skel as K
from lib.arta_svg import doc, render, ell, circ, shape, line, rrect, star, heart, paw

O = pal.OUTLINE
HAPPY_POSE = {"ear_L": (24, 0, 0, 1), "ear_R": (-10, 0, 0, 1), "tail": (22, 0, 0, 1), "head": (-4, 0, 0, 1)}
HAPPY_ATT = {"mouth": "mouth_open"}


# Root x of the flat puppies: the play area's layout, its legs where the pictures always had them.
ROOT_X = {1: -47, 2: -23}


@lru_cache(maxsize=None)
def _skeleton(n):
    return K.skeleton_json(n, ROOT_X[n], 1.0, same=True)


def _posed(n, pose, attach):
    """The puppy skeleton in a still pose: (skeleton, world transforms). `pose`: {bone: (degrees
    counter-clockwise, dx, dy up, scale)}; `attach`: {slot: attachment}."""
    skel = copy.deepcopy(_skeleton(n))
    bones = {}
    for b, (r, dx, dy, sc) in pose.items():
        # the long ears swing as little as the play area lets them
        r *= F.SWING.get(n, {}).get(b, 1.0) if b != "head" else 1.0
        bones[b] = {"rotate": [{"time": 0, "angle": r}], "translate": [{"time": 0, "x": dx, "y": dy}],
                    "scale": [{"time": 0, "x": sc, "y": sc}]}
    skel["animations"] = {"still": {"bones": bones}}
    for slot in skel["slots"]:
        slot["attachment"] = attach.get(slot["name"], slot["attachment"])
    return skel, R.pose(skel, "still")


def head_at(n, pose=None):
    """Where the top of the head is in a picture's puppy (SVG axes, feet at the origin)."""
    _, world = _posed(n, pose if pose is not None else HAPPY_POSE, {})
    x, y = R.apply(world["head"], (0, 0))
    a, b, c, d, _, _ = world["head"]
    # the head picture rises about 190 units above its joint
    tx, ty = x + b * 190, y + d * 190
    return tx, -ty


NEAR_LEG = "front_lag_uper_arm_L"


def lifted_paw(n, joint):
    """The near front leg lifted towards something in front (the puppies face left): the upper
    arm hangs forward from the shoulder, the elbow bends and the forearm reaches on, the paw
    tipped down at its end. One outline round the whole leg, so the bend reads as an elbow.
    `joint`: the shoulder in the picture's SVG axes."""
    fur = pal.PUPPIES[n]["fur"]
    x, y = joint
    elbow, wrist = (x - 30, y + 74), (x - 98, y + 44)
    bones = f"M {x} {y} L {elbow[0]} {elbow[1]} L {wrist[0]} {wrist[1]}"
    s = (f'<path d="{bones}" fill="none" stroke="{O}" stroke-width="50" stroke-linecap="round" stroke-linejoin="round"/>'
         f'<path d="{bones}" fill="none" stroke="{fur}" stroke-width="42" stroke-linecap="round" stroke-linejoin="round"/>')
    px, py = wrist[0] - 16, wrist[1] + 8
    s += f'<g transform="rotate(-24 {px} {py})">' + ell(px, py, 30, 17, fur)
    s += line(f"M {px - 12} {py - 8} L {px - 12} {py + 8} M {px + 2} {py - 10} L {px + 2} {py + 10}", sw=3) + "</g>"
    # the crease of the elbow, inside the bend
    s += line(f"M {elbow[0] + 4} {elbow[1] - 30} Q {elbow[0] - 6} {elbow[1] - 14} {elbow[0] - 20} {elbow[1] - 14}", sw=3)
    return s


def puppy(n, x, y, k, pose=None, attach=None, mirror=False, paw_up=False):
    """`paw_up`: the near front leg drawn bent and lifted (lifted_paw) in its place in the order."""
    attach = dict(attach if attach is not None else HAPPY_ATT)
    if paw_up:
        attach[NEAR_LEG] = None
    skel, world = _posed(n, pose if pose is not None else HAPPY_POSE, attach)
    if paw_up:
        names = [sl["name"] for sl in skel["slots"]]
        at = names.index(NEAR_LEG)
        _, _, _, _, wx, wy = world[NEAR_LEG]
        fig = (R.svg_body(n, skel, world, slots=set(names[:at])) + lifted_paw(n, (wx, -wy))
               + R.svg_body(n, skel, world, slots=set(names[at + 1:])))
    else:
        fig = R.svg_body(n, skel, world)
    fx = -k if mirror else k
    return f'<g transform="translate({x} {y}) scale({fx} {k})">{fig}</g>'


def cushion(cx, y, half):
    """A cloud to sit on, `half` wide each side of cx, its top about at y: the back puffs go
    behind the puppy, the front ones over its feet."""
    back = ell(cx, y + 22, half, 30, "#d9ecfa", None)
    for dx, dy, r in ((-0.62, 4, 0.36), (0.6, 6, 0.34), (-0.2, -6, 0.4), (0.22, -4, 0.38)):
        back += circ(cx + dx * half, y + dy, r * half, pal.WHITE, None)
    front = ell(cx, y + 30, half * 0.96, 24, pal.WHITE, None)
    for dx, r in ((-0.55, 0.3), (0.5, 0.3), (0, 0.32)):
        front += circ(cx + dx * half, y + 24, r * half * 0.8, pal.WHITE, None)
    front += shape(f"M {cx - half * 0.8} {y + 46} Q {cx} {y + 60} {cx + half * 0.8} {y + 46}", "none", "#c6def2", 4)
    return back, front


def character(n, mirror, out):
    """Selection picture: the puppy sitting happily on a cloud of its own (the selection is all
    sky: its clouds drift at any height)."""
    w, h = 330, 440
    feet = 376
    back, front = cushion(w / 2, feet - 6, 150)
    # the picture is drawn mirrored by the scene when `mirror`, so the art itself is never flipped
    # small enough that the tips of the raised ears stay on the card
    body = back + puppy(n, w / 2 - 20, feet, 0.7) + front
    render(doc(w, h, body), out, w, h)


def _sparkles(pts, colour=pal.YELLOW):
    return "".join(shape(star(x, y, r, r * 0.45, 4, -90), colour, O, 2.5) for x, y, r in pts)


def _props(phase, n):
    """Foreground and background props of the activity, in a 640 x 560 frame, puppy centred at 320.
    The top right (x 470-640, y 0-120) stays clear: the curtain's go button sits there."""
    back = front = ""
    if phase == 1:  # dress-up: a party hat, a bow tie and a mirror
        back += rrect(470, 150, 120, 210, 56, "#bfe8ff") + rrect(470, 150, 120, 210, 56, "none", O, 8)
        back += rrect(520, 350, 20, 120, 8, pal.WOOD) + rrect(480, 460, 100, 16, 8, pal.WOOD_DARK)
        back += line("M 500 190 Q 520 170 540 190", pal.WHITE, 6)
        hat = shape("M -40 0 L 0 -110 L 40 0 Z", pal.PINK) + circ(0, -112, 14, pal.YELLOW)
        hat += line("M -26 -36 L 26 -36 M -14 -72 L 14 -72", pal.WHITE, 6)
        # the hat sits on the crown of the puppy drawn at x 300, scale 0.88
        hx, hy = head_at(n)
        front += f'<g transform="translate({300 + 0.88 * hx + 2:.1f} {520 + 0.88 * hy + 14:.1f}) rotate(-14)">{hat}</g>'
        front += _sparkles([(120, 120, 18), (610, 150, 14), (110, 300, 12)])
    elif phase == 2:  # bath: the puppy sits in a tub full of foam (the tub's front is drawn by _tub)
        for x, y, r in ((120, 150, 18), (560, 200, 22), (600, 290, 14), (90, 260, 12)):
            front += circ(x, y, r, "#eaf7ff", pal.BLUE, 3) + circ(x - r * 0.35, y - r * 0.35, r * 0.22, pal.WHITE, None)
    elif phase == 3:  # photograph: a camera on a stand and a flash
        back += shape(star(470, 200, 64, 28, 8, -90), pal.YELLOW, None, extra='opacity="0.7"')
        cam = rrect(-70, -45, 140, 90, 18, pal.GREY) + circ(0, 2, 32, "#495766") + circ(0, 2, 18, pal.BLUE, None)
        cam += rrect(-50, -62, 44, 20, 8, pal.GREY) + circ(44, -26, 9, pal.RED, None)
        front += line("M 520 330 L 490 520 M 520 330 L 550 520 M 520 330 L 520 520", pal.WOOD_DARK, 8)
        front += f'<g transform="translate(520 290)">{cam}</g>'
        front += _sparkles([(110, 130, 16), (130, 330, 12), (400, 80, 12)], pal.WHITE)
    elif phase == 4:  # playing: a ball and a squeaky bone
        front += circ(130, 470, 48, pal.RED)
        front += shape("M 92 440 Q 130 470 168 440", "none", pal.WHITE, 8)
        front += shape("M 100 500 Q 130 470 162 500", "none", pal.YELLOW, 8)
        bone = rrect(-50, -14, 100, 28, 14, pal.CREAM)
        for dx in (-50, 50):
            for dy in (-14, 14):
                bone += circ(dx, dy, 16, pal.CREAM)
        bone += rrect(-46, -12, 92, 24, 12, pal.CREAM, None)
        front += f'<g transform="translate(520 480) rotate(-20)">{bone}</g>'
        front += _sparkles([(590, 170, 16), (100, 150, 14)])
    elif phase == 5:  # eating: a full bowl on the floor in front of the puppy's nose
        front += _bowl(136, 512)
        front += "".join(shape(heart(x, y, 14), pal.PINK, O, 3) for x, y in ((90, 150), (150, 300), (600, 230)))
    return back, front


def _bowl(x, y):
    """A dog bowl of kibble standing on the floor, its foot at (x, y)."""
    b = ell(x, y, 92, 14, "#3b2a20", None, extra='opacity="0.18"')
    b += shape(f"M {x - 84} {y - 56} Q {x} {y - 72} {x + 84} {y - 56} L {x + 62} {y - 4} "
               f"Q {x} {y + 8} {x - 62} {y - 4} Z", pal.RED)
    for i, dx in enumerate(range(-66, 70, 22)):
        b += circ(x + dx, y - 60 - (i % 3) * 5, 13, pal.WOOD)
    b += shape(f"M {x - 84} {y - 56} Q {x} {y - 40} {x + 84} {y - 56}", "none", O)
    b += line(f"M {x - 60} {y - 28} Q {x} {y - 18} {x + 60} {y - 28}", pal.WHITE, 5)
    b += paw(x, y - 34, 12, pal.WHITE)
    return b


# The curtain's tub is the bath scene's own: an oval rim seen from a little above, a round white
# belly with mint dots and a mint band, yellow feet. Its rim in the 640 x 560 frame:
TUB_CX, TUB_CY, TUB_RX, TUB_RY = 320, 352, 236, 46
TUB_IN = (TUB_RX - 12, TUB_RY - 8)  # the inner edge of the rim band


def tub_clip():
    """What of the puppy shows: everything above the rim's inner front edge."""
    cx, cy = TUB_CX, TUB_CY
    ix, iy = TUB_IN
    return (f'<path d="M -100 -100 L 900 -100 L 900 {cy} L {cx + ix} {cy} '
            f'A {ix} {iy} 0 0 1 {cx - ix} {cy} L -100 {cy} Z"/>')


def _tub():
    """(behind the puppy, over it): the far rim and the water inside it; then the water's near
    half over the sitting puppy, the near rim, the belly, its feet and foam along the rim."""
    cx, cy, rx, ry = TUB_CX, TUB_CY, TUB_RX, TUB_RY
    ix, iy = TUB_IN
    back = ell(cx, cy, rx, ry, pal.WHITE)
    back += ell(cx, cy, ix, iy, "#e3eef5", None)
    back += ell(cx, cy + 6, ix - 6, iy - 8, "#8fd3ff", None, extra='opacity="0.9"')
    front = ell(cx, cy + 150, 230, 14, "#3b2a20", None, extra='opacity="0.15"')
    for fx in (cx - rx * 0.6, cx + rx * 0.6):
        front += shape(f"M {fx - 16} {cy + 100} L {fx + 16} {cy + 100} L {fx + 11} {cy + 146} "
                       f"Q {fx} {cy + 154} {fx - 11} {cy + 146} Z", pal.YELLOW)
    # the water's near half, over the puppy's body
    front += shape(f"M {cx - ix + 6} {cy + 6} A {ix - 6} {iy - 8} 0 0 0 {cx + ix - 6} {cy + 6} Z",
                   "#8fd3ff", None, extra='opacity="0.45"')
    belly = (f"M {cx - rx} {cy} A {rx} {ry} 0 0 0 {cx + rx} {cy} "
             f"C {cx + rx + 2} {cy + 96} {cx + rx - 22} {cy + 132} {cx} {cy + 132} "
             f"C {cx - rx + 22} {cy + 132} {cx - rx - 2} {cy + 96} {cx - rx} {cy} Z")
    front += shape(belly, pal.WHITE)
    front += (f'<clipPath id="belly"><path d="{belly}"/></clipPath><g clip-path="url(#belly)">'
              + shape(f"M {cx + rx * 0.4} {cy} L {cx + rx + 10} {cy} L {cx + rx} {cy + 140} L {cx + rx * 0.32} {cy + 140} Z",
                      "#e3eef5", None)
              + "".join(circ(x, y, 6, "#a8e6cf", None)
                        for row, y in enumerate(range(cy + 66, cy + 126, 24))
                        for x in range(cx - rx + 30 + (row % 2) * 20, cx + rx - 20, 40))
              + "</g>")
    front += shape(belly, "none")
    front += line(f"M {cx - rx * 0.92} {cy + 44} Q {cx} {cy + 88} {cx + rx * 0.92} {cy + 44}", pal.MINT, 7)
    # the rim band's near half and its inner edge
    front += shape(f"M {cx - rx} {cy} A {rx} {ry} 0 0 0 {cx + rx} {cy} L {cx + ix} {cy} "
                   f"A {ix} {iy} 0 0 1 {cx - ix} {cy} Z", pal.WHITE)
    for x, y, r in ((cx - 190, cy - 4, 26), (cx - 146, cy + 18, 24), (cx - 96, cy + 32, 22),
                    (cx + 96, cy + 32, 22), (cx + 148, cy + 18, 24), (cx + 192, cy - 4, 26),
                    (cx - 40, cy + 40, 18), (cx + 40, cy + 40, 18)):
        front += circ(x, y, r, "#eaf7ff", pal.BLUE, 3) + circ(x - r * 0.35, y - r * 0.35, r * 0.22, pal.WHITE, None)
    return back, front


PHASE_BG = {1: pal.LILAC, 2: pal.BLUE, 3: pal.ORANGE, 4: pal.MINT, 5: pal.CORAL}

# The picture is drawn 0.8 wide on the tablet but close to 0.95 (1.0 in the bath) on the wide class,
# where it also passes through the curtain's 2.25 x 2.4 and the play area's 0.8 x 1.05. One picture
# serves both, so its content is widened by the geometric middle of what the two classes need:
# each then reads within about a tenth of true, and nothing in it shows its shape as clearly as a
# circle would (the backdrop is a soft glow).
WIDEN = {2: 1.119}
WIDEN_DEFAULT = 1.146


def phase_picture(phase, n, out):
    """Loading curtain picture: the puppy at the activity of the phase."""
    W, H = 800, 560
    w = W / WIDEN.get(phase, WIDEN_DEFAULT)
    ox = (w - 640) / 2
    c = PHASE_BG[phase]
    defs = (f'<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="{c}" stop-opacity="0.55"/>'
            f'<stop offset="0.6" stop-color="{c}" stop-opacity="0.35"/>'
            f'<stop offset="1" stop-color="{c}" stop-opacity="0"/></radialGradient>'
            f'<clipPath id="inTub">{tub_clip()}</clipPath>')
    body = f'<ellipse cx="{w / 2:.1f}" cy="290" rx="{w / 2 - 6:.1f}" ry="274" fill="url(#glow)"/>'
    back, front = _props(phase, n)
    pose, att = dict(HAPPY_POSE), dict(HAPPY_ATT)
    k, px = 0.88, 300
    if phase == 2:
        att["eye_L"], att["eye_R"] = "eye_happy", "eyefar_happy"
    if phase == 3:
        pose["head"] = (-8, 0, 0, 1)
    if phase == 5:
        # sits back from its bowl and looks down into it
        # puppy 2's snout sits higher on its head, so it bows further to look into the bowl
        pose["head"] = (22 if n == 1 else 34, 0, 0, 1)
        att["mouth"] = "mouth_open"
        k, px = 0.84, 360
    pup = puppy(n, px, 520, k, pose, att, paw_up=phase == 4)
    if phase == 2:
        pup = f'<g clip-path="url(#inTub)">{pup}</g>'
        tub_back, tub_front = _tub()
        back, front = tub_back + back, tub_front + front
    if phase != 2:
        body += f'<g transform="translate({ox:.1f} 0)">' + ell(px + 20, 526, 170, 16, "#3b2a20", None,
                                                             extra='opacity="0.12"') + "</g>"
    body += f'<g transform="translate({ox:.1f} 0)">{back}{pup}{front}</g>'
    svg = doc(w, H, body, defs=defs).replace(f'viewBox="0 0 {w} {H}"', f'viewBox="0 0 {w} {H}" preserveAspectRatio="none"')
    render(svg, out, W, H)
