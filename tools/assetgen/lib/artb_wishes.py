"""Wish pictures for the thought bubble: small, wordless versions of the wished thing.

They are shown at about 0.84 of their size inside a mirrored bubble, so outlines are thickened to stay
about 2.5 px on screen and nothing depends on reading direction.
"""
from lib import artb_core as core
from lib import artb_wear as wear
from lib import artb_dressup as dressup
from lib import artb_toys as toys
from lib import artb_food as food
from lib import artb_photo as photo
from lib import palette as P
from lib.artb_core import circle, ellipse, shape, shade, rrect_d, shine_ellipse, line, clipped, motif

W, H = 90, 78
TARGET_STROKE = 2.8


def _maker(n):
    if n <= 10:
        return lambda: wear.dress(n)
    if n <= 20:
        return lambda: wear.belt(n - 10)
    if n <= 30:
        return lambda: wear.shoes(n - 20, 130, 80)
    if n <= 40:
        return lambda: wear.glasses(n - 30)
    if n <= 50:
        return lambda: (150, 112, wear.hat(n - 40)[2])
    if n == 51:
        return _bath
    if n == 52:
        return lambda: (210, 132, photo.camera()[2])
    if n <= 63:
        return lambda: toys.toy_fragment(n - 53)
    if n <= 75:
        return lambda: food.food_fragment(n - 63)
    return lambda: _curtain(n - 75)


def _bath():
    out = [circle(40, 30, 12, P.WHITE, 0.8), circle(60, 22, 16, P.WHITE, 0.8), circle(82, 30, 12, P.WHITE, 0.8),
           circle(100, 36, 9, P.WHITE, 0.8)]
    out.append(shape("M10 46 L126 46 Q124 92 68 94 Q12 92 10 46 Z", P.WHITE))
    out.append(shape("M6 40 L130 40 L130 50 L6 50 Z", P.MINT))
    out.append(shade("M80 50 L126 50 Q124 92 68 94 L80 50 Z"))
    for x in (34, 100):
        out.append(shape(f"M{x - 6} 88 L{x + 6} 88 L{x + 4} 104 L{x - 4} 104 Z", P.YELLOW, 0.8))
    return 136, 106, "".join(out)


def _curtain(k):
    base, mot, mcol = photo.CURTAINS[k]
    d = "M10 14 L110 14 L112 92 Q96 100 84 92 Q72 100 60 92 Q48 100 36 92 Q24 100 8 92 Z"
    folds = "".join(f'<rect x="{18 + i * 24}" y="14" width="10" height="90" fill="{P.OUTLINE}" fill-opacity="0.12"/>' for i in range(4))
    return 120, 104, (clipped(d, base, motif(mot, 0, 0, 120, 104, mcol, 24) + folds)
                      + shape(rrect_d(2, 6, 116, 12, 6), P.WOOD))


def think_item(n):
    fn = _maker(n)
    fw, fh, _ = fn()
    pad = 4
    s = min((W - 2 * pad) / fw, (H - 2 * pad) / fh)
    core._swk[0] = TARGET_STROKE / (P.OUTLINE_WIDTH * s)
    fw, fh, frag = fn()
    core._swk[0] = 1.0
    bw, bh = fw * s, fh * s
    x, y = (W - bw) / 2, (H - bh) / 2
    return W, H, (f'<svg x="{x:.2f}" y="{y:.2f}" width="{bw:.2f}" height="{bh:.2f}" viewBox="0 0 {fw} {fh}" '
                  f'overflow="hidden">{frag}</svg>')
