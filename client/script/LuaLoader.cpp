/*
 * Finds the file behind a module name and compiles it for require. The searcher turns the name
 * into a path and tries it in each package.path entry in order, first through the script data hook
 * and then through the file utilities. The bytes go to the LuaStack of the calling state, or
 * straight to Lua when there is none. The hook is one process-wide pointer; while it is null, just
 * the file utilities are asked.
 */
#include "script/LuaLoader.h"

#include <string>

#include "core/ZRFile.h"
#include "core/ZRLog.h"
#include "engine/CCData.h"
#include "engine/CCFileUtils.h"
#include "script/LuaStack.h"

using namespace cocos2d;

namespace {

ScriptDataHook s_scriptDataHook = nullptr;

// The source name the loader's log lines carry, as the other tagged lines do.
constexpr const char* kLoaderSource = "cocos2d/cocos/scripting/lua-bindings/manual/Cocos2dxLuaLoader";

const char kSuffix[] = ".lua";
constexpr size_t kSuffixLength = 4;

bool endsWithSuffix(const std::string& s) {
    return s.size() >= kSuffixLength && s.compare(s.size() - kSuffixLength, kSuffixLength, kSuffix) == 0;
}

}  // namespace

void SetScriptDataHook(ScriptDataHook hook) { s_scriptDataHook = hook; }
ScriptDataHook GetScriptDataHook() { return s_scriptDataHook; }

bool ReadScriptDataHook(const char* path, Data* out, bool logFailure) {
    if (path == nullptr || out == nullptr) return false;
    Data data = ZRFile::LoadZrcData(path, logFailure);
    if (data.isNull()) return false;
    *out = std::move(data);
    return true;
}

extern "C" int cocos2dx_lua_loader(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    // The suffix goes first: a.b.c.lua becomes a/b/c, whereas replacing the dots first would leave
    // a/b/c/lua.
    if (endsWithSuffix(name)) name.resize(name.size() - kSuffixLength);
    for (char& c : name)
        if (c == '.') c = '/';

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const std::string searchPath = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 2);

    Data chunk;
    std::string chunkName;
    FileUtils* utils = FileUtils::getInstance();
    size_t begin = 0;
    while (begin < searchPath.size()) {
        size_t end = searchPath.find(';', begin);
        if (end == std::string::npos) end = searchPath.size();
        std::string entry = searchPath.substr(begin, end - begin);
        begin = end + 1;

        // For the name mod/x the entry ./?.lua shrinks to ? and becomes mod/x; .lua is added back
        // for the first try.
        if (entry.compare(0, 2, "./") == 0) entry.erase(0, 2);
        if (endsWithSuffix(entry)) entry.resize(entry.size() - kSuffixLength);
        // The search goes on behind the inserted name, so a ? inside the name is not expanded
        // again, which might never end.
        for (size_t pos = entry.find('?'); pos != std::string::npos; pos = entry.find('?', pos + name.size()))
            entry.replace(pos, 1, name);

        chunkName = entry + kSuffix;
        // Scripts choose package.path: a name (plain or packed) that leads out
        // of the script folders is passed over like a missing one (the file
        // rule holds where every name resolves, during a script call).
        if (s_scriptDataHook != nullptr && s_scriptDataHook(chunkName.c_str(), &chunk, false)) break;

        // Scoped to one pass of the loop, so its destructor also runs on break.
        PopupNotifyGuard popupOff;
        if (utils->isFileExist(chunkName)) {
            chunk = utils->getDataFromFile(chunkName);
            break;
        }
        chunkName = entry;
        if (utils->isFileExist(chunkName)) {
            chunk = utils->getDataFromFile(chunkName);
            break;
        }
    }

    // Returning no result lets require go on to its next searcher.
    if (chunk.isNull()) {
        cocos2d::log("%s(%d): ZR>>FILEPATH>> 加载LUA文件(%s)失败！", kLoaderSource, 166, chunkName.c_str());
        return 0;
    }
    LuaStack* stack = LuaStack::fromState(L);
    if (stack != nullptr) {
        stack->loadChunk(L, reinterpret_cast<const char*>(chunk.getBytes()), static_cast<size_t>(chunk.getSize()),
                         chunkName.c_str());
    } else {
        luaL_loadbuffer(L, reinterpret_cast<const char*>(chunk.getBytes()), static_cast<size_t>(chunk.getSize()),
                        chunkName.c_str());
    }
    // The load status is not needed: the chunk or the error text is on top of the stack.
    return 1;
}
