# Tunnel packets: scramble + unscramble and the check value against memcpy and a byte sum.
zr_add_bench(NAME bench_tunnel SOURCES ${CMAKE_SOURCE_DIR}/bench/tunnel_bench.cpp LIBS zr_tunnel)
