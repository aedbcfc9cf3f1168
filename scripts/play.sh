#!/usr/bin/env bash
# Installs what the build needs, builds the game and its assets, and starts it in a window.
# Extra arguments go to the game, for example: scripts/play.sh --size 1136x640
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target wigglewoof
exec ./build/wigglewoof "$@"
