# The guild's member list text: MakeMemberListJson of 500 members against a bare
# JSON dump of the same prepared objects.
zr_add_bench(NAME bench_guild SOURCES ${CMAKE_SOURCE_DIR}/bench/guild_bench.cpp LIBS zr_logic)
