# A full 1024 x 768 map view offscreen (tiles, objects, 200 monsters with
# overlays, names and bars, 20 effects) per frame, and the same with 100 of the
# monsters replaced by players in five look layers, each against the same
# number of bare textured quads drawn straight into the renderer.
zr_add_bench(NAME bench_world_view SOURCES ${CMAKE_SOURCE_DIR}/bench/world_view_bench.cpp
  LIBS zr_world_shot zr_world zr_testing zr_engine)
