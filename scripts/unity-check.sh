#!/usr/bin/env bash
# Finds file-private names that clash inside a folder library when all of its
# sources share one unity batch (the CI batches hold sixteen, so a clash shows up
# there only when the two files happen to land in one batch). Prints each clash;
# exit status 1 when there is one. Either rename the name or list the file in
# its folder's zr_unity_skip(...).
#   scripts/unity-check.sh [build-folder]   (default build/unity-check)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/unity-check}
CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZR_SANITIZE=ON -DZR_FUZZ=ON -DZR_BUILD_BENCH=OFF -DZR_UNITY=ON -DZR_UNITY_BATCH=0 >/dev/null
cd "$BUILD"
# The batches include the shared precompiled headers (libraries, tests) ...
ninja CMakeFiles/zr_library_pch.dir/cmake_pch.hxx.pch CMakeFiles/zr_test_pch.dir/cmake_pch.hxx.pch >/dev/null
# ... and the sources the binding generator writes.
ninja bindings/generated/bindings_generated.h >/dev/null
# One compile (syntax only) per batch, as many at once as there are cores.
check_one() {
  cmd=$(ninja -t commands "$1" | tail -1)
  cmd=${cmd#*ccache }
  cmd=$(echo "$cmd" | sed 's# -o [^ ]*##; s# -MD##; s# -MT [^ ]*##; s# -MF [^ ]*##')
  bash -c "$cmd -fsyntax-only -ferror-limit=0" 2>&1 | grep -E 'error:|note: previous definition' | grep -v '^ ' || true
}
export -f check_one
out=$(ninja -t targets all | grep -o '^[^:]*Unity/unity_[0-9]*_cxx.cxx.o' | sort -u |
  xargs -r -n 1 -P "$(nproc)" bash -c 'check_one "$1"' _)
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
