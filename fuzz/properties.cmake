# The engine's properties text: any bytes give a bounded tree or a refusal.
zr_add_fuzzer(NAME fuzz_properties SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_properties.cpp LIBS zr_engine)
