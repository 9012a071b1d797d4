# "Config/Setup.json" as the record reads it: any JSON document overlays the
# record without a crash, and the record's own JSON text reads back unchanged.
zr_add_fuzzer(NAME fuzz_settings_config SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_settings_config.cpp LIBS zr_settings)
