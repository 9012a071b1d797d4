zr_add_fuzzer(NAME fuzz_actor_messages SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_actor_messages.cpp LIBS zr_world)
