#pragma once
// The script service (core member 11): the start of the script system (RPC
// set-up, constants, the manager script, the UI-block modules, the trigger
// scripts), calls into Lua by global name, console output, and the script API
// methods of the option store, files and text checks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "engine/CCLocal.h"
#include "engine/CCValue.h"
#include "messages/CGameItem.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace cocos2d {
class Ref;
}
namespace fairygui {
class GButton;
class GComboBox;
class GGraph;
class GList;
class GMovieClip;
class GObject;
class EventContext;
}

// One entry of the item service's category table.
struct ScriptItemCategory {
    int64_t number = 0;
    std::string name;
    std::vector<int32_t> subTypes;
};

// What the script service needs of the layers above it; the program fills it in
// at start-up (null: the step is skipped).
class ZRScriptHost {
public:
    virtual ~ZRScriptHost() = default;
    // The I/O hub's RPC fields: the Lua state, and the registry reference of the
    // server call-back (the host releases an earlier one).
    virtual void StoreRpcState(lua_State* L) = 0;
    virtual void StoreRpcHandlerRef(lua_State* L, int ref) = 0;
    // The C function published as the global SendRpc.
    virtual lua_CFunction RpcSendFunction() = 0;
    // Adds a line to the main screen's chat board; false when there is no main screen.
    virtual bool AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) = 0;
    // Starts the game scene's map vibration; false when there is no game scene.
    virtual bool HasGameScene() = 0;
    virtual void StartScreenVibration(uint32_t a, uint32_t b, int32_t c, int32_t d) = 0;
    // Clears the main screen's held keys (nothing without a main screen).
    virtual void ClearPressedKeys() = 0;
    // The first script dialog window the main screen registered under the id;
    // null without a main screen, entry or window.
    virtual cocos2d::Ref* FindScriptDlgById(uint64_t id) = 0;
    // The map service's marker store: adds, or replaces every field of, the
    // script marker of that id on that map (the store refuses ids below 20000
    // with its error box); `value` is the countdown end. Nothing without a map
    // service.
    virtual void AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                              uint8_t colour, int32_t icon, float iconScale, uint32_t value) = 0;
    // Removes the marker of that id from that map; nothing when absent.
    virtual void DeleteMapMarker(const std::string& map, int32_t id) = 0;
    // Before asking to return to role selection: the system cursor back and
    // the NPC shop's sell and buy states cleared.
    virtual void ResetCursorAndShopStates() {}
    // The confirmed return: every script dialog's timers stop, then the game
    // scene logs out to role selection.
    virtual void ReturnToRoleSelection() {}
    // The item service's attribute codes that raise no red point, replaced whole.
    virtual void SetRedPointBanAttr(const std::vector<int32_t>& codes) { (void)codes; }

    // ---- item queries, recycling, skills, quests and drawn nodes ----
    // Each gives the neutral answer when the service, screen or record it
    // needs is missing.
    // The 87 worn items: 0 the player's, 1 the hero's, 2 the viewed player's.
    virtual const CGameItem* WornItems(int32_t who) { (void)who; return nullptr; }
    // The bag's records in cell order (quick bar first); null without a bag.
    virtual const std::vector<CGameItem>* BagItems() { return nullptr; }
    // The worn slot an equipment item goes to by its type and the slot
    // switches of the settings; -1 when none.
    virtual int32_t WearSlotOf(const CGameItem& item) { (void)item; return -1; }
    // Offers a wear request for the item to the item service (bag); only when
    // it is accepted the wear message goes out. True when sent.
    virtual bool RequestWearItem(const CGameItem& item, int32_t slot) { (void)item; (void)slot; return false; }
    // The item service's category table, in its own order.
    virtual std::vector<ScriptItemCategory> ItemCategories() { return {}; }
    // Item lookup by id in a container type (3 worn, 0 bag, 19 shop, 25 script
    // dialogs, else the pending bag request); null when none.
    virtual const CGameItem* FindItemByIdAndContainer(uint64_t id, int32_t type) { (void)id; (void)type; return nullptr; }
    // The attribute list as display text (lines end in "<br/>"): with
    // expandGroups the extended attribute groups are expanded, otherwise every
    // line takes the colour.
    virtual std::string ItemAttrText(const std::vector<tagItemAttr>& attrs, bool expandGroups, const std::string& colour) {
        (void)attrs; (void)expandGroups; (void)colour;
        return std::string();
    }
    // The item service's money name of index 0..10.
    virtual std::string MoneyName(int32_t index) { (void)index; return std::string(); }
    // The actor configuration's effect list of a look.
    virtual void AddAvatarEffect(int32_t avatar, int32_t effect, int32_t value) { (void)avatar; (void)effect; (void)value; }

    // Recycling and item slots; false/nothing without a main screen.
    virtual bool HasMainScreen() { return false; }
    // Recycle mode on, with every bag slot that holds a valid item locked.
    virtual bool EnterRecycleMode() { return false; }
    virtual bool IsRecycleMode() { return false; }
    // clearOnly: the list is emptied; else recycle mode ends too.
    virtual bool ClearRecycle(bool clearOnly) { (void)clearOnly; return false; }
    virtual std::vector<std::string> RecycleItems() { return {}; }
    virtual bool SelectRecycleItem(const std::string& text, bool select) { (void)text; (void)select; return false; }
    // names null: automatic recycling off (the table stays).
    virtual void SetAutoRecycle(const std::vector<std::string>* names) { (void)names; }
    virtual bool UnlockBagSlots(const std::string& name) { (void)name; return false; }
    virtual void SortBag() {}
    virtual bool IsBagFull(bool withQuickBar) { (void)withQuickBar; return false; }
    virtual bool IsHeroBagFull() { return false; }
    virtual void HeroUseCarriedItem() {}
    // container 0 bag, 1 storage (pages of 50), 2 hero bag.
    virtual bool HasValidItemAt(int32_t index, int32_t container) { (void)index; (void)container; return false; }
    virtual void CreateItemComp(fairygui::GButton* button, int32_t index, int32_t type) { (void)button; (void)index; (void)type; }
    virtual void UpdateItemComp(int32_t index, int32_t type) { (void)index; (void)type; }

    // Skills and quests.
    // The skill service's id list of a kind (0 single target, 1 group, 3);
    // null for any other kind.
    virtual std::vector<int32_t>* SkillKindList(int32_t kind) { (void)kind; return nullptr; }
    // The learned skills' ids in the table's order.
    virtual std::vector<int32_t> SkillTableIds() { return {}; }
    // The skill's name (GB18030); false when the table has no record.
    virtual bool SkillTableName(int32_t id, std::string& gbkName) { (void)id; (void)gbkName; return false; }
    // The JSON description of non-null entry n of the player's (0) or the
    // hero's (1) skill list; empty when there is none.
    virtual std::string SkillEntryJson(int32_t list, int64_t n) { (void)list; (void)n; return std::string(); }
    virtual bool HeroHasSkill(uint16_t id) { (void)id; return false; }
    // An aim's current and required counts of an active quest.
    virtual bool QuestAimCounts(int32_t quest, int32_t aim, int64_t& current, int64_t& required) {
        (void)quest; (void)aim; (void)current; (void)required;
        return false;
    }

    // Figures drawn into UI nodes; dialogs are found by name on the main screen.
    virtual void DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                              const std::string& action) { (void)dialog; (void)node; (void)values; (void)action; }
    virtual void DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                              const std::string& name) { (void)dialog; (void)node; (void)values; (void)name; }
    virtual void DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 5>& values,
                                float number, const std::string& name) {
        (void)dialog; (void)node; (void)values; (void)number; (void)name;
    }
    virtual void DeleteOneMonOrNpc(const std::string& dialog, fairygui::GObject* node) { (void)dialog; (void)node; }
    virtual void DeleteAllMonOrNpc(const std::string& dialog) { (void)dialog; }
    virtual void SetFrameDrawNode(const std::string& dialog, fairygui::GGraph* graph, int32_t dx, int32_t dy) {
        (void)dialog; (void)graph; (void)dx; (void)dy;
    }
    virtual void SetGraphFrame(const std::string& dialog, int32_t look, float value) { (void)dialog; (void)look; (void)value; }
    virtual void DrawMySelf(fairygui::GGraph* graph) { (void)graph; }
    virtual void DrawVipassana(fairygui::GGraph* graph, int32_t who, bool extra) { (void)graph; (void)who; (void)extra; }
    virtual void DrawNumberOne(const std::string& dialog, const std::string& player, fairygui::GGraph* graph, int32_t a,
                               int32_t b) { (void)dialog; (void)player; (void)graph; (void)a; (void)b; }
    // The message sent through the named dialog as its reply to the server.
    virtual void SendScriptDlgMsg(const std::string& dialog, const std::string& message) { (void)dialog; (void)message; }
};

