zr_add_bench(NAME bench_script SOURCES ${CMAKE_SOURCE_DIR}/bench/script_bench.cpp LIBS zr_script zr_bindings_runtime)
