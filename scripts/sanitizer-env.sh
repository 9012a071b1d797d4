# Sourced by scripts/test.sh and scripts/fuzz.sh: the sanitizer settings every
# sanitized program of the tree runs with (each kept when already set).
#
# intercept_tls_get_addr=0: the graphics driver's dynamic TLS can hold stale
# entries after its GL context is gone, and the leak checker's tracer crashed
# reading them at exit (after the test had passed). Not tracking dynamic TLS
# blocks avoids it; no leak report needs them.
ZR_SOURCE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ZR_SOURCE_ROOT/testing/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
