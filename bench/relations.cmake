# The actor labels' name colours after a relation list arrives: 200 names
# looked up over 500 relation entries, beside a bare byte-compare loop over
# the same GB18030 names as the baseline.
zr_add_bench(NAME bench_relations SOURCES ${CMAKE_SOURCE_DIR}/bench/relations_bench.cpp LIBS zr_logic)
