# A window-sized component of 500 drawing objects whose relations follow a
# parent resized every frame, against the same 500 quads drawn bare.
zr_add_bench(NAME bench_fui_widgets SOURCES ${CMAKE_SOURCE_DIR}/bench/fui_widgets_bench.cpp
  LIBS fairygui fui_pack_lib zr_engine)
