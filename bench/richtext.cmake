# Parse and layout of a 2 KiB chat text (colours, links, two images) in a rich
# text node, against a bare tinyxml2 parse and one plain label of its characters.
zr_add_bench(NAME bench_richtext SOURCES ${CMAKE_SOURCE_DIR}/bench/richtext_bench.cpp LIBS fairygui zr_engine)
