"""Menu and frame pictures: backdrops, round buttons with icons, titles and panels."""
import random
from xml.sax.saxutils import escape

from lib import palette as pal
from lib import arta_puppy as P
from lib import arta_measure as M
from lib.arta_svg import doc, render, ell, circ, shape, line, rrect, text, lingrad, star, heart, paw, FONT_FOR

O = pal.OUTLINE


def _out(svg_body, w, h, out, pw=None, ph=None, defs=""):
    svg = doc(w, h, svg_body, defs=defs)
    if pw and (pw != w or ph != h):
        svg = svg.replace(f'viewBox="0 0 {w} {h}"', f'viewBox="0 0 {w} {h}" preserveAspectRatio="none"', 1)
    render(svg, out, pw or w, ph or h)


def blank(w, h, out):
    """A transparent picture: only its size matters (hit areas)."""
    _out("", w, h, out)


# ---------------------------------------------------------------- backdrops (drawn at 1024 x 768)

def _cloud(x, y, k, fill=pal.WHITE, op=1.0):
    return (f'<g transform="translate({x} {y}) scale({k})" opacity="{op}">'
            + ell(0, 0, 60, 36, fill, None) + ell(-50, 12, 40, 26, fill, None) + ell(50, 14, 44, 26, fill, None)
            + ell(-10, -26, 40, 30, fill, None) + "</g>")


def sky_body(w=1024, h=768, inset=0):
    """Sky, sun and clouds down to a bank of cloud along the bottom: the puppy selection lets
    clouds drift at any height, so nothing here may read as ground. `inset` keeps the sun and
    clouds that far in from the sides."""
    b = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    sx = w - inset - 150
    # a yellow glow over blue mixes to a grey green: the glow is white, it brightens the sky
    b += circ(sx, 130, 96, pal.WHITE, None, extra='opacity="0.45"') + circ(sx, 130, 70, pal.SUN, None)
    b += _cloud(inset + 180, 150, 1.0, op=0.7) + _cloud(inset + 520, 90, 0.7, op=0.6)
    bank = random.Random(7)
    for i, x in enumerate(range(-40, w + 80, 90)):
        r = 52 + bank.randint(0, 26)
        b += circ(x, h + 8 - (i % 2) * 14, r, pal.WHITE, None, extra='opacity="0.85"')
    return b


def hill(w=1024, h=768):
    """The green hill behind the stage."""
    return shape(f"M 0 {h - 260} Q {w * 0.25} {h - 360} {w * 0.5} {h - 270} Q {w * 0.75} {h - 190} {w} {h - 290} "
                 f"L {w} {h} L 0 {h} Z", "#bfe6a0", None)


SKY_DEFS = lingrad("sky", pal.SKY_TOP, pal.SKY_BOTTOM)


def sky(out, pw=None, ph=None, w=1024):
    _out(sky_body(w), w, 768, out, pw, ph, SKY_DEFS)


def front_body(w=1024, h=768, curtain=150):
    """The hill, the stage floor and side curtains `curtain` wide over the sky; the middle is open."""
    b = hill(w, h)
    b += shape(f"M 0 {h - 200} Q {w / 2} {h - 240} {w} {h - 200} L {w} {h} L 0 {h} Z", pal.WOOD)
    b += shape(f"M 0 {h - 160} Q {w / 2} {h - 196} {w} {h - 160} L {w} {h} L 0 {h} Z", pal.WOOD_DARK, None, extra='opacity="0.35"')
    for i in range(0, w, 128):
        b += line(f"M {i} {h - 150} L {i + 40} {h}", O, 3, extra='opacity="0.25"')
    for side in (0, 1):
        x0 = 0 if side == 0 else w
        sgn = 1 if side == 0 else -1
        c = curtain
        b += shape(f"M {x0} 0 L {x0 + sgn * c} 0 Q {x0 + sgn * c * 0.73} 260 {x0 + sgn * c * 0.27} {h - 210} "
                   f"L {x0} {h - 200} Z", pal.RED)
        b += line(f"M {x0 + sgn * c * 0.4} 20 Q {x0 + sgn * c / 3} 250 {x0 + sgn * c * 0.13} {h - 220}", "#c94a44", 8)
    b += shape(f"M 0 0 L {w} 0 L {w} 60 Q {w * 0.75} 100 {w / 2} 60 Q {w * 0.25} 100 0 60 Z", pal.RED)
    b += line(f"M 0 60 Q {w * 0.25} 100 {w / 2} 60 Q {w * 0.75} 100 {w} 60", pal.YELLOW, 8)
    return b


