# Grid path search on a 1000 x 1000 map (open, and behind a long wall) with the
# large finder, and a short walk with the small one, each beside a bare
# breadth-first search between the same cells as the baseline.
zr_add_bench(NAME bench_world SOURCES ${CMAKE_SOURCE_DIR}/bench/world_bench.cpp LIBS zr_world)
# Reading a 1000 x 1000 map, plain against memcpy of its bytes and packed
# against a bare inflate of the same stream.
zr_add_bench(NAME bench_world_map SOURCES ${CMAKE_SOURCE_DIR}/bench/world_map_bench.cpp LIBS zr_world map_writer)
# Update and DrawConfigured of 2,000 animation players into the recording
# renderer against 2,000 bare sprites recorded the same way.
zr_add_bench(NAME bench_world_anim SOURCES ${CMAKE_SOURCE_DIR}/bench/world_anim_bench.cpp LIBS zr_world zr_testing)
