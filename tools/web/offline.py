#!/usr/bin/env python3
"""The last step of the browser build: names the build after a hash of every file it serves,
writes that and the file list into the service worker (web/sw.js), and the build id and the
sizes the loading screen counts against into bundles.json. Files only tests use stay out."""
import argparse
import hashlib
import json
import sys
from pathlib import Path

# Written by this step, or used by tests only.
SKIP = {"sw.js", "build.json"}
SKIP_SUFFIXES = (".jsonl", ".map")


def served(web):
    for p in sorted(web.rglob("*")):
        rel = p.relative_to(web).as_posix()
        if p.is_file() and rel not in SKIP and not rel.endswith(SKIP_SUFFIXES) and "/" not in rel:
            yield rel


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--web", required=True, help="the build's web folder")
    ap.add_argument("--worker", required=True, help="the service worker's template")
    a = ap.parse_args()
    web = Path(a.web)
    index_path = web / "bundles.json"
    index = json.loads(index_path.read_text())
    index.pop("build", None)
    sizes = {}
    h = hashlib.sha256()
    for rel in served(web):
        if rel == "bundles.json":
            continue
        data = (web / rel).read_bytes()
        sizes[rel] = len(data)
        h.update(rel.encode() + b"\0" + hashlib.sha256(data).digest())
    h.update(json.dumps(index, sort_keys=True).encode())
    build = h.hexdigest()[:16]
    if "wigglewoof.wasm" not in sizes:
        sys.exit("offline: no wigglewoof.wasm in " + str(web))
    index["build"] = build
    index["wasm"] = {"url": "wigglewoof.wasm", "bytes": sizes["wigglewoof.wasm"]}
    index_path.write_text(json.dumps(index, separators=(",", ":")))
    files = ["./"] + [f for f in list(sizes) + ["bundles.json"] if f != "index.html"]
    worker = Path(a.worker).read_text().replace("@BUILD@", build).replace("@FILES@", json.dumps(sorted(files)))
    (web / "sw.js").write_text(worker)
    (web / "build.json").write_text(json.dumps({"build": build, "files": sizes}, indent=1) + "\n")
    print(f"offline: build {build}, {len(files)} files for the service worker")


if __name__ == "__main__":
    main()
