#!/usr/bin/env bash
# Draws the same two pictures with our engine, LÖVE, SFML and a raw OpenGL ES 2 program (the limit)
# under Xvfb's software GL and prints the tables of medians and ratios (bench/peers/). Installs LÖVE,
# SFML, the GL ES headers and Xvfb from Debian when missing; not part of CI.
#   scripts/peers.sh [--rounds N] [--frames N]     extra arguments go to bench/peers/run_peers.py
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
PKGS=(love libsfml-dev libgles-dev xvfb xauth)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=$(( $(nproc 2>/dev/null || echo 2) < 6 ? $(nproc 2>/dev/null || echo 2) : 6 ))
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$jobs" --target wwpeer wwlaunch
mkdir -p build/peers
# shellcheck disable=SC2046
g++ -O2 -std=c++17 bench/peers/sfml_peer.cpp -o build/peers/sfml_peer $(pkg-config --cflags --libs sfml-graphics)
# shellcheck disable=SC2046
g++ -O2 -std=c++17 bench/peers/raw_peer.cpp -o build/peers/raw_peer $(pkg-config --cflags --libs sdl2 glesv2)

# A display of our own, ended by its process id when the runs are done.
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > build/peers/xvfb.log 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export DISPLAY=$display SDL_AUDIODRIVER=dummy
python3 bench/peers/run_peers.py --launch build/wwlaunch --ww build/wwpeer --sfml build/peers/sfml_peer --raw build/peers/raw_peer --love-dir bench/peers/love \
  --json build/peers/runs.json "$@"
