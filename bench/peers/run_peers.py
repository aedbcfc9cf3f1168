#!/usr/bin/env python3
"""Runs our engine, LÖVE, SFML and a raw OpenGL ES 2 program (the limit) on the same two pictures,
interleaved, and prints the medians and the ratios: ours against each peer and against the limit.
Each run prints its own per-frame medians: the main thread's CPU time from the frame's start (the
update included) to the last draw call ("submit") and to the end of the frame, every thread's CPU
time over the frame, and the wall time per frame. Launch time is taken here, from starting the
process to its first presented frame. Needs a display (scripts/peers.sh starts Xvfb)."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

WORKLOADS = ("sprites", "particles")


def run_once(cmd, timeout):
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    launch_ms, result = None, None
    try:
        for line in proc.stdout:
            line = line.strip()
            if not line.startswith("{"):
                continue
            rec = json.loads(line)
            if "first_frame_ms" in rec and launch_ms is None:
                launch_ms = (time.monotonic() - start) * 1000
            if "submit_us" in rec:
                result = rec
        proc.wait(timeout=timeout)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if proc.returncode != 0 or result is None:
        raise RuntimeError(f"{' '.join(cmd)} failed (exit {proc.returncode})")
    result["launch_ms"] = launch_ms
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ww", required=True, help="the wwpeer program")
    ap.add_argument("--sfml", required=True, help="the sfml_peer program")
    ap.add_argument("--love-dir", required=True, help="bench/peers/love")
    ap.add_argument("--raw", required=True, help="the raw_peer program")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--frames", type=int, default=400)
    ap.add_argument("--warmup", type=int, default=60)
    ap.add_argument("--launch", help="the wwlaunch program: the desktop host's launch, once a round")
    ap.add_argument("--json", help="also write every run here")
    a = ap.parse_args()

    engines = {
        "ww": lambda w: [a.ww, w],
        "love": lambda w: ["love", a.love_dir, w],
        "sfml": lambda w: [a.sfml, w],
        "raw": lambda w: [a.raw, w],
    }
    names = list(engines)
    runs = {(e, w): [] for e in names for w in WORKLOADS}
    launches = []
    for r in range(a.rounds):
        if a.launch:
            out = subprocess.run([a.launch], capture_output=True, text=True, timeout=120)
            rec = json.loads(out.stdout.strip().splitlines()[-1])
            launches.append(rec)
            print(f"round {r + 1}/{a.rounds} desktop host: first frame {rec['first_frame_ms']:.0f} ms, "
                  f"main screen {rec['main_screen_ms']:.0f} ms", file=sys.stderr)
        # A different engine goes first each round, so drift in the machine's load spreads evenly.
        order = names[r % len(names):] + names[:r % len(names)]
        for w in WORKLOADS:
            for e in order:
                cmd = engines[e](w) + ["--frames", str(a.frames), "--warmup", str(a.warmup)]
                rec = run_once(cmd, timeout=300)
                runs[(e, w)].append(rec)
                print(f"round {r + 1}/{a.rounds} {w:9s} {e:4s} submit {rec['submit_us']:8.1f} us  "
                      f"main {rec['frame_cpu_us']:8.1f} us  all {rec['all_cpu_us']:8.1f} us  "
                      f"frame {rec['frame_ms']:7.3f} ms  launch {rec['launch_ms']:7.1f} ms", file=sys.stderr)
    if a.json:
        with open(a.json, "w") as f:
            json.dump({f"{e}/{w}": v for (e, w), v in runs.items()}, f, indent=1)

    def med(e, w, key):
        return statistics.median(x[key] for x in runs[(e, w)])

    # Ratios are taken round by round (each round's runs are neighbours in time), then the median.
    def ratio(e, w, key):
        return statistics.median(o[key] / p[key] for o, p in zip(runs[("ww", w)], runs[(e, w)]))

    names_of = {"ww": "ours", "love": "LÖVE 11", "sfml": "SFML 2.5", "raw": "raw GL ES 2"}
    print(f"\nmedians of {a.rounds} interleaved runs, {a.frames} frames each; CPU in µs a frame: main thread "
          f"from the frame's start to the last draw call (submit) and to the frame's end, and all threads "
          f"over the frame\n")
    print("| workload | engine | submit CPU µs | main thread µs | all threads µs | whole frame ms | launch ms |")
    print("|---|---|--:|--:|--:|--:|--:|")
    for w in WORKLOADS:
        for e in names:
            print(f"| {w} | {names_of[e]} | {med(e, w, 'submit_us'):.0f} | {med(e, w, 'frame_cpu_us'):.0f} | "
                  f"{med(e, w, 'all_cpu_us'):.0f} | {med(e, w, 'frame_ms'):.2f} | {med(e, w, 'launch_ms'):.0f} |")
    print()
    print("| workload | measure | ours / LÖVE | ours / SFML | ours / raw (limit) |")
    print("|---|---|--:|--:|--:|")
    for w in WORKLOADS:
        for key, label in (("submit_us", "submit CPU, main thread"), ("frame_cpu_us", "whole frame CPU, main thread"),
                           ("all_cpu_us", "whole frame CPU, all threads"), ("frame_ms", "whole frame, wall")):
            print(f"| {w} | {label} | {ratio('love', w, key):.2f} | {ratio('sfml', w, key):.2f} | "
                  f"{ratio('raw', w, key):.2f} |")
    print()
    print("| target | measured | met |")
    print("|---|---|---|")
    for w in WORKLOADS:
        faster = min(("love", "sfml"), key=lambda e: med(e, w, "submit_us"))
        r = ratio(faster, w, "submit_us")
        print(f"| {w}: submit CPU <= 0.80 x the faster peer ({names_of[faster]}) | {r:.2f} | {'yes' if r <= 0.8 else 'no'} |")
        r = ratio("raw", w, "submit_us")
        print(f"| {w}: submit CPU <= 1.10 x raw | {r:.2f} | {'yes' if r <= 1.1 else 'no'} |")
    def launch(e):
        return statistics.median(x["launch_ms"] for w in WORKLOADS for x in runs[(e, w)])
    print(f"| launch to first frame <= SFML's | ours {launch('ww'):.0f} ms, SFML {launch('sfml'):.0f} ms, "
          f"raw {launch('raw'):.0f} ms | {'yes' if launch('ww') <= launch('sfml') else 'no'} |")
    if launches:
        first = statistics.median(x["first_frame_ms"] for x in launches)
        main_ms = statistics.median(x["main_screen_ms"] for x in launches)
        wait = launches[0]["splash_wait_ms"]
        print(f"\ndesktop host (wigglewoof's window), medians of {len(launches)} launches:")
        print(f"| first frame ms | main screen first drawn ms | of which the splash's own wait ms | "
              f"launch work ms (target <= 500) |")
        print("|---|---|---|---|")
        print(f"| {first:.0f} | {main_ms:.0f} | {wait} | {main_ms - wait:.0f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
