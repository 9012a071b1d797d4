zr_add_fuzzer(NAME fuzz_fui SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_fui.cpp LIBS fairygui zr_engine)
