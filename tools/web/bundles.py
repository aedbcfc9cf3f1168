#!/usr/bin/env python3
"""Packs the browser version's assets into bundles the page fetches one after another: "first"
(what the splash, the main screen and the puppy selection need), "music" (the music the game starts
at launch, which starts when it arrives: the first frame does not wait for it), "play" (what the
activities share), "phase-1" .. "phase-5" (each activity's own), "more" (what no visit touched).

tools/web/asset-groups.json names each asset's bundle (the AssetSplit test keeps it in step with
the game); an asset it does not name goes to "more". Every asset lands in exactly one bundle, or
this tool fails. Writes assets-<group>.<hash>.data and bundles.json into --out."""
import argparse
import hashlib
import json
import struct
import sys
from pathlib import Path

ORDER = ["first", "music", "play", "phase-1", "phase-2", "phase-3", "phase-4", "phase-5", "more"]


def png_size(data):
    if len(data) >= 24 and data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    return None


def split(files, groups):
    """{group: [name]} for the staged file names; raises ValueError on a name in two groups or an
    unknown group."""
    where = {}
    for group, names in groups.items():
        if group not in ORDER:
            raise ValueError(f"unknown bundle \"{group}\"")
        for n in names:
            if n in where:
                raise ValueError(f"\"{n}\" is in both \"{where[n]}\" and \"{group}\"")
            where[n] = group
    out = {g: [] for g in ORDER}
    for f in sorted(files):
        out[where.get(f, "more")].append(f)
    placed = [f for g in ORDER for f in out[g]]
    if sorted(placed) != sorted(files) or len(set(placed)) != len(placed):
        raise ValueError("an asset is in no bundle or in two")
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--stage", required=True, help="the assets as the game sees them under /assets")
    ap.add_argument("--groups", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    stage, out = Path(a.stage), Path(a.out)
    files = [p.relative_to(stage).as_posix() for p in stage.rglob("*") if p.is_file()]
    try:
        groups = json.loads(Path(a.groups).read_text())
        bundles = split(files, groups)
    except (OSError, ValueError) as e:
        sys.exit(f"bundles: {e}")
    unnamed = [f for f in bundles["more"] if f not in set(groups.get("more", []))]
    if unnamed:
        print(f"bundles: {len(unnamed)} assets not in {a.groups} go last, e.g. {unnamed[0]}")
    for old in out.glob("assets-*.data"):
        old.unlink()
    index = []
    for g in ORDER:
        blob = bytearray()
        entries = []
        for name in bundles[g]:
            data = (stage / name).read_bytes()
            entry = [name, len(blob), len(blob) + len(data)]
            size = png_size(data) if name.endswith(".png") else None
            if size:
                entry += list(size)
            entries.append(entry)
            blob += data
        digest = hashlib.sha256(blob).hexdigest()[:12]
        url = f"assets-{g}.{digest}.data"
        (out / url).write_bytes(blob)
        index.append({"group": g, "url": url, "bytes": len(blob), "files": entries})
        print(f"bundles: {g:8} {len(entries):4} files {len(blob) / 1e6:6.2f} MB")
    (out / "bundles.json").write_text(json.dumps({"root": "/assets", "bundles": index}, separators=(",", ":")))


if __name__ == "__main__":
    main()
