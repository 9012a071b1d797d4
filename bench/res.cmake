# Image packages: cache-row loads against bare inflate, warm lookups against a hash map.
zr_add_bench(NAME bench_res SOURCES ${CMAKE_SOURCE_DIR}/bench/res_bench.cpp LIBS zr_app zr_res zr_net zr_settings zr_core zr_engine ZLIB::ZLIB)
