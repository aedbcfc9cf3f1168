#!/usr/bin/env bash
# The browser version's test: installs Chromium and the test's npm packages, builds the web version,
# records the child's visit with the desktop build and plays it in headless Chromium
# (tests/web/browser_test.mjs). Needs the desktop build in build/ (scripts/test.sh makes it).
#   bash scripts/web-test.sh                the whole test, then the offline install (pwa_test.mjs)
#   bash scripts/web-test.sh --soak SCRIPT  the child-like player's script in the page, the heap sampled
# WW_WEB_ONLY / WW_PWA_ONLY pick checks of either test (see their files).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in chromium fonts-dejavu-core; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Any Node.js with its npm will do; Debian's when there is none.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

bash scripts/web.sh --build-only
test -x build/wwtests || { echo "web-test: build/wwtests is missing (run scripts/test.sh first)" >&2; exit 1; }
rm -rf build-web/visit
WW_WEB_VISIT_DIR="$PWD/build-web/visit" SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy \
  build/wwtests --gtest_filter='*WebVisitExport*' >/dev/null

cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node browser_test.mjs "$@"
# Installing, offline play, one build at a time, and the figures on a slow line (not in the soak).
[ "${1:-}" = --soak ] || node pwa_test.mjs
