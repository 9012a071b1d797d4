zr_add_fuzzer(NAME fuzz_pay_replies SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_pay_replies.cpp LIBS zr_logic)
