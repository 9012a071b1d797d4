zr_add_bench(NAME bench_bindings SOURCES ${CMAKE_SOURCE_DIR}/bench/bindings_bench.cpp LIBS zr_bindings)
