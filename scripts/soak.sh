#!/usr/bin/env bash
# The long run of the child-like player under AddressSanitizer and UndefinedBehaviorSanitizer: every
# activity with both puppies on the tablet and the wide class, in parallel processes at low priority.
#   scripts/soak.sh [MINUTES [PROCESSES]]   simulated minutes per combination (60), processes (6)
# Each combination's report, script and log go to build-asan/soak/; the figures are summed at the end.
# Exit code 0 when every run passed: no sanitizer report, no assertion, no warning outside
# tools/soak/soak-allowed-warnings.txt, node count and decoded texture bytes bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
procs=${2:-6}

bash scripts/install-deps.sh
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy
# One drawing thread per process: the processes already run side by side.
export LP_NUM_THREADS=1
# Leaks count, except inside Mesa's drivers, which keep their allocations until exit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/soak/soak-lsan-mesa.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test -f build/assets/manifest.txt || { cmake -S . -B build -G Ninja && cmake --build build --target assets; }
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWW_SANITIZE=ON -DWW_ASSETS=OFF \
      -DWW_ASSET_OUTPUT="$PWD/build/assets" > /dev/null
cmake --build build-asan -j "$procs" --target wigglewoof-soak

out=build-asan/soak
rm -rf "$out"
mkdir -p "$out"
runs=()
seed=1
for phase in 1 2 3 4 5; do
  for puppy in 1 2; do
    for size in 1024x768 1136x640; do
      runs+=("$phase $puppy $size $seed")
      seed=$((seed + 1))
    done
  done
done

start=$(date +%s)
printf '%s\n' "${runs[@]}" | xargs -P "$procs" -L 1 bash -c '
  name="phase$0-puppy$1-$2"
  nice -n 10 build-asan/wigglewoof-soak --phase "$0" --puppy "$1" --size "$2" --seed "$3" \
      --minutes '"$minutes"' --allow tools/soak/soak-allowed-warnings.txt \
      --report '"$out"'/$name.json --script-out '"$out"'/$name.txt \
      > '"$out"'/$name.out 2> '"$out"'/$name.log
  echo $? > '"$out"'/$name.rc
  cat '"$out"'/$name.out' || true
wall=$(( $(date +%s) - start ))

python3 - "$out" "$wall" <<'PY'
import glob, json, os, re, sys
out, wall = sys.argv[1], int(sys.argv[2])
sanitizer = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")
runs = failed = reports = 0
hours = goal = 0.0
peak_nodes = peak_rss = peak_tex = 0
for rc_file in sorted(glob.glob(out + "/*.rc")):
    name = os.path.basename(rc_file)[:-3]
    runs += 1
    rc = open(rc_file).read().strip()
    with open(f"{out}/{name}.log", errors="replace") as f:
        n = sum(1 for line in f if sanitizer.search(line))
    reports += n
    try:
        r = json.load(open(f"{out}/{name}.json"))
    except (OSError, ValueError):
        r = None
    if rc != "0" or n or r is None:
        failed += 1
        print(f"FAILED {name}: exit code {rc}, {n} sanitizer lines" + ("" if r else ", no report"))
    if r:
        hours += r["simulated_seconds"] / 3600
        goal += r["goal_seconds"] / 3600
        peak_nodes = max(peak_nodes, r["peak_nodes"])
        peak_tex = max(peak_tex, r["peak_texture_bytes"])
        peak_rss = max(peak_rss, r["peak_rss_kb"])
print(f"soak: {runs} runs, {goal:.1f} simulated hours in the chosen activities ({hours:.1f} in all), "
      f"{wall // 60} min {wall % 60} s wall; peak {peak_nodes} nodes, {peak_tex / 2**20:.1f} MB of decoded "
      f"textures, {peak_rss / 1024:.0f} MB RSS; {reports} sanitizer report lines; {failed} runs failed")
sys.exit(1 if failed or runs == 0 else 0)
PY
