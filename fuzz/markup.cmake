zr_add_fuzzer(NAME fuzz_markup SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_markup.cpp LIBS zr_ui)
