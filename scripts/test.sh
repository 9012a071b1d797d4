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

# intercept_tls_get_addr=0: the graphics driver's dynamic TLS can hold stale
# entries after its GL context is gone, and the leak checker's tracer crashed
# reading them at exit (after the test had passed). Not tracking dynamic TLS
# blocks avoids it; no leak report needs them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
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
ctest --output-on-failure -j "$JOBS" --timeout 600
