# Tile maps: TMX text (layer data in CSV, base64, zlib) and TGA colour maps;
# any bytes give a parsed map within the bounds or nothing.
zr_add_fuzzer(NAME fuzz_tmx SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_tmx.cpp LIBS zr_engine)
