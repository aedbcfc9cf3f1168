"""The wardrobe: ten dresses, belts, shoes, hats and glasses, drawn as fragments in their own boxes.

Garment boxes follow the puppy body they sit on: the dress box is centred on the torso, the belt on
the collar line just under the neck, the shoes on the front paws (see artb_dressup for the fit).
"""
import math

from lib import palette as P
from lib.artb_core import (OUT, circle, clipped, ellipse, flower, heart_d, lighten, darken, line, motif,
                           paw, polyline, rect, rrect_d, shade, shape, shine, shine_ellipse, star_d, st,
                           shade_ellipse, bone_d)

W = P.WHITE

# n -> (base, motif, motif colour, hem, extra)
DRESSES = {
    1: (P.PINK, "dots", W, "scallop", "collar"),
    2: (P.BLUE, "stripes", W, "straight", "sailor"),
    3: (P.YELLOW, "flowers", W, "scallop", "sash"),
    4: (P.MINT, "hearts", P.PINK, "straight", "collar"),
    5: (P.LILAC, "stars", P.YELLOW, "tutu", "sash"),
    6: (P.RED, "dots", W, "scallop", "bow"),
    7: (P.ORANGE, "stripes", P.YELLOW, "straight", "pocket"),
    8: (P.TEAL, "checks", W, "zigzag", "buttons"),
    9: (P.CORAL, "diag", lighten(P.CORAL, 0.45), "frills", "collar"),
    10: (P.GRASS, "paws", "#6fb04a", "straight", "pocketpaw"),
}


