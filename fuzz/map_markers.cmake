zr_add_fuzzer(NAME fuzz_map_markers SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_map_markers.cpp LIBS zr_world)
