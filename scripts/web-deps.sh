#!/usr/bin/env bash
# Builds the libraries the WebAssembly version links against - SDL2, SDL2_mixer (MP3 through its
# bundled dr_mp3), SDL2_image (PNG through libpng), libpng, zlib, Box2D and pugixml - from Debian's
# source packages of the versions the desktop build uses, with Debian's emscripten.
#
# Emscripten's own "ports" cannot be used: they download sources, and Debian's emscripten has a
# frozen cache that refuses to build them. Everything is built with wasm exceptions, because the
# game is, and installed into a prefix named by the library versions, the emscripten version and
# the flags, so a second run reuses it.
#
#   bash scripts/web-deps.sh            build (or reuse) the prefix; its path is the last line
#   bash scripts/web-deps.sh --print    print the prefix path only, building it first if needed
#   bash scripts/web-deps.sh --env      print shell exports for consumers (NODE_PATH, WW_WASM_PREFIX, ...)
#
# Environment: WW_WASM_CACHE (default ~/.cache/wigglewoof/wasm), WW_WASM_OPT (default -O2),
# WW_JOBS (default 4).
set -euo pipefail

CACHE="${WW_WASM_CACHE:-$HOME/.cache/wigglewoof/wasm}"
OPT="${WW_WASM_OPT:--O2}"
JOBS="${WW_JOBS:-4}"
# Bump when the way a library is built changes, so old prefixes are not reused.
RECIPE=2

MODE=build
case "${1:-}" in
  "") ;;
  --print) MODE=print ;;
  --env) MODE="env" ;;
  -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
  *) echo "web-deps: unknown argument '$1' (try --help)" >&2; exit 2 ;;
esac

say() { if [ "$MODE" = build ]; then echo "web-deps: $*"; else echo "web-deps: $*" >&2; fi; }
die() { echo "web-deps: error: $*" >&2; exit 1; }

# --- tools --------------------------------------------------------------------------------------
need_pkgs() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q >&2
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}
need_pkgs emscripten node-acorn dpkg-dev cmake ninja-build pkg-config ca-certificates xz-utils bzip2

# emcc runs its JS optimiser with whatever `node` it was configured with; that Node.js must find
# Debian's acorn, which another Node.js first on the PATH does not look for.
ACORN_PKG="$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)"
[ -n "$ACORN_PKG" ] || die "node-acorn is installed but its package.json was not found"
NODE_MODULES="$(dirname "$(dirname "$ACORN_PKG")")"
export NODE_PATH="$NODE_MODULES${NODE_PATH:+:$NODE_PATH}"

EMROOT="$(dirname "$(readlink -f "$(command -v emcc)")")"
[ -f "$EMROOT/emscripten-version.txt" ] || EMROOT=/usr/share/emscripten
EMVER="$(tr -d '"\n ' <"$EMROOT/emscripten-version.txt")"
TOOLCHAIN="$EMROOT/cmake/Modules/Platform/Emscripten.cmake"
[ -f "$TOOLCHAIN" ] || die "emscripten's CMake toolchain file is missing ($TOOLCHAIN)"

# Debian's emscripten cache is frozen: emcc, emcmake and emconfigure only read its prebuilt system
# libraries (a normal user can too), and anything that wants to build into it - a port - fails.
# Nothing here writes there.

# --- versions -----------------------------------------------------------------------------------
# Source package : a binary package built from it that the desktop build installs.
LIBS=(zlib:zlib1g-dev libpng1.6:libpng-dev libsdl2:libsdl2-dev libsdl2-mixer:libsdl2-mixer-dev
      libsdl2-image:libsdl2-image-dev box2d:libbox2d-dev pugixml:libpugixml-dev)
declare -A WANT
for e in "${LIBS[@]}"; do
  src="${e%%:*}" bin="${e#*:}"
  v="$(dpkg-query -W -f='${db:Status-Abbrev} ${source:Version}' "$bin" 2>/dev/null | awk '/^ii/{print $2}')"
  if [ -z "$v" ]; then
    # Not installed (web-only machine): the version the desktop would get.
    v="$(apt-cache policy "$bin" 2>/dev/null | awk '/Candidate:/{print $2}')"
    [ "$v" = "(none)" ] && v=""
  fi
  [ -n "$v" ] || die "cannot tell which version of $src the desktop uses ($bin is unknown to apt)"
  WANT[$src]="$v"
