# The login scene: gateway reply bodies and web-service result bodies.
zr_add_fuzzer(NAME fuzz_login_replies SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_login_replies.cpp LIBS zr_scene)
zr_add_fuzzer(NAME fuzz_login_http SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_login_http.cpp LIBS zr_scene)
