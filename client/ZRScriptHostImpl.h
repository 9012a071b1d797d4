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

    // ---- main screen, windows, widgets, hero and UI lookup of the script API ----
    cocos2d::Ref* MainScreen() override;
    fairygui::GComponent* MainScreenRoot() override;
    fairygui::GComponent* MainTooltipWindow() override;
    void SetReliveCD(int32_t seconds, int32_t total) override;
    void OpenActivityFun(int32_t id) override;
    void SetChatBoxKickBackMinHeight(int32_t height) override;
    void AddShowMsg(int32_t a, int32_t b, const std::string& text, uint32_t fg, uint32_t bg, int32_t c, int32_t d,
                    int32_t e, int32_t f) override;
    fairygui::Window* BlockWindow(const std::string& name) override;
    void ShowBlockWindow(const std::string& name, int32_t mode, const std::string& page) override;
    bool TopScriptDlg(uint64_t& id, std::string& name) override;
    bool ScriptDlgPosition(const std::string& name, float& x, float& y) override;
    std::string FreeItemBoxName(const std::string& dialogName) override;
    int32_t FreeItemBoxIdx(bool byId, uint64_t id) override;
    bool MoveItemToScriptDlg(int32_t bagPosition, const std::string& box, uint64_t id, const std::string& name) override;
    void SetMapRealId2Name(int32_t id, const std::string& name) override;
    void SetCustomCursor(int32_t mode, int32_t value) override;
    std::string CustomCursorText(bool npc) override;
    void LastMousePosition(float& x, float& y) override;
    void RequestHide(int32_t mask) override;
    bool IsHeroSystem() override;
    void CallHero() override;
    int32_t AttackMode() override;
    bool SendGameMessage(int32_t id, const CMsgBody* body) override;
    bool CanAutoPlay() override;
    void TriggerGaiJi() override;
    void SendDealTry(const std::string& name) override;
    void OpenBag() override;
    void SetBagPos(int32_t x, int32_t y) override;
    void SetLingshouDeadTime(uint32_t time, uint16_t value) override;

private:
    ZRIO& m_io;
};
