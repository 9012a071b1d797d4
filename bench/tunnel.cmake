# Tunnel packets: scramble + unscramble and the check value against memcpy and a byte sum.
zr_add_bench(NAME bench_tunnel SOURCES ${CMAKE_SOURCE_DIR}/bench/tunnel_bench.cpp LIBS zr_tunnel)
# Tunnel stream: a 4 KiB relay message framed, handled and dispatched into a
# connection's ring, against memcpy of the same bytes.
zr_add_bench(NAME bench_tunnel_stream SOURCES ${CMAKE_SOURCE_DIR}/bench/tunnel_stream_bench.cpp LIBS zr_tunnel)
# 64 MiB through a loopback endpoint, the tunnel and the fake echo node, against
# the same bytes through a plain loopback echo.
zr_add_bench(NAME bench_tunnel_relay SOURCES ${CMAKE_SOURCE_DIR}/bench/tunnel_relay_bench.cpp LIBS zr_tunnel zr_testing_tunnel)
