zr_add_fuzzer(NAME fuzz_equip_config SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_equip_config.cpp LIBS zr_logic)
