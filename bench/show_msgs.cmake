# The game scene's on-screen messages of one frame: nine lines of every stacked
# type and ten marquees drawn and placed, against as many bare rich text nodes
# given their text and place.
zr_add_bench(NAME bench_show_msgs SOURCES ${CMAKE_SOURCE_DIR}/bench/show_msgs_bench.cpp LIBS zr_scene zr_testing)
