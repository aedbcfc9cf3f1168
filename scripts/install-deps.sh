#!/usr/bin/env bash
# Installs the toolchain and every Debian package the build, the asset generator and the tests need.
# Idempotent: packages already present are left as they are.
set -euo pipefail

PKGS=(
  build-essential cmake pkg-config ninja-build clang git ca-certificates
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libgles2 libegl-mesa0 libgl1
  python3 librsvg2-bin espeak-ng flite lame
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core fontconfig
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
