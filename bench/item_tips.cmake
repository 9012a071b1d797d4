# Item tooltips: the attribute lines of a 40-attribute item and a suit section
# against bare fmt formatting of the same number of lines; the tip text passes
# over a 2 KiB tip against a bare copy.
zr_add_bench(NAME bench_item_tips SOURCES ${CMAKE_SOURCE_DIR}/bench/item_tips_bench.cpp LIBS zr_logic)
