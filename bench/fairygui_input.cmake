# Pointer moves through the root's input processor against a bare hit-test walk.
zr_add_bench(NAME bench_fairygui_input SOURCES ${CMAKE_SOURCE_DIR}/bench/fairygui_input_bench.cpp LIBS fairygui zr_engine)
