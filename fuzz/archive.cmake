# Image libraries from the resource root and entries from the resource server:
# each reader on any data and index bytes, the package reader under a fixed
# password, and the entry decoder on any raw entry.
zr_add_fuzzer(NAME fuzz_rd_wzl SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_rd_wzl.cpp LIBS zr_archive zr_core)
zr_add_fuzzer(NAME fuzz_rd_wil SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_rd_wil.cpp LIBS zr_archive zr_core)
zr_add_fuzzer(NAME fuzz_rd_pak SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_rd_pak.cpp LIBS zr_archive zr_core)
zr_add_fuzzer(NAME fuzz_rd_decode SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_rd_decode.cpp LIBS zr_archive zr_core)
