zr_add_bench(NAME bench_ccui_richtext SOURCES ${CMAKE_SOURCE_DIR}/bench/ccui_richtext_bench.cpp LIBS zr_engine_ui)
