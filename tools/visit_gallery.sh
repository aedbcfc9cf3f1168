#!/usr/bin/env bash
# Pictures the child's visit on both device classes and copies its most telling steps into
# docs/screenshots/ as visit-<step>.png (tablet) and visit-<step>-wide.png. Run after a build:
#   bash tools/visit_gallery.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT

SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy WW_SHOT_DIR="$shots" \
  "$build/wwtests" --gtest_filter='*ChildVisit*' > "$shots/log.txt" || { cat "$shots/log.txt"; exit 1; }

# class, puppy, the step's name in the visit, its name in docs/screenshots
pick() {
  local suffix="" found
  [ "$1" = wide ] && suffix=-wide
  found=$(ls "$shots"/visit-"$1"-puppy"$2"-*-"$3".png 2>/dev/null | head -1)
  [ -n "$found" ] || { echo "no picture of $3 for puppy $2 on the $1" >&2; exit 1; }
  cp "$found" "docs/screenshots/visit-$4$suffix.png"
}

for class in tablet wide; do
  # The tablet's first puppy plays every activity and the second follows its wishes; the wide
  # class the other way round.
  round=1 wishes=2
  [ "$class" = wide ] && round=2 wishes=1
  pick "$class" "$round" selection selection
  pick "$class" "$wishes" wish-51 wish
  pick "$class" "$round" bath-foam bath
  pick "$class" "$round" picture picture
  pick "$class" "$round" cd-chooser toys
  pick "$class" "$round" food-half-eaten food
  pick "$class" "$round" hat-turned dressed
  pick "$class" "$round" reward reward
done
grep -E '^(tablet|wide), puppy' "$shots/log.txt"
