zr_add_fuzzer(NAME fuzz_zrc SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_zrc.cpp LIBS zr_core)
