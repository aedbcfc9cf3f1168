"""Where the play-area puppies' bones and parts sit so the bath's fixed dirt-map rows fall on them.

The bath fixes some marker points (bath layer), bubble offsets and wash rectangles against the
skeleton's bones. The bones the bath reads ("ear_L", "ear_R", "mouth_up") become still helper bones
placed from those rows; the parts they carried ride on bones of their own ("ear_near", "ear_far",
"snout"), so their idle motion pivots where the picture joins the head. The parts are then moved
and the head enlarged so the pictures lie under the rows.
"""
import math

# The bath places the puppy here, drawn at 0.8 horizontally (skeleton units to bath-layer units).
PUPPY_AT = {1: (338.0, 248.0), 2: (257.0, 248.0)}
PUPPY_SX = 0.8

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
# Holder bone, offset, anchor and picture size of the nose and ear bubbles; the sizes are ours.
HOLDERS = {
    1: {"nose": ("mouth_up", (20.16, -34.02), (0, 0), (130, 180)),
        "ear": ("ear_R", (7.21, -13.43), (0, 0), (175, 64))},
    2: {"nose": ("mouth_up", (-3.12, -17.46), (0.3, 0), (90, 170)),
        "ear": ("ear_R", (10.76, -4.43), (0.9, 0.3), (500, 52))},
}
SMALL = {
    1: [(21, 90.95), (37.55, 105.51), (60, 120), (74.42, 146.24), (31.55, 132.5), (46.27, 156.62),
        (78.85, 165.52), (116.34, 155.78), (90.76, 131.55), (52.2, 75.33), (26.72, 36.04), (24.31, 66.02),
        (38.23, 57.54), (36.6, 89.2)],
    2: [(44.08, 35.35), (16.07, 56.06), (7.89, 105.82), (26.12, 138.94), (49.38, 110.6), (46.77, 86.21),
        (49.08, 156.12), (64.76, 58.55), (1.78, 79.32), (62.98, 104.41), (61.04, 50.32), (44.6, 68.48),
        (32.9, 49.16), (32.12, 48.75)],
}
# Dust slots on bones (bone, offset, anchor) and the wash rectangles' corners that stand for them;
# slot 2 is the ear holder's own dirt, at the holder's centre (10 units higher for puppy 2).
DUST = {
    1: {1: ("ear_L", (35, -30)), 3: ("mouth_up", (0, -50)), 5: ("body", (30.54, 100)),
        6: ("body", (54.48, 44.31)), 7: ("front_lag_uper_arm_L", (-8.13, -66.28)),
        8: ("front_lag_uper_arm_R", (20, -90.17)), 9: ("belt", (-34.02, -50)), 10: ("belt", (50.93, 2.12))},
    2: {1: ("ear_L", (35, 0)), 3: ("mouth_up", (-50, -40)), 5: ("body", (30.54, 100)),
        6: ("body", (54.48, 44.31)), 7: ("front_lag_uper_arm_L", (-8.13, -66.28)),
        8: ("front_lag_uper_arm_R", (20, -90.17)), 9: ("belt", (-34.02, -50)), 10: ("belt", (50.93, -20))},
}
WASH = {
    1: {1: (618.84, 564.61), 2: (469.04, 669.43), 3: (461.09, 571.58), 5: (565.99, 329.04), 6: (570.85, 398.92),
        7: (504.06, 315.01), 8: (445.04, 314.04), 9: (454.12, 433.85), 10: (550.91, 433.85)},
    2: {1: (534.05, 329.04), 2: (528.86, 644.46), 3: (391.05, 689.37), 5: (565.99, 329.04), 6: (570.85, 398.92),
        7: (504.06, 315.01), 8: (445.04, 314.04), 9: (454.12, 433.85), 10: (550.91, 433.85)},
}

# The visible part each helper bone took over.
PICTURE_BONE = {"ear_L": "ear_near", "ear_R": "ear_far", "mouth_up": "snout"}
# How far the play-area puppies' parts swing against the shared animations: at full swing the long
# ears, the tail and the turned head would reach under the toy room's side panel.
SWING = {1: {"ear_L": 0.4, "tail": 0.8}, 2: {"ear_L": 0.3, "tail": 0.6, "head": 0.35}}
# While eating, the play-area puppies bow (degrees, counter-clockwise) about the front bottom corner
# of the body (skeleton x on the floor) so the mouth, set high and right by the bath's rows, comes
# down over the feeding plate. The animations that bow, and how far of that: chewing the full bow,
# the glance at a food just picked a shorter lean towards the plate.
LEAN = {1: (21.0, 86.0), 2: (19.0, 121.0)}
LEAN_ANIMS = {"idle_eating_EB": 1.0, "idle_sad_looking_down_side_EB": 0.6}
# Pictures the play-area puppies draw in place of the shared ones.
PICTURES = {1: {"ear_near": "ear_long", "neck": "neck_throat"}, 2: {"neck": "neck_back", "ear_near": "ear_broad"}}


def to_skel(n, p):
    ox, oy = PUPPY_AT[n]
    return ((p[0] - ox) / PUPPY_SX, p[1] - oy)


def to_bath(n, p):
    ox, oy = PUPPY_AT[n]
    return (ox + PUPPY_SX * p[0], oy + p[1])


def _mean(pairs):
    tw = sum(w for _, w in pairs)
    return (sum(p[0] * w for p, w in pairs) / tw, sum(p[1] * w for p, w in pairs) / tw)


