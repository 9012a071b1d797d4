zr_add_bench(NAME bench_messages SOURCES ${CMAKE_SOURCE_DIR}/bench/messages_bench.cpp LIBS zr_messages)
