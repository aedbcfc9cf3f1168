"""Play-area frame pictures: side panel and phase buttons, progress meter, wish bubble, curtain."""
from lib import palette as pal
from lib import arta_ui as U
from lib.arta_svg import ell, circ, shape, line, rrect, star, heart, paw, lingrad

O = pal.OUTLINE
_out = U._out

PHASE_FILL = {1: pal.LILAC, 2: pal.BLUE, 3: pal.ORANGE, 4: pal.MINT, 5: pal.CORAL}


def _icon(phase):
    if phase == 1:  # a dress on a hanger
        return (line("M 0 -30 Q 8 -34 6 -26 M 0 -26 L -18 -16 L 18 -16 Z", O, 3)
                + shape("M -12 -16 L 12 -16 L 24 24 L -24 24 Z", pal.PINK, O, 3) + line("M -14 0 L 14 0", pal.WHITE, 4))
    if phase == 2:  # a bath tub with bubbles
        return (shape("M -26 -2 L 26 -2 L 20 20 L -20 20 Z", pal.WHITE, O, 3) + circ(-10, -10, 8, "#eaf7ff", O, 2.5)
                + circ(4, -14, 10, "#eaf7ff", O, 2.5) + circ(16, -8, 6, "#eaf7ff", O, 2.5) + rrect(-30, -6, 60, 8, 4, pal.BLUE, O, 2.5))
    if phase == 3:  # a camera
        return (rrect(-26, -14, 52, 34, 8, pal.GREY, O, 3) + rrect(-18, -22, 16, 10, 4, pal.GREY, O, 3)
                + circ(0, 3, 12, "#495766", O, 3) + circ(0, 3, 6, pal.BLUE, None))
    if phase == 4:  # a ball
        return (circ(0, 0, 24, pal.RED, O, 3) + line("M -18 -14 Q 0 0 -18 14", pal.WHITE, 4)
                + line("M 18 -14 Q 0 0 18 14", pal.YELLOW, 4))
    # a bowl with a bone
    bone = (rrect(-16, -6, 32, 12, 6, pal.CREAM, O, 2.5) + circ(-16, -6, 6, pal.CREAM, O, 2.5) + circ(-16, 6, 6, pal.CREAM, O, 2.5)
            + circ(16, -6, 6, pal.CREAM, O, 2.5) + circ(16, 6, 6, pal.CREAM, O, 2.5) + rrect(-15, -5, 30, 10, 5, pal.CREAM, None))
    return f'<g transform="translate(0 -12) rotate(-15)">{bone}</g>' + shape("M -28 0 L 28 0 L 20 22 L -20 22 Z", pal.RED, O, 3)


def side_button(phase, highlighted, out):
    """Phase button; the column is ~90 units a step, so the picture is 104 x 88."""
    w, h = 104, 88
    # The current phase's button is drawn at 1.2x: its disc and glow are drawn smaller, so that
    # at that scale the glow stays inside the panel's 106-unit cream column.
    cx, cy, r = w / 2, h / 2, (33 if highlighted else 38)
    b = ""
    if highlighted:
        b += circ(cx, cy, r + 4, pal.YELLOW, None)
        b += shape(star(cx, cy, r + 7, r + 1, 12), pal.YELLOW, None)
    b += circ(cx, cy + 3, r, "#000000", None, extra='opacity="0.15"')
    b += circ(cx, cy, r, PHASE_FILL[phase] if highlighted else pal.CREAM, O, 4)
    b += ell(cx - 12 * r / 38, cy - 20 * r / 38, 16 * r / 38, 7 * r / 38, pal.WHITE, None, extra='opacity="0.45"')
    b += f'<g transform="translate({cx} {cy}) scale({0.92 if highlighted else 0.95})">{_icon(phase)}</g>'
    _out(b, w, h, out)


def side_panel_bg(out):
    w, h = 150, 500
    b = rrect(10, 14, w - 20, h - 22, 46, "#000000", None, extra='opacity="0.15"')
    b += rrect(10, 8, w - 20, h - 22, 46, pal.WOOD)
    b += rrect(22, 20, w - 44, h - 46, 36, pal.CREAM, pal.WOOD_DARK, 3)
    for y in (60, h - 60):
        b += paw(w / 2, y, 8, pal.PINK)
    _out(b, w, h, out)


def dim_panel(out):
    """Tinted black by the play area; its shape covers the side panel."""
    w, h = 150, 500
    _out(rrect(10, 8, w - 20, h - 22, 46, pal.WHITE, None), w, h, out)


def bottom_panel(out):
    w, h = 1024, 180
    b = rrect(0, 20, w, h - 20, 40, pal.WOOD) + rrect(16, 34, w - 32, h - 50, 30, pal.CREAM, pal.WOOD_DARK, 3)
    _out(b, w, h, out)


