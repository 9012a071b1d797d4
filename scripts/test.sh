#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UndefinedBehaviorSanitizer,
# gives each fuzz target a few seconds (clang), then runs every test with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh

JOBS=$(nproc)
# Let ccache hit across clones of the repo in other folders.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
BUILD=${ZR_BUILD_DIR:-build/ci}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/testing/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Fuzz smoke run: each target a few seconds on its own corpus folder.
if [ "${ZR_SKIP_FUZZ:-0}" != "1" ] && command -v clang++ >/dev/null; then
  FUZZ_BUILD=${ZR_FUZZ_BUILD_DIR:-build/fuzz}
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_FUZZ=ON >/dev/null
  cmake --build "$FUZZ_BUILD" -j "$JOBS" --target fuzzers
  # Seeds: valid frames, archives and workbooks from our own writers, and the zip
  # dictionaries, written into each target's corpus folder (corpus/<target>.dict).
  cmake --build "$FUZZ_BUILD" -j "$JOBS" --target fuzz-seeds
  "$FUZZ_BUILD"/tools/fuzz-seeds/fuzz-seeds "$FUZZ_BUILD/corpus"
  shopt -s nullglob
  for f in "$FUZZ_BUILD"/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$FUZZ_BUILD/corpus/$name"
    mkdir -p "$corpus"
    dict=()
    [ -f "$FUZZ_BUILD/corpus/$name.dict" ] && dict=(-dict="$FUZZ_BUILD/corpus/$name.dict")
    echo "fuzz: $name"
    "$f" -max_total_time="${ZR_FUZZ_SECONDS:-5}" -rss_limit_mb=2048 ${dict[@]+"${dict[@]}"} "$corpus" >"$FUZZ_BUILD/$name.log" 2>&1 || {
      tail -40 "$FUZZ_BUILD/$name.log"; echo "fuzz target $name failed"; exit 1; }
  done
fi

cd "$BUILD"
ctest --output-on-failure -j "$JOBS" --timeout 600
