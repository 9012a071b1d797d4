/*
 * Carries requests from Lua into the running program and brings the answers back: RPC bookkeeping,
 * chat, dialogs, map markers, bag, skills and drawn UI nodes. The class overrides ZRScriptHost, so
 * the script service talks to that interface and not to the screens behind it. Its single data
 * member is a reference to the I/O hub; results travel as plain values, pointers or out
 * parameters. Several requests need a main screen, a game scene or a map service that may not
 * exist at that moment, so a caller must be ready for a false, null or empty answer.
 */
#pragma once
// The script service's view of the program: the I/O hub's RPC fields, the RPC
// send function, the game screens (main screen, game scene) and the map
// service's markers.
#include "script/ZRScript.h"

// A forward declaration is enough because the class holds the hub by reference; code that touches
// the hub's fields has to include app/ZRIO.h.
class ZRIO;

// One host belongs to one hub. The reference member is bound at construction and cannot be bound
// again, which also means the object cannot be assigned.
class ZRScriptHostImpl : public ZRScriptHost {
public:
    // The hub must outlive the host, since the constructor keeps a reference and takes no
    // ownership. The explicit keyword stops a ZRIO from turning into a host by implicit
    // conversion.
    explicit ZRScriptHostImpl(ZRIO& io) : m_io(io) {}
    // Puts the state into the hub's m_pRpcState. OnLuaRpcCall is handed just the hub and a
    // message, so the hub is where the receiving side can reach it.
    void StoreRpcState(lua_State* L) override;
    // The reference goes into the hub's m_nRpcHandlerRef, where -1 stands for no handler table.
    // Starting the script system again stores a new reference here.
    void StoreRpcHandlerRef(lua_State* L, int ref) override;
    // A lua_CFunction is a plain function pointer without a this, so the function returned here
    // cannot use m_io directly.
    lua_CFunction RpcSendFunction() override;
    // Returns false when there is no main screen to take the line. The two colours are read as
    // four bytes each, in the order red, green, blue, alpha.
    bool AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) override;
    bool HasGameScene() override;
    // The first two values are unsigned and the last two signed: a duration of 4000000000 and an
    // amplitude of -6 both have to arrive unchanged. Without a game scene the call has no effect.
    void StartScreenVibration(uint32_t a, uint32_t b, int32_t c, int32_t d) override;
    void ClearPressedKeys() override;
    void SetRedPointBanAttr(const std::vector<int32_t>& codes) override;
    // Scripts name the dialog by decimal text such as '7', which keeps 64-bit ids exact where a
    // Lua double loses digits above 2^53. If two open dialogs share an id, the one registered
    // first is returned.
    cocos2d::Ref* FindScriptDlgById(uint64_t id) override;
    // Adding an id that the map already has overwrites that marker's fields instead of creating a
    // second one. The last value becomes the marker's end time, 0 when the script gives none.
    void AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                      uint8_t colour, int32_t icon, float iconScale, uint32_t value) override;
    // An unknown map or an unknown id leaves the markers as they are.
    void DeleteMapMarker(const std::string& map, int32_t id) override;
    void ResetCursorAndShopStates() override;
    // Does nothing when no game scene is running.
    void ReturnToRoleSelection() override;
    // ---- interface side: boxes, chat, quick commands, script dialogs ----
    UIInputBoxWnd* ShowInputBox(const std::string& text, int32_t type) override;
    bool AddChatLine(const std::string& text, const uint8_t first[4], const uint8_t second[4], bool flag,
                     const std::string& secondText) override;
    void SetChatInput(const std::string& text) override;
    void ToggleAutoSpeak() override;
    std::vector<std::string> QuickCommands() override;
    cocos2d::Ref* FindScriptDlgByName(const std::string& name) override;
    void ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) override;
    void ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) override;
    void ScriptDlgClearInterval(cocos2d::Ref* dlg) override;
    void ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url, float a,
                               float b) override;

    // ---- bag, item tips, looks and the own character ----
    bool GetOwnPlayer(ZRScriptOwnPlayer& out) override;
    void SetOwnVipLevel(uint8_t level) override;
    bool GetOtherPlayer(ZRScriptCharFacts& out) override;
    bool GetHero(ZRScriptCharFacts& out) override;
    void GetEnergy(int32_t& current, int32_t& maximum) override;
    void SendShowFashion(bool show) override;
    bool IsHunting() override;
    void SetHunting(bool on) override;
    void SetHuntNeedContinue(uint32_t now) override;
    bool ProcessMoveToLink(const std::string& link) override;
    std::string CurrentMapName() override;
    bool ClickActorOnCell(int32_t x, int32_t y, uint32_t now) override;
    const std::vector<CGameItem>* BagItems() override;
    const CGameItem* FindContainerItem(uint64_t id, int32_t type) override;
    void ShowItemTips(const CGameItem& item, int32_t source, const std::string& extraText, bool extraFlag) override;
    void ShowPopItem(const std::string& text, int32_t source) override;
    cocos2d::SpriteFrame* DefaultTitleIcon() override;
    void DrawAvatar(uint32_t now, cocos2d::Node* node, int32_t looks, int32_t sex, const CGameItem* items, size_t count,
                    bool fashion, int32_t extra) override;
    bool DrawAvatarPart(uint32_t now, cocos2d::Node* node, int32_t sex, const CGameItem& item, int32_t slot) override;
    bool AddScriptDlgFashion(const std::string& dialog, fairygui::GGraph* graph, const std::string& item, int32_t value,
                             bool flag) override;
    bool SetScriptDlgFashionNode(const std::string& dialog, fairygui::GGraph* graph) override;
    bool ChangeScriptDlgFashion(const std::string& dialog, const std::string& item, int32_t slot) override;
    std::string GetMoneyName(int32_t index) override;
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
    // The id is already a number here, so the script's decimal text has to be parsed, and bad text
    // such as '7x' refused, before this call. An unknown box name gives false and the item stays
    // in the bag.
    bool MoveItemToScriptDlg(int32_t bagPosition, const std::string& box, uint64_t id, const std::string& name) override;
    void SetMapRealId2Name(int32_t id, const std::string& name) override;
    // Setting the mode that is already active changes just the value. Hiding the system cursor a
    // second time would need a second show to undo it.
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
    // A second request inside 3000 ms is dropped without a message to the server.
    void SendDealTry(const std::string& name) override;
    void OpenBag() override;
    void SetBagPos(int32_t x, int32_t y) override;
    void SetLingshouDeadTime(uint32_t time, uint16_t value) override;

    // ---- item queries, recycling, skills, quests and drawn nodes (ZRScriptHostData2.cpp) ----
    const CGameItem* WornItems(int32_t who) override;
    int32_t WearSlotOf(const CGameItem& item) override;
    bool RequestWearItem(const CGameItem& item, int32_t slot) override;
    std::vector<ScriptItemCategory> ItemCategories() override;
    std::string ItemAttrText(const std::vector<tagItemAttr>& attrs, bool expandGroups, const std::string& colour) override;
    void AddAvatarEffect(int32_t avatar, int32_t effect, int32_t value) override;
    bool HasMainScreen() override;
    bool EnterRecycleMode() override;
    bool IsRecycleMode() override;
    bool ClearRecycle(bool clearOnly) override;
    std::vector<std::string> RecycleItems() override;
    bool SelectRecycleItem(const std::string& text, bool select) override;
    // A pointer and not a reference, so a call can also be made with no list at all.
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
    // The id has to fit in 16 bits: an int of 65537 passed here would arrive as 1.
    bool HeroHasSkill(uint16_t id) override;
    bool QuestAimCounts(int32_t quest, int32_t aim, int64_t& current, int64_t& required) override;
    // The array type fixes the number of values at eight, so a script call with fewer or more has
    // to be dealt with before it gets here.
    void DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                      const std::string& action) override;
    void DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 7>& values, float scale,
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
    // Not owned; whoever creates the host keeps the hub alive.
    ZRIO& m_io;
};