# progress meter: frame 280 x 76; track centred at (132, 38); bar from x 53; badge at (15, 41)
def meter_frame(out):
    w, h = 280, 76
    b = rrect(4, 8, w - 8, h - 14, 31, "#000000", None, extra='opacity="0.15"')
    b += rrect(4, 4, w - 8, h - 14, 31, pal.WOOD)
    b += rrect(12, 10, w - 24, h - 26, 24, pal.CREAM, pal.WOOD_DARK, 3)
    _out(b, w, h, out)


def meter_track(out):
    w, h = 230, 36
    b = rrect(3, 3, w - 6, h - 6, 15, "#e8d7c0", pal.WOOD_DARK, 3)
    _out(b, w, h, out)


def meter_badge(out):
    w, h = 70, 70
    b = circ(35, 35, 30, pal.WHITE) + shape(heart(35, 34, 16), pal.RED, O, 3)
    b += ell(28, 28, 5, 3, pal.WHITE, None, extra='opacity="0.6"')
    _out(b, w, h, out)


def meter_bar(out):
    """The fill; the bar shows its left part, so the picture is the full length."""
    w, h = 190, 26
    defs = lingrad("bar", "#ff9dbb", pal.RED)
    b = rrect(1, 1, w - 2, h - 2, 12, "url(#bar)", None)
    b += rrect(8, 5, w - 16, 6, 3, pal.WHITE, None, extra='opacity="0.45"')
    _out(b, w, h, out, defs=defs)


def wish_token(out):
    w, h = 72, 72
    b = shape(star(36, 37, 33, 15, 5), pal.YELLOW, O, 4) + ell(30, 28, 6, 3, pal.WHITE, None, extra='opacity="0.7"')
    _out(b, w, h, out)


# The bubble's highest place is 715 units up, and it pulses to 0.75; to stay on screen its cloud
# may reach at most 62 pixels above the picture's middle. The wish sits 105 pixels up from the
# lower left, so the picture is tall, with an empty band above the cloud.
BUBBLE_W, BUBBLE_H = 190, 250
BUBBLE_PUFFS = ((-36, -18, 38), (0, -34, 44), (40, -16, 40), (30, 28, 40), (-30, 30, 38), (0, 0, 58))


def think_bubble(out):
    """Wish bubble; the play area draws it mirrored and puts the wish at (75, 105) from its lower left."""
    w, h = BUBBLE_W, BUBBLE_H
    cy = h - 105
    b = ""
    for dx, dy, r in BUBBLE_PUFFS:
        b += circ(75 + dx, cy + dy, r, pal.WHITE)
    for dx, dy, r in BUBBLE_PUFFS:
        b += circ(75 + dx, cy + dy, r - 4, pal.WHITE, None)
    b += circ(146, h - 24, 13, pal.WHITE) + circ(174, h - 11, 7, pal.WHITE)
    top = min(cy + dy - r for dx, dy, r in BUBBLE_PUFFS) - pal.OUTLINE_WIDTH / 2
    assert h / 2 - top <= 62, "the cloud would leave the screen at the top of its pulse"
    _out(b, w, h, out)


def close_button(out):
    """The curtain's way into the phase, for a child who cannot read: a green "go" button with a
    play sign. The curtain draws it squeezed to 0.78, so it is drawn widened."""
    W, H, squeeze = 150, 104, 0.78
    w = W * squeeze
    b = rrect(6, 12, w - 12, H - 16, 40, "#000000", None, extra='opacity="0.15"')
    b += rrect(3, 3, w - 6, H - 13, 43, pal.YELLOW, None, extra='opacity="0.6"')
    b += rrect(8, 8, w - 16, H - 22, 37, pal.GRASS)
    b += rrect(22, 14, w - 60, 18, 9, pal.WHITE, None, extra='opacity="0.35"')
    cx, cy = w / 2 + 3, (H - 14) / 2 + 3
    b += shape(f"M {cx - 15} {cy - 24} L {cx + 23} {cy} L {cx - 15} {cy + 24} Z", pal.WHITE, O, 5)
    _out(b, w, H, out, W, H)


def curtain_bg(out, pw=None, ph=None, w=1024):
    h = 768
    defs = lingrad("lbg", "#ffe3b3", "#ffd1e3")
    b = f'<rect width="{w}" height="{h}" fill="url(#lbg)"/>'
    i = 0
    for y in range(40, h, 110):
        for x in range(40 + (i % 2) * 60, w, 120):
            b += f'<g transform="rotate({(x + y) % 40 - 20} {x} {y})">{paw(x, y, 18, pal.WHITE)}</g>'
        i += 1
    b = b.replace(f'fill="{pal.WHITE}"', f'fill="{pal.WHITE}" opacity="0.45"')
    _out(b, w, h, out, pw, ph, defs)
