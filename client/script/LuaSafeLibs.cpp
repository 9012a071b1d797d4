#include "script/LuaSafeLibs.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/CCData.h"
#include "engine/CCFileUtils.h"
#include "script/LuaStack.h"

namespace cocos2d {

namespace {

// What a missing file answers in the io and os libraries.
int MissingFile(lua_State* L, const char* name) {
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %s", name, std::strerror(ENOENT));
    lua_pushinteger(L, ENOENT);
    return 3;
}

// The full path a script may read under the name, or "" when it may not or
// nothing is there. The resource search first, then the writable folder. The
// rule is held where the name resolves (FileUtils::resolve, during every
// script call), so the path found is one the script may read.
std::string ReadablePath(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (name.empty()) return std::string();
    if (files->isFileExist(name)) return files->fullPathForFilename(name);
    if (files->isAbsolutePath(name)) return std::string();
    const std::string own = files->getWritablePath() + name;
    return files->isFileExist(own) ? files->fullPathForFilename(own) : std::string();
}

// The full path a script may change under the name (relative names are in
// the writable folder), or "".
std::string WritablePath(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (name.empty()) return std::string();
    const std::string full = files->isAbsolutePath(name) ? name : files->getWritablePath() + name;
    return files->scriptMayWrite(full) ? full : std::string();
}

bool ModeWrites(const char* mode) {
    // Anything but a plain read mode is judged as a write.
    for (const char* p = mode; *p != '\0'; ++p)
        if (*p != 'r' && *p != 'b') return true;
    return false;
}

// Calls the library function kept as upvalue 1 with the stack as it is.
int CallKept(lua_State* L) {
    const int base = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, base, LUA_MULTRET);
    return lua_gettop(L);
}

// Replaces argument `index` by the path and calls the kept function.
int CallKeptWithPath(lua_State* L, int index, const std::string& path) {
    lua_pushlstring(L, path.data(), path.size());
    lua_replace(L, index);
    return CallKept(L);
}

int SafeIoOpen(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    const std::string path = ModeWrites(mode) ? WritablePath(name) : ReadablePath(name);
    if (path.empty()) return MissingFile(L, name);
    return CallKeptWithPath(L, 1, path);
}

int SafeIoLines(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return CallKept(L);  // the default input
    const char* name = luaL_checkstring(L, 1);
    const std::string path = ReadablePath(name);
    if (path.empty()) return MissingFile(L, name);
    return CallKeptWithPath(L, 1, path);
}

// io.input and io.output with a handle or nothing work as before. Any other
// argument opens a file: a number names one as its text does, so it is
// judged as that name; a table or the like is refused as the library does.
int SafeIoDefault(lua_State* L, std::string (*allowed)(const std::string&)) {
    if (lua_isnoneornil(L, 1) || lua_type(L, 1) == LUA_TUSERDATA) return CallKept(L);
    const char* name = luaL_checkstring(L, 1);
    const std::string path = allowed(name);
    if (path.empty()) return MissingFile(L, name);
    return CallKeptWithPath(L, 1, path);
}

int SafeIoInput(lua_State* L) { return SafeIoDefault(L, ReadablePath); }

int SafeIoOutput(lua_State* L) { return SafeIoDefault(L, WritablePath); }

int SafeOsRemove(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const std::string path = WritablePath(name);
    if (path.empty()) return MissingFile(L, name);
    return CallKeptWithPath(L, 1, path);
}

int SafeOsRename(lua_State* L) {
    const char* from = luaL_checkstring(L, 1);
    const char* to = luaL_checkstring(L, 2);
    const std::string fromPath = WritablePath(from);
    const std::string toPath = WritablePath(to);
    if (fromPath.empty()) return MissingFile(L, from);
    if (toPath.empty()) return MissingFile(L, to);
    lua_settop(L, 2);
    lua_pushlstring(L, toPath.data(), toPath.size());
    lua_replace(L, 2);
    return CallKeptWithPath(L, 1, fromPath);
}

// Compiles a readable file as the client's module loader does (a leading byte
// order mark skipped). 0 leaves the function; otherwise nil and the message
// are left, and the answer is -1 for a refused or missing file, else the
// compile status.
int LoadReadable(lua_State* L, const char* name) {
    const std::string path = ReadablePath(name);
    if (path.empty()) {
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s", name);
        return -1;
    }
    const Data data = FileUtils::getInstance()->getDataFromFile(path);
    const char* bytes = data.isNull() ? "" : reinterpret_cast<const char*>(data.getBytes());
    const size_t length = data.isNull() ? 0 : static_cast<size_t>(data.getSize());
    const std::string chunkName = "@" + path;
    LuaStack* stack = LuaStack::fromState(L);
    const int status = stack != nullptr ? stack->loadChunk(L, bytes, length, chunkName.c_str())
                                        : luaL_loadbufferx(L, bytes, length, chunkName.c_str(), "t");
    if (status != 0) {
        lua_pushnil(L);
        lua_insert(L, -2);
    }
    return status;
}

// Scripts have no standard input to run.
int NoStandardInput(lua_State* L) {
    lua_pushnil(L);
    lua_pushliteral(L, "cannot open stdin");
    return 2;
}

int SafeLoadfile(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return NoStandardInput(L);
    return LoadReadable(L, luaL_checkstring(L, 1)) == 0 ? 1 : 2;
}

int SafeDofile(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return NoStandardInput(L);
    const char* name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    const int status = LoadReadable(L, name);
    // Refused or missing: nil and the message. A file that does not compile
    // raises its error, as before.
    if (status < 0) return 2;
    if (status > 0) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// load and loadstring with the mode fixed to text; load's fourth argument
// (the chunk's environment) is kept.
int TextOnlyLoad(lua_State* L) {
    lua_settop(L, 4);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    return CallKept(L);
}

// Sets t[name] to a C closure over the current t[name].
void Wrap(lua_State* L, int table, const char* name, lua_CFunction f) {
    lua_getfield(L, table, name);
    lua_pushcclosure(L, f, 1);
    lua_setfield(L, table, name);
}

void Drop(lua_State* L, int table, const char* name) {
    lua_pushnil(L);
    lua_setfield(L, table, name);
}

// A new table holding the named fields of the table at `from`.
void KeepOnly(lua_State* L, int from, const char* const* names) {
    lua_newtable(L);
    for (const char* const* n = names; *n != nullptr; ++n) {
        lua_getfield(L, from, *n);
        lua_setfield(L, -2, *n);
    }
}

// Makes the table on top the library `name`: global and package.loaded.
void Publish(lua_State* L, const char* name) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
    lua_setglobal(L, name);
}

}  // namespace