done
upstream() { local v="${1#*:}"; echo "${v%-*}" | sed 's/[+~]dfsg.*//; s/\.dfsg.*//'; }

FLAGS="$OPT -fwasm-exceptions"
KEY_TEXT="recipe=$RECIPE emscripten=$EMVER flags=$FLAGS"
for e in "${LIBS[@]}"; do src="${e%%:*}"; KEY_TEXT+=" $src=${WANT[$src]}"; done
HASH="$(printf '%s' "$KEY_TEXT" | sha256sum | cut -c1-10)"
KEY="sdl2-$(upstream "${WANT[libsdl2]}")_mixer-$(upstream "${WANT[libsdl2-mixer]}")"
KEY+="_image-$(upstream "${WANT[libsdl2-image]}")_png-$(upstream "${WANT[libpng1.6]}")"
KEY+="_z-$(upstream "${WANT[zlib]}")_box2d-$(upstream "${WANT[box2d]}")"
KEY+="_pugixml-$(upstream "${WANT[pugixml]}")_em-$EMVER${OPT//[^A-Za-z0-9]/}-$HASH"
PREFIX="$CACHE/$KEY"

finish() {
  case "$MODE" in
    print) echo "$PREFIX" ;;
    env)
      printf 'export NODE_PATH=%q\n' "$NODE_PATH"
      printf 'export WW_WASM_PREFIX=%q\n' "$PREFIX"
      ;;
    *) echo "web-deps: prefix $PREFIX" ;;
  esac
  exit 0
}
reuse_if_built() {
  [ -f "$PREFIX/.complete" ] || return 0
  say "reusing the cached libraries (built $(cat "$PREFIX/.complete"))"
  finish
}
reuse_if_built
# One build per prefix at a time; a second run waits for it and then reuses it.
mkdir -p "$CACHE"
exec 9>"$CACHE/$KEY.lock"
if ! flock -n 9; then
  say "waiting for another run building the same libraries"
  flock 9
fi
reuse_if_built

# --- sources ------------------------------------------------------------------------------------
# A private apt: its own deb-src list (the system's mirrors), lists and archives, so the system's
# apt set-up and state are left exactly as they are.
START=$(date +%s)
WORK="$CACHE/work-$HASH"
rm -rf "$WORK"
mkdir -p "$WORK"/apt/{lists/partial,archives/partial,sources.list.d,preferences.d} "$WORK/src"
{
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done
} >"$WORK/apt/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$WORK/apt/sources.list.d/$(basename "$f")"
done
cat >"$WORK/apt/apt.conf" <<EOF
Dir::State "$WORK/apt";
Dir::State::lists "$WORK/apt/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$WORK/apt";
Dir::Cache::archives "$WORK/apt/archives";
Dir::Etc::sourcelist "$WORK/apt/sources.list";
Dir::Etc::sourceparts "$WORK/apt/sources.list.d";
Dir::Etc::preferencesparts "$WORK/apt/preferences.d";
APT::Sandbox::User "$(id -un)";
EOF
PAPT="$WORK/apt/apt.conf"
say "reading Debian's source index"
APT_CONFIG="$PAPT" apt-get update -q >"$WORK/apt-update.log" 2>&1 ||
  say "apt-get update reported problems (see $WORK/apt-update.log); going on with what it fetched"

