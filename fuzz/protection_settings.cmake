zr_add_fuzzer(NAME fuzz_protection_settings SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_protection_settings.cpp LIBS zr_logic)
