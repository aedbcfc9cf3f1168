"""Particle emitters in the designer's XML plist format, with their sprites embedded and also
written out as ptex_<shape>.png, so a loader preferring either source finds the same image."""
import base64
import functools
import gzip
import plistlib
from pathlib import Path

from lib import snd_png

SRC = Path(__file__).resolve().parent.parent / "sources" / "particles" / "emitters.txt"

_COLOURS = ("startColor", "startColorVariance", "finishColor", "finishColorVariance")
_CHANNELS = ("Red", "Green", "Blue", "Alpha")
_INTEGERS = {"emitterType", "maxParticles", "blendFuncSource", "blendFuncDestination",
             "positionType", "yCoordFlipped"}
_REQUIRED = {"maxParticles", "particleLifespan", "angle", "speed", "startParticleSize",
             "startColorRed", "finishColorAlpha"}


def _number(key, text):
    v = float(text)
    return int(v) if key in _INTEGERS else v


def parse(text):
    blocks = {}
    cur = None
    for lineno, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            cur = blocks.setdefault(line[1:-1], {})
            continue
        if cur is None:
            raise ValueError(f"emitters line {lineno}: value outside a block")
        key, *vals = line.split()
        if key == "texture":
            cur["texture"] = (vals[0], int(vals[1]))
        elif key in _COLOURS:
            if len(vals) != 4:
                raise ValueError(f"emitters line {lineno}: {key} needs four values")
            for ch, v in zip(_CHANNELS, vals):
                cur[key + ch] = float(v)
        elif len(vals) == 1:
            cur[key] = _number(key, vals[0])
        else:
            raise ValueError(f"emitters line {lineno}: {key} takes one value")
    defaults = blocks.pop("defaults", {})
    out = {}
    for name, body in blocks.items():
        d = dict(defaults)
        d.update(body)
        missing = _REQUIRED - d.keys()
        if missing or "texture" not in d:
            raise ValueError(f"{name}: missing {sorted(missing) or ['texture']}")
        out[name] = d
    return out


def texture_name(shape, size):
    return f"ptex_{shape}.png" if size == 64 else f"ptex_{shape}{size}.png"


def write_emitter(name, out):
    d = dict(parse(SRC.read_text(encoding="utf-8"))[name])
    shape, size = d.pop("texture")
    png = snd_png.sprite(shape, size)
    d["configName"] = name[:-len(".plist")]
    d["textureFileName"] = texture_name(shape, size)
    d["textureImageData"] = base64.b64encode(gzip.compress(png, 9, mtime=0)).decode("ascii")
    out.write_bytes(plistlib.dumps(d, fmt=plistlib.FMT_XML, sort_keys=True))


def write_texture(shape, size, out):
    out.write_bytes(snd_png.sprite(shape, size))


def assets():
    table = {}
    for name, d in parse(SRC.read_text(encoding="utf-8")).items():
        table[name] = functools.partial(write_emitter, name)
        shape, size = d["texture"]
        table[texture_name(shape, size)] = functools.partial(write_texture, shape, size)
    return table
