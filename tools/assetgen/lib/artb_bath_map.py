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
from lib import arta_rig as RIG
from lib import arta_skel as SKEL
from lib.arta_fit import FIXED_MARKERS, FIXED_OFFSETS, HOLDERS, PUPPY_AT, PUPPY_SX, SMALL

# Above this line the puppy shows over the front water and the tub.
WATERLINE = 405.0
ERODE = 5          # a marker stays this far inside the body, so the idle breathing keeps it there
GRID = 3           # candidate spacing, skeleton units
# A designed row whose bubble lands farther than this from its marker fails the build (skeleton units).
BUBBLE_SLACK = 45.0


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


def _bone_world(skel, anim=None, t=0.0):
    return {b: (m[4], m[5]) for b, m in RIG.pose(skel, anim, t).items()}


def _bone_rotation(skel, bone):
    return next(b.get("rotation", 0.0) for b in skel["bones"] if b["name"] == bone)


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


# Skeleton-space window of the masks, from the root: x -200..320, y -20..520 above the floor.
X0, Y0, W, H = -200, -520, 520, 540


def _mask(n, skel, cx, sx, slots=None, anim=None, t=0.0):
    """Set of (x, y) skeleton-space grid points covered by the slots, as the game poses them."""
    body = RIG.svg_body(n, skel, RIG.pose(skel, anim, t), slots, stretch=sx)
    x0 = X0 + cx
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
           f'viewBox="{x0} {Y0} {W} {H}">{body}</svg>')
    png = subprocess.run(["rsvg-convert", "-f", "png"], input=svg.encode(), capture_output=True, check=True).stdout
    w, h, rows = _png_alpha(png)

    def opaque(px, py):
        return 0 <= px < w and 0 <= py < h and rows[py][px] >= 200

    pts = set()
    ring = [(round(ERODE * math.cos(a * math.pi / 4)), round(ERODE * math.sin(a * math.pi / 4))) for a in range(8)]
    for py in range(0, h, GRID):
        for px in range(0, w, GRID):
            if opaque(px, py) and all(opaque(px + dx, py + dy) for dx, dy in ring):
                pts.add((x0 + px + 0.5, -(Y0 + py + 0.5)))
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
    skel = SKEL.skeleton_json(n, cx, sx, k=k, fit=True)
    world = _bone_world(skel)
    ox, oy = PUPPY_AT[n]

    def to_bath(p):
        return (ox + PUPPY_SX * p[0], oy + p[1])

    def to_skel(p):
        return ((p[0] - ox) / PUPPY_SX, p[1] - oy)

    def visible(pts):
        return {(x, y) for x, y in pts if oy + y >= WATERLINE}

    body = visible(_mask(n, skel, cx, sx))
    per_slot = {s: visible(_mask(n, skel, cx, sx, {s})) for s in {s for v in BONE_SLOTS.values() for s in v}}
    check_fixed_rows(n, skel, cx, sx)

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
            markers[i] = _nearest(body, small_bubble(n, skel, world, first + j))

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


def small_bubble(n, skel, world, k):
    """Skeleton-space point of small bubble k: its holder turns with its bone's own rotation."""
    part = "nose" if k < 10 else "ear"
    bone, (dx, dy), (ax, ay), (w, h) = HOLDERS[n][part]
    bx, by = world[bone]
    r = math.radians(_bone_rotation(skel, bone))
    u, v = SMALL[n][k][0] - ax * w, SMALL[n][k][1] - ay * h
    return (bx + dx + u * math.cos(r) - v * math.sin(r), by + dy + u * math.sin(r) + v * math.cos(r))


def check_fixed_rows(n, skel, cx, sx, times=(0.0, 0.5, 1.0, 1.5)):
    """Fails when a designed marker lies off the visible puppy, at the setup pose or while it idles,
    or when a designed bubble (or the nose and ear bubbles of markers 60 and 100) lands too far
    from its marker: the art has moved away from the rows."""
    ox, oy = PUPPY_AT[n]
    marks = {i: ((p[0] - ox) / PUPPY_SX, p[1] - oy) for i, p in FIXED_MARKERS[n].items()}
    faults = []
    for anim, t in [(None, 0.0)] + [("idle", t) for t in times]:
        body = _mask(n, skel, cx, sx, anim=anim, t=t)
        for i, (x, y) in marks.items():
            # the mask's grid is GRID units wide: a point inside lies within that of a grid point
            if not any(abs(x - px) <= GRID and abs(y - py) <= GRID for px, py in body):
                faults.append(f"marker {i} off the puppy ({anim or 'setup'} {t:.1f} s)")
    world = _bone_world(skel)
    placed = {i: (world[attached_bone(n, i)][0] + o[0], world[attached_bone(n, i)][1] + o[1])
              for i, o in FIXED_OFFSETS[n].items() if i in marks}
    placed[60] = small_bubble(n, skel, world, 0)
    placed[100] = small_bubble(n, skel, world, 10)
    for i, p in placed.items():
        d = math.hypot(p[0] - marks[i][0], p[1] - marks[i][1])
        if d > BUBBLE_SLACK:
            faults.append(f"bubble {i} lies {d:.0f} units from its marker")
    if faults:
        raise ValueError(f"dog_{n}: the fixed dirt-map rows no longer fit the art: " + "; ".join(faults))


def write_dirt_map(n, out):
    out.write_text(json.dumps(dirt_map(n), separators=(",", ":"), sort_keys=True) + "\n")