// The UI-block service as the script service sees it.
class ZRScriptBlocks {
public:
    virtual ~ZRScriptBlocks() = default;
    virtual void AddBlockModule(const std::string& blockKey, const std::string& scriptName) = 0;
    virtual void SetBlockInfo(const std::string& scriptName, const std::array<bool, 6>& flags) = 0;
    virtual void SetWindowInfo(const std::string& block, const std::string& window, const std::string& package,
                               const std::string& component) = 0;
    // The module's script name; empty (and logged) when the module is absent.
    virtual std::string GetBlockObjNameForScript(const std::string& blockKey) = 0;
    virtual void TriggerCustom(const std::string& blockKey, const std::string& event, const std::string& param,
                               bool log, bool force) = 0;
};

// Equipment slot constant names: -1 "U_NONE", 0..87; empty for 29 and others.
std::string GetEquipSlotName(int slot);
// Item type constant names 0..42 (EIT_EQUIP_EX, 43, is not exported).
const char* GetItemTypeName(int type);
// Digits grouped by three with commas from the right ("1234567" -> "1,234,567");
// three characters or fewer stay as they are.
std::string FormatThousands(const std::string& digits);
// The Lua registrations of the item, recycling, skill, drawing and text methods.
int RegisterZRScriptData2(lua_State* L);

