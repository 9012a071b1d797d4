# The per-player file readers: item filter text and the F12 key document.
zr_add_fuzzer(NAME fuzz_player_files SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_player_files.cpp LIBS zr_settings)
