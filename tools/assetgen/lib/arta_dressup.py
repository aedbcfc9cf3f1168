"""The dress-up puppy: one drawing of each puppy cut into the sprite parts the dress-up view stacks.

The view places every part by its parent, position and anchor (the tables below); each picture is a
window onto one drawing in the body's space, so the parts line up wherever the tree puts them.
Body-space x is later squeezed to 0.8 by the view, so the drawing is made in screen units (s = 0.8 u)
and the windows are stretched back.
"""
from lib import palette as pal
from lib import arta_puppy as P
from lib.arta_svg import doc, render, SW

O = pal.OUTLINE
SQ = 0.8

# part: (parent, position in the parent's picture, anchor, picture size, rotation, scale)
TREE = {
    1: {
        "body": (None, None, (0.5, 0.3), (250, 340), 0, 1),
        "tail": ("body", (211, 72), (0.1, 0.15), (110, 150), 0, 1),
        "neck": ("body", (82, 274), (0.5, 0.8), (100, 70), 0, 1),
        "face": ("body", (111, 302), (0.3, 0.2), (200, 190), 0, 1),
        "hair": ("face", (75, 140), (0.5, 0.1), (70, 60), 0, 1),
        "eye_back_L": ("face", (73, 111), (0.5, 0.5), (40, 40), 0, 1),
        "eye_brow_L": ("face", (92, 144), (0.5, 0.5), (40, 24), 0, 1),
        "eye_ball_L": ("face", (68, 110), (0.5, 0.5), (40, 40), 0, 1),
        "eye_back_R": ("face", (46, 118), (0.5, 0.5), (40, 40), 0, 1),
        "eye_brow_R": ("face", (58, 154), (0.5, 0.5), (40, 24), 0, 1),
        "eye_ball_R": ("face", (33, 117), (0.5, 0.5), (44, 40), 0, 1),
        "eye_less": ("face", (68, 130), (0.5, 0.5), (120, 50), 0, 1),
        "eye_ani_L": ("face", (57, 111), (0.5, 0.5), (120, 50), 0, 1),
        "ear_L": ("face", (118, 77), (0.1, 0.9), (90, 150), 0, 1),
        "ear_R": ("face", (37, 145), (0.9, 0.1), (110, 110), 0, 1),
        "mouth_up": ("face", (79, 36), (0.9, 0.2), (120, 80), -12, 1),
        "mouth": ("face", (60, 25), (0.9, 0.9), (70, 50), 5, 1),
        "mouthTeeth": ("face", (60, 25), (0.9, 0.9), (70, 50), 5, 1),
        "lips": ("mouth", (55, 37), (0.9, 0.6), (60, 40), 0, 1),
    },
    2: {
        "body": (None, None, (0.5, 0.3), (280, 340), 0, 1),
        "tail": ("body", (242, 78), (0.1, 0.15), (110, 150), 0, 1),
        "face": ("body", (102, 269), (0.7, 0.2), (200, 230), 0, 1),
        "eye_back_L": ("face", (58, 160), (0.5, 0.5), (40, 40), 0, 1),
        "eye_brow_L": ("face", (62, 179), (0.5, 0.5), (40, 24), 0, 1),
        "eye_ball_L": ("face", (56, 158), (0.5, 0.5), (36, 36), 0, 1.2),
        "eye_back_R": ("face", (82, 149), (0.5, 0.5), (40, 40), 0, 1),
        "eye_brow_R": ("face", (92, 171), (0.5, 0.5), (40, 24), 0, 1),
        "eye_ball_R": ("face", (82, 147), (0.5, 0.5), (36, 36), 0, 1.2),
        "eye_less_L": ("face", (61, 170), (0.5, 0.5), (44, 30), 0, 1),
        "eye_less_R": ("face", (88, 159), (0.5, 0.5), (44, 30), 0, 1),
        "eye_ani_L": ("face", (56, 160), (0.5, 0.5), (44, 44), 0, 1),
        "eye_ani_R": ("face", (82, 148), (0.5, 0.5), (44, 44), 0, 1),
        "ear_L": ("face", (121, 152), (0.1, 0.4), (110, 140), 0, 1),
        "ear_R": ("face", (75, 165), (0.9, 0.1), (110, 120), 0, 1),
        "mouth_up": ("face", (91, 80), (1, 0.35), (150, 90), 0, 1),
        "lips": ("mouth_up", (137, 40), (0.7, 0.9), (60, 40), 0, 1),
    },
}


def windows(n):
    """Body-space picture rectangle (x0, y0 bottom, w, h) and the chain of (pivot, rotation, scale)."""
    tree = TREE[n]
    out = {}

    def solve(name):
        if name in out:
            return out[name]
        parent, pos, (ax, ay), (w, h), rot, sc = tree[name]
        if parent is None:
            x0, y0, chain = 0.0, 0.0, []
            pivot = (ax * w, ay * h)
        else:
            px0, py0, _, _, pchain = solve(parent)
            pivot = (px0 + pos[0], py0 + pos[1])
            x0, y0 = pivot[0] - ax * w, pivot[1] - ay * h
            chain = list(pchain)
        chain = chain + [(pivot, rot, sc)]
        out[name] = (x0, y0, w, h, chain)
        return out[name]

    for name in tree:
        solve(name)
    return out


