"""The bath's dirt map, made from the puppy art: 250 marker points on the visible body of each puppy
and the offsets of the foam bubbles that ride on its bones ("dog_N_bath_map.json").

The puppy is rendered at its setup pose, slot by slot, into alpha masks in skeleton space; markers are
spread over the masks by farthest-point sampling, so the sponge has to travel over the whole puppy,
and each attached bubble gets the offset that puts it over its own marker. A few rows are fixed by
the game's design and kept as they are.
"""
import importlib.util
import json
import math
import struct
import subprocess
import zlib
from pathlib import Path

from lib import arta_puppy as PUP
from lib import arta_skel as SKEL

# The bath places the puppy here, drawn at 0.8 horizontally (skeleton units to bath-layer units).
PUPPY_AT = {1: (338.0, 248.0), 2: (257.0, 248.0)}
PUPPY_SX = 0.8
# Above this line the puppy shows over the front water and the tub.
WATERLINE = 405.0
ERODE = 5          # a marker stays this far inside the body, so the idle breathing keeps it there
GRID = 3           # candidate spacing, skeleton units

# Rows the design fixes: marker points (bath layer) and bubble offsets (skeleton units from the bone).
FIXED_MARKERS = {
    1: {0: (613.82, 481.76), 1: (626.79, 501.7), 2: (631.81, 521.65), 60: (422, 578), 100: (423, 676),
        106: (522, 463), 249: (526, 484)},
    2: {0: (487, 662), 1: (498, 654), 2: (496, 682), 60: (283, 616), 100: (380, 661), 106: (528, 524),
        249: (469, 480)},
}
FIXED_OFFSETS = {
    1: {0: (14.09, -7.11), 2: (51.06, -20.08), 26: (49.16, 48.13), 106: (12.49, 188.03), 248: (143.33, 59.22)},
    2: {0: (43.97, -46.2), 30: (14.44, 120.99), 106: (15.92, 232.71), 248: (-16.99, 206.77)},
}

# The small bubbles on the nose (markers 60..69) and the ear (markers 100..103): holder bone, offset,
# anchor and picture size, then the bubbles' points inside the holder.
HOLDERS = {
    1: {"nose": ("mouth_up", (20.16, -34.02), (0, 0), (130, 180)),
        "ear": ("ear_R", (7.21, -13.43), (0, 0), (60, 100))},
    2: {"nose": ("mouth_up", (-3.12, -17.46), (0.3, 0), (90, 170)),
        "ear": ("ear_R", (10.76, -4.43), (0.9, 0.3), (76, 84))},
}
SMALL = {
    1: [(21, 90.95), (37.55, 105.51), (60, 120), (74.42, 146.24), (31.55, 132.5), (46.27, 156.62),
        (78.85, 165.52), (116.34, 155.78), (90.76, 131.55), (52.2, 75.33), (26.72, 36.04), (24.31, 66.02),
        (38.23, 57.54), (36.6, 89.2)],
    2: [(44.08, 35.35), (16.07, 56.06), (7.89, 105.82), (26.12, 138.94), (49.38, 110.6), (46.77, 86.21),
        (49.08, 156.12), (64.76, 58.55), (1.78, 79.32), (62.98, 104.41), (61.04, 50.32), (44.6, 68.48),
        (32.9, 49.16), (32.12, 48.75)],
}


def attached_bone(n, i):
    """The bone bubble i rides on, or None (the same table as the game's)."""
    if 106 <= i <= 248 and i % 2 == 0:
        return "body"
    if 0 <= i <= 20 and i % 2 == 0:
        return "ear_L"
    if n == 1 and i in (26, 28, 34, 40, 80, 90):
        return "head"
    if n == 2 and i in (30, 32, 34, 84):
        return "face"
    return None


# Which slots' pictures a bone's bubbles may sit on.
BONE_SLOTS = {"ear_L": ("ear_L",), "head": ("head",), "face": ("head",), "body": ("body",)}


def _skeleton_params(n):
    path = Path(__file__).resolve().parent.parent / "families" / "puppies.py"
    spec = importlib.util.spec_from_file_location("bathmap_puppies", path)
    mod = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(mod)
    for stem, puppy, cx, sx, k in mod.SKELETONS:
        if stem == f"dog_{n}":
            return cx, sx, k
    raise KeyError(f"dog_{n}")


def _bone_world(skel):
    world = {}
    for b in skel["bones"]:
        px, py = world.get(b.get("parent"), (0.0, 0.0))
        world[b["name"]] = (px + b.get("x", 0.0), py + b.get("y", 0.0))
    return world


# ---------------------------------------------------------------- masks

def _png_alpha(data):
    """Alpha channel of an 8-bit RGBA, non-interlaced PNG, as rows of bytes."""
    pos = 8
    w = h = 0
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype == 6, "expected RGBA8"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[3::4]))
        prev = line
    return w, h, rows


# Skeleton-space window of the masks: x -200..320 from the root, y -20..520 above the floor.
X0, Y0, W, H = -200, -520, 520, 540


