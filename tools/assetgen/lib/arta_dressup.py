"""The dress-up puppy: the skeleton puppy's own head, face and ears on an upright body, cut into the
sprite parts the dress-up view stacks.

The view places every part by its parent, position and anchor (TREE); each picture is a window onto
one drawing of the whole puppy in the play area's coordinates (y up), sized so that its drawing lies
inside it wherever the tree puts its pivot. The head and face are the skeleton's drawings (arta_puppy)
at SCALE, eyes centred under the glasses; the body is upright so the dress, belt and shoes, whose
places the view fixes, sit on chest, neck and paws. Everything below the body is squeezed to 0.8 in
width by the view, so the windows are widened to match.
"""
import math

from lib import palette as pal
from lib import arta_puppy as P
from lib.arta_svg import render, SW

O = pal.OUTLINE
SQ = 0.8
SCALE = 1.2
# Pictures keep this much room round their drawing for the outline; none is larger than CAP pixels.
MARGIN = 6
CAP = 512
# The eye whites carry the ears (see drawings) and must hold them whole.
CAP_FOR = {"eye_back_L": 900, "eye_back_R": 900}

# Fixed by the view: the body's place and the worn glasses' place (the eyes), in layer units.
BODY_AT = {1: (645.76, 292.07), 2: (639.76, 294.1)}
EYES_AT = {1: (649.81, 605.55), 2: (557.88, 597.52)}
# Body picture size (body units); with the view's positions of the worn clothes this sets where the
# dress, belt and shoes land: puppy 1 shoes x 614, belt 630, dress 644; puppy 2 595, 608, 628.
BODY_SIZE = {1: (250, 284), 2: (300, 297)}
# The middle of the skeleton's two eyes, in its model space.
EYES_MODEL = (-74, -329)

# part: (parent, position in the parent's picture, anchor, rotation, scale), as the view places them
TREE = {
    1: {
        "body": (None, None, (0.5, 0.3), 0, 1),
        "tail": ("body", (211, 72), (0.1, 0.15), 0, 1),
        "neck": ("body", (82, 274), (0.5, 0.8), 0, 1),
        "face": ("body", (111, 302), (0.3, 0.2), 0, 1),
        "hair": ("face", (75, 140), (0.5, 0.1), 0, 1),
        "eye_back_L": ("face", (73, 111), (0.5, 0.5), 0, 1),
        "eye_brow_L": ("face", (92, 144), (0.5, 0.5), 0, 1),
        "eye_ball_L": ("face", (68, 110), (0.5, 0.5), 0, 1),
        "eye_back_R": ("face", (46, 118), (0.5, 0.5), 0, 1),
        "eye_brow_R": ("face", (58, 154), (0.5, 0.5), 0, 1),
        "eye_ball_R": ("face", (33, 117), (0.5, 0.5), 0, 1),
        "eye_less": ("face", (68, 130), (0.5, 0.5), 0, 1),
        "eye_ani_L": ("face", (57, 111), (0.5, 0.5), 0, 1),
        "ear_L": ("face", (118, 77), (0.1, 0.9), 0, 1),
        "ear_R": ("face", (37, 145), (0.9, 0.1), 0, 1),
        "mouth_up": ("face", (79, 36), (0.9, 0.2), -12, 1),
        "mouth": ("face", (60, 25), (0.9, 0.9), 5, 1),
        "mouthTeeth": ("face", (60, 25), (0.9, 0.9), 5, 1),
        "lips": ("mouth", (55, 37), (0.9, 0.6), 0, 1),
    },
    2: {
        "body": (None, None, (0.5, 0.3), 0, 1),
        "tail": ("body", (242, 78), (0.1, 0.15), 0, 1),
        "face": ("body", (102, 269), (0.7, 0.2), 0, 1),
        "eye_back_L": ("face", (58, 160), (0.5, 0.5), 0, 1),
        "eye_brow_L": ("face", (62, 179), (0.5, 0.5), 0, 1),
        "eye_ball_L": ("face", (56, 158), (0.5, 0.5), 0, 1.2),
        "eye_back_R": ("face", (82, 149), (0.5, 0.5), 0, 1),
        "eye_brow_R": ("face", (92, 171), (0.5, 0.5), 0, 1),
        "eye_ball_R": ("face", (82, 147), (0.5, 0.5), 0, 1.2),
        "eye_less_L": ("face", (61, 170), (0.5, 0.5), 0, 1),
        "eye_less_R": ("face", (88, 159), (0.5, 0.5), 0, 1),
        "eye_ani_L": ("face", (56, 160), (0.5, 0.5), 0, 1),
        "eye_ani_R": ("face", (82, 148), (0.5, 0.5), 0, 1),
        "ear_L": ("face", (121, 152), (0.1, 0.4), 0, 1),
        "ear_R": ("face", (75, 165), (0.9, 0.1), 0, 1),
        "mouth_up": ("face", (91, 80), (1, 0.35), 0, 1),
        "lips": ("mouth_up", (137, 40), (0.7, 0.9), 0, 1),
    },
}

