# Property lists (XML value maps and vectors): any bytes give a map within the
# nesting bound or an empty one.
zr_add_fuzzer(NAME fuzz_plist SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_plist.cpp LIBS zr_engine)
