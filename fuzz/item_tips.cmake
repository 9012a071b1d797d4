# The tooltip tables and texts: any bytes as the hover-tip document, the suit
# document and the attribute-group workbook; any text through the tip text
# passes and the attribute line patterns.
zr_add_fuzzer(NAME fuzz_hover_tips SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_hover_tips.cpp LIBS zr_logic)
zr_add_fuzzer(NAME fuzz_suits SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_suits.cpp LIBS zr_logic)
zr_add_fuzzer(NAME fuzz_attrib_group SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_attrib_group.cpp LIBS zr_logic)
zr_add_fuzzer(NAME fuzz_tip_markup SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_tip_markup.cpp LIBS zr_logic)