def _rect_centre(n, k):
    x, y = WASH[n][k]
    return to_skel(n, (x + 2.5, y + 2.5))


def _holder_point(n, part, k, rot=0.0):
    """Offset from the holder bone of small bubble k, the holder not turned."""
    _, (dx, dy), (ax, ay), (w, h) = HOLDERS[n][part]
    sx, sy = SMALL[n][k]
    return (dx + sx - ax * w, dy + sy - ay * h)


def helpers(n):
    """World position (skeleton space, y up) and rotation of each helper bone, solved from the rows:
    each row says where its bone would have to be; a bone takes the weighted mean of its rows."""
    m = {i: to_skel(n, p) for i, p in FIXED_MARKERS[n].items()}
    off = FIXED_OFFSETS[n]
    out = {}
    # The near ear: its two placed bubbles over their markers, and (less) its dirt over its rectangle.
    ear = [((m[0][0] - off[0][0], m[0][1] - off[0][1]), 1.0)]
    if 2 in off:
        ear.append(((m[2][0] - off[2][0], m[2][1] - off[2][1]), 1.0))
    if n == 1:
        r = _rect_centre(n, 1)
        ear.append(((r[0] - DUST[n][1][1][0], r[1] - DUST[n][1][1][1]), 0.4))
    out["ear_L"] = (_mean(ear), 0.0)
    # The far ear: small bubble 10 over marker 100 (the holder's size puts its dirt on rectangle 2).
    s10 = _holder_point(n, "ear", 10)
    _, (dx, dy), (ax, ay), (w, h) = HOLDERS[n]["ear"]
    out["ear_R"] = ((m[100][0] - s10[0], m[100][1] - s10[1]), 0.0)
    # The nose: small bubble 0 over marker 60; puppy 1 leans a little towards its chin dirt's rectangle.
    if n == 1:
        s0 = _holder_point(n, "nose", 0)
        by_bubble = (m[60][0] - s0[0], m[60][1] - s0[1])
        r = _rect_centre(n, 3)
        by_dirt = (r[0] - 32, r[1] + 50 - 25)
        out["mouth_up"] = (_mean([(by_bubble, 1.0), (by_dirt, 0.6)]), 0.0)
    else:
        # Turned clockwise, the holder's column of bubbles lies along the snout; the bone leans
        # right of its bubble row so the chin dirt (drawn from the bone leftwards) stays on the snout.
        _, (dx, dy), (ax, ay), (w, h) = HOLDERS[n]["nose"]
        sx, sy = SMALL[n][0]
        u, v = sx - ax * w, sy - ay * h
        rot = -130.0
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        out["mouth_up"] = ((m[60][0] - dx - (c * u - s * v) + 20, m[60][1] - dy - (s * u + c * v)), rot)
    return out


def body_bone(n):
    """Where the body bone goes: bubble 106 over its marker, and (less) the body dirt on its rectangles."""
    m = to_skel(n, FIXED_MARKERS[n][106])
    o = FIXED_OFFSETS[n][106]
    rows = [((m[0] - o[0], m[1] - o[1]), 2.0)]
    for k in (5, 6):
        r = _rect_centre(n, k)
        d = DUST[n][k][1]
        rows.append(((r[0] - d[0], r[1] - d[1]), 0.5))
    return _mean(rows)


# Part moves, in order, in skeleton units: ("move", bone, dx, dy) moves a bone with everything it
# carries; ("scale", bone, s) enlarges what the bone carries about its joint; ("turn", bone, degrees)
# turns a bone that carries no other bone (counter-clockwise, y up); ("joint", bone, dx, dy) moves
# only the bone's joint, its pictures and the bones it carries stay where they are.
PARTS = {
    1: [("move", "body", 60, 0), ("move", "tail", -65, 25), ("move", "leg_back", -10, 0),
        ("move", "front_lag_uper_arm_L", 120, 0), ("move", "front_lag_uper_arm_R", -35, 0),
        ("move", "belt", 50, 25), ("move", "neck", -8, 8),
        ("place_head", (235, 270)), ("scale", "head", 1.05), ("move", "face", 0, 18),
        ("move_to", "snout", (208, 338)), ("scale", "snout", 1.12),
        ("move_to", "ear_near", (300, 420)), ("turn", "ear_near", -4), ("move_to", "ear_far", (162, 388)),
        # the toy room hangs its dish from puppy 1's neck joint: the joint sits where the dish is held
        ("joint", "neck", -68, 133)],
    2: [("move", "body", 35, 0), ("move", "tail", -95, 30), ("move", "leg_back", -15, 0),
        ("move", "front_lag_uper_arm_L", 120, 0), ("move", "front_lag_uper_arm_R", 35, 0),
        ("move", "belt", 65, 25), ("move", "neck", 70, 14),
        ("place_head", (170, 232)), ("scale", "head", 1.1), ("move", "face", 0, 10),
        ("move", "snout", -46, 72), ("move", "eye_R", -4, 36), ("move", "eye_L", 0, 10),
        ("move", "brow_R", -4, 28), ("move", "brow_L", 0, 10),
        ("move_to", "ear_near", (250, 400)), ("scale", "ear_near", 1.35), ("turn", "ear_near", -28),
        ("move_to", "ear_far", (156, 402)), ("turn", "ear_far", -6),
        # the face bubble rides on the face joint: the joint sits low enough to keep it on the head
        ("joint", "face", 0, -60)],
}