def front(out, pw=None, ph=None, w=1024):
    _out(front_body(w), w, 768, out, pw, ph)


def cloud(out):
    _out(_cloud(130, 75, 1.35, pal.WHITE) + _cloud(130, 75, 1.35, "none"), 260, 140, out)


SPLASH_W = 1366  # 16:9 at 768 high: the wide class draws it at 0.75 of its width, the tablet crops it


def splash(out):
    """The stage with the title and both puppies. Everything that matters lies in the middle 1024,
    which is what the tablet shows; the side curtains reach far enough in to show on both."""
    w, cx = SPLASH_W, SPLASH_W / 2
    side = (w - 1024) / 2
    b = sky_body(w, inset=side + 40) + front_body(w, curtain=side + 130)
    b += title_svg("Wiggle Woof", None, cx, 300, 1.2)
    for n, x, mirror in ((1, cx - 152, True), (2, cx + 188, False)):
        k = 0.62
        fig = P.figure(n, {"ear_L": (24, 0, 0, 1), "tail": (20, 0, 0, 1)}, {"mouth": "mouth_open"})
        b += f'<g transform="translate({x} 640) scale({-k if mirror else k} {k})">{fig}</g>'
    _out(b, w, 768, out, defs=SKY_DEFS + TITLE_DEFS)


# ---------------------------------------------------------------- titles

TITLES = {
    None: ("Wiggle Woof", None), "Chinese(Simplified)": ("摇摆汪汪", "zh"), "French": ("Ouaf Frétille", None),
    "German": ("Wackel-Wuff", None), "Spanish": ("Guau Meneo", None), "Russian": ("Виляй-Гав", None),
    "Korean": ("꼬리흔들 멍멍", "ko"), "Japanese": ("ふりふりワンワン", "ja"), "Dutch": ("Kwispel Woef", None),
    "Arabic": ("هوهو المرح", "ar"), "Hindi": ("विगल वूफ़", "hi"),
}
TITLE_DEFS = lingrad("tfill", pal.YELLOW, pal.ORANGE)


def title_svg(s, lang, cx, cy, k=1.0):
    font = (FONT_FOR.get(lang, "") + ", " if lang else "") + "Noto Sans, DejaVu Sans, sans-serif"
    per_char = {"zh": 1.05, "ja": 1.05, "ko": 1.0, "ar": 0.5, "hi": 0.62}.get(lang, 0.62)
    size = int(min(96, 540 / (per_char * len(s))))
    b = f'<g transform="translate({cx} {cy}) scale({k})">'
    b += text(0, 8, s, size, "url(#tfill)", O, 18, font, "900", extra='letter-spacing="2"')
    b += text(0, 8, s, size, "none", pal.WHITE, 4, font, "900", extra='letter-spacing="2" opacity="0.0"')
    b += shape(star(-270, -50, 20, 9, 5), pal.WHITE, O, 3) + shape(star(275, 40, 16, 7, 5), pal.WHITE, O, 3)
    b += "</g>"
    return b


def title(key, out):
    s, lang = TITLES[key]
    w, h = 640, 190
    b = paw(w - 50, 40, 26, pal.PINK) + paw(46, h - 40, 22, pal.PINK)
    b += title_svg(s, lang, w / 2, 118)
    _out(b, w, h, out, defs=TITLE_DEFS)


# ---------------------------------------------------------------- buttons and icons

