zr_add_fuzzer(NAME fuzz_dialog_markup SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_dialog_markup.cpp LIBS zr_gui)
