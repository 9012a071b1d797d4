# A 10,000-item virtual list scrolled by one view per frame against placing
# the same visible objects in a bare loop; laying out a 500-item list against
# computing the same positions bare.
zr_add_bench(NAME bench_list SOURCES ${CMAKE_SOURCE_DIR}/bench/list_bench.cpp
  LIBS fairygui fui_pack_lib zr_engine zr_testing)
