zr_add_fuzzer(NAME fuzz_merchant_data SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_merchant_data.cpp LIBS zr_logic)
