# Drawing from scripts: a GLNode's Lua draw handler making 10 calls through
# "gl" against the same 10 calls from C++; gl.uniform4fv against the bare call.
zr_add_bench(NAME bench_gl SOURCES ${CMAKE_SOURCE_DIR}/bench/gl_bench.cpp LIBS zr_bindings zr_engine)
