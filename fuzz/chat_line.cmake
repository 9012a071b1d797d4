zr_add_fuzzer(NAME fuzz_chat_line SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_chat_line.cpp LIBS zr_gui zr_demo_root_lib)
