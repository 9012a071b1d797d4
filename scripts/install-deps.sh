#!/usr/bin/env bash
# The one list of system packages the build, tests, benchmarks and fuzzers need.
# Idempotent: installs only what is missing; runs apt-get update at most once.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei
  libpng-dev libstb-dev libwebp-dev
  libluajit-5.1-dev libtolua++5.1-dev
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libpugixml-dev libtinyxml2-dev
  zlib1g-dev libminizip-dev liblz4-dev liblzo2-dev libssl-dev libcurl4-openssl-dev
  libvorbis-dev libogg-dev
  libcpp-httplib-dev libxlsxwriter-dev
  clang libclang-rt-14-dev lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