# Picture sizes larger than their drawing needs: a parent's size places its children's pivots.
SIZE_OVERRIDE = {}

# Which of the skeleton's eyes each side's sprites show: puppy 1 names the nearer (right) eye L,
# puppy 2 the further (left) one.
NEAR_SIDE = {1: "L", 2: "R"}


# ---------------------------------------------------------------- drawing helpers (layer units, y up)

def _model(n, svg, bone):
    """A skeleton part drawing (y down, joint at the origin) at its bone, in layer units."""
    gx, gy = EYES_AT[n]
    tx, ty = gx - SCALE * EYES_MODEL[0], gy + SCALE * EYES_MODEL[1]
    return (f'<g transform="matrix({SCALE} 0 0 {-SCALE} {tx:.2f} {ty:.2f})">'
            f'<g transform="translate({bone[0]} {bone[1]})">{svg}</g></g>')


def _model_box(n, box, bone):
    gx, gy = EYES_AT[n]
    x0, y0, x1, y1 = box
    xs = [gx + SCALE * (bone[0] + x - EYES_MODEL[0]) for x in (x0, x1)]
    ys = [gy - SCALE * (bone[1] + y - EYES_MODEL[1]) for y in (y0, y1)]
    return (min(xs), min(ys), max(xs), max(ys))


def _path(d, fill, stroke=O, sw=SW, extra=""):
    st = f'stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    return f'<path d="{d}" fill="{fill}" {st} {extra}/>'


def _ell(cx, cy, rx, ry, fill, stroke=O, sw=SW, extra=""):
    st = f'stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {st} {extra}/>'


def _line(d, sw=SW):
    return f'<path d="{d}" fill="none" stroke="{O}" stroke-width="{sw}" stroke-linecap="round"/>'


def _leg(x, fill):
    """A front leg standing on the floor at y 208, centred at x, with its paw."""
    s = f'<rect x="{x - 27}" y="218" width="54" height="172" rx="27" fill="{fill}" stroke="{O}" stroke-width="{SW}"/>'
    s += _ell(x - 10, 229, 36, 19, fill)
    s += _line(f"M {x - 34} 219 L {x - 34} 237 M {x - 18} 216 L {x - 18} 239", 3)
    return s


# ---------------------------------------------------------------- the body (upright, layer units)

