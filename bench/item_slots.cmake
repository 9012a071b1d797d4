# Redrawing 100 item slots against re-making 100 bare sprites.
zr_add_bench(NAME bench_item_slots SOURCES ${CMAKE_SOURCE_DIR}/bench/item_slots_bench.cpp LIBS zr_ui)
