"""Builds the puppy skeletons (Spine 3.8 JSON), their atlas text and the atlas page picture.

Animations are written as functions of time that are sampled at a fixed rate, which keeps every
loop seamless (each function is periodic over the animation's length) and the motion smooth.
"""
import json
import math

from lib import arta_fit as F
from lib import arta_puppy as P
from lib.arta_svg import doc, render

PAD = 3
RATE = 12.0


# ---------------------------------------------------------------- atlas packing

def _layout(n):
    parts = P.part_table(n)
    items = []
    for name, (_, (x0, y0, x1, y1)) in parts.items():
        items.append((name, int(math.ceil(x1 - x0)), int(math.ceil(y1 - y0))))
    items.sort(key=lambda it: (-it[2], it[0]))
    width = 512
    x = y = PAD
    shelf = 0
    placed = {}
    for name, w, h in items:
        if x + w + PAD > width:
            x = PAD
            y += shelf + PAD
            shelf = 0
        placed[name] = (x, y, w, h)
        x += w + PAD
        shelf = max(shelf, h)
    height = y + shelf + PAD
    page_h = (height + 15) // 16 * 16
    return placed, width, page_h


def page_png(n, out):
    parts = P.part_table(n)
    placed, pw, ph = _layout(n)
    body = []
    for name, (x, y, w, h) in placed.items():
        draw, (x0, y0, x1, y1) = parts[name]
        body.append(f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{x0} {y0} {w} {h}">{draw()}</svg>')
    render(doc(pw, ph, "".join(body)), out, pw, ph)


def atlas_text(n, page):
    placed, pw, ph = _layout(n)
    lines = ["", page, f"size: {pw},{ph}", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for name, (x, y, w, h) in placed.items():
        lines += [name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                  "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


def write_atlas(n, page, out):
    out.write_text(atlas_text(n, page))


# ---------------------------------------------------------------- motion helpers

def sin(t, T, k=1, ph=0.0):
    return math.sin(2 * math.pi * (k * t / T + ph))


def env(t, T, rise=0.35):
    """0 at both ends, 1 in the middle, with smooth ramps of `rise` seconds."""
    if t <= 0 or t >= T:
        return 0.0
    u = min(1.0, t / rise, (T - t) / rise)
    return u * u * (3 - 2 * u)


def bump(t, a, b):
    """Smooth 0 -> 1 -> 0 over [a, b]."""
    if t <= a or t >= b:
        return 0.0
    return math.sin(math.pi * (t - a) / (b - a)) ** 2


DIRS = {
    "left": {"head": (5, -4, 0), "eye": (-5, 0)},
    "right": {"head": (-5, 4, 0), "eye": (5, 0)},
    "up": {"head": (-12, 0, 6), "eye": (0, 5)},
    "down": {"head": (12, 0, -8), "eye": (0, -5)},
}


def pose_base(t, T):
    """Quiet breathing, a slow tail and small ear motions; shared by every animation."""
    return {
        "body": [0, 0, 0, 1, 1 + 0.018 * sin(t, T)],
        "head": [1.5 * sin(t, T, 1, 0.1), 0, 0, 1, 1],
        "tail": [8 * sin(t, T, 2), 0, 0, 1, 1],
        "ear_L": [3 * sin(t, T, 1, 0.3), 0, 0, 1, 1],
        "ear_R": [-3 * sin(t, T, 1, 0.3), 0, 0, 1, 1],
    }


def add(p, bone, r=0.0, x=0.0, y=0.0, sx=1.0, sy=1.0):
    v = p.setdefault(bone, [0, 0, 0, 1, 1])
    v[0] += r
    v[1] += x
    v[2] += y
    v[3] *= sx
    v[4] *= sy


def look(p, d, e):
    h = DIRS[d]["head"]
    add(p, "head", h[0] * e, h[1] * e, h[2] * e)
    ex, ey = DIRS[d]["eye"]
    for b in ("eye_L", "eye_R"):
        add(p, b, 0, ex * e, ey * e)
    for b in ("brow_L", "brow_R"):
        add(p, b, 0, ex * e * 0.6, ey * e * 0.6)


def happy(p, t, T, e):
    add(p, "root", 0, 0, 16 * abs(sin(t, T, 2)) * e)
    add(p, "ear_L", 26 * e + 6 * sin(t, T, 4) * e)
    add(p, "ear_R", -12 * e + 4 * sin(t, T, 4) * e)
    add(p, "tail", 24 * sin(t, T, 6) * e + 10 * e)
    add(p, "head", -4 * e)
    add(p, "body", 0, 0, 0, 1, 1 + 0.02 * e)


def sad(p, t, T, e):
    add(p, "head", 10 * e, 0, -12 * e)
    add(p, "ear_L", -10 * e)
    add(p, "ear_R", 68 * e)
    add(p, "tail", -38 * e)
    add(p, "body", 0, 0, 0, 1, 1 - 0.03 * e)
    add(p, "brow_L", -18 * e, 0, 3 * e)
    add(p, "brow_R", 18 * e, 0, 3 * e)
    for b in ("eye_L", "eye_R"):
        add(p, b, 0, 0, -3 * e)


# ---------------------------------------------------------------- attachment keys

def blinks(times, dur=0.14):
    keys = {"eye_L": [], "eye_R": []}
    for tb in times:
        keys["eye_L"] += [(tb, "eye_closed"), (tb + dur, "eye_open")]
        keys["eye_R"] += [(tb, "eyefar_closed"), (tb + dur, "eyefar_open")]
    return keys


def hold(slot, name, back, a, b):
    return {slot: [(a, name), (b, back)]}


def eyes_hold(kind, a, b):
    return {"eye_L": [(a, f"eye_{kind}"), (b, "eye_open")],
            "eye_R": [(a, f"eyefar_{kind}"), (b, "eyefar_open")]}


def merge(*dicts):
    out = {}
    for d in dicts:
        for k, v in d.items():
            out.setdefault(k, []).extend(v)
    for k in out:
        out[k].sort()
    return out


# ---------------------------------------------------------------- the animation table

def _anims():
    A = {}

    def idle(T, eb):
        def f(t):
            return pose_base(t, T)
        return T, f, blinks([T * 0.45]) if eb else {}
    A["idle"] = idle(2.0, False)
    A["idle_EB"] = idle(2.0, True)

    def normal(T, eb):
        def f(t):
            p = pose_base(t, T)
            s = sin(t, T)
            add(p, "head", 5 * s, -3 * s)
            for b in ("eye_L", "eye_R"):
                add(p, b, 0, -5 * s, 0)
            add(p, "tail", 6 * sin(t, T, 3))
            return p
        return T, f, blinks([T * 0.3, T * 0.75]) if eb else {}
    A["idle_normal"] = normal(2.4, False)
    A["idle_normal_EB"] = normal(2.4, True)
    A["idle_normal_EB "] = normal(2.4, True)

    def happy_anim(T, eb, d=None):
        def f(t):
            p = pose_base(t, T)
            e = env(t, T)
            happy(p, t, T, e)
            if d:
                look(p, d, e)
            return p
        att = hold("mouth", "mouth_open", "mouth_smile", 0.3, T - 0.3)
        if eb:
            att = merge(att, blinks([T * 0.55]))
        else:
            att = merge(att, eyes_hold("happy", 0.3, T - 0.3))
        return T, f, att
    A["idle_happy"] = happy_anim(2.0, False)
    A["idle_happy_EB"] = happy_anim(2.0, True)
    for d in ("left", "right", "up", "down"):
        A[f"idle_happy_looking_{d}_side_EB"] = happy_anim(2.0, True, d)
        A[f"idle_happy_looking_{d}_side_EB "] = happy_anim(2.0, True, d)

    def sad_anim(T, eb, d=None):
        def f(t):
            p = pose_base(t, T)
            e = env(t, T, 0.5)
            sad(p, t, T, e)
            add(p, "tail", -6 * e * sin(t, T, 1))  # a limp sway
            if d:
                look(p, d, e)
            return p
        att = hold("mouth", "mouth_sad", "mouth_smile", 0.4, T - 0.4)
        if eb:
            att = merge(att, blinks([T * 0.5], 0.22))
        return T, f, att
    A["idle_sad"] = sad_anim(2.6, False)
    A["idle_sad_EB"] = sad_anim(2.6, True)
    for d in ("left", "right", "up", "down"):
        A[f"idle_sad_looking_{d}_side_EB"] = sad_anim(2.6, True, d)
        A[f"idle_sad_looking_{d}_side_EB "] = sad_anim(2.6, True, d)

    # Feeding plays the look-down (the name without the trailing blank) when a food is picked: a
    # short, glad glance at the plate, eyes smiling and tail wagging, while the play-area puppies
    # lean towards it (arta_fit.LEAN_ANIMS); the photo idle keeps the sad one.
    def glad_look_down(t, T=1.6):
        p = pose_base(t, T)
        e = env(t, T, 0.3)
        look(p, "down", e)
        add(p, "ear_L", 14 * e + 4 * sin(t, T, 4) * e)
        add(p, "ear_R", -8 * e)
        add(p, "tail", 22 * sin(t, T, 6) * e + 10 * e)
        return p
    A["idle_sad_looking_down_side_EB"] = (1.6, glad_look_down,
                                          merge(hold("mouth", "mouth_open", "mouth_smile", 0.25, 1.35),
                                                eyes_hold("happy", 0.25, 1.35)))

    # wave the near front paw
    def act1(t, T=2.2):
        p = pose_base(t, T)
        e = env(t, T, 0.4)
        add(p, "front_lag_uper_arm_L", -100 * e + 18 * e * sin(t, T, 4), 0, 30 * e)
        add(p, "head", -6 * e)
        add(p, "tail", 18 * e * sin(t, T, 5))
        add(p, "ear_L", 14 * e)
        return p
    A["action_1_EB"] = (2.2, act1, merge(hold("mouth", "mouth_open", "mouth_smile", 0.4, 1.8), blinks([1.1])))

    # a happy jump
    def act2(t, T=1.8):
        p = pose_base(t, T)
        crouch = bump(t, 0.0, 0.5) + bump(t, 1.15, 1.6) * 0.7
        air = bump(t, 0.35, 1.25)
        add(p, "root", 0, 0, 110 * air)
        add(p, "body", 0, 0, 0, 1 + 0.04 * crouch, 1 - 0.08 * crouch + 0.05 * air)
        add(p, "ear_L", 40 * air)
        add(p, "ear_R", -20 * air)
        add(p, "front_lag_uper_arm_L", -30 * air)
        add(p, "front_lag_uper_arm_R", -22 * air)
        add(p, "leg_back", 12 * air)
        add(p, "tail", 30 * air)
        return p
    A["action_2_EB"] = (1.8, act2, merge(hold("mouth", "mouth_open", "mouth_smile", 0.35, 1.3),
                                         eyes_hold("happy", 0.4, 1.2), blinks([1.55])))

    # head tilt and two barks
    def act3(t, T=2.0):
        p = pose_base(t, T)
        e = env(t, T, 0.35)
        add(p, "head", 14 * e + 4 * (bump(t, 0.5, 0.8) + bump(t, 1.0, 1.3)), -4 * (bump(t, 0.5, 0.8) + bump(t, 1.0, 1.3)))
        add(p, "ear_L", 20 * e)
        add(p, "ear_R", -14 * e)
        add(p, "body", 0, 0, 0, 1, 1 + 0.03 * (bump(t, 0.5, 0.8) + bump(t, 1.0, 1.3)))
        add(p, "tail", 14 * e * sin(t, T, 4))
        return p
    A["action_3_EB"] = (2.0, act3, merge({"mouth": [(0.5, "mouth_open"), (0.8, "mouth_smile"),
                                                    (1.0, "mouth_open"), (1.3, "mouth_smile")]},
                                         blinks([1.6])))

    # chewing with the head down
    def eat(t, T=1.6):
        p = pose_base(t, T)
        e = env(t, T, 0.3)
        add(p, "head", 14 * e, 0, -10 * e)
        add(p, "mouth_up", 3 * sin(t, T, 4) * e)
        add(p, "ear_L", -4 * e)
        return p
    chew = []
    for i in range(4):
        chew += [(0.3 + i * 0.25, "mouth_chew"), (0.42 + i * 0.25, "mouth_smile")]
    A["idle_eating_EB"] = (1.6, eat, merge({"mouth": chew}, blinks([1.35])))

    # blow a kiss
    def kiss(t, T=2.0):
        p = pose_base(t, T)
        e = env(t, T, 0.4)
        lift = bump(t, 0.2, 1.5)
        blow = bump(t, 1.0, 1.8)
        add(p, "front_lag_uper_arm_L", -125 * lift - 50 * blow, 0, 40 * lift + 20 * blow)
        add(p, "head", -6 * e - 6 * blow, 0, 4 * e)
        add(p, "body", 4 * e)
        add(p, "ear_L", 24 * e)
        add(p, "ear_R", -10 * e)
        add(p, "tail", 20 * e * sin(t, T, 4))
        return p
    A["kiss"] = (2.0, kiss, merge(hold("mouth", "mouth_kiss", "mouth_smile", 0.3, 1.6),
                                  eyes_hold("happy", 0.3, 1.7)))
    return A


ANIMS = _anims()


def _r(v):
    return round(v, 2)


def _timelines(T, f, sx):
    n = max(2, int(round(T * RATE)))
    times = [T * i / n for i in range(n + 1)]
    samples = [f(t) for t in times]
    bones = {}
    names = []
    for s in samples:
        for b in s:
            if b not in names:
                names.append(b)
    for b in names:
        rows = [s.get(b, [0, 0, 0, 1, 1]) for s in samples]
        tl = {}
        if any(abs(r[0]) > 1e-3 for r in rows):
            tl["rotate"] = [{"time": _r(t), "angle": _r(r[0])} for t, r in zip(times, rows)]
        if any(abs(r[1]) > 1e-3 or abs(r[2]) > 1e-3 for r in rows):
            tl["translate"] = [{"time": _r(t), "x": _r(r[1] * sx), "y": _r(r[2])} for t, r in zip(times, rows)]
        if any(abs(r[3] - 1) > 1e-4 or abs(r[4] - 1) > 1e-4 for r in rows):
            tl["scale"] = [{"time": _r(t), "x": round(r[3], 4), "y": round(r[4], 4)} for t, r in zip(times, rows)]
        if tl:
            bones[b] = tl
    return bones


def _fit_layout(n, cx, sx):
    """Bones of a play-area puppy placed by arta_fit: (bones, picture offset and scale per bone)."""
    world = {"root": (cx, 0.0)}
    for b, _, (px, py) in P.BONES:
        world[F.PICTURE_BONE.get(b, b)] = (cx + px * sx, -py)
    parent = {F.PICTURE_BONE.get(b, b): F.PICTURE_BONE.get(p, p) for b, p, _ in P.BONES}
    pic = dict(world)
    scale = {b: 1.0 for b in world}
    turn = {}

    def subtree(root):
        out = [root]
        for b in world:
            q = b
            while q in parent:
                q = parent[q]
                if q == root:
                    out.append(b)
                    break
        return out

    def move(bone, dx, dy):
        for b in subtree(bone):
            world[b] = (world[b][0] + dx, world[b][1] + dy)
            pic[b] = (pic[b][0] + dx, pic[b][1] + dy)

    for op in F.PARTS[n]:
        if op[0] == "move":
            move(op[1], op[2], op[3])
        elif op[0] in ("move_to", "place_head"):
            bone, (x, y) = (op[1], op[2]) if op[0] == "move_to" else ("head", op[1])
            move(bone, x - world[bone][0], y - world[bone][1])
        elif op[0] == "scale":
            ox, oy = world[op[1]]
            s = op[2]
            for b in subtree(op[1]):
                world[b] = (ox + (world[b][0] - ox) * s, oy + (world[b][1] - oy) * s)
                pic[b] = (ox + (pic[b][0] - ox) * s, oy + (pic[b][1] - oy) * s)
                scale[b] *= s
        elif op[0] == "turn":
            turn[op[1]] = op[2]
        elif op[0] == "joint":
            world[op[1]] = (world[op[1]][0] + op[2], world[op[1]][1] + op[3])
    world["body"] = F.body_bone(n)

    bones = [{"name": "root", "x": _r(cx)}]
    for b, _, _ in P.BONES:
        b = F.PICTURE_BONE.get(b, b)
        q = parent[b]
        bone = {"name": b, "parent": q, "x": _r((world[b][0] - world[q][0]) / scale[q]),
                "y": _r((world[b][1] - world[q][1]) / scale[q])}
        if abs(scale[b] / scale[q] - 1) > 1e-6:
            bone.update(scaleX=round(scale[b] / scale[q], 4), scaleY=round(scale[b] / scale[q], 4))
        if b in turn:
            bone["rotation"] = turn[b]
        bones.append(bone)
    for b, ((x, y), rot) in F.helpers(n).items():
        bone = {"name": b, "parent": "face", "x": _r((x - world["face"][0]) / scale["face"]),
                "y": _r((y - world["face"][1]) / scale["face"])}
        if rot:
            bone["rotation"] = rot
        bones.append(bone)
    shift = {b: ((pic[b][0] - world[b][0]) / scale[b], (pic[b][1] - world[b][1]) / scale[b]) for b in world}
    return bones, shift


def _fit_motion(n, bones, sx):
    """Wraps an animation's pose function for a play-area puppy: its parts swing less
    (arta_fit.SWING), and while eating it bows (arta_fit.LEAN) towards the plate, the legs and
    the haunch staying put and the near ear still hanging."""
    from lib import arta_rig as RIG
    world = RIG.pose({"bones": bones, "animations": {}})
    jx, jy = world["body"][4], world["body"][5]
    qx, qy = F.LEAN[n][1], 0.0
    still = ("front_lag_uper_arm_L", "front_lag_uper_arm_R", "leg_back")

    def bow(th):
        c, s = math.cos(th), math.sin(th)
        # the body turns about the front paws: its joint moves by d
        ux, uy = qx - jx, qy - jy
        d = (ux - (c * ux - s * uy), uy - (s * ux + c * uy))
        out = {}
        for b in still:
            px, py = world[b][4] - jx, world[b][5] - jy
            vx, vy = px - d[0], py - d[1]
            out[b] = (c * vx + s * vy - px, -s * vx + c * vy - py)
        return d, out

    def wrap(name, f, T):
        lean = F.LEAN[n][0] * F.LEAN_ANIMS.get(name, 0.0)

        def g(t):
            p = f(t)
            for b, k_turn in F.SWING.get(n, {}).items():
                if b in p:
                    p[b][0] *= k_turn
            e = env(t, T, 0.3) if lean else 0.0
            if e:
                d, legs = bow(math.radians(lean * e))
                add(p, "body", lean * e, d[0] / sx, d[1])
                for b, (dx, dy) in legs.items():
                    add(p, b, -lean * e, dx / sx, dy)
                add(p, "ear_L", -(lean + 14) * e)
            return p
        return g
    return wrap


# Where each play-area puppy was laid out (root x, horizontal stretch); the other scenes' puppies
# reuse that layout, re-rooted and re-stretched.
FIT_AT = {1: (130, 1.15), 2: (190, 1.15)}


def _same_layout(n, cx, sx):
    """The play-area layout without the bath's helper bones, its parts on their usual bone names,
    placed at root x `cx` and stretched by `sx` instead of the play area's."""
    fcx, fsx = FIT_AT[n]
    bones, shift = _fit_layout(n, fcx, fsx)
    back = {v: k for k, v in F.PICTURE_BONE.items()}
    kept = []
    for b in bones:
        if b["name"] in F.PICTURE_BONE:
            continue
        b = dict(b)
        b["name"] = back.get(b["name"], b["name"])
        if "parent" in b:
            b["parent"] = back.get(b["parent"], b["parent"])
            b["x"] = _r(b["x"] * sx / fsx)
        else:
            b["x"] = _r(cx)
        kept.append(b)
    shift = {back.get(b, b): (dx * sx / fsx, dy) for b, (dx, dy) in shift.items()}
    return kept, shift


def skeleton_json(n, cx, sx, k=1.0, fit=False, same=False):
    """`fit`: the play-area layout (arta_fit), with the bath's helper bones; `same`: that layout
    alone, for the puppies of the other scenes."""
    parts = P.part_table(n)
    rename = F.PICTURE_BONE if fit else {}
    swap = F.PICTURES.get(n, {}) if (fit or same) else {}
    slot_table = [(s, b, swap.get(a, a)) for s, b, a in P.SLOTS]
    if fit:
        bones, shift = _fit_layout(n, cx, sx)
    elif same:
        bones, shift = _same_layout(n, cx, sx)
    else:
        shift = {}
        bones = [{"name": "root", "x": cx}]
        for b, parent, (px, py) in P.BONES:
            qx, qy = P.BONE_POS[parent]
            bones.append({"name": b, "parent": parent, "x": _r((px - qx) * sx), "y": _r(-(py - qy))})
    if k != 1.0:
        bones[0].update(scaleX=k, scaleY=k)
    slots = [{"name": s, "bone": rename.get(b, b), "attachment": a} for s, b, a in slot_table]
    per_slot = {s: {a} for s, _, a in slot_table}
    for T, f, att in ANIMS.values():
        for s, keys in att.items():
            per_slot[s].update(k[1] for k in keys)
    skin = {}
    for s, b, _ in slot_table:
        skin[s] = {}
        dx, dy = shift.get(rename.get(b, b), (0.0, 0.0))
        for a in sorted(per_slot[s]):
            x0, y0, x1, y1 = parts[a][1]
            w, h = math.ceil(x1 - x0), math.ceil(y1 - y0)
            skin[s][a] = {"x": _r((x0 + w / 2) * sx + dx), "y": _r(-(y0 + h / 2) + dy),
                          "width": _r(w * sx), "height": h}
    anims = {}
    motion = _fit_motion(n, bones, sx) if fit else None
    for name, (T, f, att) in ANIMS.items():
        if motion:
            f = motion(name, f, T)
        a = {"bones": {rename.get(b, b): v for b, v in _timelines(T, f, sx).items()}}
        slot_tl = {}
        setup = {s: at for s, _, at in slot_table}
        for s, keys in att.items():
            ks = [{"time": 0, "name": setup[s]}] + [{"time": _r(t), "name": nm} for t, nm in keys]
            ks.append({"time": _r(T), "name": setup[s]})
            slot_tl[s] = {"attachment": ks}
        if slot_tl:
            a["slots"] = slot_tl
        anims[name] = a
    data = {
        "skeleton": {"hash": f"wigglewoof-dog{n}", "spine": "3.8.99", "x": _r(cx - 190 * sx * k), "y": -5,
                     "width": _r(420 * sx * k), "height": _r(470 * k), "images": "", "audio": ""},
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": skin}],
        "animations": anims,
    }
    return data


def write_json(n, cx, sx, out, k=1.0, fit=False, same=False):
    out.write_text(json.dumps(skeleton_json(n, cx, sx, k, fit, same), separators=(",", ":")))
