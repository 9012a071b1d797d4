zr_add_fuzzer(NAME fuzz_lua_chunk SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_lua_chunk.cpp LIBS zr_script)
