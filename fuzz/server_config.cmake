zr_add_fuzzer(NAME fuzz_server_config SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_server_config.cpp LIBS zr_play)
