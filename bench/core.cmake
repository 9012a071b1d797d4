zr_add_bench(NAME bench_core SOURCES ${CMAKE_SOURCE_DIR}/bench/core_bench.cpp LIBS zr_core)