def round_button(w, h, fill, icon, out, ring=None, glow=False, stretch=1.0):
    r = min(w, h) / 2 - 6
    cx, cy = w / 2, h / 2
    b = ""
    if glow:
        b += circ(cx, cy, r + 2, pal.YELLOW, None, extra='opacity="0.7"')
        r -= 4
    b += circ(cx, cy + 3, r, "#000000", None, extra='opacity="0.15"')
    b += circ(cx, cy, r, fill)
    b += ell(cx - r * 0.3, cy - r * 0.45, r * 0.45, r * 0.22, pal.WHITE, None, extra='opacity="0.35"')
    if ring:
        b += circ(cx, cy, r - 6, "none", ring, 4)
    b += f'<g transform="translate({cx} {cy}) scale({r / 44})">{icon}</g>'
    _out(b, w, h, out, round(w * stretch), h)


ICONS = {
    "play": shape("M -16 -26 L 26 0 L -16 26 Z", pal.WHITE, O, 5),
    "globe": (circ(0, 0, 24, pal.BLUE, pal.WHITE, 4) + line("M -24 0 L 24 0 M 0 -24 Q -16 0 0 24 M 0 -24 Q 16 0 0 24", pal.WHITE, 3)
              + shape("M -14 -12 Q -6 -20 2 -12 Q 4 -4 -6 -2 Q -14 -2 -14 -12 Z", pal.GRASS, None)),
    "sound_on": (shape("M -24 -8 L -12 -8 L 2 -20 L 2 20 L -12 8 L -24 8 Z", pal.WHITE, O, 3)
                 + line("M 10 -10 Q 18 0 10 10 M 16 -18 Q 30 0 16 18", pal.WHITE, 5)),
    "sound_off": (shape("M -24 -8 L -12 -8 L 2 -20 L 2 20 L -12 8 L -24 8 Z", pal.WHITE, O, 3)
                  + line("M 10 -10 L 26 10 M 26 -10 L 10 10", pal.RED, 6)),
    "home": shape("M -24 2 L 0 -22 L 24 2 L 16 2 L 16 22 L -16 22 L -16 2 Z", pal.WHITE, O, 3) + rrect(-6, 8, 12, 14, 3, pal.WOOD, None),
    "gear": (shape(star(0, 0, 26, 19, 8, 0), pal.WHITE, O, 3) + circ(0, 0, 8, pal.GREY, O, 3)),
    "share": (circ(-14, 0, 8, pal.WHITE, O, 3) + circ(14, -14, 8, pal.WHITE, O, 3) + circ(14, 14, 8, pal.WHITE, O, 3)
              + line("M -8 -3 L 8 -11 M -8 3 L 8 11", pal.WHITE, 4)),
    "close": line("M -14 -14 L 14 14 M 14 -14 L -14 14", pal.WHITE, 9),
}


def icon_button(kind, fill, w, h, out, stretch=1.0):
    """stretch widens the picture for scenes that draw it squeezed (0.78 wide gives 1.28)."""
    round_button(w, h, fill, ICONS[kind], out, stretch=stretch)


def play_button(out):
    """A wide pill; the main screen squeezes it to 0.78 in width."""
    w, h = 200, 130
    b = rrect(8, 14, w - 16, h - 22, 54, "#000000", None, extra='opacity="0.15"')
    b += rrect(8, 8, w - 16, h - 22, 54, pal.GRASS)
    b += rrect(24, 16, w - 70, 24, 12, pal.WHITE, None, extra='opacity="0.35"')
    b += f'<g transform="translate({w / 2} {h / 2 - 3}) scale(1.3 1.1)">{ICONS["play"]}</g>'
    _out(b, w, h, out)


# ---------------------------------------------------------------- stage props

def camera(out):
    w, h = 150, 200
    b = line("M 75 110 L 35 196 M 75 110 L 115 196 M 75 110 L 75 196", pal.WOOD_DARK, 7)
    b += rrect(20, 40, 110, 74, 16, pal.GREY) + rrect(30, 28, 34, 18, 6, pal.GREY)
    b += circ(75, 77, 27, "#495766") + circ(75, 77, 15, pal.BLUE, None) + circ(69, 71, 5, pal.WHITE, None)
    b += circ(114, 54, 7, pal.RED, None)
    _out(b, w, h, out)


