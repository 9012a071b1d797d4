# The character panel's texts: GetAttr and a five-skill GetMagics against a bare
# JSON dump of the same prepared objects; LoadStatusConfig of a 2,000-state file
# against a bare tinyxml2 parse of it.
zr_add_bench(NAME bench_character SOURCES ${CMAKE_SOURCE_DIR}/bench/character_bench.cpp LIBS zr_logic)
