#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# asking apt only when one of them is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang python3 python3-numpy pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libsdl2-dev libbullet-dev libccd-dev libexpat1-dev libpugixml-dev libxml2-utils
  libvorbis-dev vorbis-tools libsndfile1-dev libsodium-dev libfreetype-dev fonts-dejavu-core
  libeigen3-dev libcgal-dev libboost-dev libenet-dev librecast-dev libglm-dev libgl-dev libgl1-mesa-dri xvfb xauth x11-apps x11-utils xdotool glslang-tools apitrace
  xfonts-base  # the X core fonts SDL's message box draws with: without them no fatal box shows
  tesseract-ocr tesseract-ocr-eng
  libgnutls28-dev
  openssl
  libinih-dev
  libsqlite3-dev
  libopus-dev
  python3-cryptography
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
