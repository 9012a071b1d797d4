zr_add_bench(NAME bench_ccui SOURCES ${CMAKE_SOURCE_DIR}/bench/ccui_bench.cpp LIBS zr_bindings)