def cap(n, out):
    """The two hats lie on the stage floor almost on the same spot (the cap pulses, the beanie
    hops), so each is drawn off-centre in a wider picture: they lie side by side, the beanie on
    the left, apart enough to read as two."""
    if n == 1:
        w, h, dx, dy = 130, 70, 45, 6
        b = shape("M 20 52 Q 22 8 66 8 Q 108 8 110 52 Z", pal.BLUE)
        b += shape("M 96 48 Q 124 44 128 56 Q 110 64 84 56 Z", pal.BLUE)
        b += line("M 66 8 L 66 50", pal.WHITE, 3) + circ(66, 8, 5, pal.YELLOW, O, 3)
        b += rrect(20, 48, 92, 10, 5, pal.TEAL)
    else:
        w, h, dx, dy = 100, 80, -55, 0
        b = shape("M 12 66 Q 14 20 50 20 Q 86 20 88 66 Z", pal.CORAL)
        b += rrect(8, 58, 84, 16, 8, pal.CREAM)
        b += circ(50, 16, 12, pal.WHITE)
        b += line("M 30 30 L 30 60 M 50 24 L 50 60 M 70 30 L 70 60", "#d9574a", 3)
    W, H = w + 2 * abs(dx), h + 2 * abs(dy)
    _out(f'<g transform="translate({abs(dx) + dx} {abs(dy) + dy})">{b}</g>', W, H, out)


def dog_shadow(out):
    _out(ell(110, 36, 104, 16, "#3b2a20", None, extra='opacity="0.22"'), 220, 60, out)


def light(out):
    """Stage lamp in the bottom corner shining up and inwards. The scene anchors the picture at
    (0.75, 0.1) on the screen's corner, so the whole lamp sits left of and above that point (what
    lies right of it shows only on the wide class); the beam fades out before the picture ends."""
    w, h = 300, 460
    ax, ay = 0.75 * w, 0.9 * h
    ux, uy = -0.33, -0.94                    # beam direction, up and inwards
    mx, my = 165, 300                        # middle of the lamp's mouth
    fx, fy = mx + 330 * ux, my + 330 * uy    # where the beam has faded out
    px, py = -uy, ux                         # across the beam
    near, far = 26, 92
    beam = (f"M {mx + px * near:.1f} {my + py * near:.1f} L {fx + px * far:.1f} {fy + py * far:.1f} "
            f"L {fx - px * far:.1f} {fy - py * far:.1f} L {mx - px * near:.1f} {my - py * near:.1f} Z")
    defs = (f'<linearGradient id="beam" gradientUnits="userSpaceOnUse" x1="{mx}" y1="{my}" x2="{fx:.1f}" y2="{fy:.1f}">'
            f'<stop offset="0" stop-color="{pal.YELLOW}" stop-opacity="0.6"/>'
            f'<stop offset="0.55" stop-color="{pal.YELLOW}" stop-opacity="0.25"/>'
            f'<stop offset="1" stop-color="{pal.YELLOW}" stop-opacity="0"/></linearGradient>'
            '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
            '<feGaussianBlur stdDeviation="7"/></filter>')
    b = f'<path d="{beam}" fill="url(#beam)" filter="url(#soft)"/>'
    angle = -19.3  # the can's axis along the beam
    cx, cy = mx - ux * 44, my - uy * 44
    # yoke and base, below the can and left of the anchor
    b += line(f"M {cx - 30} {cy + 6} Q {cx - 26} {cy + 44} {cx + 8} {cy + 46} Q {cx + 34} {cy + 40} {cx + 32} {cy + 2}",
              "#3b3f47", 7)
    b += rrect(cx - 22, ay - 18, 56, 12, 6, "#3b3f47", None)
    can = (rrect(-28, -42, 56, 86, 14, "#495766") + rrect(-22, 14, 44, 8, 4, "#3b3f47", None)
           + ell(0, -42, 30, 10, pal.YELLOW) + ell(-8, -44, 10, 3, pal.WHITE, None, extra='opacity="0.7"'))
    b += f'<g transform="translate({cx:.1f} {cy:.1f}) rotate({angle})">{can}</g>'
    b += circ(cx, cy + 8, 6, "#3b3f47", None)
    assert cx + 40 < ax and ay - 6 < h, "lamp must stay inside the picture, left of and above its anchor"
    _out(b, w, h, out, defs=defs)


