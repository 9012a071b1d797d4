# Quests: any bytes as "Config/MapQuest.xml" through the quest table's reader
# and the scripts' texts; any bodies as the three quest messages applied to a
# loaded table.
zr_add_fuzzer(NAME fuzz_quest_table SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_quest_table.cpp LIBS zr_logic)
zr_add_fuzzer(NAME fuzz_quest_messages SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_quest_messages.cpp LIBS zr_logic)
