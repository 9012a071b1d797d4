# Item tables: any bytes as "Config/Item.xlsx" through the item service's loader,
# and any text through the attribute-name conversions.
zr_add_fuzzer(NAME fuzz_item_table SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_item_table.cpp LIBS zr_logic)
zr_add_fuzzer(NAME fuzz_attr_code SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_attr_code.cpp LIBS zr_messages)
# Item messages (arrival, lists, count changes, ground items, deletions) with any
# bodies applied to the containers through a fake host.
zr_add_fuzzer(NAME fuzz_item_messages SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_item_messages.cpp LIBS zr_logic item_tables)
