"""Flat pictures of the puppies: the selection cards and the loading-curtain pictures per phase."""
from lib import palette as pal
from lib import arta_puppy as P
from lib.arta_svg import doc, render, ell, circ, shape, line, rrect, star, heart, paw

O = pal.OUTLINE
HAPPY_POSE = {"ear_L": (24, 0, 0, 1), "ear_R": (-10, 0, 0, 1), "tail": (22, 0, 0, 1), "head": (-4, 0, 0, 1)}
HAPPY_ATT = {"mouth": "mouth_open"}


def puppy(n, x, y, k, pose=None, attach=None, mirror=False):
    fig = P.figure(n, pose if pose is not None else HAPPY_POSE, attach if attach is not None else HAPPY_ATT)
    fx = -k if mirror else k
    return f'<g transform="translate({x} {y}) scale({fx} {k})">{fig}</g>'


def character(n, mirror, out):
    """Selection picture: the puppy sitting happily on a soft shadow."""
    w, h = 330, 400
    body = ell(w / 2, h - 24, 130, 18, "#000000", None, extra='opacity="0.12"')
    # the picture is drawn mirrored by the scene when `mirror`, so the art itself is never flipped
    body += puppy(n, w / 2 - 20, h - 26, 0.78)
    render(doc(w, h, body), out, w, h)


def _sparkles(pts, colour=pal.YELLOW):
    return "".join(shape(star(x, y, r, r * 0.45, 4, -90), colour, O, 2.5) for x, y, r in pts)


def _props(phase, n):
    """Foreground and background props of the activity, in a 640 x 560 frame, puppy centred at 320."""
    back = front = ""
    if phase == 1:  # dress-up: a party hat, a bow tie and a mirror
        back += rrect(470, 150, 120, 210, 56, "#bfe8ff") + rrect(470, 150, 120, 210, 56, "none", O, 8)
        back += rrect(520, 350, 20, 120, 8, pal.WOOD) + rrect(480, 460, 100, 16, 8, pal.WOOD_DARK)
        back += line("M 500 190 Q 520 170 540 190", pal.WHITE, 6)
        hat = shape("M -40 0 L 0 -110 L 40 0 Z", pal.PINK) + circ(0, -112, 14, pal.YELLOW)
        hat += line("M -26 -36 L 26 -36 M -14 -72 L 14 -72", pal.WHITE, 6)
        front += f'<g transform="translate(262 166) rotate(-14)">{hat}</g>'
        front += _sparkles([(120, 120, 18), (560, 110, 14), (110, 300, 12)])
    elif phase == 2:  # bath: a tub full of bubbles
        front += shape("M 100 360 L 540 360 L 510 500 Q 320 530 130 500 Z", pal.WHITE)
        front += rrect(86, 340, 468, 34, 17, pal.BLUE)
        for x, y, r in ((150, 330, 34), (200, 318, 26), (250, 334, 30), (400, 330, 32), (450, 316, 28),
                        (500, 332, 30), (350, 338, 24), (120, 140, 18), (540, 180, 22), (560, 90, 14)):
            front += circ(x, y, r, "#eaf7ff", pal.BLUE, 3) + circ(x - r * 0.35, y - r * 0.35, r * 0.22, pal.WHITE, None)
        front += ell(150, 530, 26, 10, pal.TEAL, None)
    elif phase == 3:  # photograph: a camera on a stand and a flash
        back += shape(star(520, 150, 70, 30, 8, -90), pal.YELLOW, None, extra='opacity="0.7"')
        cam = rrect(-70, -45, 140, 90, 18, pal.GREY) + circ(0, 2, 32, "#495766") + circ(0, 2, 18, pal.BLUE, None)
        cam += rrect(-50, -62, 44, 20, 8, pal.GREY) + circ(44, -26, 9, pal.RED, None)
        front += line("M 520 330 L 490 520 M 520 330 L 550 520 M 520 330 L 520 520", pal.WOOD_DARK, 8)
        front += f'<g transform="translate(520 290)">{cam}</g>'
        front += _sparkles([(110, 130, 16), (130, 330, 12), (400, 80, 12)], pal.WHITE)
    elif phase == 4:  # playing: a ball and a squeaky bone
        front += circ(130, 470, 48, pal.RED)
        front += shape("M 92 440 Q 130 470 168 440", "none", pal.WHITE, 8)
        front += shape("M 100 500 Q 130 470 162 500", "none", pal.YELLOW, 8)
        bone = rrect(-50, -14, 100, 28, 14, pal.CREAM)
        for dx in (-50, 50):
            for dy in (-14, 14):
                bone += circ(dx, dy, 16, pal.CREAM)
        bone += rrect(-46, -12, 92, 24, 12, pal.CREAM, None)
        front += f'<g transform="translate(520 480) rotate(-20)">{bone}</g>'
        front += _sparkles([(560, 140, 16), (100, 150, 14)])
    elif phase == 5:  # eating: a full bowl
        front += ell(320, 478, 150, 24, "#a0522d", None, extra='opacity="0.25"')
        front += shape("M 200 430 Q 320 412 440 430 L 414 494 Q 320 508 226 494 Z", pal.RED)
        for x in range(230, 420, 26):
            front += circ(x, 426 - (x % 3) * 4, 15, pal.WOOD)
        front += line("M 236 460 Q 320 472 404 460", pal.WHITE, 5)
        front += "".join(shape(heart(x, y, 14), pal.PINK, O, 3) for x, y in ((120, 140), (540, 120), (560, 260)))
    return back, front


PHASE_BG = {1: pal.LILAC, 2: pal.BLUE, 3: pal.ORANGE, 4: pal.MINT, 5: pal.CORAL}


def phase_picture(phase, n, out):
    """Loading curtain picture; the scene draws it squeezed to 0.8 in width, so it is drawn widened."""
    w, h = 640, 560
    body = circ(320, 280, 250, PHASE_BG[phase], None, extra='opacity="0.35"')
    body += circ(320, 280, 250, "none", PHASE_BG[phase], 10, extra='opacity="0.6"')
    back, front = _props(phase, n)
    body += back
    pose, att = dict(HAPPY_POSE), dict(HAPPY_ATT)
    k = 0.88
    if phase == 2:
        att["eye_L"], att["eye_R"] = "eye_happy", "eyefar_happy"
    if phase == 3:
        pose["head"] = (-8, 0, 0, 1)
    if phase == 5:
        pose["head"] = (10, 0, 0, 1)
        att["mouth"] = "mouth_open"
    if phase == 4:
        pose["front_lag_uper_arm_L"] = (-60, 0, 20, 1)
    body += puppy(n, 300, 520, k, pose, att)
    body += front
    svg = doc(w, h, body).replace('viewBox="0 0 640 560"', 'viewBox="0 0 640 560" preserveAspectRatio="none"')
    render(svg, out, 800, 560)
