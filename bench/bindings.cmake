# zr_app: the logic hub the script route to the services goes through.
zr_add_bench(NAME bench_bindings SOURCES ${CMAKE_SOURCE_DIR}/bench/bindings_bench.cpp LIBS zr_bindings zr_app)