declare -A GOT
specs=()
for e in "${LIBS[@]}"; do
  src="${e%%:*}" want="${WANT[$src]}"
  have="$(APT_CONFIG="$PAPT" apt-cache showsrc "$src" 2>/dev/null | awk -v p="$src" '
    /^Package: /{ok=($2==p)} ok && /^Version: /{print $2}')"
  [ -n "$have" ] || die "no source package $src in the deb-src index (see $WORK/apt-update.log)"
  if grep -qxF "$want" <<<"$have"; then
    pick="$want"
  else
    # Old point releases leave the archive; take the newest revision of the same upstream version.
    pick=""
    while read -r v; do
      [ "$(upstream "$v")" = "$(upstream "$want")" ] || continue
      if [ -z "$pick" ] || dpkg --compare-versions "$v" gt "$pick"; then pick="$v"; fi
    done <<<"$have"
    [ -n "$pick" ] || die "source of $src $(upstream "$want") is not in the archive (have: ${have//$'\n'/ })"
    say "$src $want is no longer in the archive; using $pick"
  fi
  GOT[$src]="$pick"
  specs+=("$src=$pick")
done
say "fetching ${specs[*]}"
(cd "$WORK/src" && APT_CONFIG="$PAPT" apt-get source -q "${specs[@]}" >"$WORK/apt-source.log" 2>&1) ||
  die "apt-get source failed (see $WORK/apt-source.log)"
