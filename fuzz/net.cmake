# Frame decoding: whatever a peer sends must end in messages, a wait for more bytes,
# or a refusal, never in a read or write outside the buffers.
zr_add_fuzzer(NAME fuzz_frame SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_frame.cpp LIBS zr_net)
