#!/usr/bin/env bash
# Installs what the build needs, builds everything (game, assets, tests, benchmarks) and runs every test.
#   scripts/test.sh              the normal build in build/
#   scripts/test.sh --sanitize   again with AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
#   scripts/test.sh --tsan       the tests where host threads race the frame loop, under ThreadSanitizer
#   scripts/test.sh --all        all three, then the browser version in headless Chromium (what CI runs)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--all" ]; then
  start=$(date +%s)
  stage() { echo "test: $1 passed after $(( $(date +%s) - start )) s"; }
  bash scripts/test.sh;            stage "the tests"
  bash scripts/test.sh --sanitize; stage "the sanitizer tests"
  bash scripts/test.sh --tsan;     stage "the thread-sanitizer tests"
  bash scripts/web-test.sh;        stage "the browser tests"
  exit 0
fi

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy

if [ "${1:-}" = "--tsan" ]; then
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  test -f build/assets/manifest.txt || cmake --build build --target assets
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWW_TSAN=ON -DWW_ASSETS=OFF \
        -DWW_ASSET_OUTPUT="$PWD/build/assets"
  cmake --build build-tsan -j "$jobs" --target wwthreadtests
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R 'HostThread|FromAHostThread|OnTheMainThread'
elif [ "${1:-}" = "--sanitize" ]; then
  # SDL's unloaded libraries report leaks that are not ours; the tests' own memory errors still fail.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  test -f build/assets/manifest.txt || cmake --build build --target assets
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWW_SANITIZE=ON -DWW_ASSETS=OFF \
        -DWW_ASSET_OUTPUT="$PWD/build/assets"
  cmake --build build-asan -j "$jobs" --target wwtests wigglewoof
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs"
fi
