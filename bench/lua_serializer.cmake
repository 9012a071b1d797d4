# Lua value serializer: write + read of a 1,000-pair table against memcpy of its bytes.
zr_add_bench(NAME bench_lua_serializer SOURCES ${CMAKE_SOURCE_DIR}/bench/lua_serializer_bench.cpp LIBS zr_net)
