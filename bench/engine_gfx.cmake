# Image decoding against bare zlib inflate and memcpy of the same pixels; drawing a
# frame of sprites into the recording renderer and into the offscreen GL renderer.
find_package(ZLIB REQUIRED)
zr_add_bench(NAME bench_engine_gfx SOURCES ${CMAKE_SOURCE_DIR}/bench/engine_gfx_bench.cpp LIBS zr_engine ZLIB::ZLIB)
