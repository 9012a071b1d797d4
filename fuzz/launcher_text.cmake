# The launcher's JSON text (resource server host, port and password) on arbitrary input.
zr_add_fuzzer(NAME fuzz_launcher_text SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_launcher_text.cpp LIBS zr_settings)
