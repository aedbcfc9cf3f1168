"""Small pure-Python PCM toolkit: oscillators, envelopes, filters, levelling and MP3 encoding.

Signals are plain lists of floats in -1..1. Everything is closed-form or a tight loop so that a
few minutes of audio render in seconds without numpy; randomness always comes from a seeded
random.Random so two runs produce the same bytes.
"""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave
from array import array

SR = 44100
TAU = 2.0 * math.pi
_sin = math.sin
_exp = math.exp


def nsamp(sec, sr=SR):
    return max(0, int(round(sec * sr)))


def zeros(n):
    return [0.0] * n


# ---------------------------------------------------------------- phase generators

def phase_const(freq, n, sr=SR, ph0=0.0):
    w = TAU * freq / sr
    return [ph0 + w * i for i in range(n)]


def phase_sweep(f0, f1, n, sr=SR, exponential=True):
    """Phase of a tone gliding from f0 to f1 over n samples (closed form, no drift)."""
    if n <= 0:
        return []
    T = n / sr
    if exponential and f0 > 0 and f1 > 0 and abs(f1 - f0) > 1e-9:
        k = math.log(f1 / f0) / T
        c = TAU * f0 / k
        return [c * (_exp(k * i / sr) - 1.0) for i in range(n)]
    a = TAU * f0 / sr
    b = math.pi * (f1 - f0) / (T * sr * sr)
    return [a * i + b * i * i for i in range(n)]


def add_vibrato(ph, rate, depth_hz, sr=SR, delay=0.0):
    """Frequency vibrato of ±depth_hz, faded in after `delay` seconds."""
    w = TAU * rate / sr
    amp = depth_hz / rate
    d = nsamp(delay, sr)
    out = []
    for i, p in enumerate(ph):
        g = 1.0 if i >= 2 * d else (0.0 if i < d else (i - d) / max(1, d))
        out.append(p + g * amp * _sin(w * i))
    return out


# ---------------------------------------------------------------- waveforms from phase

def sine(ph):
    return [_sin(p) for p in ph]


def soft_square(ph, drive=2.5):
    t = math.tanh
    k = 1.0 / t(drive)
    return [k * t(drive * _sin(p)) for p in ph]


def triangle(ph):
    a = math.asin
    return [0.6366197723675814 * a(_sin(p)) for p in ph]


def harmonics(ph, amps):
    """Additive waveform: amps[k] is the level of harmonic k+1."""
    norm = 1.0 / sum(abs(a) for a in amps)
    pairs = [(k + 1, a * norm) for k, a in enumerate(amps) if a]
    return [sum(a * _sin(h * p) for h, a in pairs) for p in ph]


def fm(ph, ratio, index_env):
    """Two-operator FM: carrier phase ph, modulator at ratio x carrier, index per sample."""
    return [_sin(p + ix * _sin(ratio * p)) for p, ix in zip(ph, index_env)]


def noise(n, seed):
    r = random.Random(seed).random
    return [2.0 * r() - 1.0 for _ in range(n)]


# ---------------------------------------------------------------- envelopes

def env_exp(n, tau, sr=SR, attack=0.002):
    """Fast linear attack then exponential decay with time constant tau (s)."""
    a = max(1, nsamp(attack, sr))
    k = 1.0 / (tau * sr)
    return [(i / a if i < a else 1.0) * _exp(-k * i) for i in range(n)]


def env_adsr(n, a, d, s, r, sr=SR):
    """Gate lasts n - release samples; total length n."""
    A, D, R = max(1, nsamp(a, sr)), max(1, nsamp(d, sr)), max(1, nsamp(r, sr))
    gate = max(0, n - R)
    out = []
    for i in range(n):
        if i < A:
            v = i / A
        elif i < A + D:
            v = 1.0 - (1.0 - s) * (i - A) / D
        else:
            v = s
        if i >= gate:
            held = v if gate >= A + D else (s if gate > A else gate / A)
            v = min(v, held) * (1.0 - (i - gate) / R)
        out.append(max(0.0, v))
    return out


def env_points(n, points, sr=SR):
    """Piecewise-linear envelope through (time s, level) points."""
    out = []
    pts = [(nsamp(t, sr), v) for t, v in points]
    j = 0
    for i in range(n):
        while j + 1 < len(pts) - 1 and i >= pts[j + 1][0]:
            j += 1
        (t0, v0), (t1, v1) = pts[j], pts[min(j + 1, len(pts) - 1)]
        if i <= t0 or t1 <= t0:
            out.append(v0 if i <= t0 else v1)
        elif i >= t1:
            out.append(v1)
        else:
            out.append(v0 + (v1 - v0) * (i - t0) / (t1 - t0))
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def mix_into(dst, src, at=0, gain=1.0, wrap=False):
    """Add src into dst starting at sample `at`; with wrap, overflow continues at the start."""
    n = len(dst)
    end = min(n, at + len(src))
    if end > at:
        dst[at:end] = [d + gain * s for d, s in zip(dst[at:end], src)]
    rest = src[end - at:] if end > at else src
    if wrap and rest and n:
        pos = 0
        while rest:
            k = min(n, len(rest))
            dst[pos:pos + k] = [d + gain * s for d, s in zip(dst[pos:pos + k], rest[:k])]
            rest = rest[k:]
    return dst


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


