zr_add_fuzzer(NAME fuzz_markers SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_markers.cpp LIBS zr_world)