def goggles(out):
    w, h = 120, 56
    b = line("M 10 28 Q 60 8 110 28", pal.TEAL, 6)
    b += rrect(14, 14, 40, 30, 14, "#bfe8ff") + rrect(66, 14, 40, 30, 14, "#bfe8ff")
    b += line("M 54 28 L 66 28", O, 5) + line("M 22 22 L 32 20 M 74 22 L 84 20", pal.WHITE, 3)
    _out(b, w, h, out)


# ---------------------------------------------------------------- language picker and completion

LANG_NAMES = [("简体中文", "zh"), ("Français", None), ("Deutsch", None), ("Español", None), ("Русский", None),
              ("한국어", "ko"), ("日本語", "ja"), ("Nederlands", None), ("العربية", "ar"), ("हिन्दी", "hi"),
              ("English", None)]
LANG_COLOURS = [pal.RED, pal.BLUE, pal.ORANGE, pal.CORAL, pal.TEAL, pal.LILAC, pal.PINK, pal.ORANGE, pal.MINT,
                pal.CORAL, pal.BLUE]


def start_text(x, y, s, size, fill, stroke, sw, font, weight="bold"):
    """Outlined text anchored at its start (see arta_measure.start_for_centre)."""
    s = escape(s)
    common = f'x="{x:.2f}" y="{y:.2f}" font-family="{font}" font-size="{size}" font-weight="{weight}"'
    return (f'<text {common} fill="{stroke}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round">{s}</text>'
            f'<text {common} fill="{fill}">{s}</text>')


# The picker squeezes its layer to 0.8 of the width; its pictures are drawn widened to match.
PICKER_SQUEEZE = 0.8


LANG_W, LANG_H = 268, 154
# Every name in one type size, the size the longest Latin names fit at when condensed a little:
# a name still too wide is narrowed across, its letters as tall as every other button's.
LANG_SIZE = 36


def _lang_font(lang):
    return (FONT_FOR[lang] + ", " if lang else "") + "Noto Sans, sans-serif"


def language_button(i, out):
    """Drawn at 0.6 in the squeezed picker: 268 x 154 pixels show as a 128 x 92 pill."""
    s, lang = LANG_NAMES[i]
    W, H = LANG_W, LANG_H
    w = W * PICKER_SQUEEZE
    b = rrect(6, 12, w - 12, H - 18, 44, "#000000", None, extra='opacity="0.15"')
    b += rrect(6, 6, w - 12, H - 18, 44, LANG_COLOURS[i])
    b += rrect(24, 16, w - 70, 22, 11, pal.WHITE, None, extra='opacity="0.3"')
    font = _lang_font(lang)
    size = LANG_SIZE
    across = min(1.0, (w - 28) / M.text_width(s, size, font, stroke=8))
    x = M.start_for_centre(0, s, size, font, stroke=8)
    y = (H - 12) / 2 + 6 + size * 0.36
    b += (f'<g transform="translate({w / 2:.2f} {y:.2f}) scale({across:.3f} 1)">'
          + start_text(x, 0, s, size, pal.WHITE, O, 8, font) + "</g>")
    _out(b, w, H, out, W, H)


def language_chosen(out):
    """Laid over the current language's button, at its size: a white ring round the pill (it
    shows on every button's colour) and a green tick on its top right corner."""
    W, H = LANG_W, LANG_H
    w = W * PICKER_SQUEEZE
    b = rrect(6, 6, w - 12, H - 18, 44, "none", pal.WHITE, 10)
    b += rrect(1.5, 1.5, w - 3, H - 9, 48, "none", O, 3)
    b += rrect(11, 11, w - 22, H - 28, 39, "none", O, 2)
    cx, cy, r = w - 26, 27, 25
    b += circ(cx, cy, r, pal.GRASS, O, 4)
    b += line(f"M {cx - 12} {cy + 1} L {cx - 4} {cy + 10} L {cx + 12} {cy - 8}", pal.WHITE, 7)
    _out(b, w, H, out, W, H)