def _body(n):
    c = P.colours(n)
    if n == 1:
        torso = ("M 598 484 C 566 440 556 330 568 240 C 572 214 592 208 622 208 L 696 208 "
                 "C 730 212 738 262 734 322 C 730 392 712 446 700 486 Z")
        chest = (606, 350)
        legs = (584, 644)
        haunch = (694, 268)
        box = (548, 207, 744, 490)
    else:
        torso = ("M 556 478 C 528 432 522 320 536 240 C 542 212 562 206 592 206 L 690 206 "
                 "C 734 210 752 268 746 330 C 740 400 704 450 664 482 Z")
        chest = (572, 345)
        legs = (565, 625)
        haunch = (700, 268)
        box = (524, 206, 758, 500)
    s = _path(torso, c["fur"])
    s += _ell(chest[0], chest[1], 32, 74, c["muzzle"], None, extra='opacity="0.9"')
    if n == 2:
        s += _ell(700, 384, 34, 26, c["spot"], None, extra='transform="rotate(20 700 384)"')
        s += _ell(650, 290, 18, 13, c["spot"], None)
    s += _leg(legs[1], c["fur_shade"])
    hx, hy = haunch
    s += _ell(hx, hy, 52, 58, c["fur"])
    s += _ell(hx + 12, hy - 14, 32, 30, c["fur_shade"], None, extra='opacity="0.35"')
    if n == 2:
        s += _ell(hx + 14, hy + 22, 24, 18, c["spot"], None)
    s += _ell(hx - 26, 222, 38, 16, c["fur"])
    s += _line(f"M {hx - 50} 214 L {hx - 50} 230 M {hx - 34} 210 L {hx - 34} 232", 3)
    s += _leg(legs[0], c["fur"])
    if n == 2:
        # puppy 2 has no neck of its own: it is part of the body
        s += _path("M 560 436 L 566 496 L 640 496 L 650 436 Z", c["fur"], None)
        s += _line("M 560 436 L 566 496 M 650 436 L 640 496")
    return s, box


