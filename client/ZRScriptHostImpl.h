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
    // ---- interface side: boxes, chat, quick commands, script dialogs ----
    UIInputBoxWnd* ShowInputBox(const std::string& text, int32_t type) override;
    bool AddChatLine(const std::string& text, const uint8_t first[4], const uint8_t second[4], bool flag,
                     const std::string& secondText) override;
    void SetChatInput(const std::string& text) override;
    void ToggleAutoSpeak() override;
    std::vector<std::string> QuickCommands() override;
    void ProcessMoveToLink(const std::string& text) override;
    cocos2d::Ref* FindScriptDlgByName(const std::string& name) override;
    void ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) override;
    void ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) override;
    void ScriptDlgClearInterval(cocos2d::Ref* dlg) override;
    void ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url, float a,
                               float b) override;

private:
    ZRIO& m_io;
};
