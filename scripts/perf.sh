#!/usr/bin/env bash
# Plays the fixed tour (bench/perf_tour.txt) headless and prints one markdown table: per scene and
# play-area activity, the CPU time per frame of the update and of the draw submission (medians and
# 99th percentiles), the software rasteriser's time apart, the peaks of nodes, decoded textures and
# resident memory, and how much faster than real time the same tour runs without drawing. Then the
# time from launch to the first frames of the desktop window (under Xvfb when it is installed) and
# the benchmark of building the play area with cold caches.
# Each figure is the median over RUNS runs, drawn and undrawn runs taken in turn.
#   scripts/perf.sh [RUNS]        RUNS defaults to 3
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
case "$runs" in '' | *[!0-9]* | 0) echo "usage: scripts/perf.sh [RUNS]" >&2; exit 2 ;; esac

if [ ! -x build/wigglewoof ] || [ ! -f build/assets/manifest.txt ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "${WW_JOBS:-6}"
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for i in $(seq "$runs"); do
  for mode in render sim; do
    flags=(--headless --seed 1 --stats --script bench/perf_tour.txt --data-dir "$work/data-$mode-$i")
    [ "$mode" = render ] && flags+=(--render)
    if ! ./build/wigglewoof "${flags[@]}" >"$work/$mode-$i.json" 2>"$work/$mode-$i.log"; then
      echo "perf.sh: the $mode run $i failed; its log:" >&2
      tail -n 20 "$work/$mode-$i.log" >&2
      exit 1
    fi
  done
done

# Launch to the first drawn frames of the window: the program's own lines, plus the time it took to
# start before main() (the launching shell's clock against the line's).
display=offscreen
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] && display=":$(head -n1 "$work/display")"
fi
for i in $(seq "$runs"); do
  if [ "$display" = offscreen ]; then env=(SDL_VIDEODRIVER=offscreen); else env=(SDL_VIDEODRIVER=x11 DISPLAY="$display"); fi
  date +%s%3N >"$work/launch-$i.start"
  env "${env[@]}" ./build/wigglewoof --stats --data-dir "$work/data-launch-$i" >"$work/launch-$i.jsonl" 2>/dev/null &
  pid=$!
  for _ in $(seq 200); do grep -q MainScreen "$work/launch-$i.jsonl" && break; sleep 0.05; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; xvfb_pid=; fi

build_bench=
if [ -x build/wwbench ]; then
  ./build/wwbench --benchmark_filter=BM_BuildPlayAreaWithColdCaches --benchmark_repetitions="$((runs < 3 ? 3 : runs))" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/build.json" 2>/dev/null && build_bench=1
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$work" "$runs" "$load_before" "$load_after" "$display" "$build_bench" <<'PY'
import json, os, statistics, sys
work, runs, before, after, display, build_bench = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]

def load(mode):
    return [json.load(open(f"{work}/{mode}-{i}.json")) for i in range(1, runs + 1)]

drawn, undrawn = load("render"), load("sim")

def rows(stats):
    return {(r["scene"], r["activity"]): r for r in stats["scenes"]}

order = [(r["scene"], r["activity"]) for r in drawn[0]["scenes"]]
def med(runs_, key, *path):
    vals = []
    for s in runs_:
        r = rows(s).get(key)
        if r is None:
            continue
        for p in path:
            r = r.get(p) if isinstance(r, dict) else None
        if r is not None:
            vals.append(r)
    return statistics.median(vals) if vals else None

def ms(v):
    return "–" if v is None else (f"{v:.3f}" if v < 10 else f"{v:.1f}")

def pair(key, name):
    return f"{ms(med(drawn, key, name, 'median'))} / {ms(med(drawn, key, name, 'p99'))}"

print(f"Tour `bench/perf_tour.txt`, 1024 × 768, {runs} runs of each kind; medians over the runs. "
      f"Load average {before} before, {after} after.\n")
print("| Scene | Activity | Frames | Update ms | Draw submit ms | Update + draw ms (ours) | Main thread, whole frame ms "
      "| Worst frame ms | Raster threads ms | Page faults a frame | Peak nodes | Pictures MB, CPU / GPU | Peak RSS MB "
      "| × real time, undrawn |")
print("|---|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|")
for key in order:
    scene, activity = key
    frames = med(drawn, key, "frames")
    nodes = med(drawn, key, "peak_nodes")
    tex = med(drawn, key, "texture_bytes")
    gpu = med(drawn, key, "texture_gpu_bytes") or 0
    rss = med(drawn, key, "peak_rss_kb")
    speed = med(undrawn, key, "realtime_factor")
    print(f"| {scene} | {activity or '–'} | {int(frames)} | {pair(key, 'update_ms')} | {pair(key, 'draw_ms')} "
          f"| {pair(key, 'frame_ms')} | {pair(key, 'main_thread_ms')} | {ms(med(drawn, key, 'frame_ms', 'max'))} "
          f"| {pair(key, 'raster_ms')} | {med(drawn, key, 'page_faults_per_frame') or 0:.1f} | {int(nodes)} | {tex / 1e6:.1f} / {gpu / 1e6:.1f} | {rss / 1024:.0f} | {'–' if speed is None else f'{speed:.0f}×'} |")

def total(runs_, k):
    return statistics.median(s[k] for s in runs_)
print(f"\nWhole tour: {total(drawn, 'simulated_seconds'):.0f} s simulated; "
      f"{total(drawn, 'wall_seconds'):.1f} s of wall time drawn, {total(undrawn, 'wall_seconds'):.2f} s undrawn "
      f"({total(undrawn, 'simulated_seconds') / total(undrawn, 'wall_seconds'):.0f}× real time); "
      f"peak RSS {total(drawn, 'peak_rss_kb') / 1024:.0f} MB drawn, {total(undrawn, 'peak_rss_kb') / 1024:.0f} MB undrawn.")
print("Times are CPU time in ms per frame, median / 99th percentile. Draw submit: our scene walk and the "
      "triangles gathered for GL, with the picture uploads the walk causes; update + draw: our code only; main "
      "thread, whole frame: all the main thread did for the frame, the GL calls and Mesa's vertex stage on it "
      "included; raster threads: Mesa's other threads while the frame is finished.")

first = {"SplashScreen": [], "MainScreen": []}
before_main = []
for i in range(1, runs + 1):
    start = int(open(f"{work}/launch-{i}.start").read())
    for line in open(f"{work}/launch-{i}.jsonl"):
        j = json.loads(line)
        if j["first_frame"] in first:
            first[j["first_frame"]].append(j["since_launch_ms"])
            if j["first_frame"] == "SplashScreen":
                before_main.append(j["unix_ms"] - j["since_launch_ms"] - start)
if first["MainScreen"]:
    where = "Xvfb" if display != "offscreen" else "SDL's offscreen driver"
    print(f"\nWindow ({where}), launch to the first drawn frame: splash {statistics.median(first['SplashScreen']):.0f} ms, "
          f"main screen {statistics.median(first['MainScreen']):.0f} ms (the splash holds 500 ms of that), "
          f"counted from main(); starting the process before main() adds {statistics.median(before_main):.0f} ms.")
else:
    print("\nWindow: no main screen was drawn (see the program's log).")
if build_bench:
    print()
    for b in json.load(open(f"{work}/build.json"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            print(f"{b['run_name'].replace('/process_time/real_time', '')}: {b['real_time']:.0f} ms, "
                  f"{b.get('decodedMB', 0):.1f} MB of pictures decoded, {int(b.get('nodes', 0))} nodes.")
PY
