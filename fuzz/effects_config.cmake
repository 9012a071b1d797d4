zr_add_fuzzer(NAME fuzz_effects_config SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_effects_config.cpp LIBS zr_world)
