"""Small white particle sprites drawn from implicit shapes, written as RGBA PNG with zlib only.

The sprites are white so each emitter tints them with its own colours. Coverage comes from
4 x 4 supersampling, which keeps the edges soft at 32-64 px."""
import math
import struct
import zlib

SUB = 4


def _chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_bytes(w, h, rows):
    """rows: list of h bytearrays of w*4 RGBA bytes."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9))
            + _chunk(b"IEND", b""))


def render(size, alpha_fn, shade_fn=None):
    """alpha_fn(x, y) -> 0..1 coverage of a sample, x and y in -1..1 with y up.
    shade_fn(x, y) -> 0..1 brightness at a pixel centre (default white)."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = 0.0
            for sy in range(SUB):
                for sx in range(SUB):
                    x = ((px + (sx + 0.5) / SUB) / size) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SUB) / size) * 2
                    acc += alpha_fn(x, y)
            a = acc / (SUB * SUB)
            cx, cy = (px + 0.5) / size * 2 - 1, 1 - (py + 0.5) / size * 2
            v = 1.0 if shade_fn is None else shade_fn(cx, cy)
            g = int(round(255 * max(0.0, min(1.0, v))))
            row += bytes((g, g, g, int(round(255 * max(0.0, min(1.0, a))))))
        rows.append(row)
    return png_bytes(size, size, rows)


# ---------------------------------------------------------------- shapes

def soft_dot(x, y):
    r = math.hypot(x, y)
    return max(0.0, 1.0 - r) ** 1.6


def star(x, y):
    """Four-point twinkle with a soft glow round the core."""
    ax, ay = abs(x), abs(y)
    arm = (ax ** 0.5 + ay ** 0.5) <= 0.95 ** 0.5
    glow = max(0.0, 1.0 - math.hypot(x, y) / 0.55) ** 2
    return 1.0 if arm else glow * 0.8


def heart(x, y):
    X, Y = x * 1.25, (y + 0.1) * 1.25
    return 1.0 if (X * X + Y * Y - 1) ** 3 - X * X * Y ** 3 <= 0 else 0.0


def bubble(x, y):
    r = math.hypot(x, y)
    if r > 0.92:
        return 0.0
    rim = 1.0 if r > 0.78 else 0.18 + 0.25 * (r / 0.78) ** 3
    hl = math.hypot(x + 0.35, y - 0.38) < 0.17
    return 1.0 if hl else rim


def drop(x, y):
    """Tear drop, round end down, tip up."""
    if y < -0.25:
        return 1.0 if math.hypot(x, y + 0.25) <= 0.55 * 1.0 else 0.0
    half = 0.55 * max(0.0, 1.0 - (y + 0.25) / 1.15) ** 1.2
    return 1.0 if abs(x) <= half and y <= 0.9 else 0.0


def note(x, y):
    """Eighth note: tilted oval head, stem and flag."""
    hx, hy = x + 0.3, y + 0.55
    c, s = math.cos(0.45), math.sin(0.45)
    u, v = hx * c + hy * s, -hx * s + hy * c
    if (u / 0.34) ** 2 + (v / 0.24) ** 2 <= 1:
        return 1.0
    if 0.0 <= x <= 0.1 and -0.5 <= y <= 0.9:
        return 1.0
    if x >= 0.05 and 0.35 <= y <= 0.9:
        curve = 0.9 - (x - 0.05) * 0.9 - 0.55 * (x - 0.05) ** 2
        if curve - 0.25 <= y <= curve:
            return 1.0
    return 0.0


def crumb(x, y):
    """Irregular little lump, like a biscuit crumb."""
    a = math.atan2(y, x)
    r = 0.72 + 0.12 * math.sin(3 * a + 0.7) + 0.08 * math.sin(5 * a + 2.1)
    return 1.0 if math.hypot(x, y) <= r else 0.0


def crumb_shade(x, y):
    return 0.78 + 0.22 * (0.5 + 0.5 * (y - x) / 1.4)


def bubble_shade(x, y):
    return 1.0


SHAPES = {
    "dot": (soft_dot, None), "star": (star, None), "heart": (heart, None),
    "bubble": (bubble, bubble_shade), "drop": (drop, None), "note": (note, None),
    "crumb": (crumb, crumb_shade),
}


def sprite(shape, size):
    fn, shade = SHAPES[shape]
    return render(size, fn, shade)
