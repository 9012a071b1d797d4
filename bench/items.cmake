# Item template table: a 20,000-row Item.xlsx loaded by the item service against
# the bare read of the same workbook (open and visit every cell); lookups by id
# and by name against a bare vector index and an unordered_map find.
zr_add_bench(NAME bench_items SOURCES ${CMAKE_SOURCE_DIR}/bench/items_bench.cpp LIBS zr_logic item_tables)
