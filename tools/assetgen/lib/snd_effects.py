"""Recipes of the sound effects. Each recipe returns a mono signal at snd_audio.SR; levelling,
fades and encoding happen in the caller. Seeds are fixed per recipe so the output is stable."""
import math
import random

from lib import snd_audio as A

SR = A.SR


def _chime(f, dur, bright=1.0, tau=0.25):
    n = A.nsamp(dur)
    ph = A.phase_const(f, n)
    idx = [bright * v for v in A.env_exp(n, 0.06, attack=0.0005)]
    return A.mul(A.fm(ph, 2.0, idx), A.env_exp(n, tau, attack=0.001))


def _twinkles(out, rng, start, end, count, lo, hi, gain):
    for _ in range(count):
        t = rng.uniform(start, end)
        f = rng.uniform(lo, hi)
        A.mix_into(out, _chime(f, 0.25, 0.8, 0.06), A.nsamp(t), gain * rng.uniform(0.4, 1.0))


def sparkle(notes="c6 e6 g6 c7", step=0.07, seed=1, shimmer=1.0):
    """Rising bell arpeggio dusted with tiny high twinkles: a costume item appearing."""
    from lib.snd_music import freq_of, midi_of
    rng = random.Random(seed)
    ns = notes.split()
    total = step * len(ns) + 0.75
    out = A.zeros(A.nsamp(total))
    for i, nm in enumerate(ns):
        A.mix_into(out, _chime(freq_of(midi_of(nm)), 0.7, 1.2, 0.22), A.nsamp(i * step), 0.5)
    _twinkles(out, rng, 0.03, total - 0.3, int(14 * shimmer), 4000, 9000, 0.22)
    n = len(out)
    air = A.mul(A.highpass(A.noise(n, seed + 100), 7000.0),
                A.env_points(n, [(0, 0), (0.08, 0.12), (total * 0.6, 0.05), (total, 0)]))
    return [a + b for a, b in zip(out, air)]


def magic_burst(seed=7):
    """Whoosh up into a glittering chord: the celebration burst."""
    from lib.snd_music import freq_of, midi_of
    rng = random.Random(seed)
    total = 1.1
    n = A.nsamp(total)
    out = A.zeros(n)
    sweep = A.bandpass(A.noise(n, seed), A.env_points(n, [(0, 800), (0.35, 6000), (1.1, 9000)]), 2.0)
    A.mix_into(out, A.mul(sweep, A.env_points(n, [(0, 0), (0.25, 0.7), (0.5, 0.2), (1.1, 0)])))
    for i, nm in enumerate("g5 c6 e6 g6 c7".split()):
        A.mix_into(out, _chime(freq_of(midi_of(nm)), 0.7, 1.0, 0.2), A.nsamp(0.2 + 0.045 * i), 0.45)
    _twinkles(out, rng, 0.25, 0.85, 18, 3500, 10000, 0.25)
    return out


def ball_bounce():
    """Rubber ball: a low thump with a quick downward 'boing'."""
    n = A.nsamp(0.45)
    boing = A.mul(A.triangle(A.add_vibrato(A.phase_sweep(420.0, 150.0, n), 18.0, 25.0)),
                  A.env_exp(n, 0.12, attack=0.001))
    m = A.nsamp(0.15)
    thump = A.mul(A.sine(A.phase_sweep(180.0, 60.0, m)), A.env_exp(m, 0.04, attack=0.0005))
    out = A.scale(boing, 0.6)
    A.mix_into(out, thump, 0, 0.8)
    return out


def _squeak(f0, f1, f2, dur, seed, nasal=2.2):
    n = A.nsamp(dur)
    half = n // 2
    ph = A.phase_sweep(f0, f1, half) + [0.0] * (n - half)
    tail = A.phase_sweep(f1, f2, n - half)
    off = ph[half - 1] if half else 0.0
    ph[half:] = [off + p for p in tail]
    ph = A.add_vibrato(ph, 28.0, 40.0)
    w = A.soft_square(ph, nasal)
    w = A.bandpass(w, 1800.0, 0.9)
    breath = A.scale(A.bandpass(A.noise(n, seed), 3000.0, 1.0), 0.15)
    return A.mul([a + b for a, b in zip(w, breath)],
                 A.env_points(n, [(0, 0), (0.02, 1), (dur * 0.7, 0.8), (dur, 0)]))


