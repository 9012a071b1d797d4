zr_add_bench(NAME bench_script_call SOURCES ${CMAKE_SOURCE_DIR}/bench/script_call_bench.cpp LIBS zr_script)