def drawings(n):
    """{part: (svg in layer units, y up; its box (x0, y0, x1, y1))}."""
    c = P.colours(n)
    d = {}
    d["body"] = _body(n)
    # the tail comes out from behind the haunch
    tail_at = (726, 292) if n == 1 else (742, 300)
    tk = 1.08
    d["tail"] = (f'<g transform="translate({tail_at[0]} {tail_at[1]}) scale({tk} {-tk})">{P.tail(n)}</g>',
                 (tail_at[0] - 14 * tk, tail_at[1] - 40 * tk, tail_at[0] + 98 * tk, tail_at[1] + 106 * tk))
    if n == 1:
        d["neck"] = (_path("M 612 430 L 622 512 L 702 512 L 712 430 Z", c["fur"], None)
                     + _line("M 612 430 L 622 512 M 712 430 L 702 512"), (606, 426, 718, 516))

    head = P.BONE_POS["head"]
    mu = P.BONE_POS["mouth_up"]
    el, er = P.BONE_POS["ear_L"], P.BONE_POS["ear_R"]
    parts = P.part_table(n)
    # the near ear as the play area draws it
    near_ear = "ear_long" if n == 1 else "ear_broad"
    ear_near = (_model(n, parts[near_ear][0](), el), _model_box(n, parts[near_ear][1], el))
    ear_far = (_model(n, P.ear_far(n), er), _model_box(n, parts["ear_far"][1], er))
    muzzle = P.muzzle(n)
    if n == 2:
        muzzle += P.mouth(n, "smile")
    if n == 1:
        # the open mouth, with its tongue, hangs under the muzzle, which covers its top
        mouth = (_path("M -106 30 Q -84 92 -60 30 Q -84 42 -106 30 Z", "#a8434f")
                 + _path("M -96 52 Q -84 78 -70 52 Q -84 44 -96 52 Z", c["tongue"], None))
        teeth = _path("M -100 34 L -96 44 L -92 35 Z M -76 35 L -72 44 L -68 34 Z", pal.WHITE, O, 2)
    else:
        mouth, teeth = _path("M -94 26 Q -84 70 -72 26 Z", c["tongue"], O, 3), ""
    # The view's pivots for the ears, the muzzle and the mouth lie far from where these are drawn, so
    # their own pictures (which rock, or hang from those pivots) keep only what fits round them.
    # Pictures that never move carry all of them as well: the face the mouth and muzzle, the
    # nearer eye's white the ears, the far one masked where the head is in front of it.
    d["face"] = (_model(n, P.head(n, tuft=False), head) + _model(n, mouth + teeth + muzzle, mu),
                 _merge(("", _model_box(n, (-94, -170, 94, 0), head)), ("", _model_box(n, (-110, -34, 16, 70), mu)))[1])
    cx, cy = head[0], head[1] - 85
    behind_head = (f'<clipPath id="behind-head"><path clip-rule="evenodd" d="M -2000 -2000 H 2000 V 2000 H -2000 Z '
                   f'M {cx - 88} {cy} A 88 78 0 1 0 {cx + 88} {cy} A 88 78 0 1 0 {cx - 88} {cy} Z"/></clipPath>')
    far_ear_masked = (_model(n, f'<defs>{behind_head}</defs><g clip-path="url(#behind-head)">'
                                f'<g transform="translate({er[0]} {er[1]})">{P.ear_far(n)}</g></g>', (0, 0)),
                      ear_far[1])
    if n == 1:
        d["hair"] = (_model(n, _path(P.TUFT, c["fur"]), head), _model_box(n, (-24, -196, 36, -154), head))

    near = NEAR_SIDE[n]
    far = "R" if near == "L" else "L"
    for side, bone, k, brow in ((near, "eye_L", 1.0, "brow_L"), (far, "eye_R", 0.88, "brow_R")):
        at = P.BONE_POS[bone]
        box = (-16 * k - 4, -20 * k - 4, 16 * k + 4, 20 * k + 4)
        d[f"eye_back_{side}"] = (_model(n, _ell(0, 0, 15 * k, 19 * k, pal.WHITE, O, 3), at), _model_box(n, box, at))
        pupil = (_ell(-4 * k, 2 * k, 11 * k, 14 * k, c["eye"], None) + _ell(-8 * k, -4 * k, 4.5 * k, 4.5 * k, pal.WHITE, None)
                 + _ell(-1 * k, 7 * k, 2 * k, 2 * k, pal.WHITE, None))
        d[f"eye_ball_{side}"] = (_model(n, pupil, at), _model_box(n, (-16 * k, -13 * k, 8 * k, 17 * k), at))
        bat = P.BONE_POS[brow]
        d[f"eye_brow_{side}"] = (_model(n, P.brow(n), bat), _model_box(n, (-16, -8, 16, 7), bat))
        # open: two lashes at the outer corner; closed: the lid shut over the eye
        lashes = _line(f"M {9 * k} {-16 * k} L {14 * k} {-24 * k} M {14 * k} {-10 * k} L {21 * k} {-16 * k}", 3)
        lid = c["spot"] if (n == 2 and side == near) else c["fur"]
        shut = (_ell(0, 0, 15 * k + 3, 19 * k + 3, lid, None)
                + _line(f"M {-15 * k} 2 Q 0 {12 * k} {15 * k} 2", 4))
        d[f"_lashes_{side}"] = (_model(n, lashes, at), _model_box(n, (6 * k, -27 * k, 24 * k, -7 * k), at))
        d[f"_shut_{side}"] = (_model(n, shut, at), _model_box(n, box, at))
    if n == 1:
        d["eye_less"] = _merge(d.pop("_lashes_L"), d.pop("_lashes_R"))
        d["eye_ani_L"] = _merge(d.pop("_shut_L"), d.pop("_shut_R"))
    else:
        for side in "LR":
            d[f"eye_less_{side}"] = d.pop(f"_lashes_{side}")
            d[f"eye_ani_{side}"] = d.pop(f"_shut_{side}")

    d["ear_L"] = ear_near
    d["ear_R"] = ear_far
    d[f"eye_back_{near}"] = _merge(ear_near, d[f"eye_back_{near}"])
    d[f"eye_back_{far}"] = _merge(far_ear_masked, d[f"eye_back_{far}"])
    d["mouth_up"] = (_model(n, muzzle, mu), _model_box(n, (-100, -34, 16, 42), mu))
    if n == 1:
        d["mouth"] = (_model(n, mouth, mu), _model_box(n, (-110, 26, -56, 70), mu))
        d["mouthTeeth"] = (_model(n, teeth, mu), _model_box(n, (-104, 30, -64, 48), mu))
        d["lips"] = ("", None)
    else:
        d["lips"] = (_model(n, mouth, mu), _model_box(n, (-98, 20, -68, 64), mu))
    return d


def _merge(a, b):
    (sa, ba), (sb, bb) = a, b
    return sa + sb, (min(ba[0], bb[0]), min(ba[1], bb[1]), max(ba[2], bb[2]), max(ba[3], bb[3]))


# ---------------------------------------------------------------- the windows