class ZRSceneObject;

// Deferred icon requests of the drawing operations; completed by Update.
struct ScriptIconRequest {
    std::string text;
    int64_t target = 0;
    int64_t icon = 0;
};
struct ScriptIconSlot {
    int64_t target = 0;
    int64_t icon = 0;
    int64_t extra = 0;
};

class ZRScript : public ZRService {
public:
    explicit ZRScript(ZRService* parent = nullptr);
    ~ZRScript() override;

    static void SetHost(ZRScriptHost* host);
    static ZRScriptHost* GetHost();
    static void SetBlocks(ZRScriptBlocks* blocks);
    static ZRScriptBlocks* GetBlocks();

    void appWillTerminate() override;
    // The game scene starts with no cached equipment looks.
    void sceneEnterFinished(ZRSceneObject* scene);
    // Per frame: completes the deferred icon requests whose images have arrived.
    void Update(float deltaTime);
    // Empties the three deferred icon queues.
    void _clear_vec_cache();

    // ---- script system start ----
    void initScriptSys();
    void _loadConstant();
    // results: wanted results (each set to the text of a string or number result).
    void LoadScriptFile(const std::string& path, std::vector<local>* results = nullptr);
    std::string LoadBlockModule(const std::string& path);
    // Turns the path's extension into "lua" in place; whether the files index lists it.
    static bool IsPackedScriptListed(std::string& path);

    // ---- calls into Lua by name ----
    // The call-by-name template: the global's function with the pushed
    // arguments (push runs after the function is on the stack).
    template <typename Push>
    static bool CallGlobal(const char* name, int count, Push&& push);
    static bool callLuaFunction(const std::string& name, const std::string& text);
    // The calls the trade, mall and guild services make by name: one integer,
    // one text (the text form above, not a second body) and one engine object
    // of a bound type.
    static bool callLuaFunctionWithInt(const std::string& name, int32_t value);
    static bool callLuaFunctionWithString(const std::string& name, const std::string& text) {
        return callLuaFunction(name, text);
    }
    static bool callLuaFunctionWithObject(const std::string& name, cocos2d::Ref* object, const char* typeName);
    // The global called with a "fairygui.GObject" value and a text.
    static bool callLuaFunctionWithObject(const std::string& name, cocos2d::Ref* object, const std::string& text);
    // The boolean form and the form without arguments.
    static bool callLuaFunctionBool(const std::string& name, bool value);
    static bool callLuaFunctionNoArgs(const std::string& name);
    // The integers in order, then the text when one is given.
    static bool callLuaFunctionWithInts(const std::string& name, const std::vector<int64_t>& values, const std::string* text);
    static bool CheckLuaCallResult(int count, lua_State* L);
    bool luaCallInit(cocos2d::Ref* window, const std::string& function);
    bool luaCallInit(int number, const std::string& function);
    bool luaCallInit(cocos2d::Ref* window, cocos2d::Ref* component, const std::string& function);

    // ---- console ----
    static void sendZRConsole(const std::string& text, int level);
    static void LuaPrintError(const std::string& text);

