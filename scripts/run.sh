#!/usr/bin/env bash
# Installs what is missing, builds the client without sanitizers into build/run,
# writes a small demo resource root and starts the client on it.
# Extra arguments are passed on after the five launch fields (e.g. a JSON text
# with login values as the sixth field).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh

BUILD="$ROOT/build/run"
DEMO_ROOT="$BUILD/demo-root"
CLIENT="$BUILD/client/Qel2"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZR_SANITIZE=OFF -DZR_BUILD_TESTS=OFF -DZR_BUILD_BENCH=OFF >/dev/null

if ! ninja -C "$BUILD" -t targets all 2>/dev/null | grep -q '^Qel2:'; then
  echo "run: the client program (Qel2) does not exist yet; nothing to start." >&2
  exit 1
fi
cmake --build "$BUILD" --target Qel2 -j "$(nproc)"
if [ ! -x "$CLIENT" ]; then
  echo "run: $CLIENT was not built." >&2
  exit 1
fi

# The demo resource root: launch configuration, configuration files and the
# packages of the scenes before login, written by zr-demo-root.
cmake --build "$BUILD" --target zr-demo-root -j "$(nproc)"
rm -rf "$DEMO_ROOT"
"$BUILD/tools/demo-root/zr-demo-root" "$DEMO_ROOT"

# Without a display, draw offscreen (and keep audio silent) instead of failing.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "run: no display found; using SDL_VIDEODRIVER=offscreen" >&2
  export SDL_VIDEODRIVER=offscreen
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi

# Launch fields: gateway host, gateway port, resolution index, launch
# parameters (key:value items joined by '+'), resource root folder.
cd "$BUILD"
exec "$CLIENT" 127.0.0.1 7000 4 "pkg:zr+plat:pc" "$DEMO_ROOT/" "$@"
