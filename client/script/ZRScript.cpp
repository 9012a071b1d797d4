#include "script/ZRScript.h"

#include "script/LuaLoader.h"

// Scripts are read through the client's own reader from here on.
ZRScript::ZRScript(ZRService* parent) : ZRService(parent) { SetScriptDataHook(ReadScriptDataHook); }
ZRScript::~ZRScript() = default;
