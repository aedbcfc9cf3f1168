#!/usr/bin/env bash
# Builds tools/web/depcheck.cpp against the WebAssembly libraries of scripts/web-deps.sh and runs
# it in Debian's Chromium, headless with software WebGL. Exit status 0 when every check passed.
#   bash tools/web/depcheck.sh [picture.png] [sound.mp3]
# Without arguments it takes a picture and a sound from build/assets (the desktop build's
# generated assets) or, when there are none, makes a tone with lame.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="${WW_DEPCHECK_DIR:-$ROOT/build-depcheck}"
mkdir -p "$OUT/data"

prefix="$(bash "$ROOT/scripts/web-deps.sh" --print)"
eval "$(bash "$ROOT/scripts/web-deps.sh" --env)"

png="${1:-}"
mp3="${2:-}"
if [ -z "$png" ]; then png="$(find "$ROOT/build/assets" -name '*.png' 2>/dev/null | sort | head -n1 || true)"; fi
if [ -z "$mp3" ]; then mp3="$(find "$ROOT/build/assets" -name '*.mp3' 2>/dev/null | sort | head -n1 || true)"; fi
if [ -z "$mp3" ]; then
  command -v lame >/dev/null || { echo "depcheck: no MP3 given and no lame to make one" >&2; exit 1; }
  python3 - "$OUT/tone.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 2 * math.pi * 440 / 22050)))
                           for i in range(22050)))
EOF
  lame --quiet "$OUT/tone.wav" "$OUT/tone.mp3"
  mp3="$OUT/tone.mp3"
fi
if [ -z "$png" ]; then
  # Any PNG will do; the round trip inside the program covers writing one.
  python3 - "$OUT/pixel.png" <<'EOF'
import struct, sys, zlib
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
raw = b"".join(b"\0" + b"\xff\x80\x00" * 4 for _ in range(4))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
EOF
  png="$OUT/pixel.png"
fi
# Plain names: emcc's --embed-file takes "@" and spaces in a path badly.
cp "$png" "$OUT/data/picture.png"
cp "$mp3" "$OUT/data/sound.mp3"
echo "depcheck: picture $png"
echo "depcheck: sound $mp3"

# Our libraries by full path, our headers before emscripten's SDL 1 headers; no -lSDL2_mixer (emcc
# turns that into its SDL2_mixer port) and no -sUSE_SDL=2.
L="$prefix/lib"
start=$(date +%s)
em++ -std=c++17 -O2 -fwasm-exceptions -I"$prefix/include" -I"$prefix/include/SDL2" \
  "$ROOT/tools/web/depcheck.cpp" \
  "$L/libSDL2_mixer.a" "$L/libSDL2_image.a" "$L/libpng16.a" "$L/libz.a" "$L/libbox2d.a" \
  "$L/libpugixml.a" "$L/libSDL2.a" "@$L/emscripten-link.rsp" \
  -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1 \
  --embed-file "$OUT/data@/data" -o "$OUT/depcheck.js"
echo "depcheck: linked in $(( $(date +%s) - start )) s, $(stat -c %s "$OUT/depcheck.js") bytes of .js (wasm inside)"

# The same program through the prefix's CMake packages, as a find_package() project sees them: it
# must link our archives, never emscripten's port.
cmake_log="$OUT/cmake.log"
if ! { emcmake cmake -S "$ROOT/tools/web" -B "$OUT/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_FIND_ROOT_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" &&
       cmake --build "$OUT/cmake"; } >"$cmake_log" 2>&1; then
  tail -n 30 "$cmake_log"; echo "depcheck: the CMake build failed (log: $cmake_log)"; exit 1
fi
if grep -q 'USE_SDL' "$OUT/cmake/build.ninja" || ! grep -qF "$prefix/lib/libSDL2_mixer.a" "$OUT/cmake/build.ninja"; then
  echo "depcheck: the CMake build did not link the prefix's libraries"; exit 1
fi
echo "depcheck: the CMake packages link the prefix's libraries"

cat >"$OUT/depcheck.html" <<'EOF'
<!doctype html>
<html><head><meta charset="utf-8"><title>depcheck running</title></head>
<body><canvas id="canvas" width="64" height="48"></canvas><pre id="log"></pre>
<script>
  var log = document.getElementById("log");
  var Module = {
    canvas: document.getElementById("canvas"),
    print: function (t) { log.textContent += t + "\n"; },
    printErr: function (t) { log.textContent += "stderr: " + t + "\n"; },
    onAbort: function (w) { log.textContent += "depcheck: aborted " + w + "\n"; }
  };
  window.onerror = function (m) { log.textContent += "depcheck: page error " + m + "\n"; };
</script>
<script src="depcheck.js"></script>
</body></html>
EOF

CHROMIUM="$(command -v chromium || true)"
[ -n "$CHROMIUM" ] || { echo "depcheck: Debian's chromium is not installed (apt-get install chromium)" >&2; exit 1; }
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
"$CHROMIUM" --headless=new "${sandbox[@]}" --disable-gpu-sandbox --use-gl=angle \
  --use-angle=swiftshader-webgl --enable-unsafe-swiftshader --autoplay-policy=no-user-gesture-required \
  --allow-file-access-from-files --user-data-dir="$OUT/profile" --virtual-time-budget=30000 \
  --dump-dom "file://$OUT/depcheck.html" 2>"$OUT/chromium.log" >"$OUT/dom.html" || true
python3 - "$OUT/dom.html" <<'EOF' | tee "$OUT/result.txt"
import html, re, sys
dom = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'<pre id="log">(.*?)</pre>', dom, re.S)
print(html.unescape(m.group(1)).rstrip() if m else "depcheck: no output from the page")
EOF
grep -q '^depcheck: done, 0 failed$' "$OUT/result.txt"
