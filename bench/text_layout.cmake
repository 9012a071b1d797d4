# Laying out a mixed Chinese/Latin label (cold and warm glyph cache) against
# bare FreeType loading and rendering of the same characters.
if(ZR_BUILD_BENCH)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BENCH_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  zr_add_bench(NAME bench_text_layout SOURCES ${CMAKE_SOURCE_DIR}/bench/text_layout_bench.cpp
    LIBS zr_engine PkgConfig::BENCH_FREETYPE)
endif()