def _rotate(p, about, deg):
    """Turns a point (y up) by `deg` clockwise about `about`, as the view turns a node."""
    a = math.radians(-deg)
    x, y = p[0] - about[0], p[1] - about[1]
    return (about[0] + x * math.cos(a) - y * math.sin(a), about[1] + x * math.sin(a) + y * math.cos(a))


def _undo(p, chain):
    """Where a point of the drawing must be in a part's picture, so its ancestors' turns bring it
    back (the chain runs from the body to the part). Scales need nothing: the window's units carry
    them."""
    for pivot, rot, _ in chain:
        if rot:
            p = _rotate(p, pivot, -rot)
    return p


def windows(n):
    """{part: (x0, y0 in layer units, w, h in picture pixels, (sx, sy) layer units a pixel, chain)}."""
    tree = TREE[n]
    draw = drawings(n)
    out = {}

    def solve(name):
        if name in out:
            return out[name]
        parent, pos, (ax, ay), rot, sc = tree[name]
        if parent is None:
            w, h = BODY_SIZE[n]
            unit = (SQ, 1.0)
            pivot = BODY_AT[n]
            chain = []
            bx0, by0, bx1, by1 = draw[name][1]
            wx0, wy0 = pivot[0] - ax * w * SQ, pivot[1] - ay * h
            if bx0 < wx0 or by0 < wy0 or bx1 > wx0 + w * SQ or by1 > wy0 + h:
                raise ValueError(f"puppy {n}: the body passes its picture")
        else:
            px0, py0, _, _, punit, pchain = solve(parent)
            pivot = (px0 + pos[0] * punit[0], py0 + pos[1] * punit[1])
            unit = (punit[0] * sc, punit[1] * sc)
            chain = list(pchain)
        chain = chain + [(pivot, rot, sc)]
        if parent is not None and draw[name][1] is None:
            w, h = 8, 8
        elif parent is not None:
            bx0, by0, bx1, by1 = draw[name][1]
            corners = [_undo(q, chain) for q in ((bx0, by0), (bx1, by0), (bx0, by1), (bx1, by1))]
            lo = (min(q[0] for q in corners) - MARGIN, min(q[1] for q in corners) - MARGIN)
            hi = (max(q[0] for q in corners) + MARGIN, max(q[1] for q in corners) + MARGIN)
            # room on each side of the pivot, in pixels, shared out as the anchor says
            # Room on each side of the pivot, in pixels, shared out as the anchor says. A drawing
            # that would need more than CAP pixels (or passes a pivot on the picture's edge) keeps
            # only what fits; the part of it left out is hidden behind other parts or drawn in the
            # parent's picture (DUPLICATED).
            need = []
            for i, a in enumerate((ax, ay)):
                left = max(0.0, (pivot[i] - lo[i]) / unit[i])
                right = max(0.0, (hi[i] - pivot[i]) / unit[i])
                size = max(left / a if a > 0 else 0, right / (1 - a) if a < 1 else 0, 8)
                need.append(min(CAP_FOR.get(name, CAP), math.ceil(size)))
            w, h = need
            if (n, name) in SIZE_OVERRIDE:
                w, h = max(w, SIZE_OVERRIDE[(n, name)][0]), max(h, SIZE_OVERRIDE[(n, name)][1])
        x0, y0 = pivot[0] - ax * w * unit[0], pivot[1] - ay * h * unit[1]
        out[name] = (x0, y0, w, h, unit, chain)
        return out[name]

    for name in tree:
        solve(name)
    return out


def part_svg(n, part):
    x0, y0, w, h, unit, chain = windows(n)[part]
    inner = drawings(n)[part][0]
    tf = []
    for (px, py), rot, _ in reversed(chain):
        if rot:
            tf.append(f"rotate({rot} {px} {py})")
    body = f'<g transform="{" ".join(tf)}">{inner}</g>'
    lw, lh = w * unit[0], h * unit[1]
    vb = f"{x0:.3f} {-(y0 + lh):.3f} {lw:.3f} {lh:.3f}"
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}" '
           f'preserveAspectRatio="none"><g transform="scale(1 -1)">{body}</g></svg>')
    return svg, w, h


def write_part(n, part, out):
    svg, w, h = part_svg(n, part)
    render(svg, out, w, h)
