#!/usr/bin/env bash
# Installs what is missing, builds once with AddressSanitizer + UndefinedBehaviorSanitizer,
# gives each fuzz target a fixed amount of work (scripts/fuzz.sh smoke), then runs every
# test with ctest.
#
# With clang there is one tree: the libraries are built with the fuzzers' coverage
# hooks as well, and the tests and the fuzz targets link the same objects. Without
# clang the tests are built with g++ and the fuzz run is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

# Wall time of each phase, printed at the end (and on failure) so every run
# shows where its time went.
PHASES=()
phase_start() { PHASE_NAME=$1; PHASE_T0=$(date +%s); }
phase_end() { PHASES+=("$(printf '%-10s %5d s' "$PHASE_NAME" $(( $(date +%s) - PHASE_T0 )))"); PHASE_NAME=; }
print_phases() {
  [ -n "${PHASE_NAME:-}" ] && phase_end
  echo "test.sh phase times (wall):"
  for p in "${PHASES[@]}"; do echo "  $p"; done
}
trap print_phases EXIT

phase_start deps
bash scripts/install-deps.sh
phase_end

JOBS=${ZR_JOBS:-$(nproc)}
# Let ccache hit across clones of the repo in other folders; the test programs'
# precompiled headers need the sloppiness settings to be cached at all.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
BUILD=${ZR_BUILD_DIR:-build/ci}

# The tree needs about 4 GB (its sanitized programs, the compiler cache's new
# entries); a full disk otherwise shows only as a linker's I/O error halfway.
mkdir -p "$BUILD"
FREE_MB=$(df -Pm "$BUILD" | awk 'NR == 2 { print $4 }')
echo "test.sh: ${FREE_MB} MB free for $BUILD"
if [ "${FREE_MB:-0}" -lt 4096 ]; then
  echo "test.sh: warning: less than 4 GB free; the build may fail with 'No space left on device'" >&2
fi

FUZZ=OFF
if [ "${ZR_SKIP_FUZZ:-0}" != "1" ] && command -v clang++ >/dev/null; then
  FUZZ=ON
  export CC=clang CXX=clang++
fi
phase_start configure
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_SANITIZE=ON -DZR_FUZZ=$FUZZ \
  -DZR_BUILD_BENCH=OFF -DZR_LINE_TABLES_ONLY=ON -DZR_LIGHT_TOOLS=ON -DZR_TEST_SHARD_SIZE=25 >/dev/null
phase_end
phase_start build
cmake --build "$BUILD" -j "$JOBS"
phase_end

source scripts/sanitizer-env.sh

# Fuzz smoke: each target a fixed number of runs from a fixed seed over its seeds
# and regression inputs, as many at once as there are jobs; it stops at the
# first target that fails.
if [ "$FUZZ" = ON ]; then
  phase_start fuzz
  ZR_BUILD_DIR=$BUILD ZR_JOBS=$JOBS bash scripts/fuzz.sh smoke
  phase_end
fi

phase_start tests
cd "$BUILD"
# One test per job: the client flow tests (each a sanitized client, a loopback
# peer and a software GL renderer with a thread per core) already fill a core
# each; more at once only makes the run slower.
status=0
ctest --output-on-failure -j "$JOBS" --timeout 600 || status=$?
if [ "$status" != 0 ]; then
  # The failing cases and where they failed, last: a log cut to its tail
  # still names them.
  echo "failed cases (from Testing/Temporary/LastTest.log):"
  grep -hE '^\[  FAILED  \] [^ ]+ \(|: Failure$|^(Value of|Expected|  Actual|Which is): ' \
    Testing/Temporary/LastTest.log | head -12 || true
  exit "$status"
fi
phase_end
