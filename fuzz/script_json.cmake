zr_add_fuzzer(NAME fuzz_script_json SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_script_json.cpp LIBS zr_scene)