def dress(n, bw=250, bh=220):
    """Dress n in a bw x bh box; returns (w, h, fragment)."""
    base, mot, mcol, hem, extra = DRESSES[n]
    cx = bw / 2
    sx = bw / 250.0
    top, waist, hemy = 14, 92, bh - 16
    sh, wa, hw = 60 * sx, 50 * sx, 112 * sx
    # bodice and skirt as one outline
    if hem == "scallop":
        k = 7
        seg = 2 * hw / k
        hem_d = "".join(f" Q{cx + hw - seg * (i + 0.5):.1f} {hemy + 14:.1f} {cx + hw - seg * (i + 1):.1f} {hemy:.1f}"
                        for i in range(k))
    elif hem == "zigzag":
        k = 9
        seg = 2 * hw / k
        hem_d = "".join(f" L{cx + hw - seg * (i + 0.5):.1f} {hemy + 12:.1f} L{cx + hw - seg * (i + 1):.1f} {hemy:.1f}"
                        for i in range(k))
    else:
        hem_d = f" Q{cx:.1f} {hemy + 18:.1f} {cx - hw:.1f} {hemy:.1f}"
    d = (f"M{cx - sh:.1f} {top + 6:.1f} Q{cx - sh * 0.6:.1f} {top - 4:.1f} {cx - sh * 0.42:.1f} {top:.1f} "
         f"Q{cx:.1f} {top + 34:.1f} {cx + sh * 0.42:.1f} {top:.1f} Q{cx + sh * 0.6:.1f} {top - 4:.1f} {cx + sh:.1f} {top + 6:.1f} "
         f"Q{cx + sh * 0.86:.1f} {top + 40:.1f} {cx + wa:.1f} {waist:.1f} "
         f"Q{cx + hw * 0.75:.1f} {waist + 40:.1f} {cx + hw:.1f} {hemy:.1f}{hem_d} "
         f"Q{cx - hw * 0.75:.1f} {waist + 40:.1f} {cx - wa:.1f} {waist:.1f} "
         f"Q{cx - sh * 0.86:.1f} {top + 40:.1f} {cx - sh:.1f} {top + 6:.1f} Z")
    out = []
    under = ""
    if hem in ("tutu", "frills"):
        # a second, wider layer peeking out under the hem
        lay = base if hem == "frills" else lighten(base, 0.4)
        ly = hemy - 4
        k = 8
        seg = 2 * (hw + 8) / k
        wave = "".join(f" Q{cx + hw + 8 - seg * (i + 0.5):.1f} {ly + 22:.1f} {cx + hw + 8 - seg * (i + 1):.1f} {ly + 8:.1f}"
                       for i in range(k))
        d2 = f"M{cx - hw * 0.8:.1f} {waist + 30:.1f} L{cx + hw * 0.8:.1f} {waist + 30:.1f} L{cx + hw + 8:.1f} {ly + 8:.1f}{wave} Z"
        out.append(shape(d2, lay))
        out.append(shade(f"M{cx - hw:.1f} {ly + 8:.1f} L{cx + hw:.1f} {ly + 8:.1f} L{cx + hw:.1f} {ly + 18:.1f} L{cx - hw:.1f} {ly + 18:.1f} Z"))
    shading = shade(f"M{cx + wa * 0.4:.1f} {waist:.1f} Q{cx + hw * 0.6:.1f} {waist + 40:.1f} {cx + hw:.1f} {hemy + 4:.1f} "
                    f"L{cx + hw * 0.55:.1f} {hemy + 12:.1f} Q{cx + hw * 0.35:.1f} {waist + 50:.1f} {cx + wa * 0.1:.1f} {waist:.1f} Z")
    step = 30 * sx if mot not in ("stripes",) else 26 * sx
    out.append(clipped(d, base, motif(mot, 0, 0, bw, bh, mcol, step) + shading))
    if hem == "tutu":
        out.append(polyline([(cx - hw * 0.7, waist + 40), (cx - hw * 0.4, waist + 55), (cx, waist + 48),
                             (cx + hw * 0.4, waist + 55), (cx + hw * 0.7, waist + 40)], 0.6))
    # waist line
    out.append(f'<path d="M{cx - wa:.1f} {waist:.1f} Q{cx:.1f} {waist + 8:.1f} {cx + wa:.1f} {waist:.1f}" fill="none" {st(0.8)}/>')
    if extra == "collar":
        for s in (-1, 1):
            out.append(shape(f"M{cx:.1f} {top + 26:.1f} Q{cx + s * 18:.1f} {top + 44:.1f} {cx + s * 40:.1f} {top + 30:.1f} "
                             f"Q{cx + s * 36:.1f} {top + 12:.1f} {cx + s * 24:.1f} {top + 8:.1f} Q{cx + s * 12:.1f} {top + 22:.1f} {cx:.1f} {top + 26:.1f} Z", W, 0.8))
    elif extra == "sailor":
        sd = (f"M{cx - 40:.1f} {top + 4:.1f} L{cx:.1f} {top + 52:.1f} L{cx + 40:.1f} {top + 4:.1f} "
              f"L{cx + 26:.1f} {top + 2:.1f} L{cx:.1f} {top + 30:.1f} L{cx - 26:.1f} {top + 2:.1f} Z")
        out.append(shape(sd, W, 0.8))
        out.append(_bow(cx, top + 52, 16, P.RED))
    elif extra == "sash":
        col = P.ORANGE if base != P.ORANGE else P.PINK
        out.append(shape(f"M{cx - wa - 2:.1f} {waist - 8:.1f} Q{cx:.1f} {waist + 2:.1f} {cx + wa + 2:.1f} {waist - 8:.1f} "
                         f"L{cx + wa + 4:.1f} {waist + 6:.1f} Q{cx:.1f} {waist + 16:.1f} {cx - wa - 4:.1f} {waist + 6:.1f} Z", col, 0.8))
        out.append(_bow(cx + wa * 0.5, waist + 2, 13, col))
    elif extra == "bow":
        out.append(_bow(cx, waist + 2, 24, W))
    elif extra == "pocket":
        out.append(shape(rrect_d(cx + 18, waist + 36, 38, 32, 8), lighten(base, 0.35), 0.8))
        out.append(shape(rrect_d(cx - 30, top + 34, 60, 14, 7), P.YELLOW, 0.6))
    elif extra == "buttons":
        for i in range(3):
            out.append(circle(cx, top + 40 + i * 18, 5, P.YELLOW, 0.6))
    elif extra == "pocketpaw":
        out.append(shape(rrect_d(cx - 26, waist + 30, 52, 40, 10), lighten(base, 0.4), 0.8))
        out.append(paw(cx, waist + 52, 14, "#6fb04a"))
    return bw, bh, "".join(out)


def _bow(cx, cy, s, col):
    lw = (f"M{cx:.1f} {cy:.1f} L{cx - s:.1f} {cy - s * 0.7:.1f} Q{cx - s * 1.3:.1f} {cy:.1f} {cx - s:.1f} {cy + s * 0.7:.1f} Z")
    rw = (f"M{cx:.1f} {cy:.1f} L{cx + s:.1f} {cy - s * 0.7:.1f} Q{cx + s * 1.3:.1f} {cy:.1f} {cx + s:.1f} {cy + s * 0.7:.1f} Z")
    return shape(lw, col, 0.7) + shape(rw, col, 0.7) + circle(cx, cy, s * 0.3, darken(col, 0.12) if col != W else P.PINK, 0.7)


