# Image-library entries: decoding against bare inflate, reads against plain file reads.
zr_add_bench(NAME bench_archive SOURCES ${CMAKE_SOURCE_DIR}/bench/archive_bench.cpp LIBS zr_archive imglib_writer zr_core)
