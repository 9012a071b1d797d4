zr_add_fuzzer(NAME fuzz_actor_config SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_actor_config.cpp LIBS zr_world)
