# Frame format: encode + decode against bare LZ4 and memcpy of the same bytes.
zr_add_bench(NAME bench_net SOURCES ${CMAKE_SOURCE_DIR}/bench/net_bench.cpp LIBS zr_net)
