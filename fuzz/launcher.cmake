# Readers of outside bytes in the launcher-side programs: the resource trailer
# appended to the installer and the zip payload.
zr_add_fuzzer(NAME fuzz_payload_trailer
  SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_payload_trailer.cpp
  LIBS zr_launcher_common)
zr_add_fuzzer(NAME fuzz_zip
  SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_zip.cpp
  LIBS zr_installer)
