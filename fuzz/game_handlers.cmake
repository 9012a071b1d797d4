zr_add_fuzzer(NAME fuzz_game_handlers SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_game_handlers.cpp LIBS zr_scene)
