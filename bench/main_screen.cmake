# The main screen's chat board: 1,000 lines with item links against 1,000 bare
# list-item appends of the same texts; one main-screen frame with 20 statuses
# and 3 script dialogs against an empty toolkit frame; the minimap with 200
# actors and a 100-cell path against bare draw-node dots and lines.
zr_add_bench(NAME bench_main_screen SOURCES ${CMAKE_SOURCE_DIR}/bench/main_screen_bench.cpp
  LIBS zr_gui zr_demo_root_lib)
