zr_add_fuzzer(NAME fuzz_commands SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_commands.cpp LIBS zr_play)
