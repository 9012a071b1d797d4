zr_add_fuzzer(NAME fuzz_action_bodies SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_action_bodies.cpp LIBS zr_play)
