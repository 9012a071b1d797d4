# Tunnel library readers of outside bytes: the configuration string, and every
# packet the API servers and relay nodes send.
zr_add_fuzzer(NAME fuzz_tunnel_config
  SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_tunnel_config.cpp
  LIBS zr_tunnel)
zr_add_fuzzer(NAME fuzz_tunnel_control
  SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_tunnel_control.cpp
  LIBS zr_tunnel)
zr_add_fuzzer(NAME fuzz_tunnel_stream
  SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_tunnel_stream.cpp
  LIBS zr_tunnel)
