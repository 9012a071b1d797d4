# Automatic hunting: one target choice of the hunt's tick among 200 monsters,
# each nearer than the last so every one gets its local path check, against
# the same 200 bare AStar::FindPath calls of the map's local finder.
zr_add_bench(NAME bench_autohunt SOURCES ${CMAKE_SOURCE_DIR}/bench/autohunt_bench.cpp
  LIBS zr_play zr_testing map_writer)