def duck_squeak():
    """Rubber duck: two nasal squeaks, the second a little higher."""
    a = _squeak(900, 1350, 1100, 0.22, 3)
    b = _squeak(1000, 1500, 1200, 0.26, 4)
    out = A.zeros(A.nsamp(0.62))
    A.mix_into(out, a, 0)
    A.mix_into(out, b, A.nsamp(0.3))
    return out


def teddy_squeak():
    """Plush toy squeezed: soft fabric squish, then a mellow low squeaker 'hoo-ee'."""
    n = A.nsamp(0.7)
    out = A.zeros(n)
    m = A.nsamp(0.18)
    squish = A.mul(A.lowpass(A.noise(m, 21), 900.0), A.env_points(m, [(0, 0), (0.03, 1), (0.18, 0)]))
    A.mix_into(out, squish, 0, 0.7)
    k = A.nsamp(0.5)
    ph = A.add_vibrato(A.phase_sweep(520.0, 780.0, k), 9.0, 20.0)
    toot = A.mul(A.harmonics(ph, [1.0, 0.5, 0.25, 0.1]),
                 A.env_points(k, [(0, 0), (0.05, 1), (0.35, 0.7), (0.5, 0)]))
    A.mix_into(out, A.lowpass(toot, 2500.0), A.nsamp(0.12), 0.8)
    return out


def engine_loop(seconds=2.0):
    """Toy car: a buzzy little motor with a steady putter, looping seamlessly."""
    n = A.nsamp(seconds)
    x = A.nsamp(0.1)
    tot = n + x
    ph = A.phase_const(92.0, tot)
    motor = A.harmonics(ph, [1.0, 0.6, 0.45, 0.3, 0.2, 0.12, 0.08])
    putter_rate = 16.0
    putter = [0.6 + 0.4 * math.sin(A.TAU * putter_rate * i / SR) ** 2 for i in range(tot)]
    rumble = A.lowpass(A.lowpass(A.noise(tot, 31), 400.0), 400.0)
    sig = [m * p * 0.8 + r * 1.5 for m, p, r in zip(motor, putter, rumble)]
    return A.make_loop(A.lowpass(sig, 2500.0), x)


def helicopter_loop(seconds=2.0):
    """Toy helicopter: rotor chop (14 blade passes a second) over a whining motor."""
    n = A.nsamp(seconds)
    x = A.nsamp(0.1)
    tot = n + x
    chop_rate = 14.0
    wind = A.lowpass(A.lowpass(A.noise(tot, 41), 600.0), 600.0)
    chop = [max(0.0, math.sin(A.TAU * chop_rate * i / SR)) ** 3 for i in range(tot)]
    whine = A.mul(A.sine(A.add_vibrato(A.phase_const(620.0, tot), 3.0, 8.0)), [0.12] * tot)
    body = A.sine(A.phase_const(70.0, tot))
    sig = [4.0 * w * (0.25 + c) + 0.35 * b * c + wh for w, c, b, wh in zip(wind, chop, body, whine)]
    return A.make_loop(sig, x)


def _chirp(f0, f1, dur, seed):
    n = A.nsamp(dur)
    ph = A.add_vibrato(A.phase_sweep(f0, f1, n), 60.0, 250.0)
    return A.mul(A.sine(ph), A.env_points(n, [(0, 0), (dur * 0.2, 1), (dur * 0.6, 0.8), (dur, 0)]))


def bird_loop(seconds=3.0):
    """Songbird: phrases of quick chirps and a trill, silent at both ends so it loops cleanly."""
    rng = random.Random(51)
    out = A.zeros(A.nsamp(seconds))
    t = 0.12
    phrases = [[(3200, 4800, 0.07)] * 3, [(4500, 2800, 0.12), (2800, 4200, 0.09)],
               [(3800, 4300, 0.04)] * 7, [(2600, 5200, 0.15)]]
    for p in phrases:
        for f0, f1, d in p:
            j = rng.uniform(0.95, 1.05)
            A.mix_into(out, _chirp(f0 * j, f1 * j, d, rng.randrange(1 << 30)), A.nsamp(t), 0.8)
            t += d + rng.uniform(0.02, 0.05)
        t += rng.uniform(0.25, 0.4)
    if t > seconds - 0.1:
        raise ValueError("bird phrases overrun the loop")
    return out


