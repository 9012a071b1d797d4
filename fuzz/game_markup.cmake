zr_add_fuzzer(NAME fuzz_game_markup SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_game_markup.cpp LIBS zr_ui)
