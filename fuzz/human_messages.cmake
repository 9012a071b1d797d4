zr_add_fuzzer(NAME fuzz_human_messages SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_human_messages.cpp LIBS zr_world)
