zr_add_fuzzer(NAME fuzz_files_index SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_files_index.cpp LIBS zr_res zr_core)
