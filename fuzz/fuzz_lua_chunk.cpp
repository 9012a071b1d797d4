// Compiling script chunks of arbitrary bytes with a test cipher set: the first
// byte picks the path (plain, signed and enciphered, byte order mark first).
// Chunks are compiled, never run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lua.hpp"
#include "script/LuaEngine.h"

namespace {

const char kKey[] = "fuzz-test-key";
const char kSign[] = "FZSIGN";

cocos2d::LuaStack* stack() {
    static cocos2d::LuaStack* s = [] {
        cocos2d::LuaStack* st = cocos2d::LuaEngine::getInstance()->getLuaStack();
        st->setScriptCipher(kKey, sizeof(kKey) - 1, kSign, sizeof(kSign) - 1);
        return st;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    cocos2d::LuaStack* s = stack();
    lua_State* L = s->getLuaState();
    std::string chunk;
    switch (data[0] % 3) {
        case 1:
            chunk = kSign;
            break;
        case 2:
            chunk = "\xEF\xBB\xBF";
            break;
        default:
            break;
    }
    chunk.append(reinterpret_cast<const char*>(data + 1), size - 1);
    s->loadChunk(L, chunk.data(), chunk.size(), "fuzz");
    lua_settop(L, 0);
    return 0;
}
