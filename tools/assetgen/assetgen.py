#!/usr/bin/env python3
"""Builds every asset file of the game from the text sources next to this script.

Each module in families/ defines assets() -> {exact file name: writer}, where a writer is a
picklable callable taking the output Path. Names are plain file names, except the voice lines of
the languages other than English, which live in voice/<language>/. A family is rebuilt only when its module, the shared
lib/ or its sources/<family>/ folder changed, or when one of its files is missing.
"""
import argparse
import hashlib
import importlib.util
import os
import sys
import time
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))


def load_families():
    fams = {}
    for path in sorted((HERE / "families").glob("*.py")):
        if path.name.startswith("_"):
            continue
        spec = importlib.util.spec_from_file_location("families." + path.stem, path)
        mod = importlib.util.module_from_spec(spec)
        sys.modules[spec.name] = mod
        spec.loader.exec_module(mod)
        fams[path.stem] = mod
    return fams


def digest_tree(h, root):
    if not root.exists():
        return
    for p in sorted(root.rglob("*")):
        if p.is_file() and "__pycache__" not in p.parts:
            h.update(str(p.relative_to(HERE)).encode())
            h.update(p.read_bytes())


def family_stamp(name, mod):
    h = hashlib.sha256()
    h.update(Path(mod.__file__).read_bytes())
    digest_tree(h, HERE / "lib")
    digest_tree(h, HERE / "sources" / name)
    return h.hexdigest()


def name_ok(fname):
    parts = fname.split("/")
    if any(p in ("", ".", "..") for p in parts):
        return False
    return len(parts) == 1 or (len(parts) == 3 and parts[0] == "voice")


def run_writer(args):
    writer, out = args
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_name(out.name + ".tmp")
    writer(tmp)
    os.replace(tmp, out)
    return out.name


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True, type=Path)
    # The cores this process may run on (taskset, a CI's quota), not all the machine has.
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)) or 2)
    ap.add_argument("--only", help="comma-separated family names")
    ap.add_argument("--force", action="store_true")
    a = ap.parse_args()
    a.out.mkdir(parents=True, exist_ok=True)
    stamps = a.out / ".stamps"
    stamps.mkdir(exist_ok=True)

    fams = load_families()
    owner = {}
    plan = []
    for name, mod in fams.items():
        table = mod.assets()
        for fname in table:
            if fname in owner:
                sys.exit(f"assetgen: {fname!r} is made by both {owner[fname]} and {name}")
            if not name_ok(fname):
                sys.exit(f"assetgen: {fname!r}: asset names are plain file names or voice/<language>/<name>")
            owner[fname] = name
        if a.only and name not in a.only.split(","):
            continue
        stamp = family_stamp(name, mod)
        stamp_file = stamps / name
        fresh = (not a.force and stamp_file.exists() and stamp_file.read_text() == stamp
                 and all((a.out / f).exists() for f in table))
        if not fresh:
            plan.append((name, stamp, table))

    start = time.time()
    jobs = [(w, a.out / f) for _, _, t in plan for f, w in t.items()]
    if jobs:
        with ProcessPoolExecutor(max_workers=a.jobs) as pool:
            for _ in pool.map(run_writer, jobs, chunksize=4):
                pass
    for name, stamp, _ in plan:
        (stamps / name).write_text(stamp)
    (a.out / "manifest.txt").write_text("".join(f + "\n" for f in sorted(owner)))
    print(f"assetgen: {len(owner)} assets, {len(jobs)} written from {len(plan)} families "
          f"in {time.time() - start:.1f} s")


if __name__ == "__main__":
    main()
