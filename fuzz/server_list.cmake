# Server-list replies: any text ends in a parsed list or one of the error texts.
zr_add_fuzzer(NAME fuzz_server_list SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_server_list.cpp LIBS zr_settings)
