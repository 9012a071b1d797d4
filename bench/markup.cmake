# The game markup conversion of a chat line against a copy and the toolkit's
# parse of the result; adversarial inputs at growing sizes (linear time).
zr_add_bench(NAME bench_markup SOURCES ${CMAKE_SOURCE_DIR}/bench/markup_bench.cpp LIBS zr_ui)
