/*
 * Lets script code run with no game behind it, by overriding two service interfaces with bodies
 * that keep no state. Requests return at once, and questions get fixed answers, mostly false,
 * null, zero, -1 or empty. As nothing is stored, a setter never shows in its getter: after
 * SetHunting(true), IsHunting() still gives false. Lookups that answer false leave their output
 * parameters untouched, so callers must test the result first. A test derives from a struct here
 * and overrides only what its case depends on.
 */
#pragma once
// A script host that answers every call with nothing ("not there"): the base
// of the hosts tests and benches fill with just the answers they need. The
// block fake below does the same for the UI-block service.
#include <string>

#include "script/ZRScript.h"

// Marking the methods override makes the compiler reject this struct when a signature in
// ZRScriptHost changes, so the two have to be edited together.
struct ZRScriptHostFake : ZRScriptHost {
    void StoreRpcState(lua_State*) override {}
    // The reference number is neither kept nor released.
    void StoreRpcHandlerRef(lua_State*, int) override {}
    // Null is no callable function: a test that lets Lua call the sender has to supply one, since
    // Lua would jump to a null address.
    lua_CFunction RpcSendFunction() override { return nullptr; }
    // Also receives what is sent through AddChatLine, so overriding this one method is enough to
    // capture both kinds of chat text.
    bool AddChatMessage(const std::string&, const uint8_t*, const uint8_t*) override { return false; }
    bool HasGameScene() override { return false; }
    void StartScreenVibration(uint32_t, uint32_t, int32_t, int32_t) override {}
    void ClearPressedKeys() override {}
    cocos2d::Ref* FindScriptDlgById(uint64_t) override { return nullptr; }
    void AddMapMarker(const std::string&, int32_t, int32_t, int32_t, const std::string&, uint8_t, int32_t, float,
                      uint32_t) override {}
    void DeleteMapMarker(const std::string&, int32_t) override {}
    void ResetCursorAndShopStates() override {}
    void ReturnToRoleSelection() override {}
    // The casts to void here and below only quiet warnings about unused parameters; the names stay
    // to show what an override receives.
    void SetRedPointBanAttr(const std::vector<int32_t>& codes) override { (void)codes; }
    // With this answer GetMyUserName gives an empty text, GetMyGuid "{}" and GetOwnedMoneyString
    // "0". An override has to fill out before it returns true.
    bool GetOwnPlayer(ZRScriptOwnPlayer& out) override { (void)out; return false; }
    void SetOwnVipLevel(uint8_t level) override { (void)level; }
    bool GetOtherPlayer(ZRScriptCharFacts& out) override { (void)out; return false; }
    bool GetHero(ZRScriptCharFacts& out) override { (void)out; return false; }
    // There is no result to test, so both outputs are written; the maximum is zero too, which
    // matters to code that divides by it.
    void GetEnergy(int32_t& current, int32_t& maximum) override { current = maximum = 0; }
    void SendShowFashion(bool show) override { (void)show; }
    bool IsHunting() override { return false; }
    void SetHunting(bool on) override { (void)on; }
    void SetHuntNeedContinue(uint32_t now) override { (void)now; }
    bool ProcessMoveToLink(const std::string& link) override { (void)link; return false; }
    std::string CurrentMapName() override { return std::string(); }
    // Answers true, while the other bool methods with a fixed answer give false. A test of a click
    // that finds nobody has to override it.
    bool ClickActorOnCell(int32_t x, int32_t y, uint32_t now) override { (void)x, (void)y, (void)now; return true; }
    // Null says there is no bag at all, which differs from a pointer to an empty list.
    const std::vector<CGameItem>* BagItems() override { return nullptr; }
    // ShowItemInfoById therefore ends without a tip, even for a well-formed id.
    const CGameItem* FindContainerItem(uint64_t id, int32_t type) override { (void)id, (void)type; return nullptr; }
    // An override that records tips gets only valid items from ZRScript, and for the named forms
    // extraText begins with the tip separator. The item may be a local of the caller, so copy it
    // rather than keep its address.
    void ShowItemTips(const CGameItem& item, int32_t source, const std::string& extraText, bool extraFlag) override {
        (void)item, (void)source, (void)extraText, (void)extraFlag;
    }
    // Through ZRScript::ShowPopItem the text is never empty and the source never below -1.
    void ShowPopItem(const std::string& text, int32_t source) override { (void)text, (void)source; }
    // Null sends SetShowTitle on to its queue when the skin image isn't loaded. Overriding this
    // with a frame tests the other path, where nothing is queued.
    cocos2d::SpriteFrame* DefaultTitleIcon() override { return nullptr; }
    void DrawAvatar(uint32_t now, cocos2d::Node* node, int32_t looks, int32_t sex, const CGameItem* items,
                            size_t count, bool fashion, int32_t extra) override {
        (void)now, (void)node, (void)looks, (void)sex, (void)items, (void)count, (void)fashion, (void)extra;
    }
    // False reports that no part was drawn; the node isn't touched.
    bool DrawAvatarPart(uint32_t now, cocos2d::Node* node, int32_t sex, const CGameItem& item, int32_t slot) override {
        (void)now, (void)node, (void)sex, (void)item, (void)slot;
        return false;
    }
    bool AddScriptDlgFashion(const std::string& dialog, fairygui::GGraph* graph, const std::string& item,
                                     int32_t value, bool flag) override {
        (void)dialog, (void)graph, (void)item, (void)value, (void)flag;
        return false;
    }
    bool SetScriptDlgFashionNode(const std::string& dialog, fairygui::GGraph* graph) override {
        (void)dialog, (void)graph;
        return false;
    }
    bool ChangeScriptDlgFashion(const std::string& dialog, const std::string& item, int32_t slot) override {
        (void)dialog, (void)item, (void)slot;
        return false;
    }
    std::string GetMoneyName(int32_t index) override { (void)index; return std::string(); }
    // Null agrees with HasMainScreen() below, which answers false. A test that overrides one of
    // them should override the other to match.
    cocos2d::Ref* MainScreen() override { return nullptr; }
    fairygui::GComponent* MainScreenRoot() override { return nullptr; }
    fairygui::GComponent* MainTooltipWindow() override { return nullptr; }
    void SetReliveCD(int32_t seconds, int32_t total) override { (void)seconds, (void)total; }
    void OpenActivityFun(int32_t id) override { (void)id; }
    void SetChatBoxKickBackMinHeight(int32_t height) override { (void)height; }
    void AddShowMsg(int32_t a, int32_t b, const std::string& text, uint32_t fg, uint32_t bg, int32_t c,
                            int32_t d, int32_t e, int32_t f) override {
        (void)a, (void)b, (void)text, (void)fg, (void)bg, (void)c, (void)d, (void)e, (void)f;
    }
    // ShowBlockWindow doesn't change this answer: a window that was asked for is still null
    // afterwards.
    fairygui::Window* BlockWindow(const std::string& name) override { (void)name; return nullptr; }
    void ShowBlockWindow(const std::string& name, int32_t mode, const std::string& page) override {
        (void)name, (void)mode, (void)page;
    }
    // id and name keep whatever the caller put in them, so they mean nothing after this false.
    bool TopScriptDlg(uint64_t& id, std::string& name) override { (void)id, (void)name; return false; }
    bool ScriptDlgPosition(const std::string& name, float& x, float& y) override {
        (void)name, (void)x, (void)y;
        return false;
    }
    std::string FreeItemBoxName(const std::string& dialogName) override { (void)dialogName; return {}; }
    // -1 stands for "no free box", since 0 could be taken for a real index.
    int32_t FreeItemBoxIdx(bool byId, uint64_t id) override { (void)byId, (void)id; return -1; }
    bool MoveItemToScriptDlg(int32_t bagPosition, const std::string& box, uint64_t id, const std::string& name) override {
        (void)bagPosition, (void)box, (void)id, (void)name;
        return false;
    }
    void SetMapRealId2Name(int32_t id, const std::string& name) override { (void)id, (void)name; }
    void SetCustomCursor(int32_t mode, int32_t value) override { (void)mode, (void)value; }
    std::string CustomCursorText(bool npc) override { (void)npc; return {}; }
    // Both coordinates are written, unlike in ScriptDlgPosition, because there is no result to
    // warn the caller; -1, -1 lies outside the window.
    void LastMousePosition(float& x, float& y) override { x = y = -1.0f; }
    void RequestHide(int32_t mask) override { (void)mask; }
    bool IsHeroSystem() override { return false; }
    void CallHero() override {}
    int32_t AttackMode() override { return 0; }
    // The body is neither read nor freed, so it stays with the caller, and false tells that
    // nothing was sent.
    bool SendGameMessage(int32_t id, const CMsgBody* body) override { (void)id, (void)body; return false; }
    bool CanAutoPlay() override { return false; }
    void TriggerGaiJi() override {}
    void SendDealTry(const std::string& name) override { (void)name; }
    void OpenBag() override {}
    void SetBagPos(int32_t x, int32_t y) override { (void)x, (void)y; }
    void SetLingshouDeadTime(uint32_t time, uint16_t value) override { (void)time, (void)value; }
    // No input box is made, so callers have to check the pointer before they use it.
    UIInputBoxWnd* ShowInputBox(const std::string& text, int32_t type) override {
        (void)text, (void)type;
        return nullptr;
    }
    bool AddChatLine(const std::string& text, const uint8_t first[4], const uint8_t second[4], bool flag,
                             const std::string& secondText) override {
        (void)flag, (void)secondText;
        // Calls the virtual method, so a derived host's AddChatMessage gets the text and its
        // result is returned. The flag and the second text are lost on this path; a test that
        // checks them has to override AddChatLine itself.
        return AddChatMessage(text, first, second);
    }
    void SetChatInput(const std::string& text) override { (void)text; }
    void ToggleAutoSpeak() override {}
    std::vector<std::string> QuickCommands() override { return {}; }
    // Null here and in FindScriptDlgById means that no script dialog is open, whichever way it is
    // looked up.
    cocos2d::Ref* FindScriptDlgByName(const std::string& name) override {
        (void)name;
        return nullptr;
    }
    void ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) override { (void)dlg, (void)text; }
    void ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) override { (void)dlg, (void)ms; }
    void ScriptDlgClearInterval(cocos2d::Ref* dlg) override { (void)dlg; }
    void ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url, float a,
                                       float b) override {
        (void)dlg, (void)graph, (void)url, (void)a, (void)b;
    }
    // Null means there are no worn items to read, so a caller must not index into the result.
    const CGameItem* WornItems(int32_t who) override { (void)who; return nullptr; }
    // -1 says the item fits no slot, which keeps it apart from slot 0.
    int32_t WearSlotOf(const CGameItem& item) override { (void)item; return -1; }
    bool RequestWearItem(const CGameItem& item, int32_t slot) override { (void)item; (void)slot; return false; }
    std::vector<ScriptItemCategory> ItemCategories() override { return {}; }
    std::string ItemAttrText(const std::vector<tagItemAttr>& attrs, bool expandGroups, const std::string& colour) override {
        (void)attrs; (void)expandGroups; (void)colour;
        return std::string();
    }
    void AddAvatarEffect(int32_t avatar, int32_t effect, int32_t value) override { (void)avatar; (void)effect; (void)value; }
    bool HasMainScreen() override { return false; }
    bool EnterRecycleMode() override { return false; }
    // Stays false even after EnterRecycleMode, which itself reports failure.
    bool IsRecycleMode() override { return false; }
    bool ClearRecycle(bool clearOnly) override { (void)clearOnly; return false; }
    std::vector<std::string> RecycleItems() override { return {}; }
    bool SelectRecycleItem(const std::string& text, bool select) override { (void)text; (void)select; return false; }
    // The list comes as a pointer and may be null, so an override has to check it before reading
    // names.
    void SetAutoRecycle(const std::vector<std::string>* names) override { (void)names; }
    bool UnlockBagSlots(const std::string& name) override { (void)name; return false; }
    void SortBag() override {}
    // Never full, whether or not the quick bar is counted; a test of a full bag has to override
    // this.
    bool IsBagFull(bool withQuickBar) override { (void)withQuickBar; return false; }
    bool IsHeroBagFull() override { return false; }
    void HeroUseCarriedItem() override {}
    bool HasValidItemAt(int32_t index, int32_t container) override { (void)index; (void)container; return false; }
    void CreateItemComp(fairygui::GButton* button, int32_t index, int32_t type) override { (void)button; (void)index; (void)type; }
    void UpdateItemComp(int32_t index, int32_t type) override { (void)index; (void)type; }
    // The result points to a list that the caller could change, so an override must return one
    // that outlives the call. Null means there is no list of that kind.
    std::vector<int32_t>* SkillKindList(int32_t kind) override { (void)kind; return nullptr; }
    std::vector<int32_t> SkillTableIds() override { return {}; }
    // gbkName is left as it was; an override is expected to give the name in GBK, not UTF-8, going
    // by the parameter's name.
    bool SkillTableName(int32_t id, std::string& gbkName) override { (void)id; (void)gbkName; return false; }
    std::string SkillEntryJson(int32_t list, int64_t n) override { (void)list; (void)n; return std::string(); }
    bool HeroHasSkill(uint16_t id) override { (void)id; return false; }
    // Neither count is written, so a caller that skips the result would read its own starting
    // values.
    bool QuestAimCounts(int32_t quest, int32_t aim, int64_t& current, int64_t& required) override {
        (void)quest; (void)aim; (void)current; (void)required;
        return false;
    }
    void DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                              const std::string& action) override { (void)dialog; (void)node; (void)values; (void)action; }
    void DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 7>& values,
                      float scale, const std::string& name) override {
        (void)dialog; (void)node; (void)values; (void)scale; (void)name;
    }
    void DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 5>& values,
                                float number, const std::string& name) override {
        (void)dialog; (void)node; (void)values; (void)number; (void)name;
    }
    void DeleteOneMonOrNpc(const std::string& dialog, fairygui::GObject* node) override { (void)dialog; (void)node; }
    void DeleteAllMonOrNpc(const std::string& dialog) override { (void)dialog; }
    void SetFrameDrawNode(const std::string& dialog, fairygui::GGraph* graph, int32_t dx, int32_t dy) override {
        (void)dialog; (void)graph; (void)dx; (void)dy;
    }
    void SetGraphFrame(const std::string& dialog, int32_t look, float value) override { (void)dialog; (void)look; (void)value; }
    void DrawMySelf(fairygui::GGraph* graph) override { (void)graph; }
    void DrawVipassana(fairygui::GGraph* graph, int32_t who, bool extra) override { (void)graph; (void)who; (void)extra; }
    void DrawNumberOne(const std::string& dialog, const std::string& player, fairygui::GGraph* graph, int32_t a,
                               int32_t b) override { (void)dialog; (void)player; (void)graph; (void)a; (void)b; }
    void SendScriptDlgMsg(const std::string& dialog, const std::string& message) override { (void)dialog; (void)message; }
};

// Keeps no modules, blocks or windows, so the order of calls doesn't matter: a name asked for
// after AddBlockModule is still empty.
struct ZRScriptBlocksFake : ZRScriptBlocks {
    void AddBlockModule(const std::string&, const std::string&) override {}
    void SetBlockInfo(const std::string&, const std::array<bool, 6>&) override {}
    void SetWindowInfo(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    // The empty text means that no object is known for the block; a test that follows a name
    // further has to override this.
    std::string GetBlockObjNameForScript(const std::string&) override { return {}; }
    void TriggerCustom(const std::string&, const std::string&, const std::string&, bool, bool) override {}
    void ShowBlockWindowForScript(const std::string& blockKey, int32_t operation, const std::string& page) override {
        (void)blockKey, (void)operation, (void)page;
    }
    void SetBlockAllObjVisibleForScript(const std::string& blockKey, bool visible) override {
        (void)blockKey, (void)visible;
    }
};
