#pragma once
// The script service's view of the program: the I/O hub's RPC fields, the RPC
// send function, the game screens (main screen, game scene) and the map
// service's markers.
#include "script/ZRScript.h"

class ZRIO;

class ZRScriptHostImpl : public ZRScriptHost {
public:
    explicit ZRScriptHostImpl(ZRIO& io) : m_io(io) {}
    void StoreRpcState(lua_State* L) override;
    void StoreRpcHandlerRef(lua_State* L, int ref) override;
    lua_CFunction RpcSendFunction() override;
    bool AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) override;
    bool HasGameScene() override;
    void StartScreenVibration(uint32_t a, uint32_t b, int32_t c, int32_t d) override;
    void ClearPressedKeys() override;
    void SetRedPointBanAttr(const std::vector<int32_t>& codes) override;
    cocos2d::Ref* FindScriptDlgById(uint64_t id) override;
    void AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                      uint8_t colour, int32_t icon, float iconScale, uint32_t value) override;
    void DeleteMapMarker(const std::string& map, int32_t id) override;
    void ResetCursorAndShopStates() override;
    void ReturnToRoleSelection() override;

private:
    ZRIO& m_io;
};
