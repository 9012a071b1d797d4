# Item containers: a full bag refresh of 200 listed items into a 126-cell bag
# against a bare copy of the same items; the ground-item pruning over 2,000
# entries against a bare erase-if.
zr_add_bench(NAME bench_item_containers SOURCES ${CMAKE_SOURCE_DIR}/bench/item_containers_bench.cpp LIBS zr_logic item_tables)