# ---------------------------------------------------------------- belts (collar belts with a charm)

BELTS = {
    1: (P.RED, "studs", "bone"),
    2: (P.PINK, "dots", "heart"),
    3: (P.BLUE, "stars", "star"),
    4: (P.GRASS, "plain", "bell"),
    5: (P.LILAC, "dots", "bow"),
    6: (P.ORANGE, "plain", "flower"),
    7: (P.TEAL, "studs", "paw"),
    8: (P.YELLOW, "stripes", "gem"),
    9: (P.CORAL, "hearts", "heart"),
    10: (P.MINT, "stars", "bone"),
}


def belt(n, bw=180, bh=96):
    base, mot, charm = BELTS[n]
    cx = bw / 2
    t = 22
    y0, sag = 12, 18
    d = (f"M8 {y0:.1f} Q{cx:.1f} {y0 + sag * 2:.1f} {bw - 8:.1f} {y0:.1f} L{bw - 8:.1f} {y0 + t:.1f} "
         f"Q{cx:.1f} {y0 + sag * 2 + t:.1f} 8 {y0 + t:.1f} Z")
    m = ""
    if mot == "dots":
        m = motif("dots", 0, 0, bw, bh, W, 16, 3.2)
    elif mot == "stars":
        m = motif("stars", 0, 0, bw, bh, P.YELLOW if base != P.YELLOW else W, 22)
    elif mot == "hearts":
        m = motif("hearts", 0, 0, bw, bh, W, 22)
    elif mot == "stripes":
        m = motif("vstripes", 0, 0, bw, bh, P.ORANGE, 16)
    out = [clipped(d, base, m + shade(f"M8 {y0 + t * 0.6:.1f} Q{cx:.1f} {y0 + sag * 2 + t * 0.6:.1f} {bw - 8:.1f} {y0 + t * 0.6:.1f} "
                                      f"L{bw - 8:.1f} {y0 + t:.1f} Q{cx:.1f} {y0 + sag * 2 + t:.1f} 8 {y0 + t:.1f} Z"))]
    if mot == "studs":
        for i in range(1, 8):
            u = i / 8
            x = 8 + u * (bw - 16)
            y = y0 + t / 2 + 2 * sag * 2 * u * (1 - u) * 0.98
            out.append(circle(x, y, 3.6, P.YELLOW, 0.5))
    # buckle ring and charm hanging from the middle
    ry = y0 + sag + t
    out.append(circle(cx, ry + 2, 7, P.GREY, 0.8))
    out.append(_charm(charm, cx, ry + 20, base))
    return bw, bh, "".join(out)


def _charm(kind, cx, cy, base):
    s = 15
    if kind == "bone":
        return shape(bone_d(cx, cy, 42, 22), P.CREAM, 0.8)
    if kind == "heart":
        return shape(heart_d(cx, cy, s), P.RED if base != P.RED else P.PINK, 0.8)
    if kind == "star":
        return shape(star_d(cx, cy, s * 1.2, s * 0.55), P.YELLOW, 0.8)
    if kind == "bell":
        return (shape(f"M{cx - 14:.1f} {cy + 10:.1f} Q{cx - 14:.1f} {cy - 16:.1f} {cx:.1f} {cy - 16:.1f} "
                      f"Q{cx + 14:.1f} {cy - 16:.1f} {cx + 14:.1f} {cy + 10:.1f} Z", P.YELLOW, 0.8)
                + circle(cx, cy + 11, 4, P.ORANGE, 0.6) + shine_ellipse(cx - 6, cy - 6, 3, 6))
    if kind == "bow":
        return _bow(cx, cy - 2, 15, P.PINK)
    if kind == "flower":
        return flower(cx, cy, 17, P.PINK)
    if kind == "paw":
        return circle(cx, cy, 15, P.YELLOW, 0.8) + paw(cx, cy + 1, 11, P.ORANGE)
    if kind == "gem":
        return shape(f"M{cx:.1f} {cy - 14:.1f} L{cx + 13:.1f} {cy - 2:.1f} L{cx:.1f} {cy + 15:.1f} L{cx - 13:.1f} {cy - 2:.1f} Z",
                     P.TEAL, 0.8) + shine_ellipse(cx - 4, cy - 4, 3, 5, 30)
    return ""