def popup_dim(out):
    """Full-screen dim. The picker squeezes its layer to 0.8, so it is over 1280 wide; the picker sits
    22 units up, so it reaches well below and above the window."""
    _out('<rect width="1320" height="900" fill="#2a1a10" opacity="0.55"/>', 1320, 900, out)


def popup_box(out):
    """Drawn landscape at its size on screen, widened against the picker's squeeze and stored
    turned a quarter left; the picker turns it back."""
    W, H = 688, 600
    b = rrect(10, 18, W - 20, H - 28, 60, "#000000", None, extra='opacity="0.2"')
    b += rrect(10, 10, W - 20, H - 28, 60, pal.CREAM, O, 8)
    b += rrect(34, 34, W - 68, H - 76, 42, "none", pal.ORANGE, 6, extra='stroke-dasharray="4 16"')
    for x, y in ((64, 66), (W - 64, 66), (64, H - 84), (W - 64, H - 84)):
        b += paw(x, y, 18, pal.PINK)
    wide = W / PICKER_SQUEEZE
    body = f'<g transform="translate(0 {wide}) rotate(-90) scale({1 / PICKER_SQUEEZE} 1)">{b}</g>'
    _out(body, H, wide, out)


# Where the near cheek is, from the mark's place: the reward scene puts the mark at (512, 270) for
# puppy 1 and (512, 250) for puppy 2, while both cheeks sit near (481, 262) while it shows. The
# mark is drawn that far off the picture's middle, small enough to stay clear of puppy 1's
# hanging ear.
KISS_OFFSET = (-26, 23)
KISS_SIZE = (40, 28)


def kiss_mark(out):
    mw, mh = KISS_SIZE
    dx, dy = KISS_OFFSET
    W, H = 2 * (abs(dx) + mw / 2 + 2), 2 * (abs(dy) + mh / 2 + 2)
    k = mw / 150
    lips = shape("M 12 60 Q 40 14 84 44 Q 128 14 158 60 Q 124 70 84 66 Q 44 70 12 60 Z", pal.PINK, "#e0527f", 6)
    lips += shape("M 12 62 Q 44 74 84 70 Q 124 74 158 62 Q 130 110 84 108 Q 38 110 12 62 Z", "#ff6f9a", "#e0527f", 6)
    lips += ell(56, 84, 12, 5, pal.WHITE, None, extra='opacity="0.5"')
    # the lips' drawing spans x 12-158 and y 14-110 (middle 85, 62); tilted a little, as a kiss lands
    cx, cy = W / 2 + dx, H / 2 - dy
    b = f'<g transform="translate({cx} {cy}) rotate(-12) scale({k}) translate(-85 -62)">{lips}</g>'
    _out(b, W, H, out)


def complete_bg(out, pw=None, ph=None, w=1024):
    h = 768
    defs = lingrad("cbg", "#ffd1e3", "#fff4e0")
    b = f'<rect width="{w}" height="{h}" fill="url(#cbg)"/>'
    rnd = random.Random(7)
    for i in range(18):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.75)
        b += f'<g transform="rotate({-40 + 20 * i} {w / 2} {h + 200})">' + shape(f"M {w / 2 - 40} {h + 200} L {w / 2} -400 L {w / 2 + 40} {h + 200} Z", pal.WHITE, None, extra='opacity="0.18"') + "</g>"
    for i in range(14):
        x, y = rnd.uniform(40, w - 40), rnd.uniform(40, h * 0.6)
        b += shape(heart(x, y, rnd.uniform(10, 24)), rnd.choice([pal.PINK, pal.CORAL, pal.RED]), None, extra='opacity="0.6"')
    b += shape(f"M 0 {h - 150} Q {w / 2} {h - 210} {w} {h - 150} L {w} {h} L 0 {h} Z", pal.GRASS)
    b += ell(w / 2, h - 60, 220, 26, "#3b2a20", None, extra='opacity="0.15"')
    for x, c in ((80, pal.RED), (180, pal.BLUE), (w - 90, pal.YELLOW), (w - 190, pal.LILAC)):
        b += ell(x, 180, 36, 44, c) + line(f"M {x} 224 Q {x - 10} 300 {x + 6} 380", O, 3)
    _out(b, w, h, out, pw, ph, defs)
