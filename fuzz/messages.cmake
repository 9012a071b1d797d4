zr_add_fuzzer(NAME fuzz_btarray SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_btarray.cpp LIBS zr_messages)
zr_add_fuzzer(NAME fuzz_message_read SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_message_read.cpp LIBS zr_messages)