def whoosh(seed=61):
    """Flying dish: an airy swoosh that rises and falls, with a faint whistle."""
    dur = 0.8
    n = A.nsamp(dur)
    fc = A.env_points(n, [(0, 500), (0.35, 3500), (0.8, 900)])
    air = A.bandpass(A.noise(n, seed), fc, 1.4)
    env = A.env_points(n, [(0, 0), (0.3, 1), (0.55, 0.5), (0.8, 0)])
    whistle = A.mul(A.sine(A.phase_sweep(900.0, 1700.0, n)), A.env_points(n, [(0, 0), (0.35, 0.08), (0.8, 0)]))
    return [a * e * 2.0 + w for a, e, w in zip(air, env, whistle)]


def water_gun():
    """Water gun: a pump click, a hissing squirt and a few splashy drops."""
    rng = random.Random(71)
    dur = 1.0
    n = A.nsamp(dur)
    out = A.zeros(n)
    k = A.nsamp(0.03)
    A.mix_into(out, A.mul(A.bandpass(A.noise(k, 72), 2500.0, 2.0), A.env_exp(k, 0.006)), 0, 0.8)
    m = A.nsamp(0.6)
    hiss = A.bandpass(A.noise(m, 73), A.env_points(m, [(0, 3000), (0.6, 5500)]), 1.0)
    A.mix_into(out, A.mul(hiss, A.env_points(m, [(0, 0), (0.03, 1), (0.4, 0.7), (0.6, 0)])),
               A.nsamp(0.05), 1.2)
    for _ in range(6):
        A.mix_into(out, _drop(rng.uniform(700, 1400), rng), A.nsamp(rng.uniform(0.3, 0.85)), 0.5)
    return out


def _drop(f, rng):
    """A water 'plip': a short sine whose pitch jumps up as the bubble closes."""
    d = rng.uniform(0.03, 0.06)
    n = A.nsamp(d)
    return A.mul(A.sine(A.phase_sweep(f, f * 2.2, n)), A.env_exp(n, d / 3, attack=0.001))


def shower(seconds=7.2):
    """Running shower: a dense hiss with a wet low body and random droplet plips."""
    rng = random.Random(81)
    n = A.nsamp(seconds)
    hiss = A.bandpass(A.noise(n, 82), 4200.0, 0.6)
    body = A.lowpass(A.highpass(A.noise(n, 83), 250.0), 1400.0)
    wobble = [1.0 + 0.12 * math.sin(A.TAU * 0.7 * i / SR) * math.sin(A.TAU * 1.9 * i / SR) for i in range(n)]
    out = [(0.8 * h + 1.4 * b) * w for h, b, w in zip(hiss, body, wobble)]
    for _ in range(int(seconds * 30)):
        A.mix_into(out, _drop(rng.uniform(900, 2600), rng), rng.randrange(n), 0.12)
    return A.fade(out, 0.15, 0.3)


def dryer_loop(seconds=2.0):
    """Hair dryer: a steady rush of air over the hum of a small fast motor; loops seamlessly."""
    n = A.nsamp(seconds)
    x = A.nsamp(0.15)
    tot = n + x
    air = A.lowpass(A.bandpass(A.noise(tot, 91), 1800.0, 0.5), 5000.0)
    hum = A.harmonics(A.phase_const(240.0, tot), [0.5, 1.0, 0.3, 0.35, 0.1, 0.15])
    sig = [a * 1.6 + 0.12 * h for a, h in zip(air, hum)]
    return A.make_loop(sig, x)


def foam(seed=101):
    """Shampoo: a soft squishy spray with tiny bubble pops."""
    rng = random.Random(seed)
    dur = 0.4
    n = A.nsamp(dur)
    out = A.mul(A.bandpass(A.noise(n, seed), 2200.0, 0.8), A.env_points(n, [(0, 0), (0.04, 0.7), (0.2, 0.4), (dur, 0)]))
    for _ in range(9):
        A.mix_into(out, _drop(rng.uniform(1500, 3500), rng), A.nsamp(rng.uniform(0.02, 0.33)), 0.35)
    return out