    // ---- UI blocks ----
    // Replaces the item tips' red-point exclusion list; an empty list changes nothing.
    void SetRedPointBanAttr(const std::vector<int32_t>& attributes);
    void SetBlockInfo(const std::string& name, const std::array<bool, 6>& flags);
    void SetWindowInfo(const std::string& block, const std::string& window, const std::string& package,
                       const std::string& component);
    void BlockCall(const std::string& block, const std::string& event, const std::string& param = std::string());
    std::string GetBlockObjName(const std::string& block);

    // ---- small UI helpers ----
    // The dialog registered under the decimal id; null for a text that is not
    // an unsigned decimal number or when there is no such dialog.
    cocos2d::Ref* GetScriptDlgById(const std::string& id);
    // Items of the list are rendered by the global function (index, item).
    void SetListRender(fairygui::GList* list, const std::string& function);
    void ClearNodeDisplay(fairygui::GGraph* graph);
    // Empties the box's entries; its display is not refreshed.
    void ClearCombox(fairygui::GComboBox* box);
    // Appends an entry without icon; an empty value is stored as "0", a
    // negative number as 0. The box's display is not refreshed.
    void AddComboxItem(fairygui::GComboBox* box, const std::string& text, const std::string& value);
    void AddComboxItem(fairygui::GComboBox* box, const std::string& text, int32_t value);

    // ---- drag agent ----
    fairygui::GObject* GetDragAgent() const { return m_dragAgent; }
    cocos2d::Value& DropData() { return m_dropData; }
    // The agent's drag end: hands the drop data to the nearest drop target.
    void OnAgentDragEnd();

    // ---- option store and switches ----
    void Vs_SetBool(const std::string& name, bool value, int32_t origin = 0);
    void Vs_SetInt(const std::string& name, int32_t value, int32_t origin = 0);
    void Vs_SetDouble(const std::string& name, double value, int32_t origin = 0);
    void Vs_SetString(const std::string& name, const std::string& value, int32_t origin = 0);
    bool Vs_GetBool(const std::string& name);
    int32_t Vs_GetInt(const std::string& name);
    double Vs_GetDouble(const std::string& name);
    std::string Vs_GetString(const std::string& name);
    bool Vs_HasValue(const std::string& name);
    std::string Vs_GetType(const std::string& name);
    void Vs_DelValue(const std::string& name);
    bool IsSoundOpen();
    void SetSoundOpen(bool on);
    void ScreenShake(uint32_t a, uint32_t b, int32_t c, int32_t d);
    void SetAuxiliaryTips(int list, const std::string& text);
    std::string GetAuxiliaryTips(int list);

