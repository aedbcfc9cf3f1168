"""Poses a generated skeleton the way the game's runtime does and draws it, so layout data made
from the art (the bath's dirt map) and its checks see the puppy exactly as it shows on screen.

Skeleton space: y up, units of the skeleton file. Only what the puppy files use is read: bone
position, rotation and scale, region attachments, and the bone timelines of an animation.
"""
import math

from lib import arta_puppy as P


def _lerp_key(keys, t, fields):
    if t <= keys[0]["time"]:
        return [keys[0].get(f, d) for f, d in fields]
    for a, b in zip(keys, keys[1:]):
        if t <= b["time"]:
            u = (t - a["time"]) / (b["time"] - a["time"]) if b["time"] > a["time"] else 0.0
            return [a.get(f, d) + (b.get(f, d) - a.get(f, d)) * u for f, d in fields]
    return [keys[-1].get(f, d) for f, d in fields]


def pose(skel, anim=None, t=0.0):
    """World transform of every bone: {name: (a, b, c, d, x, y)} with x' = a*x + b*y + x0."""
    tl = skel["animations"][anim]["bones"] if anim else {}
    world = {}
    for bone in skel["bones"]:
        name = bone["name"]
        x, y = bone.get("x", 0.0), bone.get("y", 0.0)
        rot = bone.get("rotation", 0.0)
        sx, sy = bone.get("scaleX", 1.0), bone.get("scaleY", 1.0)
        keys = tl.get(name, {})
        if "rotate" in keys:
            rot += _lerp_key(keys["rotate"], t, (("angle", 0.0),))[0]
        if "translate" in keys:
            dx, dy = _lerp_key(keys["translate"], t, (("x", 0.0), ("y", 0.0)))
            x, y = x + dx, y + dy
        if "scale" in keys:
            kx, ky = _lerp_key(keys["scale"], t, (("x", 1.0), ("y", 1.0)))
            sx, sy = sx * kx, sy * ky
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        la, lb, lc, ld = c * sx, -s * sy, s * sx, c * sy
        parent = bone.get("parent")
        if parent is None:
            world[name] = (la, lb, lc, ld, x, y)
            continue
        pa, pb, pc, pd, px, py = world[parent]
        world[name] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld,
                       pa * x + pb * y + px, pc * x + pd * y + py)
    return world


def apply(m, p):
    a, b, c, d, x, y = m
    return (a * p[0] + b * p[1] + x, c * p[0] + d * p[1] + y)


def svg_body(n, skel, world, slots=None, stretch=1.0):
    """The posed puppy as SVG in skeleton space flipped to SVG axes (y down); `slots` limits the
    drawing to those slots. `stretch` is the horizontal widening the file's regions were made with."""
    parts = P.part_table(n)
    skin = skel["skins"][0]["attachments"]
    out = []
    for slot in skel["slots"]:
        if slots is not None and slot["name"] not in slots:
            continue
        att_name = slot.get("attachment")
        if not att_name:
            continue
        att = skin[slot["name"]][att_name]
        draw, (x0, y0, x1, y1) = parts[att_name]
        w, h = math.ceil(x1 - x0), math.ceil(y1 - y0)
        a, b, c, d, wx, wy = world[slot["bone"]]
        inner = (f'translate({att["x"]} {att["y"]}) rotate({att.get("rotation", 0)}) '
                 f'scale({stretch * att.get("scaleX", 1)} {-att.get("scaleY", 1)}) '
                 f'translate({-(x0 + w / 2)} {-(y0 + h / 2)})')
        out.append(f'<g transform="matrix({a} {c} {b} {d} {wx} {wy}) {inner}">{draw()}</g>')
    return f'<g transform="scale(1 -1)">{"".join(out)}</g>'
