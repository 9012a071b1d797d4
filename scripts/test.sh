#!/usr/bin/env bash
# Installs what is missing, builds once with AddressSanitizer + UndefinedBehaviorSanitizer,
# gives each fuzz target a few seconds, then runs every test with ctest.
#
# With clang there is one tree: the libraries are built with the fuzzers' coverage
# hooks as well, and the tests and the fuzz targets link the same objects. Without
# clang the tests are built with g++ and the fuzz run is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh

JOBS=${ZR_JOBS:-$(nproc)}
# Let ccache hit across clones of the repo in other folders.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
BUILD=${ZR_BUILD_DIR:-build/ci}

FUZZ=OFF
if [ "${ZR_SKIP_FUZZ:-0}" != "1" ] && command -v clang++ >/dev/null; then
  FUZZ=ON
  export CC=clang CXX=clang++
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_SANITIZE=ON -DZR_FUZZ=$FUZZ \
  -DZR_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/testing/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Fuzz smoke run: each target a few seconds on its own corpus folder (outside the tree).
if [ "$FUZZ" = ON ]; then
  CORPUS_ROOT=$(mktemp -d)
  trap 'rm -rf "$CORPUS_ROOT"' EXIT
  # Seeds: valid frames, archives and workbooks from our own writers, and the zip
  # dictionaries, written into each target's corpus folder (<target>.dict beside it).
  "$BUILD"/tools/fuzz-seeds/fuzz-seeds "$CORPUS_ROOT"
  shopt -s nullglob
  for f in "$BUILD"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$CORPUS_ROOT/$name"
    mkdir -p "$corpus"
    dict=()
    [ -f "$CORPUS_ROOT/$name.dict" ] && dict=(-dict="$CORPUS_ROOT/$name.dict")
    echo "fuzz: $name"
    "$f" -max_total_time="${ZR_FUZZ_SECONDS:-5}" -rss_limit_mb=2048 ${dict[@]+"${dict[@]}"} "$corpus" >"$CORPUS_ROOT/$name.log" 2>&1 || {
      tail -40 "$CORPUS_ROOT/$name.log"; echo "fuzz target $name failed"; exit 1; }
  done
fi

cd "$BUILD"
if ctest --output-on-failure -j "$JOBS" --timeout 600; then
  exit 0
fi

# The leak checker's own tracer can crash at process exit while a graphics-driver
# thread is still tearing down its dynamic TLS: the test has passed, then
# "Tracer caught signal" / "LeakSanitizer has encountered a fatal error" fails it.
# Those tests, and only when every failure is of that kind, run once more with
# the exit-time leak check off (the crash can repeat for the same test).
LOG=Testing/Temporary/LastTest.log
retry=()
while IFS=: read -r _ name; do
  [ -n "$name" ] || continue
  block=$(awk -v t="$name" '
    $0 ~ "^[0-9]+/[0-9]+ Testing: " t "$" { on = 1 }
    on { print }
    on && /^Test (Passed|Failed)\./ { exit }' "$LOG")
  if grep -q "LeakSanitizer has encountered a fatal error" <<<"$block" && grep -q '^\[  PASSED  \]' <<<"$block"; then
    retry+=("$name")
  else
    echo "test.sh: $name failed" >&2
    exit 1
  fi
done < Testing/Temporary/LastTestsFailed.log
[ ${#retry[@]} -gt 0 ] || exit 1
echo "test.sh: running again after the leak checker's tracer crashed: ${retry[*]}"
pattern=$(printf '%s\n' "${retry[@]}" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd'|')
ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0" ctest --output-on-failure --timeout 600 -R "^(${pattern})\$"