# ---------------------------------------------------------------- shoes (front view pair)

SHOES = {
    1: (P.RED, "sneaker"),
    2: (P.PINK, "flat"),
    3: (P.YELLOW, "boot"),
    4: (P.BLUE, "sneaker_star"),
    5: (P.LILAC, "flat_heart"),
    6: (P.ORANGE, "sandal"),
    7: (P.MINT, "slipper"),
    8: (P.TEAL, "furboot"),
    9: (P.CORAL, "maryjane"),
    10: (P.GRASS, "frog"),
}


def _shoe(x, yb, w, h, base, kind):
    """One shoe seen from the front, sole at yb, centred at x."""
    out = []
    hw = w / 2
    tall = kind in ("boot", "furboot")
    top = yb - (h * 1.6 if tall else h)
    if tall:
        d = (f"M{x - hw:.1f} {yb:.1f} L{x - hw:.1f} {yb - h * 0.6:.1f} Q{x - hw * 0.8:.1f} {top:.1f} {x - hw * 0.65:.1f} {top:.1f} "
             f"L{x + hw * 0.65:.1f} {top:.1f} Q{x + hw * 0.8:.1f} {top:.1f} {x + hw:.1f} {yb - h * 0.6:.1f} L{x + hw:.1f} {yb:.1f} Z")
    else:
        d = (f"M{x - hw:.1f} {yb:.1f} Q{x - hw:.1f} {top:.1f} {x:.1f} {top:.1f} Q{x + hw:.1f} {top:.1f} {x + hw:.1f} {yb:.1f} Z")
    inner = shade(f"M{x + hw * 0.3:.1f} {yb:.1f} Q{x + hw * 0.5:.1f} {top + h * 0.3:.1f} {x + hw * 0.2:.1f} {top + 2:.1f} "
                  f"Q{x + hw:.1f} {top:.1f} {x + hw:.1f} {yb:.1f} Z")
    if kind == "sneaker_star":
        inner += f'<path d="{star_d(x, yb - h * 0.45, h * 0.3, h * 0.14)}" fill="{P.YELLOW}"/>'
    if kind == "flat_heart":
        inner += f'<path d="{heart_d(x, yb - h * 0.4, h * 0.22)}" fill="{P.PINK}"/>'
    if kind == "sandal":
        inner = ""
        base_fill = P.CREAM
    else:
        base_fill = base
    out.append(clipped(d, base_fill, inner))
    if kind in ("sneaker", "sneaker_star"):
        out.append(shape(f"M{x - hw + 3:.1f} {yb - 4:.1f} Q{x:.1f} {yb - h * 0.55:.1f} {x + hw - 3:.1f} {yb - 4:.1f} Z", W, 0.6))
        for i in range(2):
            out.append(line(x - hw * 0.35, top + h * (0.25 + 0.18 * i), x + hw * 0.35, top + h * (0.25 + 0.18 * i), 0.6))
    elif kind == "flat":
        out.append(_bow(x, top + h * 0.35, h * 0.3, W))
    elif kind == "flat_heart":
        out.append(f'<path d="M{x - hw * 0.6:.1f} {top + h * 0.4:.1f} Q{x:.1f} {top + h * 0.15:.1f} {x + hw * 0.6:.1f} {top + h * 0.4:.1f}" fill="none" {st(0.6)}/>')
    elif kind == "boot":
        out.append(rect(x - hw * 0.72, top - 2, hw * 1.44, 9, 4, P.ORANGE, 0.6))
    elif kind == "furboot":
        for i in range(4):
            out.append(circle(x - hw * 0.55 + i * hw * 0.37, top + 2, 7, P.CREAM, 0.6))
    elif kind == "sandal":
        for i in range(3):
            yy = top + h * (0.3 + 0.22 * i)
            out.append(shape(f"M{x - hw * 0.8:.1f} {yy:.1f} L{x + hw * 0.8:.1f} {yy:.1f} L{x + hw * 0.85:.1f} {yy + 7:.1f} L{x - hw * 0.85:.1f} {yy + 7:.1f} Z", base, 0.5))
        out.append(flower(x, top + h * 0.3, 9, P.PINK, k=0.4))
    elif kind == "slipper":
        out.append(circle(x, top + h * 0.3, h * 0.24, W, 0.6))
    elif kind == "maryjane":
        out.append(shape(f"M{x - hw * 0.85:.1f} {top + h * 0.45:.1f} L{x + hw * 0.85:.1f} {top + h * 0.45:.1f} L{x + hw * 0.88:.1f} {top + h * 0.62:.1f} L{x - hw * 0.88:.1f} {top + h * 0.62:.1f} Z", darken(base, 0.2), 0.5))
        out.append(circle(x + hw * 0.55, top + h * 0.53, 3.5, P.YELLOW, 0.4))
    elif kind == "frog":
        for s in (-1, 1):
            out.append(circle(x + s * hw * 0.35, top + 2, 7, W, 0.6))
            out.append(circle(x + s * hw * 0.35, top + 3, 3, OUT, 0))
        out.append(f'<path d="M{x - 8:.1f} {top + h * 0.5:.1f} Q{x:.1f} {top + h * 0.62:.1f} {x + 8:.1f} {top + h * 0.5:.1f}" fill="none" {st(0.6)}/>')
    # sole
    out.append(rect(x - hw - 1, yb - 4, w + 2, 8, 4, P.CREAM if kind not in ("sandal",) else P.WOOD, 0.7))
    return "".join(out)