# ---------------------------------------------------------------- the drawings (screen units, y up)

def _place(svg, s, v, k=1.0, flip=False):
    """Puts a y-down part drawing at (s, v) in the y-up drawing space."""
    fx = -k if flip else k
    return f'<g transform="translate({s} {v}) scale({fx} {-k})">{svg}</g>'


def _path(d, fill, stroke=O, sw=SW, extra=""):
    st = f'stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
    return f'<path d="{d}" fill="{fill}" {st} {extra}/>'


def _ell(cx, cy, rx, ry, fill, stroke=O, sw=SW, extra=""):
    st = f'stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {st} {extra}/>'


def _line(d, sw=SW):
    return f'<path d="{d}" fill="none" stroke="{O}" stroke-width="{sw}" stroke-linecap="round"/>'


def pivots(n):
    return {k: (w[4][-1][0][0] * SQ, w[4][-1][0][1]) for k, w in windows(n).items()}


def drawings(n):
    """{part: svg in screen units, y up, body space}."""
    c = P.colours(n)
    pv = pivots(n)
    d = {}
    eyes = {k: pv[f"eye_back_{k}"] for k in "LR"}
    pupils = {k: (pv[f"eye_ball_{k}"][0] + 1, pv[f"eye_ball_{k}"][1]) for k in "LR"}
    brows = {k: pv[f"eye_brow_{k}"] for k in "LR"}
    if n == 1:
        face_c, face_r = (110, 348), (64, 62)
        muz = (72, 318, 38, 24)
        eye_r = (10, 13)
    else:
        face_c, face_r = (48, 338), (68, 72)
        muz = (-6, 312, 46, 26)
        eye_r = (9, 12)
    nose = (muz[0] - muz[2] + 8, muz[1] + 8)
    tailp = pv["tail"]
    # body: an upright sitting puppy, chest on the left
    body = _path("M 46 262 C 16 230 6 120 20 20 L 168 12 C 196 40 190 120 150 200 C 130 240 96 270 46 262 Z",
                 c["fur"])
    body += _ell(58, 140, 28, 70, c["muzzle"], None, extra='opacity="0.9"')
    if n == 2:
        body += _ell(150, 150, 26, 34, c["spot"], None)
        body += _ell(110, 60, 16, 12, c["spot"], None)
    body += _ell(140, 70, 46, 56, c["fur"])
    body += _ell(150, 60, 30, 30, c["fur_shade"], None, extra='opacity="0.35"')
    if n == 2:
        body += _ell(146, 96, 18, 14, c["spot"], None)
    body += _ell(126, 18, 28, 12, c["fur"])
    for lx, fill in ((88, c["fur_shade"]), (52, c["fur"])):
        body += f'<rect x="{lx - 17}" y="22" width="34" height="170" rx="17" fill="{fill}" stroke="{O}" stroke-width="{SW}"/>'
        body += _ell(lx - 4, 20, 24, 12, fill)
        body += _line(f"M {lx - 14} 14 L {lx - 14} 24 M {lx - 4} 12 L {lx - 4} 24", 3)
    if n == 2:
        body = f'<g transform="translate(6 0) scale(1.04 1.08)">{body}</g>'
    d["body"] = body
    d["tail"] = _place(P.tail(n), tailp[0] + 2, tailp[1] + 4, 0.8)
    if n == 1:
        d["neck"] = (_path("M 36 222 L 42 296 L 96 296 L 100 222 Z", c["fur"], None)
                     + _line("M 36 222 L 42 296 M 100 222 L 96 296"))
    # the face: head round, muzzle separate
    fx, fy = face_c
    rx, ry = face_r
    face = _ell(fx, fy, rx, ry, c["fur"])
    face += _ell(fx + 18, fy - 20, rx * 0.55, ry * 0.5, c["fur_shade"], None, extra='opacity="0.35"')
    if n == 2:
        ex, ey = eyes["L"]
        face += _path(f"M {ex - 14} {ey + 22} C {ex + 10} {ey + 30} {ex + 22} {ey + 8} {ex + 16} {ey - 10} "
                      f"C {ex + 6} {ey - 24} {ex - 18} {ey - 20} {ex - 20} {ey - 2} C {ex - 22} {ey + 10} {ex - 20} {ey + 18} {ex - 14} {ey + 22} Z",
                      c["spot"], None)
        face += _ell(fx + 34, fy + 44, 14, 10, c["spot"], None)
    face += _ell(fx + rx * 0.55, fy - ry * 0.45, 13, 8, pal.PINK, None, extra='opacity="0.55"')
    d["face"] = face
    if n == 1:
        hx, hy = pv["hair"]
        d["hair"] = _path(f"M {hx - 16} {hy + 4} C {hx - 14} {hy + 34} {hx + 4} {hy + 32} {hx} {hy + 16} "
                          f"C {hx + 12} {hy + 36} {hx + 30} {hy + 26} {hx + 16} {hy + 4} Z", c["fur"])
    mx, my, mrx, mry = muz
    muzzle = _ell(mx, my, mrx, mry, c["muzzle"])
    muzzle += _ell(nose[0], nose[1], 13, 9, c["nose"], None)
    muzzle += _ell(nose[0] - 4, nose[1] + 3, 4, 2.5, pal.WHITE, None, extra='opacity="0.8"')
    muzzle += _line(f"M {nose[0]} {nose[1] - 8} L {nose[0]} {nose[1] - 16} "
                    f"M {nose[0] - 12} {nose[1] - 14} Q {nose[0] - 6} {nose[1] - 22} {nose[0]} {nose[1] - 16} "
                    f"Q {nose[0] + 6} {nose[1] - 22} {nose[0] + 12} {nose[1] - 14}", 3)
    d["mouth_up"] = muzzle
    tongue = _path(f"M {nose[0] - 8} {my - mry + 6} Q {nose[0]} {my - mry - 22} {nose[0] + 10} {my - mry + 6} Z",
                   c["tongue"], O, 3)
    d["lips"] = tongue
    if n == 1:
        d["mouth"] = _path(f"M {nose[0] - 12} {my - 14} Q {nose[0] + 2} {my - 38} {nose[0] + 18} {my - 14} Z", "#a8434f")
        d["mouthTeeth"] = _path(f"M {nose[0] - 6} {my - 16} L {nose[0] - 2} {my - 22} L {nose[0] + 2} {my - 16} Z",
                                pal.WHITE, O, 2)
        d["lips"] = _path(f"M {nose[0] - 4} {my - 26} Q {nose[0] + 4} {my - 44} {nose[0] + 12} {my - 24} Z",
                          c["tongue"], O, 3)
    for side in ("L", "R"):
        ex, ey = eyes[side]
        d[f"eye_back_{side}"] = _ell(ex, ey, eye_r[0], eye_r[1], pal.WHITE, O, 3)
        px, py = pupils[side]
        k = 0.8 if n == 2 else 1.0
        pupil = _ell(px, py, 7 * k, 9.5 * k, c["eye"], None) + _ell(px - 2.5 * k, py + 3.5 * k, 3 * k, 3 * k, pal.WHITE, None)
        d[f"eye_ball_{side}"] = pupil
        bx, by = brows[side]
        d[f"eye_brow_{side}"] = _line(f"M {bx - 10} {by - 2} Q {bx} {by + 5} {bx + 10} {by - 2}", 4)
    lids = ""
    closed = ""
    for side in ("L", "R"):
        ex, ey = eyes[side]
        rx, ry = eye_r
        lid = _line(f"M {ex - rx} {ey + 4} Q {ex} {ey + ry + 5} {ex + rx} {ey + 4}", 3)
        lash = _line(f"M {ex + rx - 2} {ey + ry - 3} L {ex + rx + 3} {ey + ry + 2}", 3)
        shut = (_ell(ex, ey, rx + 2.5, ry + 2.5, c["spot"] if (n == 2 and side == "L") else c["fur"], None)
                + _line(f"M {ex - rx} {ey} Q {ex} {ey - 8} {ex + rx} {ey}", 4))
        if n == 1:
            lids += lid + lash
            closed += shut
        else:
            d[f"eye_less_{side}"] = lid + lash
            d[f"eye_ani_{side}"] = shut
    if n == 1:
        d["eye_less"] = lids
        d["eye_ani_L"] = closed
    # ears
    el, er = pv["ear_L"], pv["ear_R"]
    if n == 1:
        d["ear_L"] = _place(P.ear_near(1), el[0] + 14, el[1] + 8, 0.85)
        d["ear_R"] = _place(P.ear_far(1), er[0] - 12, er[1] - 2, 0.8)
    else:
        d["ear_L"] = _place(P.ear_near(2), el[0] + 8, el[1] - 6, 0.85)
        d["ear_R"] = _place(P.ear_far(2), er[0] - 2, er[1] - 8, 0.85)
    return d


def part_svg(n, part):
    x0, y0, w, h, chain = windows(n)[part]
    inner = drawings(n)[part]
    # undo the node rotations and scales so the drawing lands where it was drawn
    tf = []
    for (px, py), rot, sc in reversed(chain):
        sx, sy = px * SQ, py
        if sc != 1:
            tf.append(f"translate({sx} {sy}) scale({1 / sc}) translate({-sx} {-sy})")
        if rot:
            tf.append(f"rotate({rot} {sx} {sy})")
    body = f'<g transform="{" ".join(tf)}">{inner}</g>'
    vb = f"{x0 * SQ} {-(y0 + h)} {w * SQ} {h}"
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}" '
           f'preserveAspectRatio="none"><g transform="scale(1 -1)">{body}</g></svg>')
    return svg, w, h


def write_part(n, part, out):
    svg, w, h = part_svg(n, part)
    render(svg, out, w, h)


def assembled(n):
    """The assembled view as it will be on screen, for checking (y up, body pivot at the origin)."""
    return drawings(n)
