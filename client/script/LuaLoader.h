#pragma once
// The module searcher that `require` runs right after the preload searcher,
// and the script data hook through which scripts are read (the client's own
// reader: a plain file, else its packed form).
#include "tolua++.h"

namespace cocos2d {
class Data;
}

// path: zero-terminated; out: filled on success; logFailure: whether the
// reader may log its own failure. True when data were read.
using ScriptDataHook = bool (*)(const char* path, cocos2d::Data* out, bool logFailure);

void SetScriptDataHook(ScriptDataHook hook);
ScriptDataHook GetScriptDataHook();

// The client's reader: the plain file when present and not empty, else its
// packed sibling. True when the data read are not empty.
bool ReadScriptDataHook(const char* path, cocos2d::Data* out, bool logFailure);

// Lua C function: argument 1 the module name. One result (the compiled chunk
// or its load error text) when a file was found, none otherwise.
extern "C" int cocos2dx_lua_loader(lua_State* L);