def shoes(n, bw=150, bh=70):
    base, kind = SHOES[n]
    w = bw * 0.44
    h = (bh - 10) * (0.62 if kind in ("boot", "furboot") else 0.95)
    yb = bh - 6
    frag = _shoe(bw * 0.29, yb, w, h, base, kind) + _shoe(bw * 0.71, yb, w, h, base, kind)
    return bw, bh, frag


# ---------------------------------------------------------------- hats
# Worn, the hat hangs from a point a little above the eyes, so its brim sits 26 units above that
# point (y = bh - 26 in the dress-up's 126-unit picture), on top of the head, with the crown above it.

HATS = {
    1: "party", 2: "crown", 3: "cap", 4: "beanie", 5: "sunhat",
    6: "tophat", 7: "cowboy", 8: "chef", 9: "flowers", 10: "pirate",
}


def hat(n, bw=150, bh=252, by=100):
    kind = HATS[n]
    cx = bw / 2
    out = []
    if kind == "party":
        d = f"M{cx - 40:.1f} {by:.1f} L{cx:.1f} {by - 80:.1f} L{cx + 40:.1f} {by:.1f} Q{cx:.1f} {by + 10:.1f} {cx - 40:.1f} {by:.1f} Z"
        out.append(clipped(d, P.PINK, motif("stripes", 0, 0, bw, bh, P.YELLOW, 22)
                           + shade(f"M{cx + 6:.1f} {by - 70:.1f} L{cx + 40:.1f} {by:.1f} L{cx + 20:.1f} {by + 6:.1f} Z")))
        out.append(circle(cx, by - 82, 10, P.MINT))
        out.append(shape(f"M{cx - 44:.1f} {by - 2:.1f} Q{cx:.1f} {by + 14:.1f} {cx + 44:.1f} {by - 2:.1f} L{cx + 42:.1f} {by + 8:.1f} Q{cx:.1f} {by + 22:.1f} {cx - 42:.1f} {by + 8:.1f} Z", W, 0.8))
    elif kind == "crown":
        d = (f"M{cx - 48:.1f} {by + 4:.1f} L{cx - 52:.1f} {by - 52:.1f} L{cx - 26:.1f} {by - 26:.1f} L{cx:.1f} {by - 64:.1f} "
             f"L{cx + 26:.1f} {by - 26:.1f} L{cx + 52:.1f} {by - 52:.1f} L{cx + 48:.1f} {by + 4:.1f} Z")
        out.append(clipped(d, P.YELLOW, shade(f"M{cx - 60:.1f} {by - 12:.1f} H{cx + 60:.1f} V{by + 10:.1f} H{cx - 60:.1f} Z")))
        for x, c in ((cx - 24, P.RED), (cx, P.BLUE), (cx + 24, P.MINT)):
            out.append(circle(x, by - 10, 6, c, 0.6))
        for x, y in ((cx - 52, by - 52), (cx, by - 64), (cx + 52, by - 52)):
            out.append(circle(x, y, 6, P.PINK, 0.6))
    elif kind == "cap":
        d = f"M{cx - 44:.1f} {by:.1f} Q{cx - 44:.1f} {by - 56:.1f} {cx:.1f} {by - 56:.1f} Q{cx + 44:.1f} {by - 56:.1f} {cx + 44:.1f} {by:.1f} Z"
        out.append(shape(f"M{cx - 10:.1f} {by - 6:.1f} Q{cx - 50:.1f} {by - 10:.1f} {cx - 72:.1f} {by + 6:.1f} Q{cx - 40:.1f} {by + 14:.1f} {cx - 6:.1f} {by + 6:.1f} Z", P.RED))
        out.append(clipped(d, P.BLUE, shade(f"M{cx + 10:.1f} {by - 54:.1f} Q{cx + 44:.1f} {by - 50:.1f} {cx + 44:.1f} {by:.1f} L{cx + 20:.1f} {by:.1f} Z")))
        out.append(circle(cx, by - 56, 5, P.RED, 0.6))
        out.append(shape(star_d(cx + 8, by - 28, 13, 6), P.YELLOW, 0.6))
    elif kind == "beanie":
        d = f"M{cx - 44:.1f} {by:.1f} Q{cx - 46:.1f} {by - 64:.1f} {cx:.1f} {by - 64:.1f} Q{cx + 46:.1f} {by - 64:.1f} {cx + 44:.1f} {by:.1f} Z"
        out.append(clipped(d, P.MINT, motif("vstripes", 0, 0, bw, bh, lighten(P.MINT, 0.35), 12)))
        out.append(circle(cx, by - 68, 14, P.PINK))
        out.append(shape(rrect_d(cx - 48, by - 16, 96, 22, 10), P.TEAL))
    elif kind == "sunhat":
        out.append(ellipse(cx, by, 70, 16, P.YELLOW))
        d = f"M{cx - 38:.1f} {by:.1f} Q{cx - 40:.1f} {by - 52:.1f} {cx:.1f} {by - 52:.1f} Q{cx + 40:.1f} {by - 52:.1f} {cx + 38:.1f} {by:.1f} Z"
        out.append(clipped(d, P.YELLOW, shade(f"M{cx - 40:.1f} {by - 20:.1f} H{cx + 40:.1f} V{by:.1f} H{cx - 40:.1f} Z")))
        out.append(shape(f"M{cx - 39:.1f} {by - 20:.1f} Q{cx:.1f} {by - 14:.1f} {cx + 39:.1f} {by - 20:.1f} L{cx + 39:.1f} {by - 6:.1f} Q{cx:.1f} {by:.1f} {cx - 39:.1f} {by - 6:.1f} Z", P.PINK, 0.7))
        out.append(flower(cx + 26, by - 16, 18, P.CORAL))
    elif kind == "tophat":
        out.append(ellipse(cx, by, 56, 12, P.LILAC))
        d = f"M{cx - 34:.1f} {by:.1f} L{cx - 30:.1f} {by - 72:.1f} Q{cx:.1f} {by - 80:.1f} {cx + 30:.1f} {by - 72:.1f} L{cx + 34:.1f} {by:.1f} Z"
        out.append(clipped(d, P.LILAC, shade(f"M{cx + 12:.1f} {by - 76:.1f} L{cx + 34:.1f} {by - 72:.1f} L{cx + 34:.1f} {by:.1f} L{cx + 14:.1f} {by:.1f} Z")))
        out.append(shape(f"M{cx - 33:.1f} {by - 24:.1f} L{cx + 33:.1f} {by - 24:.1f} L{cx + 34:.1f} {by - 8:.1f} L{cx - 34:.1f} {by - 8:.1f} Z", P.PINK, 0.7))
        out.append(shape(heart_d(cx, by - 48, 10), P.PINK, 0.6))
    elif kind == "cowboy":
        out.append(shape(f"M{cx - 72:.1f} {by - 18:.1f} Q{cx - 60:.1f} {by + 10:.1f} {cx:.1f} {by + 8:.1f} Q{cx + 60:.1f} {by + 10:.1f} {cx + 72:.1f} {by - 18:.1f} "
                         f"Q{cx + 50:.1f} {by - 6:.1f} {cx:.1f} {by - 6:.1f} Q{cx - 50:.1f} {by - 6:.1f} {cx - 72:.1f} {by - 18:.1f} Z", P.WOOD))
        d = f"M{cx - 36:.1f} {by - 4:.1f} L{cx - 32:.1f} {by - 58:.1f} Q{cx - 16:.1f} {by - 66:.1f} {cx:.1f} {by - 54:.1f} Q{cx + 16:.1f} {by - 66:.1f} {cx + 32:.1f} {by - 58:.1f} L{cx + 36:.1f} {by - 4:.1f} Z"
        out.append(clipped(d, P.WOOD, shade(f"M{cx + 14:.1f} {by - 62:.1f} L{cx + 36:.1f} {by - 58:.1f} L{cx + 36:.1f} {by:.1f} L{cx + 16:.1f} {by:.1f} Z")))
        out.append(shape(f"M{cx - 35:.1f} {by - 22:.1f} L{cx + 35:.1f} {by - 22:.1f} L{cx + 36:.1f} {by - 10:.1f} L{cx - 36:.1f} {by - 10:.1f} Z", P.RED, 0.6))
        out.append(shape(star_d(cx, by - 16, 8, 4), P.YELLOW, 0.5))
    elif kind == "chef":
        out.append(shape(f"M{cx - 30:.1f} {by:.1f} L{cx - 30:.1f} {by - 36:.1f} Q{cx - 56:.1f} {by - 44:.1f} {cx - 44:.1f} {by - 68:.1f} "
                         f"Q{cx - 30:.1f} {by - 90:.1f} {cx - 8:.1f} {by - 78:.1f} Q{cx + 6:.1f} {by - 98:.1f} {cx + 26:.1f} {by - 80:.1f} "
                         f"Q{cx + 56:.1f} {by - 76:.1f} {cx + 44:.1f} {by - 48:.1f} Q{cx + 38:.1f} {by - 36:.1f} {cx + 30:.1f} {by - 36:.1f} L{cx + 30:.1f} {by:.1f} Z", W))
        out.append(shade(f"M{cx - 30:.1f} {by - 36:.1f} L{cx + 30:.1f} {by - 36:.1f} L{cx + 30:.1f} {by - 26:.1f} L{cx - 30:.1f} {by - 26:.1f} Z"))
        out.append(shape(rrect_d(cx - 32, by - 18, 64, 20, 6), P.BLUE, 0.7))
    elif kind == "flowers":
        out.append(f'<path d="M{cx - 52:.1f} {by - 4:.1f} Q{cx:.1f} {by - 34:.1f} {cx + 52:.1f} {by - 4:.1f}" fill="none" {st(2.2, P.GREEN if hasattr(P, "GREEN") else "#6fb04a")}/>')
        for i, col in enumerate((P.PINK, P.YELLOW, P.LILAC, P.CORAL, P.BLUE)):
            u = i / 4
            x = cx - 50 + u * 100
            y = by - 4 - 30 * 4 * u * (1 - u) * 0.8
            out.append(flower(x, y, 20 if i % 2 == 0 else 16, col))
    elif kind == "pirate":
        d = (f"M{cx - 64:.1f} {by - 6:.1f} Q{cx - 50:.1f} {by - 56:.1f} {cx:.1f} {by - 62:.1f} Q{cx + 50:.1f} {by - 56:.1f} {cx + 64:.1f} {by - 6:.1f} "
             f"Q{cx:.1f} {by + 6:.1f} {cx - 64:.1f} {by - 6:.1f} Z")
        out.append(clipped(d, P.RED, shade(f"M{cx - 64:.1f} {by - 16:.1f} Q{cx:.1f} {by - 6:.1f} {cx + 64:.1f} {by - 16:.1f} L{cx + 64:.1f} {by:.1f} L{cx - 64:.1f} {by:.1f} Z")))
        out.append(f'<path d="M{cx - 60:.1f} {by - 10:.1f} Q{cx:.1f} {by - 2:.1f} {cx + 60:.1f} {by - 10:.1f}" fill="none" {st(1.2, P.YELLOW)}/>')
        out.append(shape(star_d(cx, by - 34, 14, 6), P.YELLOW, 0.6))
    return bw, bh, "".join(out)


