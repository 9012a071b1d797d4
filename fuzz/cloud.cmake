# The resource connection's reply handlers and the WAV reader on arbitrary input.
zr_add_fuzzer(NAME fuzz_cloud_replies SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_cloud_replies.cpp LIBS zr_net zr_messages zr_engine)
zr_add_fuzzer(NAME fuzz_read_wav SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_read_wav.cpp LIBS zr_engine)
