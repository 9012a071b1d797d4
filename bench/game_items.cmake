# The game scene's bag list (1703020) of 150 items read and placed through its
# handler, against bare reads of the same 150 items from the same bytes.
zr_add_bench(NAME bench_game_items SOURCES ${CMAKE_SOURCE_DIR}/bench/game_items_bench.cpp LIBS zr_scene item_tables)