srcdir() { find "$WORK/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1; }

# --- build --------------------------------------------------------------------------------------
# Installed straight into the prefix; it counts as built only once ".complete" is written last, so
# an interrupted run is built again, never reused.
STAGE="$PREFIX"
rm -rf "$STAGE"
mkdir -p "$STAGE"/{include,lib/pkgconfig,lib/cmake}
CF="$FLAGS -DNDEBUG"
run() { local log="$1"; shift; "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; die "failed: $* (log: $log)"; }; }

compile_all() { # compile_all <log> <archive> <cflags...> -- <sources...>
  local log="$1" ar="$2"; shift 2
  local cflags=() objs=() pids=() s o fail=0 odir
  while [ "$1" != "--" ]; do cflags+=("$1"); shift; done; shift
  odir="$WORK/obj-$(basename "$ar" .a)"
  mkdir -p "$odir"
  for s in "$@"; do
    o="$odir/$(basename "$s" .c).o"
    objs+=("$o")
    # shellcheck disable=SC2086 # CF is a list of flags
    emcc $CF "${cflags[@]}" -c "$s" -o "$o" >>"$log" 2>&1 &
    pids+=($!)
    if [ ${#pids[@]} -ge "$JOBS" ]; then wait "${pids[0]}" || fail=1; pids=("${pids[@]:1}"); fi
  done
  for p in "${pids[@]}"; do wait "$p" || fail=1; done
  [ $fail -eq 0 ] || { tail -n 40 "$log" >&2; die "compiling $(basename "$ar") failed (log: $log)"; }
  rm -f "$ar"
  run "$log" emar rcs "$ar" "${objs[@]}"
}

T0=$(date +%s)
step() { local now; now=$(date +%s); say "$* (+$(( now - T0 )) s)"; }

cmake_lib() { # cmake_lib <name> <source dir> <cmake options...>
  local name="$1" dir="$2"; shift 2
  local log="$WORK/$name.log"
  step "building $name"
  run "$log" emcmake cmake -S "$dir" -B "$WORK/build-$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_FIND_ROOT_PATH="$STAGE" \
    -DCMAKE_PREFIX_PATH="$STAGE" -DCMAKE_C_FLAGS_RELEASE="$CF" -DCMAKE_CXX_FLAGS_RELEASE="$CF" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  run "$log" cmake --build "$WORK/build-$name" -j "$JOBS"
  run "$log" cmake --install "$WORK/build-$name"
}

pc() { # pc <file> <name> <version> <libs> [requires]
  cat >"$STAGE/lib/pkgconfig/$1.pc" <<EOF
prefix=$PREFIX
exec_prefix=\${prefix}
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $2 for WebAssembly (wasm exceptions)
Version: $3
Requires.private: ${5:-}
Libs: -L\${libdir} $4
Cflags: -I\${includedir}${6:-}
EOF
}

# zlib: compiled directly; Debian's source lacks the Windows resource file its CMake build wants.
step "building zlib"
Z="$(srcdir zlib)"
compile_all "$WORK/zlib.log" "$STAGE/lib/libz.a" -DHAVE_UNISTD_H -DHAVE_STDARG_H -- \
  "$Z"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
cp "$Z/zlib.h" "$Z/zconf.h" "$STAGE/include/"
pc zlib zlib "$(upstream "${GOT[zlib]}")" "-lz"

# libpng: compiled directly too; its CMake build also makes test programs and tools we don't want.
step "building libpng"
P="$(srcdir libpng1.6)"
cp "$P/scripts/pnglibconf.h.prebuilt" "$P/pnglibconf.h"
compile_all "$WORK/libpng.log" "$STAGE/lib/libpng16.a" -I"$P" -I"$STAGE/include" -- \
  "$P"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
ln -sf libpng16.a "$STAGE/lib/libpng.a"
mkdir -p "$STAGE/include/libpng16"
cp "$P"/{png.h,pngconf.h,pnglibconf.h} "$STAGE/include/libpng16/"
for h in png.h pngconf.h pnglibconf.h; do ln -sf "libpng16/$h" "$STAGE/include/$h"; done
pc libpng16 libpng "$(upstream "${GOT[libpng1.6]}")" "-lpng16" zlib "/libpng16"
ln -sf libpng16.pc "$STAGE/lib/pkgconfig/libpng.pc"

# SDL2 with its Emscripten back ends: video through WebGL, audio through Web Audio, no threads.
cmake_lib SDL2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

# SDL2_mixer: MP3 (the game's sound) through dr_mp3 and WAV; nothing else.
cmake_lib SDL2_mixer "$(srcdir libsdl2-mixer)" -DSDL2_DIR="$STAGE/lib/cmake/SDL2" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF

# SDL2_image: PNG through libpng (loading and saving). JPEG would need libjpeg; no asset uses it.
cmake_lib SDL2_image "$(srcdir libsdl2-image)" -DSDL2_DIR="$STAGE/lib/cmake/SDL2" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_PNG_SHARED=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DPNG_PNG_INCLUDE_DIR="$STAGE/include" \
  -DPNG_LIBRARY="$STAGE/lib/libpng16.a" -DZLIB_INCLUDE_DIR="$STAGE/include" \
  -DZLIB_LIBRARY="$STAGE/lib/libz.a"

cmake_lib box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF

cmake_lib pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF

# SDL2_image and SDL2_mixer install CMake targets with a "-static" suffix only; the names the
# desktop build links are added, carrying what each needs. Their .pc files are written here, and
# name the archives by path: emcc reads -lSDL2_mixer as a request for its own port.
for m in SDL2_image SDL2_mixer; do
  cat >>"$STAGE/lib/cmake/$m/${m}Config.cmake" <<EOF

if(TARGET $m::$m-static AND NOT TARGET $m::$m)
  add_library($m::$m INTERFACE IMPORTED)
  set_target_properties($m::$m PROPERTIES INTERFACE_LINK_LIBRARIES "$m::$m-static;SDL2::SDL2")
endif()
EOF
done
pc SDL2_image SDL2_image "$(upstream "${GOT[libsdl2-image]}")" '${libdir}/libSDL2_image.a' "sdl2 libpng16" "/SDL2"
pc SDL2_mixer SDL2_mixer "$(upstream "${GOT[libsdl2-mixer]}")" '${libdir}/libSDL2_mixer.a' sdl2 "/SDL2"

# Link settings SDL2's browser back ends need (what emscripten's port would add). Names starting
# with "$" do not survive CMake -> Ninja -> sh, so they live in a response file: link with
# @$prefix/lib/emscripten-link.rsp.
printf '%s\n' '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=["$autoResumeAudioContext","$dynCall"]' \
  >"$STAGE/lib/emscripten-link.rsp"

{
  echo "$KEY_TEXT"
  for e in "${LIBS[@]}"; do src="${e%%:*}"; echo "source $src ${GOT[$src]}"; done
} >"$STAGE/versions.txt"
date -u '+%Y-%m-%d %H:%M UTC' >"$STAGE/.complete"
rm -rf "$WORK"
say "built in $(( $(date +%s) - START )) s"
finish