void OpenSafeLibs(lua_State* L) {
    luaL_openlibs(L);
    const int top = lua_gettop(L);

    // base
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    const int g = lua_gettop(L);
    Wrap(L, g, "load", TextOnlyLoad);
    Wrap(L, g, "loadstring", TextOnlyLoad);
    lua_pushcfunction(L, SafeDofile);
    lua_setfield(L, g, "dofile");
    lua_pushcfunction(L, SafeLoadfile);
    lua_setfield(L, g, "loadfile");
    Drop(L, g, "jit");

    // io: the handles' own methods stay; names go through the rule.
    lua_getglobal(L, "io");
    const int io = lua_gettop(L);
    static const char* const kIoKept[] = {"close", "flush", "read", "type", "write", "stdin", "stdout", "stderr", nullptr};
    KeepOnly(L, io, kIoKept);
    const int safeIo = lua_gettop(L);
    static const struct {
        const char* name;
        lua_CFunction f;
    } kIoWrapped[] = {{"open", SafeIoOpen}, {"lines", SafeIoLines}, {"input", SafeIoInput}, {"output", SafeIoOutput}};
    for (const auto& w : kIoWrapped) {
        lua_getfield(L, io, w.name);
        lua_pushcclosure(L, w.f, 1);
        lua_setfield(L, safeIo, w.name);
    }
    Publish(L, "io");

    // os
    lua_getglobal(L, "os");
    const int os = lua_gettop(L);
    static const char* const kOsKept[] = {"time", "clock", "date", "difftime", nullptr};
    KeepOnly(L, os, kOsKept);
    const int safeOs = lua_gettop(L);
    lua_getfield(L, os, "remove");
    lua_pushcclosure(L, SafeOsRemove, 1);
    lua_setfield(L, safeOs, "remove");
    lua_getfield(L, os, "rename");
    lua_pushcclosure(L, SafeOsRename, 1);
    lua_setfield(L, safeOs, "rename");
    Publish(L, "os");

    // debug: the error handlers' traceback only.
    lua_getglobal(L, "debug");
    static const char* const kDebugKept[] = {"traceback", nullptr};
    KeepOnly(L, lua_gettop(L), kDebugKept);
    Publish(L, "debug");

    // package: the preload searcher only (the client's module loader joins
    // it); no native libraries, no ffi, no jit modules.
    lua_getglobal(L, "package");
    const int package = lua_gettop(L);
    Drop(L, package, "loadlib");
    Drop(L, package, "searchpath");  // opens any path to say whether it exists
    lua_pushliteral(L, "./?.lua");
    lua_setfield(L, package, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, package, "cpath");
    lua_getfield(L, package, "loaders");
    const int loaders = lua_gettop(L);
    for (int i = static_cast<int>(lua_objlen(L, loaders)); i >= 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, loaders, i);
    }
    lua_getfield(L, package, "preload");
    const int preload = lua_gettop(L);
    static const char* const kPreloadKept[] = {"table.new", "table.clear", nullptr};
    KeepOnly(L, preload, kPreloadKept);
    lua_setfield(L, package, "preload");
    lua_getfield(L, package, "loaded");
    const int loaded = lua_gettop(L);
    Drop(L, loaded, "jit");
    Drop(L, loaded, "jit.opt");  // registered as loaded, not preloaded
    Drop(L, loaded, "ffi");
    // The searchers read the preload table through the registry as well.
    lua_getfield(L, package, "preload");
    lua_setfield(L, LUA_REGISTRYINDEX, "_PRELOAD");

    lua_settop(L, top);
}

void SealBindingLibrary(lua_State* L) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        // takeownership hands a pushed object (the director, a scene) to the
        // library's collector; releaseownership, inherit and the peers are
        // no script's business either.
        static const char* const kToluaKept[] = {"type", "cast", nullptr};
        KeepOnly(L, lua_gettop(L), kToluaKept);
        lua_setglobal(L, "tolua");
    }
    lua_settop(L, top);
}

}  // namespace cocos2d