# ---------------------------------------------------------------- glasses
# Lens centres 76 apart: the puppies' eyes, at the size the dress-up view draws them.

GLASSES = {
    1: (P.RED, "round"), 2: (P.PINK, "heart"), 3: (P.YELLOW, "star"), 4: (P.OUTLINE, "sun"),
    5: (P.BLUE, "square"), 6: (P.LILAC, "cateye"), 7: (P.GRASS, "round_big"), 8: (P.ORANGE, "flower"),
    9: (P.TEAL, "aviator"), 10: (P.CORAL, "dots"),
}
LENS = "#d6f0ff"


def _lens(kind, x, y, r, col, s):
    lens_op = 0.75 if kind == "sun" else 0.4
    lens_fill = "#6e5a4c" if kind == "sun" else LENS
    la = f'fill="{lens_fill}" fill-opacity="{lens_op}"'
    if kind in ("round", "sun", "round_big", "dots"):
        d = f"M{x - r:.1f} {y:.1f} A{r:.1f} {r:.1f} 0 1 0 {x + r:.1f} {y:.1f} A{r:.1f} {r:.1f} 0 1 0 {x - r:.1f} {y:.1f} Z"
    elif kind == "heart":
        d = heart_d(x, y + 2, r * 1.05)
    elif kind == "star":
        d = star_d(x, y + 1, r * 1.25, r * 0.7)
    elif kind == "square":
        d = rrect_d(x - r, y - r * 0.8, 2 * r, r * 1.6, 7)
    elif kind == "cateye":
        d = (f"M{x - r:.1f} {y - r * 0.2:.1f} Q{x - r * 0.2 * s:.1f} {y - r * 1.1:.1f} {x + r * 1.15 * s:.1f} {y - r * 0.95:.1f} "
             f"Q{x + r:.1f} {y + r:.1f} {x:.1f} {y + r * 0.8:.1f} Q{x - r:.1f} {y + r * 0.7:.1f} {x - r:.1f} {y - r * 0.2:.1f} Z")
        if s < 0:
            d = (f"M{x + r:.1f} {y - r * 0.2:.1f} Q{x + r * 0.2:.1f} {y - r * 1.1:.1f} {x - r * 1.15:.1f} {y - r * 0.95:.1f} "
                 f"Q{x - r:.1f} {y + r:.1f} {x:.1f} {y + r * 0.8:.1f} Q{x + r:.1f} {y + r * 0.7:.1f} {x + r:.1f} {y - r * 0.2:.1f} Z")
    elif kind == "flower":
        pts = []
        for i in range(48):
            a = 2 * math.pi * i / 48
            rr = r * (1 + 0.16 * math.cos(6 * a))
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        d = "M" + " L".join(f"{px:.1f} {py:.1f}" for px, py in pts) + " Z"
    else:  # aviator
        d = (f"M{x - r:.1f} {y - r * 0.6:.1f} Q{x:.1f} {y - r * 0.9:.1f} {x + r:.1f} {y - r * 0.6:.1f} "
             f"Q{x + r * 1.05:.1f} {y + r * 0.9:.1f} {x:.1f} {y + r:.1f} Q{x - r * 1.05:.1f} {y + r * 0.9:.1f} {x - r:.1f} {y - r * 0.6:.1f} Z")
    frame = f'<path d="{d}" {la} stroke="{col}" stroke-width="{6.5 * (1 if kind != "round_big" else 1.2):.1f}" stroke-linejoin="round"/>'
    outline = f'<path d="{d}" fill="none" {st(0.45)} transform=""/>'
    return frame + outline + shine_ellipse(x - r * 0.35, y - r * 0.3, r * 0.16, r * 0.3, 30)


def glasses(n, bw=170, bh=76):
    col, kind = GLASSES[n]
    cy = bh / 2
    r = 26 if kind != "round_big" else 29
    xl, xr = bw / 2 - 38, bw / 2 + 38
    out = [line(4, cy - 6, xl - r, cy - 4, 1.2, col), line(bw - 4, cy - 6, xr + r, cy - 4, 1.2, col),
           f'<path d="M{xl + r - 2:.1f} {cy - 3:.1f} Q{bw / 2:.1f} {cy - 10:.1f} {xr - r + 2:.1f} {cy - 3:.1f}" fill="none" stroke="{col}" stroke-width="5" stroke-linecap="round"/>']
    out.append(_lens(kind, xl, cy, r, col, -1))
    out.append(_lens(kind, xr, cy, r, col, 1))
    if kind == "dots":
        for x in (xl, xr):
            for i in range(6):
                a = math.radians(i * 60 - 90)
                out.append(circle(x + (r + 0.5) * math.cos(a), cy + (r + 0.5) * math.sin(a), 2.6, P.YELLOW, 0))
    return bw, bh, "".join(out)
