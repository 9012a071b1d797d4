zr_add_fuzzer(NAME fuzz_user_buttons SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_user_buttons.cpp LIBS zr_gui zr_demo_root_lib)
