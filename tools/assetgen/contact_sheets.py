#!/usr/bin/env python3
"""Draws one contact sheet per asset family: every picture on a grid with its file name, for review."""
import argparse
import base64
import re
import struct
import subprocess
import sys
from pathlib import Path
from xml.sax.saxutils import escape

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import assetgen  # noqa: E402

CELL_W, CELL_H, LABEL_H, COLS = 200, 170, 28, 8


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


def sheet(family, names, assets, out):
    natural = lambda n: [int(t) if t.isdigit() else t.lower() for t in re.split(r"(\d+)", n)]
    pics = sorted((n for n in names if n.lower().endswith(".png")), key=natural)
    if not pics:
        return False
    rows = (len(pics) + COLS - 1) // COLS
    w, h = COLS * CELL_W, rows * (CELL_H + LABEL_H) + 40
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{w}" height="{h}"><rect width="100%" height="100%" fill="#f4efe6"/>',
             f'<text x="10" y="28" font-family="DejaVu Sans" font-size="22" fill="#5a3d2b">'
             f'{escape(family)} ({len(pics)} pictures)</text>']
    for i, name in enumerate(pics):
        data = (assets / name).read_bytes()
        size = png_size(data) or (1, 1)
        x, y = (i % COLS) * CELL_W, 40 + (i // COLS) * (CELL_H + LABEL_H)
        s = min((CELL_W - 16) / size[0], (CELL_H - 12) / size[1], 1.0)
        iw, ih = size[0] * s, size[1] * s
        # A checker shows where pictures are transparent.
        parts.append(f'<rect x="{x + 4}" y="{y + 4}" width="{CELL_W - 8}" height="{CELL_H - 4}" fill="#e3ddd2"/>')
        b64 = base64.b64encode(data).decode()
        parts.append(f'<image x="{x + (CELL_W - iw) / 2}" y="{y + 4 + (CELL_H - 4 - ih) / 2}" width="{iw}" '
                     f'height="{ih}" xlink:href="data:image/png;base64,{b64}"/>')
        label = name if len(name) <= 30 else name[:27] + "..."
        parts.append(f'<text x="{x + CELL_W / 2}" y="{y + CELL_H + 18}" text-anchor="middle" '
                     f'font-family="DejaVu Sans" font-size="11" fill="#333">{escape(label)} '
                     f'{size[0]}x{size[1]}</text>')
    parts.append("</svg>")
    svg = out / f"{family}.svg"
    svg.write_text("".join(parts))
    subprocess.run(["rsvg-convert", "-o", str(out / f"{family}.png"), str(svg)], check=True)
    svg.unlink()
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    a = ap.parse_args()
    a.out.mkdir(parents=True, exist_ok=True)
    for name, mod in assetgen.load_families().items():
        if sheet(name, mod.assets().keys(), a.assets, a.out):
            print(f"contact sheet: {a.out / (name + '.png')}")


if __name__ == "__main__":
    main()
