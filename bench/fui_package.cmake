# Package loading and component building against copying the same bytes.
zr_add_bench(NAME bench_fui_package SOURCES ${CMAKE_SOURCE_DIR}/bench/fui_package_bench.cpp LIBS fairygui fui_pack_lib zr_engine)
