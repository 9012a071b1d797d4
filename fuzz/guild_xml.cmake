zr_add_fuzzer(NAME fuzz_guild_xml SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_guild_xml.cpp LIBS zr_logic)