def _mask(n, sx, slots=None):
    """Set of (x, y) skeleton-space grid points (relative to the root) covered by the slots."""
    attach = None
    if slots is not None:
        attach = {s: None for s, _, _ in PUP.SLOTS if s not in slots}
    body = PUP.figure(n, attach=attach, sx=sx)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
           f'viewBox="{X0} {Y0} {W} {H}">{body}</svg>')
    png = subprocess.run(["rsvg-convert", "-f", "png"], input=svg.encode(), capture_output=True, check=True).stdout
    w, h, rows = _png_alpha(png)

    def opaque(px, py):
        return 0 <= px < w and 0 <= py < h and rows[py][px] >= 200

    pts = set()
    ring = [(round(ERODE * math.cos(a * math.pi / 4)), round(ERODE * math.sin(a * math.pi / 4))) for a in range(8)]
    for py in range(0, h, GRID):
        for px in range(0, w, GRID):
            if opaque(px, py) and all(opaque(px + dx, py + dy) for dx, dy in ring):
                pts.add((X0 + px + 0.5, -(Y0 + py + 0.5)))
    return pts


# ---------------------------------------------------------------- sampling

def _spread(candidates, placed, count):
    """Farthest-point sampling: `count` candidates, each as far as possible from everything placed."""
    cands = sorted(candidates)
    if not cands:
        return []
    best = [min(((cx - px) ** 2 + (cy - py) ** 2 for px, py in placed), default=1e18) for cx, cy in cands]
    out = []
    for _ in range(count):
        j = max(range(len(cands)), key=lambda k: (best[k], -k))
        p = cands[j]
        out.append(p)
        for k, (cx, cy) in enumerate(cands):
            d = (cx - p[0]) ** 2 + (cy - p[1]) ** 2
            if d < best[k]:
                best[k] = d
    return out


def _nearest(candidates, p):
    return min(sorted(candidates), key=lambda c: (c[0] - p[0]) ** 2 + (c[1] - p[1]) ** 2)


def dirt_map(n):
    cx, sx, k = _skeleton_params(n)
    skel = SKEL.skeleton_json(n, cx, sx, k=k)
    world = _bone_world(skel)
    ox, oy = PUPPY_AT[n]

    def to_bath(p):
        return (ox + PUPPY_SX * p[0], oy + p[1])

    def to_skel(p):
        return ((p[0] - ox) / PUPPY_SX, p[1] - oy)

    def visible(pts):
        return {(x + cx, y) for x, y in pts if oy + y >= WATERLINE}

    body = visible(_mask(n, sx))
    per_slot = {s: visible(_mask(n, sx, {s})) for s in {s for v in BONE_SLOTS.values() for s in v}}

    markers = {i: to_skel(p) for i, p in FIXED_MARKERS[n].items()}
    offsets = dict(FIXED_OFFSETS[n])

    def bubble_at(i):
        bx, by = world[attached_bone(n, i)]
        return (bx + offsets[i][0], by + offsets[i][1])

    # Markers the design places under attached bubbles it leaves free: the bubbles go over them.
    for i, p in list(markers.items()):
        bone = attached_bone(n, i)
        if bone and i not in offsets:
            bx, by = world[bone]
            offsets[i] = (p[0] - bx, p[1] - by)

    # Bubbles the design places: their markers go under them.
    for i in offsets:
        if i not in markers:
            slots = set().union(*(per_slot[s] for s in BONE_SLOTS[attached_bone(n, i)]))
            markers[i] = _nearest(slots or body, bubble_at(i))

    # The nose and ear markers go under their small bubbles.
    for part, first, marker0 in (("nose", 0, 60), ("ear", 10, 100)):
        bone, (dx, dy), (ax, ay), (w, h) = HOLDERS[n][part]
        bx, by = world[bone]
        count = 10 if part == "nose" else 4
        for j in range(count):
            i = marker0 + j
            if i in markers:
                continue
            sxp, syp = SMALL[n][first + j]
            markers[i] = _nearest(body, (bx + dx - ax * w + sxp, by + dy - ay * h + syp))

    # The attached bubbles, group by group, over their own pictures.
    for bone in ("ear_L", "head", "face", "body"):
        group = [i for i in range(250) if attached_bone(n, i) == bone and i not in markers]
        if not group:
            continue
        slots = set().union(*(per_slot[s] for s in BONE_SLOTS[bone]))
        for i, p in zip(group, _spread(slots, list(markers.values()), len(group))):
            markers[i] = p
            bx, by = world[bone]
            offsets[i] = (p[0] - bx, p[1] - by)

    # Everything else anywhere on the visible body.
    rest = [i for i in range(250) if i not in markers]
    for i, p in zip(rest, _spread(body, list(markers.values()), len(rest))):
        markers[i] = p

    return {
        "puppy": n,
        "markers": [[round(v, 2) for v in (FIXED_MARKERS[n][i] if i in FIXED_MARKERS[n] else to_bath(markers[i]))]
                    for i in range(250)],
        "offsets": {str(i): [round(offsets[i][0], 2), round(offsets[i][1], 2)] for i in sorted(offsets)},
    }


def write_dirt_map(n, out):
    out.write_text(json.dumps(dirt_map(n), separators=(",", ":"), sort_keys=True) + "\n")
