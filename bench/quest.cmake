# Quests: LoadQuest's parse of a generated 3,000-quest table against a bare
# tinyxml2 parse of the same bytes; SeekQuestNpc with 30 accepted quests and
# 100 NPCs in reach against a bare loop making the same comparisons.
zr_add_bench(NAME bench_quest SOURCES ${CMAKE_SOURCE_DIR}/bench/quest_bench.cpp LIBS zr_logic)
