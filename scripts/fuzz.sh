#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a while on its seed corpus.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     default 600 s, every target in fuzz/
# Findings go to build-fuzz/findings/<target>/; a crash exits non-zero after all targets ran.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
bash scripts/install-deps.sh
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy
# The machine is shared: at most four compilers at once.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWW_FUZZ=ON -DWW_ASSETS=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"

failed=0
for t in "${targets[@]}"; do
  seeds=fuzz/corpus/${t%_fuzz}
  work=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
  mkdir -p "$work" "$findings"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "fuzz: $t for ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=0 build-fuzz/"$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$work" 2>"build-fuzz/$t.log"; then
    echo "fuzz: $t FAILED (see build-fuzz/$t.log and $findings/)"
    failed=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/$t.log" | sed "s/^/fuzz: $t /" || true
done
exit $failed
