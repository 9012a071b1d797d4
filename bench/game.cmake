# One game frame with 300 actors on the map and 129 queued moves: the scene's
# drain, actor loop and body drawing into the recording renderer, against bare
# reads of the same 129 bodies plus 300 bare quads recorded the same way.
zr_add_bench(NAME bench_game SOURCES ${CMAKE_SOURCE_DIR}/bench/game_bench.cpp LIBS zr_scene zr_testing)
