zr_add_fuzzer(NAME fuzz_richtext SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_richtext.cpp LIBS fairygui zr_engine)
