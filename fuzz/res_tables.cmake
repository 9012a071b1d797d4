zr_add_fuzzer(NAME fuzz_icon_table SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_icon_table.cpp LIBS zr_res zr_core)
zr_add_fuzzer(NAME fuzz_sound_table SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_sound_table.cpp LIBS zr_res zr_core)
