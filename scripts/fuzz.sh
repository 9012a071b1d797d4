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
# dictionary.
#
# The smoke runs those inputs, then mutants of them up to a fixed number of
# runs (fuzz/smoke-runs.txt). The fuzz program draws the mutants from a seed
# (ZR_FUZZ_SEED, 1) alone and runs them in order, where the fuzzer's own
# choices would follow the coverage a run happens to see: the same commit runs
# the same inputs and gets the same verdict on any machine and any load.
#
# A timed run is the fuzzer's own search: it draws a new seed each time
# (unless ZR_FUZZ_SEED is set) and keeps what it finds in ZR_FUZZ_CORPUS
# (build/ci/fuzz-corpus/<target>/) across runs; the input of a fault is written
# beside it as <target>-crash-... (or -leak-, -oom-, ...): add it to
# fuzz/regressions/<target>/ with its fix.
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
  # The inputs in one order on every machine, one per line: the seeds, then
  # the regression inputs, each folder by the files' own names (a folder lists
  # its files in an order of the file system's own, and the folders' paths
  # differ from machine to machine).
  list="$WORK/$name.inputs"
  for d in "$WORK/seeds/$name" "$ROOT/fuzz/regressions/$name"; do
    if [ -d "$d" ]; then (cd "$d" && find . -type f | LC_ALL=C sort | sed "s|^\./|$d/|"); fi
  done >"$list"
  dict="$WORK/seeds/$name.dict"
  opts=(-rss_limit_mb=2048)
  if [ -s "$list" ]; then
    # libFuzzer's comma-separated form, with no line end after the last name.
    paste -sd, - <"$list" | tr -d '\n' >"$WORK/$name.list"
    opts+=(-seed_inputs=@"$WORK/$name.list")
  fi
  envs=()
  if [ "$MODE" = smoke ]; then
    runs=$(awk -v n="$name" '$1 == n { print $2 }' "$RUNS_FILE")
    if [ -z "$runs" ]; then
      echo "fuzz target $name has no line in fuzz/smoke-runs.txt (name and number of mutants)"
      return 255
    fi
    # The program makes the mutants itself, in order (see zr_fuzz_main.cpp).
    envs=(ZR_FUZZ_SMOKE_SEED="${ZR_FUZZ_SEED:-1}" ZR_FUZZ_SMOKE_MUTANTS="$runs")
    [ -s "$list" ] && envs+=(ZR_FUZZ_SMOKE_INPUTS="$WORK/$name.list")
    [ -f "$dict" ] && envs+=(ZR_FUZZ_SMOKE_DICT="$dict")
    # The program ends itself after its mutants (the fuzzer's own count of runs
    # includes inputs it runs again). No corpus folder: nothing is read but the
    # list, and nothing is written. A fixed length limit, where the fuzzer's
    # own would grow with what it sees.
    opts+=(-seed=1 -runs=2000000000 -len_control=0 -artifact_prefix="$WORK/$name-")
  else
    [ -f "$dict" ] && opts+=(-dict="$dict")
    mkdir -p "$ZR_FUZZ_CORPUS/$name"
    opts+=(-max_total_time="$MODE" -len_control=100 -artifact_prefix="$ZR_FUZZ_CORPUS/$name-")
    [ -n "$ZR_FUZZ_SEED" ] && opts+=(-seed="$ZR_FUZZ_SEED")
    opts+=("$ZR_FUZZ_CORPUS/$name")
  fi
  if env "${envs[@]}" "$f" "${opts[@]}" >"$log" 2>&1; then
    # Every input read (the fuzzer leaves out empty files, and names it could
    # not open without a word).
    seeds=$(grep -oE 'seed corpus: files: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
    nonEmpty=$(tr '\n' '\0' <"$list" | xargs -0 -r sh -c 'find "$@" -maxdepth 0 -size +0c' _ | wc -l)
    if [ "$MODE" = smoke ] && [ "$seeds" != "$nonEmpty" ]; then
      echo "fuzz target $name read $seeds of its $nonEmpty inputs"
      return 255
    fi
    if [ "$MODE" = smoke ] && ! grep -q "smoke done: $runs mutants" "$log"; then
      tail -20 "$log"
      echo "fuzz target $name ended before its $runs mutants"
      return 255
    fi
    echo "fuzz: $name DONE $(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1)" \
      "$(grep -oE 'smoke done: [0-9]+ mutants' "$log" || true)"
    return 0
  fi
  tail -40 "$log"
  echo "fuzz target $name failed: ${envs[*]} $f ${opts[*]}"
  if [ "$MODE" = smoke ]; then
    # The failing input, kept where the run's folder does not take it away. A
    # fault seen only at the end (a leak of the whole run) names no input: the
    # same command runs the same inputs again.
    for a in "$WORK/$name"-*; do
      [ -f "$a" ] || continue
      mkdir -p "$ROOT/build/fuzz-failures"
      cp "$a" "$ROOT/build/fuzz-failures/" && echo "fuzz: input kept as build/fuzz-failures/$(basename "$a")"
    done
    echo "fuzz: again: scripts/fuzz.sh smoke $name"
    return 255  # xargs stops at the first failed target
  fi
  return 1
}
export -f fuzz_one
printf '%s\0' "${TARGETS[@]}" | xargs -0 -r -n 1 -P "$JOBS" bash -c 'fuzz_one "$1"' _
