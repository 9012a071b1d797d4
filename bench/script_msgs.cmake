# The custom script message with a 4 KiB "data" object: read, conversion,
# parse, compact dump and the block call of the handler, against a bare
# parse and dump of the same text.
zr_add_bench(NAME bench_script_msgs SOURCES ${CMAKE_SOURCE_DIR}/bench/script_msgs_bench.cpp LIBS zr_scene zr_testing)
