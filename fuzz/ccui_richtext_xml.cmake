# Rich text XML (chat and server texts reach it): any bytes with a defaults
# map end in a bounded element list laid out, or a refusal.
zr_add_fuzzer(NAME fuzz_ccui_richtext_xml SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_ccui_richtext_xml.cpp LIBS zr_engine_ui)
