/*
 * Gives scripts their way into the program through the ZRScriptHost interface, so the script
 * service depends on that interface and not on screens or network classes. Calls come in from the
 * script side with plain values, item pointers or drawing nodes, and results go back as return
 * values or through reference parameters. The object's own state is one reference to the I/O hub.
 * An instance is registered with ZRScript::SetHost before scripts run and has to be unregistered
 * before it is destroyed.
 */
#pragma once
// The script service's view of the program: the I/O hub's RPC fields, the RPC
// send function, the game screens (main screen, game scene) and the map
// service's markers.
#include "script/ZRScript.h"

class ZRIO;

class ZRScriptHostImpl : public ZRScriptHost {
public:
    explicit ZRScriptHostImpl(ZRIO& io) : m_io(io) {}
    // The state and the handler reference belong together: OnLuaRpcCall looks the reference up in
    // the registry of the stored state, and drops server calls while either one is missing.
    void StoreRpcState(lua_State* L) override;
    void StoreRpcHandlerRef(lua_State* L, int ref) override;
    // A lua_CFunction is a plain function pointer and carries no object, which is why SendRpc
    // finds the connection through g_pEngine and not through this host.
    lua_CFunction RpcSendFunction() override;
    // Both array parameters decay to pointers, so the compiler does not check the four-byte
    // length; the caller has to guarantee it.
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
    // Script dialog timers are stopped on this path, so none of them fires for a dialog of the
    // screen being left.
    void ReturnToRoleSelection() override;

    // ---- item queries, recycling, skills, quests and drawn nodes (ZRScriptHostData2.cpp) ----
    const CGameItem* WornItems(int32_t who) override;
    const std::vector<CGameItem>* BagItems() override;
    int32_t WearSlotOf(const CGameItem& item) override;
    bool RequestWearItem(const CGameItem& item, int32_t slot) override;
    std::vector<ScriptItemCategory> ItemCategories() override;
    const CGameItem* FindItemByIdAndContainer(uint64_t id, int32_t type) override;
    std::string ItemAttrText(const std::vector<tagItemAttr>& attrs, bool expandGroups, const std::string& colour) override;
    std::string MoneyName(int32_t index) override;
    void AddAvatarEffect(int32_t avatar, int32_t effect, int32_t value) override;
    bool HasMainScreen() override;
    bool EnterRecycleMode() override;
    bool IsRecycleMode() override;
    bool ClearRecycle(bool clearOnly) override;
    std::vector<std::string> RecycleItems() override;
    bool SelectRecycleItem(const std::string& text, bool select) override;
    // Taken by pointer, so a caller can pass null as something different from an empty list.
    void SetAutoRecycle(const std::vector<std::string>* names) override;
    bool UnlockBagSlots(const std::string& name) override;
    void SortBag() override;
    bool IsBagFull(bool withQuickBar) override;
    bool IsHeroBagFull() override;
    void HeroUseCarriedItem() override;
    bool HasValidItemAt(int32_t index, int32_t container) override;
    void CreateItemComp(fairygui::GButton* button, int32_t index, int32_t type) override;
    void UpdateItemComp(int32_t index, int32_t type) override;
    std::vector<int32_t>* SkillKindList(int32_t kind) override;
    std::vector<int32_t> SkillTableIds() override;
    bool SkillTableName(int32_t id, std::string& gbkName) override;
    std::string SkillEntryJson(int32_t list, int64_t n) override;
    bool HeroHasSkill(uint16_t id) override;
    // The two counts come back through the references; the return value is separate from them.
    bool QuestAimCounts(int32_t quest, int32_t aim, int64_t& current, int64_t& required) override;
    // The array type fixes the number of values at eight at compile time, while DrawUIMonOrNpc
    // takes five; a binding has to fill exactly that many.
    void DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                      const std::string& action) override;
    void DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                      const std::string& name) override;
    void DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 5>& values,
                        float number, const std::string& name) override;
    void DeleteOneMonOrNpc(const std::string& dialog, fairygui::GObject* node) override;
    void DeleteAllMonOrNpc(const std::string& dialog) override;
    void SetFrameDrawNode(const std::string& dialog, fairygui::GGraph* graph, int32_t dx, int32_t dy) override;
    void SetGraphFrame(const std::string& dialog, int32_t look, float value) override;
    void DrawMySelf(fairygui::GGraph* graph) override;
    void DrawVipassana(fairygui::GGraph* graph, int32_t who, bool extra) override;
    void DrawNumberOne(const std::string& dialog, const std::string& player, fairygui::GGraph* graph, int32_t a,
                       int32_t b) override;
    void SendScriptDlgMsg(const std::string& dialog, const std::string& message) override;

private:
    // Not owned: the hub must outlive this object. The reference member also rules out assigning
    // one host to another.
    ZRIO& m_io;
};