def shutter(wind=False):
    """Camera shutter: two crisp mechanical clicks; the camera prop adds a flash whine."""
    out = A.zeros(A.nsamp(0.9 if wind else 0.25))

    def click(seed, fc):
        k = A.nsamp(0.025)
        return A.mul(A.bandpass(A.noise(k, seed), fc, 1.5), A.env_exp(k, 0.004, attack=0.0002))
    A.mix_into(out, click(111, 3500.0), 0, 1.0)
    A.mix_into(out, click(112, 2200.0), A.nsamp(0.07), 0.8)
    if wind:
        m = A.nsamp(0.6)
        whine = A.mul(A.sine(A.phase_sweep(1800.0, 5200.0, m)),
                      A.env_points(m, [(0, 0), (0.1, 0.12), (0.5, 0.12), (0.6, 0)]))
        A.mix_into(out, whine, A.nsamp(0.2))
        ratchet = A.zeros(m)
        for i in range(8):
            A.mix_into(ratchet, click(113 + i, 4500.0), A.nsamp(i * 0.045), 0.35)
        A.mix_into(out, ratchet, A.nsamp(0.16))
    return out


def kiss():
    """A kiss: lips pressed ('mm'), then the smack of a pop with a bright little tail."""
    n = A.nsamp(0.45)
    out = A.zeros(n)
    m = A.nsamp(0.14)
    hum = A.mul(A.lowpass(A.harmonics(A.phase_const(210.0, m), [1, 0.5, 0.2]), 700.0),
                A.env_points(m, [(0, 0), (0.04, 0.5), (0.14, 0.3)]))
    A.mix_into(out, hum, 0)
    k = A.nsamp(0.06)
    pop = A.mul(A.bandpass(A.noise(k, 121), 1600.0, 1.8), A.env_exp(k, 0.01, attack=0.0003))
    A.mix_into(out, pop, A.nsamp(0.14), 1.6)
    j = A.nsamp(0.2)
    tail = A.mul(A.sine(A.phase_sweep(900.0, 1500.0, j)), A.env_exp(j, 0.05))
    A.mix_into(out, tail, A.nsamp(0.15), 0.35)
    return out


def blip(f0=700.0, f1=1100.0, dur=0.12):
    """Soft rounded UI pop."""
    n = A.nsamp(dur)
    ph = A.phase_sweep(f0, f1, n)
    return A.mul(A.harmonics(ph, [1.0, 0.2]), A.env_exp(n, dur / 4, attack=0.002))


def tick():
    """Light wooden tap, for touching a tool or toy."""
    n = A.nsamp(0.09)
    ph = A.phase_const(1250.0, n)
    body = A.mul([math.sin(p) + 0.4 * math.sin(2.7 * p) for p in ph], A.env_exp(n, 0.015, attack=0.0005))
    k = A.nsamp(0.01)
    click = A.mul(A.bandpass(A.noise(k, 131), 4000.0, 1.0), A.env_exp(k, 0.002, attack=0.0002))
    A.mix_into(body, click, 0, 0.5)
    return body


def play_chime():
    """The big 'let's play' button: an upbeat two-note chime with a sparkle."""
    from lib.snd_music import freq_of, midi_of
    out = A.zeros(A.nsamp(0.7))
    A.mix_into(out, blip(500.0, 800.0, 0.1), 0, 0.6)
    A.mix_into(out, _chime(freq_of(midi_of("g5")), 0.5, 1.0, 0.15), A.nsamp(0.05), 0.5)
    A.mix_into(out, _chime(freq_of(midi_of("c6")), 0.55, 1.0, 0.18), A.nsamp(0.16), 0.6)
    _twinkles(out, random.Random(141), 0.18, 0.4, 5, 5000, 9000, 0.2)
    return out


def crunch(seed=151):
    """A bite: three crunchy crackles, the first the loudest."""
    rng = random.Random(seed)
    out = A.zeros(A.nsamp(0.35))
    for i, g in enumerate((1.0, 0.7, 0.5)):
        k = A.nsamp(0.07)
        burst = A.bandpass(A.noise(k, seed + i), rng.uniform(1500, 2500), 0.7)
        grit = [v * (1.0 if rng.random() < 0.3 else 0.25) for v in burst]
        A.mix_into(out, A.mul(grit, A.env_exp(k, 0.02, attack=0.001)), A.nsamp(i * 0.09), g)
    return out


RECIPES = {
    "sparkle": sparkle, "magic_burst": magic_burst, "ball_bounce": ball_bounce,
    "duck_squeak": duck_squeak, "teddy_squeak": teddy_squeak, "engine_loop": engine_loop,
    "helicopter_loop": helicopter_loop, "bird_loop": bird_loop, "whoosh": whoosh,
    "water_gun": water_gun, "shower": shower, "dryer_loop": dryer_loop, "foam": foam,
    "shutter": shutter, "kiss": kiss, "blip": blip, "tick": tick, "play_chime": play_chime,
    "crunch": crunch,
}
