# The role selection's game-gateway reply handlers on arbitrary bodies.
zr_add_fuzzer(NAME fuzz_select_player_replies SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_select_player_replies.cpp
  LIBS zr_scene zr_net zr_messages zr_engine)
