zr_add_fuzzer(NAME fuzz_monster_messages SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_monster_messages.cpp LIBS zr_world)
