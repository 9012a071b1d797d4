zr_add_fuzzer(NAME fuzz_map SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_map.cpp LIBS zr_world)
