#!/usr/bin/env bash
# Installs what is missing, builds the client and the demo tools without
# sanitizers into build/run, starts the loopback demo peer (edition list, login
# gateway, game gateway), writes the demo resource root for it and starts the
# client against it. Extra arguments are passed on after the five launch fields.
# The peer is stopped (by the PID started here, nothing else) when the client ends.
# DEMO_PEER_ARGS (split on blanks) goes to the peer, e.g. "--drop-after-s 60" or
# "--map-change-s 0"; the peer plays the scenarios zr-demo-root writes.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh

BUILD="$ROOT/build/run"
DEMO_ROOT="$BUILD/demo-root"
CLIENT="$BUILD/client/Qel2"
PEER="$BUILD/tools/demo-peer/zr-demo-peer"
READY="$BUILD/demo-peer.ready.json"
SCENARIOS="$BUILD/demo-peer.scenarios.txt"
# The client keeps its writable files (log, remembered login) beside itself.
WRITABLE="$BUILD/client/Temp"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZR_SANITIZE=OFF -DZR_BUILD_TESTS=OFF -DZR_BUILD_BENCH=OFF >/dev/null

if ! ninja -C "$BUILD" -t targets all 2>/dev/null | grep '^Qel2:' >/dev/null; then
  echo "run: the client program (Qel2) does not exist yet; nothing to start." >&2
  exit 1
fi
JOBS=$(nproc)
[ "$JOBS" -gt 4 ] && JOBS=4
cmake --build "$BUILD" --target Qel2 zr-demo-peer zr-demo-root zr-world -j "$JOBS"
for program in "$CLIENT" "$PEER" "$BUILD/tools/demo-root/zr-demo-root" "$BUILD/tools/zr-world/zr-world"; do
  if [ ! -x "$program" ]; then
    echo "run: $program was not built." >&2
    exit 1
  fi
done

PEER_PID=""
CLIENT_PID=""
stop_peer() {
  if [ -n "$PEER_PID" ] && kill -0 "$PEER_PID" 2>/dev/null; then
    kill -TERM "$PEER_PID" 2>/dev/null || true
    wait "$PEER_PID" 2>/dev/null || true
  fi
  PEER_PID=""
}
on_signal() {
  if [ -n "$CLIENT_PID" ] && kill -0 "$CLIENT_PID" 2>/dev/null; then
    kill -TERM "$CLIENT_PID" 2>/dev/null || true
  fi
  stop_peer
  exit 143
}
trap stop_peer EXIT
trap on_signal INT TERM

# The peer listens on free loopback ports and names them in the ready file; once
# a role entered the game it plays the map server from the scenario file.
rm -f "$READY"
"$BUILD/tools/demo-root/zr-demo-root" --scenarios "$SCENARIOS"
read -r -a PEER_EXTRA <<< "${DEMO_PEER_ARGS:-}"
# The client's demo scripts see the peer's scenario (scenario "fairygui" builds
# a window at the login scene).
for ((i = 0; i + 1 < ${#PEER_EXTRA[@]}; i++)); do
  if [ "${PEER_EXTRA[$i]}" = "--scenario" ]; then export ZR_DEMO_SCENARIO="${PEER_EXTRA[$((i + 1))]}"; fi
done
"$PEER" --http-port 0 --login-port 0 --game-port 0 --ready-file "$READY" --deadline-s 3600 \
  --scenario-file "$SCENARIOS" "${PEER_EXTRA[@]}" &
PEER_PID=$!
for _ in $(seq 1 100); do
  [ -s "$READY" ] && break
  if ! kill -0 "$PEER_PID" 2>/dev/null; then
    echo "run: the demo peer ended before it was ready." >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$READY" ]; then
  echo "run: the demo peer did not get ready within 10 seconds." >&2
  exit 1
fi
port_of() { sed -n "s/.*\"$1\":\([0-9]*\).*/\1/p" "$READY"; }
HTTP_PORT=$(port_of http)
LOGIN_PORT=$(port_of login)
if [ -z "$HTTP_PORT" ] || [ -z "$LOGIN_PORT" ]; then
  echo "run: the ready file names no ports." >&2
  exit 1
fi

# The demo resource root (its server list on the peer's HTTP port) and the
# remembered demo login in the client's writable folder.
rm -rf "$DEMO_ROOT"
"$BUILD/tools/demo-root/zr-demo-root" "$DEMO_ROOT" "$HTTP_PORT" "$WRITABLE"
# The demo world in the same root: map "demo", its image libraries and the
# actor and effect configurations (drawn by `zr-world shot --root ... --map demo`).
"$BUILD/tools/zr-world/zr-world" demo "$DEMO_ROOT"

# Without a display, draw offscreen (and keep audio silent) instead of failing.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "run: no display found; using SDL_VIDEODRIVER=offscreen" >&2
  export SDL_VIDEODRIVER=offscreen
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi

# Launch fields: gateway host, gateway port, resolution index, launch
# parameters (key:value items joined by '+'), resource root folder.
cd "$BUILD"
set +e
"$CLIENT" 127.0.0.1 "$LOGIN_PORT" 4 "pkg:zr+plat:pc" "$DEMO_ROOT/" "$@" &
CLIENT_PID=$!
wait "$CLIENT_PID"
STATUS=$?
CLIENT_PID=""
set -e
stop_peer
exit "$STATUS"
