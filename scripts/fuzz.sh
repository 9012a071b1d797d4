#!/usr/bin/env bash
# Runs the fuzz targets of a built tree (build/ci, or ZR_BUILD_DIR), as many at
# once as there are jobs (ZR_JOBS, else the cores).
#
#   scripts/fuzz.sh smoke [TARGET...]     the CI smoke: a fixed amount of work
#   scripts/fuzz.sh SECONDS [TARGET...]   each target for SECONDS of wall time
#
# Without TARGET every target runs. Both forms start from the same inputs, in
# one fixed order: the seeds tools/fuzz-seeds writes and every input that ever
# found a fault (fuzz/regressions/<target>/), with the same options and
# dictionary. The smoke fixes the mutator's seed (ZR_FUZZ_SEED, 1) and each
# target's number of runs (fuzz/smoke-runs.txt), so the same commit gives the
# same verdict on any machine and any load. A timed run draws a new seed each
# time (unless ZR_FUZZ_SEED is set) and keeps what it finds in
# ZR_FUZZ_CORPUS (build/ci/fuzz-corpus/<target>/) across runs; the input of a
# fault is written beside it as <target>-crash-... (or -leak-, -oom-, ...):
# add it to fuzz/regressions/<target>/ with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
source scripts/sanitizer-env.sh

MODE=${1:-}
if [ "$MODE" != smoke ] && ! [[ "$MODE" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh smoke|SECONDS [TARGET...]" >&2
  exit 2
fi
shift
BUILD=$(cd "${ZR_BUILD_DIR:-build/ci}" && pwd)
JOBS=${ZR_JOBS:-$(nproc)}
RUNS_FILE="$ROOT/fuzz/smoke-runs.txt"

# Targets pick no video or audio device of the machine: every run sees the same
# offscreen GL and a silent mixer. The software renderer draws on the calling
# thread (no rasteriser threads whose allocations the leak check would count)
# and keeps no shader cache between runs.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true

TARGETS=()
if [ $# -gt 0 ]; then
  for t in "$@"; do TARGETS+=("$BUILD/fuzz/$t"); done
else
  # Every target is a link named after it to the one fuzz program.
  while IFS= read -r -d '' f; do TARGETS+=("$f"); done < <(find "$BUILD"/fuzz -maxdepth 1 -name 'fuzz_*' -type l -print0 | sort -z)
fi
for f in "${TARGETS[@]}"; do
  [ -e "$f" ] || { echo "fuzz: no target $(basename "$f") in $BUILD/fuzz" >&2; exit 2; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Seeds: valid frames, archives and workbooks from our own writers, and the zip
# dictionaries, written into a folder per target (<target>.dict beside it).
"$BUILD"/tools/fuzz-seeds/fuzz-seeds "$WORK/seeds" >/dev/null
export ROOT WORK MODE RUNS_FILE
export ZR_FUZZ_SEED=${ZR_FUZZ_SEED:-}
export ZR_FUZZ_CORPUS=${ZR_FUZZ_CORPUS:-$BUILD/fuzz-corpus}

fuzz_one() {
  f=$1
  name=$(basename "$f")
  log="$WORK/$name.log"
  # The inputs in one order on every machine (a folder lists its files in an
  # order of the file system's own), as libFuzzer's comma-separated list.
  list="$WORK/$name.inputs"
  for d in "$WORK/seeds/$name" "$ROOT/fuzz/regressions/$name"; do
    if [ -d "$d" ]; then find "$d" -type f; fi
  done | LC_ALL=C sort | paste -sd, - >"$list"
  opts=(-rss_limit_mb=2048)
  [ -s "$list" ] && opts+=(-seed_inputs=@"$list")
  [ -f "$WORK/seeds/$name.dict" ] && opts+=(-dict="$WORK/seeds/$name.dict")
  if [ "$MODE" = smoke ]; then
    runs=$(awk -v n="$name" '$1 == n { print $2 }' "$RUNS_FILE")
    if [ -z "$runs" ]; then
      echo "fuzz target $name has no line in fuzz/smoke-runs.txt (name and number of runs)"
      return 255
    fi
    # No corpus folder: nothing is read but the list, and nothing is written.
    opts+=(-seed="${ZR_FUZZ_SEED:-1}" -runs="$runs" -artifact_prefix="$WORK/$name-")
  else
    mkdir -p "$ZR_FUZZ_CORPUS/$name"
    opts+=(-max_total_time="$MODE" -artifact_prefix="$ZR_FUZZ_CORPUS/$name-")
    [ -n "$ZR_FUZZ_SEED" ] && opts+=(-seed="$ZR_FUZZ_SEED")
    opts+=("$ZR_FUZZ_CORPUS/$name")
  fi
  if "$f" "${opts[@]}" >"$log" 2>&1; then
    echo "fuzz: $name $(grep -oE 'DONE +cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1)"
    return 0
  fi
  tail -40 "$log"
  echo "fuzz target $name failed: $f ${opts[*]}"
  if [ "$MODE" = smoke ]; then
    # The failing input, kept where the run's folder does not take it away.
    for a in "$WORK/$name"-*; do
      [ -f "$a" ] || continue
      mkdir -p "$ROOT/build/fuzz-failures"
      cp "$a" "$ROOT/build/fuzz-failures/" && echo "fuzz: input kept as build/fuzz-failures/$(basename "$a")"
    done
    return 255  # xargs stops at the first failed target
  fi
  return 1
}
export -f fuzz_one
printf '%s\0' "${TARGETS[@]}" | xargs -0 -r -n 1 -P "$JOBS" bash -c 'fuzz_one "$1"' _
