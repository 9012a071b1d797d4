# Lua tables read from server bytes: any input ends in a table (true or false),
# never in a read past the data, unbounded nesting or a Lua panic.
zr_add_fuzzer(NAME fuzz_lua_serializer SOURCES ${CMAKE_SOURCE_DIR}/fuzz/fuzz_lua_serializer.cpp LIBS zr_net)
