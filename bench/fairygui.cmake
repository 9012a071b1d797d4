# Toolkit events and live checks against the bare calls they wrap.
zr_add_bench(NAME bench_fairygui SOURCES ${CMAKE_SOURCE_DIR}/bench/fairygui_bench.cpp LIBS fairygui)