# ---------------------------------------------------------------- filters

def lowpass(x, fc, sr=SR):
    """One-pole low-pass; fc may be a number or a list of per-sample cut-offs."""
    y = 0.0
    out = []
    if isinstance(fc, (int, float)):
        a = 1.0 - _exp(-TAU * fc / sr)
        for v in x:
            y += a * (v - y)
            out.append(y)
    else:
        for v, f in zip(x, fc):
            y += (1.0 - _exp(-TAU * f / sr)) * (v - y)
            out.append(y)
    return out


def highpass(x, fc, sr=SR):
    lp = lowpass(x, fc, sr)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, fc, q, sr=SR, block=32):
    """RBJ band-pass (0 dB peak); fc may be a list, re-tuned every `block` samples."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    varying = not isinstance(fc, (int, float))
    b0 = b2 = a1 = a2 = 0.0
    for i, v in enumerate(x):
        if i % block == 0:
            f = fc[i] if varying else fc
            f = min(max(f, 20.0), 0.45 * sr)
            w = TAU * f / sr
            al = math.sin(w) / (2.0 * q)
            a0 = 1.0 + al
            b0, b2 = al / a0, -al / a0
            a1, a2 = -2.0 * math.cos(w) / a0, (1.0 - al) / a0
        y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


# ---------------------------------------------------------------- looping and levels

def make_loop(x, xfade):
    """Turn x (loop length + xfade samples) into a seamless loop by cross-fading its tail
    into its head, so the last sample runs straight into the first one."""
    L = len(x) - xfade
    out = x[:L]
    for i in range(xfade):
        t = i / xfade
        g_in = math.sin(0.5 * math.pi * t)
        g_out = math.cos(0.5 * math.pi * t)
        out[i] = x[i] * g_in + x[L + i] * g_out
    return out


def trim_silence(x, threshold=0.01, pad=0.01, sr=SR):
    n = len(x)
    lo = 0
    while lo < n and abs(x[lo]) < threshold:
        lo += 1
    hi = n
    while hi > lo and abs(x[hi - 1]) < threshold:
        hi -= 1
    p = nsamp(pad, sr)
    return x[max(0, lo - p):min(n, hi + p)]


def fade(x, fade_in, fade_out, sr=SR):
    x = list(x)
    a, b = min(len(x), nsamp(fade_in, sr)), min(len(x), nsamp(fade_out, sr))
    for i in range(a):
        x[i] *= i / a
    n = len(x)
    for i in range(b):
        x[n - 1 - i] *= i / b
    return x


def peak(x):
    return max((abs(v) for v in x), default=0.0)


def gated_rms(x, sr=SR):
    """RMS over the 10 ms windows that carry sound, so silent gaps do not drag it down."""
    w = max(1, sr // 100)
    powers = []
    for i in range(0, len(x), w):
        seg = x[i:i + w]
        powers.append(sum(v * v for v in seg) / len(seg))
    if not powers:
        return 0.0
    top = max(powers)
    live = [p for p in powers if p > top * 0.01]
    return math.sqrt(sum(live) / len(live)) if top > 0 else 0.0


def _biquad(x, b0, b1, b2, a0, a1, a2):
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    y = []
    x1 = x2 = y1 = y2 = 0.0
    append = y.append
    for v in x:
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        append(o)
    return y


def k_weighted(x, sr=SR):
    """The ear-shaped filter of loudness metering (ITU-R BS.1770): a high shelf of +4 dB above
    about 1.7 kHz, then a high-pass at 38 Hz, designed for any sample rate."""
    g, q, fc = 3.999843853973347, 0.7071752369554196, 1681.974450955533
    a, w = 10 ** (g / 40), TAU * fc / sr
    al, c, sa = math.sin(w) / (2 * q), math.cos(w), math.sqrt(a)
    x = _biquad(x, a * ((a + 1) + (a - 1) * c + 2 * sa * al), -2 * a * ((a - 1) + (a + 1) * c),
                a * ((a + 1) + (a - 1) * c - 2 * sa * al), (a + 1) - (a - 1) * c + 2 * sa * al,
                2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - 2 * sa * al)
    q, fc = 0.5003270373238773, 38.13547087602444
    w = TAU * fc / sr
    al, c = math.sin(w) / (2 * q), math.cos(w)
    return _biquad(x, (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al)


def loudness(x, sr=SR):
    """Integrated loudness in LUFS (BS.1770: 400 ms blocks, 75 % overlap, absolute gate at
    -70 LUFS and relative gate 10 LU below); -inf for silence."""
    y = k_weighted(x, sr)
    n, hop = int(0.4 * sr), int(0.1 * sr)
    sq = [v * v for v in y]
    blocks = []
    for i in range(0, max(1, len(sq) - n + 1), hop):
        seg = sq[i:i + n]
        blocks.append(sum(seg) / max(1, len(seg)))

    def lufs(p):
        return -0.691 + 10 * math.log10(p) if p > 0 else -math.inf
    live = [p for p in blocks if lufs(p) > -70]
    if not live:
        return -math.inf
    gate = lufs(sum(live) / len(live)) - 10
    live = [p for p in live if lufs(p) > gate]
    return lufs(sum(live) / len(live))


def soft_limit(x, ceiling_db=-3.0, knee_db=-9.0):
    """Leaves samples below the knee alone and bends louder ones smoothly towards the ceiling,
    which they never pass."""
    t, c = 10 ** (knee_db / 20), 10 ** (ceiling_db / 20)
    span = c - t
    th = math.tanh
    return [v if -t <= v <= t else math.copysign(t + span * th((abs(v) - t) / span), v) for v in x]


def level_loudness(x, target_lufs, peak_db=-3.0, sr=SR, limit=False):
    """Scale to an integrated loudness, never letting the peak exceed peak_db. Without `limit`
    the peak caps the gain; with it, the few loud peaks are bent down by soft_limit instead, so
    speech with a high crest still reaches the target."""
    pk, lu = peak(x), loudness(x, sr)
    if pk <= 0 or lu == -math.inf:
        return list(x)
    g = 10 ** ((target_lufs - lu) / 20)
    if not limit:
        g = min(g, 10 ** (peak_db / 20) / pk)
        return [v * g for v in x]
    y = soft_limit([v * g for v in x], peak_db)
    # the limiter takes a little loudness away; one correction brings it back
    g *= 10 ** ((target_lufs - loudness(y, sr)) / 20)
    return soft_limit([v * g for v in x], peak_db)


def level(x, peak_db=-3.0, rms_db=-16.0, sr=SR):
    """Scale to the loudness target, never letting the peak exceed peak_db."""
    pk = peak(x)
    if pk <= 0:
        return list(x)
    g = 10 ** (peak_db / 20) / pk
    if rms_db is not None:
        r = gated_rms(x, sr)
        if r > 0:
            g = min(g, 10 ** (rms_db / 20) / r)
    return [v * g for v in x]


# ---------------------------------------------------------------- files

def write_wav(path, x, sr=SR):
    pcm = array("h", [int(round(32767.0 * (1.0 if v > 1.0 else (-1.0 if v < -1.0 else v))))
                      for v in x])
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        sr, ch, sw = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    if sw != 2:
        raise ValueError(f"{path}: expected 16-bit PCM")
    pcm = array("h", raw)
    if sys.byteorder == "big":
        pcm.byteswap()
    x = [v / 32768.0 for v in pcm]
    if ch > 1:
        x = [sum(x[i:i + ch]) / ch for i in range(0, len(x), ch)]
    return x, sr


# Context encoded round a loop's seam, in samples; the LAME tag then tells the decoder to drop it.
LOOP_LEAD, LOOP_TAIL = 2048, 1024


def _crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def _widen_gapless(mp3, lead, tail):
    """Adds `lead` to the LAME tag's encoder delay and `tail` to its padding, and renews the tag's
    CRC, so a gapless decoder drops that many more samples at each end."""
    info = max(mp3.find(b"Info", 0, 64), mp3.find(b"Xing", 0, 64))
    lame = mp3.find(b"LAME", info, info + 200) if info >= 0 else -1
    if lame < 0:
        raise ValueError("lame wrote no LAME tag, so the loop's seam cannot be hidden")
    f = lame + 21
    v = int.from_bytes(mp3[f:f + 3], "big")
    delay, pad = (v >> 12) + lead, (v & 0xFFF) + tail
    if delay > 0xFFF or pad > 0xFFF:
        raise ValueError("loop context too long for the LAME tag")
    out = bytearray(mp3)
    out[f:f + 3] = ((delay << 12) | pad).to_bytes(3, "big")
    out[lame + 34:lame + 36] = _crc16(out[:lame + 34]).to_bytes(2, "big")
    return bytes(out)


def encode_mp3(x, out, sr=SR, kbps=96, loop=False):
    """Mono CBR MP3 via lame. The tmp name has no .mp3 suffix, so lame is given plain paths
    in a scratch folder and the result copied over. lame writes no time stamp, and its
    LAME tag carries the encoder delay so gapless decoders can loop the file exactly.

    A loop is encoded with its own end before it and its start after it: the coder then sees the
    seam as the middle of the sound (a cold start at the seam is heard as a tick), and the tag
    is widened so the decoder still returns exactly x."""
    lead = min(LOOP_LEAD, len(x)) if loop else 0
    tail = min(LOOP_TAIL, len(x)) if loop else 0
    body = (x[len(x) - lead:] if lead else []) + list(x) + (x[:tail] if tail else [])
    with tempfile.TemporaryDirectory(prefix="snd_") as d:
        wav = os.path.join(d, "in.wav")
        mp3 = os.path.join(d, "out.mp3")
        write_wav(wav, body, sr)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "--cbr", "-b", str(kbps),
                        "-m", "m", "-q", "2", wav, mp3], check=True)
        if loop:
            with open(mp3, "rb") as f:
                data = _widen_gapless(f.read(), lead, tail)
            with open(mp3, "wb") as f:
                f.write(data)
        shutil.copyfile(mp3, out)
