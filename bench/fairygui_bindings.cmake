zr_add_bench(NAME bench_fairygui_bindings SOURCES ${CMAKE_SOURCE_DIR}/bench/fairygui_bindings_bench.cpp LIBS zr_bindings fui_pack_lib)
