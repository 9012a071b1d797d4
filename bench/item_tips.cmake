# Item tooltips: the tooltip builder over a 40-attribute item with a suit and
# gems against bare fmt formatting of the same number of lines; the tip text passes
# over a 2 KiB tip against a bare copy.
zr_add_bench(NAME bench_item_tips SOURCES ${CMAKE_SOURCE_DIR}/bench/item_tips_bench.cpp LIBS zr_logic)
