#pragma once
// A script host that answers every required call with nothing: the base of
// the hosts tests and benches fill with just the answers they need.
#include <string>

#include "script/ZRScript.h"

struct ZRScriptQuietHost : ZRScriptHost {
    void StoreRpcState(lua_State*) override {}
    void StoreRpcHandlerRef(lua_State*, int) override {}
    lua_CFunction RpcSendFunction() override { return nullptr; }
    bool AddChatMessage(const std::string&, const uint8_t*, const uint8_t*) override { return false; }
    bool HasGameScene() override { return false; }
    void StartScreenVibration(uint32_t, uint32_t, int32_t, int32_t) override {}
    void ClearPressedKeys() override {}
    cocos2d::Ref* FindScriptDlgById(uint64_t) override { return nullptr; }
    void AddMapMarker(const std::string&, int32_t, int32_t, int32_t, const std::string&, uint8_t, int32_t, float,
                      uint32_t) override {}
    void DeleteMapMarker(const std::string&, int32_t) override {}
};
