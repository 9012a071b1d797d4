zr_add_fuzzer(NAME fuzz_game_tables SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_game_tables.cpp LIBS zr_logic)
