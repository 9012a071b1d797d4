# Bitmap-font descriptions (.fnt text): any bytes end in a configuration whose
# every page index and glyph rectangle lies in range, or a refusal.
zr_add_fuzzer(NAME fuzz_fnt SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_fnt.cpp LIBS zr_engine)
