# The hand-written script extensions: per-frame script updates and the matrix
# helpers against the bare handler call and the bare protected call.
zr_add_bench(NAME bench_manual_bindings SOURCES ${CMAKE_SOURCE_DIR}/bench/manual_bindings_bench.cpp LIBS zr_bindings)
