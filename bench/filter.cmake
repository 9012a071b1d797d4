# Sensitive-word masking of one chat line against a 5,000-word list, beside a
# word-by-word scan of the same list as the baseline.
zr_add_bench(NAME bench_filter SOURCES ${CMAKE_SOURCE_DIR}/bench/filter_bench.cpp LIBS zr_core)
