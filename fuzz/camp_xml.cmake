zr_add_fuzzer(NAME fuzz_camp_xml SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_camp_xml.cpp LIBS zr_logic)
