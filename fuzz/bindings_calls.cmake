zr_add_fuzzer(NAME fuzz_bindings_calls SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_bindings_calls.cpp LIBS zr_bindings)
