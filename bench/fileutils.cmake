# FileUtils resource lookup: exact names vs '\\' and wrong-case names that need
# the case-insensitive fallback, with a bare stat() as the baseline.
zr_add_bench(NAME bench_fileutils
  SOURCES ${CMAKE_SOURCE_DIR}/bench/fileutils_bench.cpp
  LIBS zr_engine zr_testing)