    // ---- map markers (the map service's store, through the host) ----
    void AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                      uint8_t colour = 149, int32_t icon = 0, float iconScale = 1.0f, uint32_t value = 0);
    void DeleteMarker(const std::string& map, int32_t id);

    // ---- equipment and item queries, recycling, skills and quests, drawn
    // nodes, item texts and money names ----
    std::string GetMyEquipDataByIdx(int32_t slot);
    std::string GetMyEquipDataByIdxNew(int32_t slot, int32_t code, int32_t list = -1);
    std::string GetAttrByEquipName(const std::string& name);
    std::string GetAttrByEquipName(const std::string& name, int32_t code);
    int32_t GetIdxByEquipName(const std::string& name);
    void TakeOnEquip(const std::string& name, int32_t slot);
    std::string GetMyBagItemByIndex(int32_t position);
    int32_t GetItemCountByName(const std::string& name);
    std::string GetShowNameByName(const std::string& name);
    int32_t GetItemOverlayByName(const std::string& name);
    std::string GetItemCateType();

    bool SetRecycleState(const std::string& window);
    bool GetRecycleState();
    bool ClearBagRecycle();
    bool CloseBagRecycle();
    std::string GetRecycleItems();
    bool SetItemSelected(const std::string& text);
    bool SetCancelItemSelected(const std::string& text);
    void SetAutoRecycleType(const std::vector<std::string>& names);
    void CloseAutoRecycle();
    bool SetBagItemUnLock(const std::string& name);
    void SortBag();
    bool PlayerBagIsFull(bool all = true);
    bool IsBagFullMy(bool all) { return PlayerBagIsFull(all); }
    bool HeroBagIsFull();
    void HeroUseBagItem();
    bool HasValidItemAtIdx(int32_t index, int32_t container = 0);
    void CreateItemComp(fairygui::GButton* button, int32_t index, int32_t type);
    void UpdateItemComp(int32_t index, int32_t type);

    bool IsSkillSingle(int32_t id);
    bool IsSkillGroup(int32_t id);
    std::vector<int32_t> GetMySkillAll();
    std::string GetSkillName(int32_t id);
    std::string GetSkillInfo(int32_t row, int32_t list);
    bool HasSkillHero(int32_t id);
    bool HasSkillPlayer(int32_t id);
    std::string GetTaskAimCount(int32_t quest, int32_t aim);

    // The drawing forms pass their integers in order (missing ones 0).
    void DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                      const std::string& action = std::string());
    void DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                      const std::string& name = std::string());
    void DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 5>& values,
                        float number = 0.0f, const std::string& name = std::string());
    void DeleteOneMonOrNpc(const std::string& dialog, fairygui::GObject* node);
    void DeleteAllMonOrNpc(const std::string& dialog);
    void SetFrameDrawNode(const std::string& dialog, fairygui::GGraph* graph, int32_t dx, int32_t dy);
    void SetGraphFrame(const std::string& dialog, int32_t look, float value);
    void DrawMySelf(const std::string& tag, fairygui::GGraph* graph);
    void DrawVipassana(fairygui::GGraph* graph, int32_t who, bool extra);
    void DrawNumberOne(const std::string& dialog, const std::string& player, fairygui::GGraph* graph, int32_t a = 0,
                       int32_t b = 0);
    bool AnimationEndSend(fairygui::GMovieClip* clip, const std::string& dialog, const std::string& message);

    float GetMapPointSize();
    std::string GetItemExtendAttrs(int32_t first, int32_t second);
    std::string GetItemHoleAttrs(const std::string& id, int32_t container);
    std::string GetGamegoldName() { return GetMoneyName(1); }
    std::string GetGoldName() { return GetMoneyName(2); }
    std::string GetDiamondName() { return GetMoneyName(3); }
    std::string GetGirdName() { return GetMoneyName(4); }
    std::string GetMoneyName(int32_t index);
    void AddSkillToType(const std::vector<int32_t>& ids, int32_t kind);
    void AddAvaterEffect(int32_t avatar, int32_t effect, int32_t value);
    std::string FilterStr(const std::string& text);
    static std::string Gbk_2_Utf8(const std::string& text);
    // The recycle window the recycling script opened.
    std::string m_strRecycleWnd;

    // ---- files, text checks, helpers ----
    bool WriteFileString(const std::string& name, const std::string& content);
    bool WriteFile(const std::string& name, const std::string& content, int append);
    std::string ReadFile(const std::string& name);
    bool VerifyLegal(const std::string& name, bool strict = false);
    bool CheckString(const std::string& text, int maxLength, bool tip = false);
    static int32_t BitBand(int32_t a, int32_t b) { return a & b; }
    int64_t GetTmStamp(bool milliseconds = false);
    std::string TimeStampDelta2String(int64_t seconds);
    std::string GetEngineVersion();
    bool haveZRConsole();
    // Asks "确定要返回选人界面吗？" and on OK returns to role selection.
    void ReturnBtnEvent();

    // State of individual API operations.
    bool m_bFlag = false;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    std::string m_strText1;
    std::string m_strText2;
    bool m_bTargetSelected = false;
    int32_t m_nTargetX = -1;
    int32_t m_nTargetY = -1;

    static constexpr int kEquipSlots = 87;
    CGameItem m_cachedEquip[kEquipSlots];
    CGameItem m_workItem1;
    CGameItem m_workItem2;
    uint16_t m_wValue = 0;

    std::vector<ScriptIconRequest> m_pendingTextIcons;
    std::vector<ScriptIconSlot> m_pendingIcons;
    std::vector<ScriptIconSlot> m_pendingSlotIcons;

private:
    fairygui::GObject* m_dragAgent = nullptr;
    cocos2d::Value m_dropData;

    static ZRScriptHost* s_pHost;
    static ZRScriptBlocks* s_pBlocks;
};

// The Lua table ZRScript with this service's methods.
int register_zrscript_lua(lua_State* L);

// ---- template ----
lua_State* ZRScriptLuaState();
bool ZRScriptPushGlobalFunction(const char* name);

template <typename Push>
bool ZRScript::CallGlobal(const char* name, int count, Push&& push) {
    if (name == nullptr || *name == '\0') return false;
    if (!ZRScriptPushGlobalFunction(name)) return false;
    push();
    return CheckLuaCallResult(count, ZRScriptLuaState());
}
