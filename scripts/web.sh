#!/usr/bin/env bash
# Installs what the browser version needs, builds it and serves it:
#   bash scripts/web.sh                         http://127.0.0.1:8080
#   bash scripts/web.sh --host 0.0.0.0 --port 9000   (a phone on the same network)
#   bash scripts/web.sh --build-only            build into build-web/web and stop
# The WebAssembly libraries are built once by scripts/web-deps.sh and reused from its cache.
set -euo pipefail
cd "$(dirname "$0")/.."

host=127.0.0.1
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --build-only) serve=0; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "web: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
case "$port" in
  ''|*[!0-9]*) echo "web: --port wants a number, not '$port'" >&2; exit 2 ;;
esac

# The asset generator's tools and the headers the game shares with the desktop build.
bash scripts/install-deps.sh
# Emscripten and the libraries built with it; its exports point emcc at Debian's acorn.
prefix="$(bash scripts/web-deps.sh --print)"
eval "$(bash scripts/web-deps.sh --env)"
export WW_WASM_PREFIX="$prefix"

# The assets are generated once for both builds, into the desktop build's folder.
cmake --preset web -DWW_WASM_PREFIX="$prefix" -DWW_ASSET_OUTPUT="$PWD/build/assets" >/dev/null
cmake --build build-web -j "${WW_JOBS:-4}"
echo "web: built into build-web/web"
[ "$serve" = 1 ] || exit 0

echo "web: serving on http://$host:$port/ (Ctrl+C stops)"
exec python3 tools/web/serve.py --host "$host" --port "$port" --dir build-web/web
