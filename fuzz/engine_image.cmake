# Image decoding (PNG through libpng, JPG through stb_image, WebP through libwebp): any bytes end in an
# RGBA8 image or a refusal, never in a read outside the input or an oversized allocation.
zr_add_fuzzer(NAME fuzz_image_decode SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_image_decode.cpp LIBS zr_engine)
