#!/usr/bin/env python3
"""Draws the home-screen icons from the game's own puppy art: the golden puppy's head and shoulders
on the sky of the main screen. "any" icons are a rounded square; the "maskable" one fills the whole
square and keeps the head inside the middle 80 %, where every launcher's mask leaves it whole."""
import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "assetgen"))
from lib import arta_scenes as S  # noqa: E402
from lib import arta_svg as V  # noqa: E402
from lib import palette as pal  # noqa: E402

SIZES = (192, 512)


def icon_svg(maskable):
    side = 512
    hx, hy = S.head_at(1)
    # Head and shoulders: the puppy at a scale that puts its head top near the square's top.
    k = 0.92 if maskable else 1.15
    top = 92 if maskable else 40
    x = side / 2 - hx * k
    y = top - hy * k + 0.0
    # The feet are at the origin of the puppy's frame, so moving it down by its head height shows
    # the head; the body goes off the square's bottom.
    body = S.puppy(1, x, y, k)
    sky = V.lingrad("sky", pal.SKY_TOP, pal.SKY_BOTTOM)
    if maskable:
        back = f'<rect width="{side}" height="{side}" fill="url(#sky)"/>'
        clip = ""
    else:
        back = V.rrect(8, 8, side - 16, side - 16, 96, "url(#sky)", sw=10)
        clip = '<clipPath id="round"><rect x="13" y="13" width="486" height="486" rx="92"/></clipPath>'
    grass = f'<ellipse cx="256" cy="{side + 40}" rx="330" ry="150" fill="{pal.GRASS}"/>'
    inner = f'{back}<g clip-path="url(#round)">{grass}{body}</g>' if clip else f'{back}{grass}{body}'
    if not maskable:
        inner += V.rrect(8, 8, side - 16, side - 16, 96, "none", sw=10)
    return V.doc(side, side, inner, defs=sky + clip)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True, help="folder for icon-192.png, icon-512.png, icon-maskable-512.png")
    a = ap.parse_args()
    out = Path(a.out)
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        V.render(icon_svg(False), out / f"icon-{size}.png", size, size)
    V.render(icon_svg(True), out / "icon-maskable-512.png", 512, 512)


if __name__ == "__main__":
    main()
