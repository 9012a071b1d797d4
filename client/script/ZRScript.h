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
#include "fairygui/ListLimits.h"
#include "fairygui/WeakPtr.h"
#include "messages/CGameItem.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace cocos2d {
class Node;
class Ref;
class SpriteFrame;
}
class UIInputBoxWnd;
namespace fairygui {
class GButton;
class GController;
class GComboBox;
class GComponent;
class GGraph;
class GList;
class GMovieClip;
class GObject;
class GRichTextField;
class GTextField;
class EventContext;
class GLoader;
class GTextInput;
class Window;
}
class CMsgBody;

// The local player as the script API reads it.
struct ZRScriptOwnPlayer {
    std::string name;
    uint64_t guid = 0;
    int64_t money[11] = {};  // 1..10
    uint8_t vipLevel = 0;
    int32_t job = 0;
    int32_t gender = 0;
    int16_t level = 0;
    uint8_t dead = 0;
    int32_t title = -1;      // template index, -1 none
    std::string guildName;
    std::string guildRank;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t looks = 0;       // the 16-bit appearance value
};
// Name, gender and guild texts of the other player or the hero.
struct ZRScriptCharFacts {
    std::string name;
    int32_t gender = 0;
    std::string guildName;
    std::string guildRank;
};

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
    virtual void ResetCursorAndShopStates() = 0;
    // The confirmed return: every script dialog's timers stop, then the game
    // scene logs out to role selection.
    virtual void ReturnToRoleSelection() = 0;
    // The item service's attribute codes that raise no red point, replaced whole.
    virtual void SetRedPointBanAttr(const std::vector<int32_t>& codes) = 0;

    // ---- bag, item tips, looks and the own character (script data, first half) ----
    // The local player's values; false (out untouched) without a local player.
    virtual bool GetOwnPlayer(ZRScriptOwnPlayer& out) = 0;
    virtual void SetOwnVipLevel(uint8_t level) = 0;
    // The viewed player's name, guild and rank (GB18030 as received) and gender.
    virtual bool GetOtherPlayer(ZRScriptCharFacts& out) = 0;
    // The hero record, refreshed first (name in UTF-8); false without a hero service.
    virtual bool GetHero(ZRScriptCharFacts& out) = 0;
    // The energy pair the game scene's messages keep.
    virtual void GetEnergy(int32_t& current, int32_t& maximum) = 0;
    // The player configuration request (1602134) for the player, not the hero.
    virtual void SendShowFashion(bool show) = 0;
    virtual bool IsHunting() = 0;
    // Starts or stops auto-hunting as the user, with an empty reason.
    virtual void SetHunting(bool on) = 0;
    virtual void SetHuntNeedContinue(uint32_t now) = 0;
    // The protocol service's link handler (walks, teleports, opens quests).
    virtual bool ProcessMoveToLink(const std::string& link) = 0;
    // The current map's name; empty without a loaded map.
    virtual std::string CurrentMapName() = 0;
    // The click on what stands on the cell (steps of the walk-and-click):
    // false while no actor could be picked (the target stays pending).
    virtual bool ClickActorOnCell(int32_t x, int32_t y, uint32_t now) = 0;
    // The bag's item vector in slot order; null without a bag service.
    virtual const std::vector<CGameItem>* BagItems() = 0;
    // The item of that id in the container type's store (see ZRScript::FindItemByIdAndContainer).
    virtual const CGameItem* FindContainerItem(uint64_t id, int32_t type) = 0;
    // The item tip beside the worn items it is compared with, for that source
    // code. The extra text (the name and title forms' text behind the tip
    // separator) and its flag go along; the tip window does not show them.
    virtual void ShowItemTips(const CGameItem& item, int32_t source, const std::string& extraText, bool extraFlag) = 0;
    // Hides the item tips, then shows the text alone at the pointer.
    virtual void ShowPopItem(const std::string& text, int32_t source) = 0;
    virtual cocos2d::SpriteFrame* DefaultTitleIcon() = 0;
    // The avatar drawing; nothing without a world.
    virtual void DrawAvatar(uint32_t now, cocos2d::Node* node, int32_t looks, int32_t sex, const CGameItem* items,
                            size_t count, bool fashion, int32_t extra) = 0;
    virtual bool DrawAvatarPart(uint32_t now, cocos2d::Node* node, int32_t sex, const CGameItem& item, int32_t slot) = 0;
    // The first open script dialog of that name: its fashion preview operations;
    // false when no such dialog is open.
    virtual bool AddScriptDlgFashion(const std::string& dialog, fairygui::GGraph* graph, const std::string& item,
                                     int32_t value, bool flag) = 0;
    // Fills the dialog's fashion items from the worn ones once, then makes the
    // graph its fashion drawing node.
    virtual bool SetScriptDlgFashionNode(const std::string& dialog, fairygui::GGraph* graph) = 0;
    virtual bool ChangeScriptDlgFashion(const std::string& dialog, const std::string& item, int32_t slot) = 0;
    // The item service's money name of index 0..10.
    virtual std::string GetMoneyName(int32_t index) = 0;
    // ---- main screen, windows, widgets, hero and UI lookup of the script API ----
    // Without a main screen, game scene or window the program answers "not there".
    // The main screen object (pushed as "UIMainModule") and its root component.
    virtual cocos2d::Ref* MainScreen() = 0;
    virtual fairygui::GComponent* MainScreenRoot() = 0;
    virtual fairygui::GComponent* MainTooltipWindow() = 0;
    virtual void SetReliveCD(int32_t seconds, int32_t total) = 0;
    virtual void OpenActivityFun(int32_t id) = 0;
    virtual void SetChatBoxKickBackMinHeight(int32_t height) = 0;
    // The game scene's floating message; fg and bg are ARGB.
    virtual void AddShowMsg(int32_t a, int32_t b, const std::string& text, uint32_t fg, uint32_t bg, int32_t c,
                            int32_t d, int32_t e, int32_t f) = 0;
    // A block window by module name ("兑换商店", "背包", "仓库"); null until made.
    virtual fairygui::Window* BlockWindow(const std::string& name) = 0;
    virtual void ShowBlockWindow(const std::string& name, int32_t mode, const std::string& page) = 0;
    // Script dialogs: the top one's id and name; the named one's position.
    virtual bool TopScriptDlg(uint64_t& id, std::string& name) = 0;
    virtual bool ScriptDlgPosition(const std::string& name, float& x, float& y) = 0;
    // The first empty item box of the named dialog (the top one for an empty
    // name), of the dialog of that id (the top one when byId is false).
    virtual std::string FreeItemBoxName(const std::string& dialogName) = 0;
    virtual int32_t FreeItemBoxIdx(bool byId, uint64_t id) = 0;
    // Puts the bag item into a box of the dialog chosen by id and name (id 0:
    // the named or the top one); an empty box name takes the first empty
    // accepting box.
    virtual bool MoveItemToScriptDlg(int32_t bagPosition, const std::string& box, uint64_t id, const std::string& name) = 0;
    virtual void SetMapRealId2Name(int32_t id, const std::string& name) = 0;
    // The main screen's custom cursor: mode and value; the two hover texts.
    virtual void SetCustomCursor(int32_t mode, int32_t value) = 0;
    virtual std::string CustomCursorText(bool npc) = 0;
    // The last mouse position over the map, y from the top; -1 before a move.
    virtual void LastMousePosition(float& x, float& y) = 0;
    // The game scene's close-popups request (1 current popup, 2 all popups, 4 item tips).
    virtual void RequestHide(int32_t mask) = 0;
    virtual bool IsHeroSystem() = 0;
    virtual void CallHero() = 0;
    virtual int32_t AttackMode() = 0;
    // A request on the game connection with object id 0; false without one.
    virtual bool SendGameMessage(int32_t id, const CMsgBody* body) = 0;
    virtual bool CanAutoPlay() = 0;
    // The auto-hunt button of the main screen: stop, custom button or 1607001.
    virtual void TriggerGaiJi() = 0;
    virtual void SendDealTry(const std::string& name) = 0;
    virtual void OpenBag() = 0;
    virtual void SetBagPos(int32_t x, int32_t y) = 0;
    virtual void SetLingshouDeadTime(uint32_t time, uint16_t value) = 0;
    // ---- interface side: boxes, chat, quick commands, script dialogs ----
    // ZRDialog's input box (the current one closed first); null when none opens.
    virtual UIInputBoxWnd* ShowInputBox(const std::string& text, int32_t type) = 0;
    // The main screen's chat board with the line's flag and second text; false
    // without a main screen.
    virtual bool AddChatLine(const std::string& text, const uint8_t first[4], const uint8_t second[4], bool flag,
                             const std::string& secondText) = 0;
    // The main screen's chat input and automatic shout (nothing without one).
    virtual void SetChatInput(const std::string& text) = 0;
    virtual void ToggleAutoSpeak() = 0;
    // The quick commands of the automatic-protection service ("name\ncommand").
    virtual std::vector<std::string> QuickCommands() = 0;
    // The first open script dialog of that name; null without a main screen.
    virtual cocos2d::Ref* FindScriptDlgByName(const std::string& name) = 0;
    // Operations on a dialog the two finders gave.
    virtual void ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) = 0;
    virtual void ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) = 0;
    virtual void ScriptDlgClearInterval(cocos2d::Ref* dlg) = 0;
    virtual void ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url, float a,
                                       float b) = 0;
    // ---- item queries, recycling, skills, quests and drawn nodes ----
    // The program gives the neutral answer when the service, screen or record
    // it needs is missing.
    // The 87 worn items: 0 the player's, 1 the hero's, 2 the viewed player's.
    virtual const CGameItem* WornItems(int32_t who) = 0;
    // The worn slot an equipment item goes to by its type and the slot
    // switches of the settings; -1 when none.
    virtual int32_t WearSlotOf(const CGameItem& item) = 0;
    // Offers a wear request for the item to the item service (bag); only when
    // it is accepted the wear message goes out. True when sent.
    virtual bool RequestWearItem(const CGameItem& item, int32_t slot) = 0;
    // The item service's category table, in its own order.
    virtual std::vector<ScriptItemCategory> ItemCategories() = 0;
    // The attribute list as display text (lines end in "<br/>"): with
    // expandGroups the extended attribute groups are expanded, otherwise every
    // line takes the colour.
    virtual std::string ItemAttrText(const std::vector<tagItemAttr>& attrs, bool expandGroups, const std::string& colour) = 0;
    // The actor configuration's effect list of a look.
    virtual void AddAvatarEffect(int32_t avatar, int32_t effect, int32_t value) = 0;

    // Recycling and item slots; false/nothing without a main screen.
    virtual bool HasMainScreen() = 0;
    // Recycle mode on, with every bag slot that holds a valid item locked.
    virtual bool EnterRecycleMode() = 0;
    virtual bool IsRecycleMode() = 0;
    // clearOnly: the list is emptied; else recycle mode ends too.
    virtual bool ClearRecycle(bool clearOnly) = 0;
    virtual std::vector<std::string> RecycleItems() = 0;
    virtual bool SelectRecycleItem(const std::string& text, bool select) = 0;
    // names null: automatic recycling off (the table stays).
    virtual void SetAutoRecycle(const std::vector<std::string>* names) = 0;
    virtual bool UnlockBagSlots(const std::string& name) = 0;
    virtual void SortBag() = 0;
    virtual bool IsBagFull(bool withQuickBar) = 0;
    virtual bool IsHeroBagFull() = 0;
    virtual void HeroUseCarriedItem() = 0;
    // container 0 bag, 1 storage (pages of 50), 2 hero bag.
    virtual bool HasValidItemAt(int32_t index, int32_t container) = 0;
    virtual void CreateItemComp(fairygui::GButton* button, int32_t index, int32_t type) = 0;
    virtual void UpdateItemComp(int32_t index, int32_t type) = 0;

    // Skills and quests.
    // The skill service's id list of a kind (0 single target, 1 group, 3);
    // null for any other kind.
    virtual std::vector<int32_t>* SkillKindList(int32_t kind) = 0;
    // The learned skills' ids in the table's order.
    virtual std::vector<int32_t> SkillTableIds() = 0;
    // The skill's name (GB18030); false when the table has no record.
    virtual bool SkillTableName(int32_t id, std::string& gbkName) = 0;
    // The JSON description of non-null entry n of the player's (0) or the
    // hero's (1) skill list; empty when there is none.
    virtual std::string SkillEntryJson(int32_t list, int64_t n) = 0;
    virtual bool HeroHasSkill(uint16_t id) = 0;
    // An aim's current and required counts of an active quest.
    virtual bool QuestAimCounts(int32_t quest, int32_t aim, int64_t& current, int64_t& required) = 0;

    // Figures drawn into UI nodes; dialogs are found by name on the main screen.
    virtual void DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                              const std::string& action) = 0;
    virtual void DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 7>& values,
                              float scale, const std::string& name) = 0;
    virtual void DrawUIMonOrNpc(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 5>& values,
                                float number, const std::string& name) = 0;
    virtual void DeleteOneMonOrNpc(const std::string& dialog, fairygui::GObject* node) = 0;
    virtual void DeleteAllMonOrNpc(const std::string& dialog) = 0;
    virtual void SetFrameDrawNode(const std::string& dialog, fairygui::GGraph* graph, int32_t dx, int32_t dy) = 0;
    virtual void SetGraphFrame(const std::string& dialog, int32_t look, float value) = 0;
    virtual void DrawMySelf(fairygui::GGraph* graph) = 0;
    virtual void DrawVipassana(fairygui::GGraph* graph, int32_t who, bool extra) = 0;
    virtual void DrawNumberOne(const std::string& dialog, const std::string& player, fairygui::GGraph* graph, int32_t a,
                               int32_t b) = 0;
    // The message sent through the named dialog as its reply to the server.
    virtual void SendScriptDlgMsg(const std::string& dialog, const std::string& message) = 0;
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
    // The module's Lua window: operation -1 opens it, 0 closes it when shown.
    virtual void ShowBlockWindowForScript(const std::string& blockKey, int32_t operation, const std::string& page) = 0;
    // Every object registered to the module shown or hidden.
    virtual void SetBlockAllObjVisibleForScript(const std::string& blockKey, bool visible) = 0;
};

// Equipment slot constant names: -1 "U_NONE", 0..87; empty for 29 and others.
std::string GetEquipSlotName(int slot);
// Item type constant names 0..42 (EIT_EQUIP_EX, 43, is not exported).
const char* GetItemTypeName(int type);
// Digits grouped by three with commas from the right ("1234567" -> "1,234,567");
// three characters or fewer stay as they are.
std::string FormatThousands(const std::string& digits);

class ZRSceneObject;

// Deferred icon requests of the drawing operations; completed by Update. An
// entry names its button weakly: a button destroyed before its image arrives
// drops the entry.
struct ScriptIconRequest {
    fairygui::WeakPtr button;
    std::string text;   // item name (UTF-8), read when icon is -1
    int32_t icon = 0;
};
struct ScriptIconSlot {
    fairygui::WeakPtr button;
    int32_t id = 0;
    int32_t extra = 0;  // skill icon variant, title image offset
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
    // An unsigned decimal dialog id of at most 20 digits; false for any other text.
    static bool ParseDialogId(const std::string& id, uint64_t& value);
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

    // ---- red points, main screen, widgets and drag, hero and windows, UI lookup ----
    void SetBtnRedPointVisible(const std::string& path, bool visible);
    void SendUpdateRedPoint(const std::string& window);
    // The markup that stands before the item tips' extra text (set when the
    // game scene is entered).
    static void SetItemTipSeparator(const std::string& markup) { s_strItemTipSeparator = markup; }
    static const std::string& GetItemTipSeparator() { return s_strItemTipSeparator; }
    static const std::string& GetCurRedPointWindow() { return s_strRedPointWindow; }
    static void SetCurRedPointWindow(const std::string& window) { s_strRedPointWindow = window; }
    static void ClearRedPointWindow() { s_strRedPointWindow.clear(); }
    void RefreshRedPointNow(const std::string& window);
    void SetMainTooltips(const std::string& text);
    void ShowMainTooltips();
    void HideMainTooltips();
    void SetMainTooltipsOffset(float x = 0, float y = 0);
    void showTooltips(const std::string& text);
    void SetReliveCD(int32_t seconds, int32_t total);
    void ScriptOpenActivityFun(int32_t id);
    void CallServerBtn(int32_t id, const std::string& text);
    void SetChatBoxKickBackMinHeight(int32_t height);
    void AddShowMsg(int32_t a, int32_t b, const std::string& text, uint32_t fg = 255, uint32_t bg = 255, int32_t c = 0,
                    int32_t d = 0, int32_t e = 0, int32_t f = 0);
    cocos2d::Ref* GetUIMain();
    fairygui::GComponent* GetCompUIMain();
    void OpenExchangeShop(bool open);
    std::string GetOnTopDlgGuid();
    std::string GetOnTopDlgName();
    std::string GetFreeItemBoxName(int32_t kind = 24, const std::string& dialogName = std::string());
    int32_t GetFreeItemBoxIdx(int32_t kind = 24, const std::string& dialogId = std::string());
    bool MoveItemToScriptDlg(int32_t bagPosition, int32_t mode = 0, const std::string& box = std::string(),
                             const std::string& dialogId = std::string(), const std::string& dialogName = std::string());
    void SetMapRealId2Name(int32_t id, const std::string& name);
    std::string GetItemOfCombox(fairygui::GComboBox* combo, int32_t index);
    std::string GetValueOfCombox(fairygui::GComboBox* combo, int32_t index);
    void AutoCloseCombox(fairygui::GComponent* area, fairygui::GComboBox* combo);
    int32_t GetListChildrenSize(fairygui::GList* list);
    void SetInputText(fairygui::GTextInput* input, const std::string& text, uint32_t colour = 246);
    void SetInputOnlyNumber(fairygui::GObject* object);
    void SetImageColor(fairygui::GObject* object, uint32_t colour, int32_t ignored = 100);
    void CustomCursor_Set(int32_t mode, int32_t value);
    std::string CustomCursor_GetPlayerName();
    std::string CustomCursor_GetNpcGuid();
    std::string GetMousePos();
    bool HitTest(fairygui::GObject* object, int32_t x, int32_t y);
    void SetDragText(int32_t touch, const std::string& text, int32_t a, int32_t b, int32_t size = 14,
                     const std::string& colour = "#FFFFFF");
    void SetDragItemBox(int32_t touch, int32_t image, int32_t type, int32_t index);
    bool IsHeroSysytem();
    void CallHero();
    void UpdateHeroAttackState();
    void ChangeAttackMode();
    bool CanAutoPlay();
    void TriggerGaiJi();
    void OpenDealWnd(const std::string& name);
    void OpenStorageWnd(bool show = true);
    bool IsStorageShow();
    bool IsBagShowing();
    void OpenBag();
    void SetBagPos(int32_t x, int32_t y);
    void SetLingshouDeadTime(uint32_t time, uint16_t value);
    fairygui::GObject* GetObjByFullName(const std::string& path);
    std::string GetScriptPositon(const std::string& name);
    std::string GetNodeScreenCoordinates(fairygui::GObject* object, fairygui::Window* window = nullptr);
    // Counts above this are refused with a log line (an unsigned count from a
    // negative Lua number would be about four thousand million).
    static constexpr uint32_t kMaxListSize = fairygui::kMaxListItems;
    void SetListSize(fairygui::GList* list, uint32_t count);
    void SetGlistSize(fairygui::GList* list, int32_t count);
    bool SetLoaderSprite(fairygui::GLoader* loader, int32_t image = -1);
    void HidePopup();
    bool GetCanGroupModeTick();
    void SetNeedHide();
    void SetRankToggleShow();
    int32_t GetUIVersion();
    std::string GetRoomCode();
    // The combo-click flag shared by every AutoCloseCombox pair.
    bool m_bComboClicked = false;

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
    // The skill-list entry that a row of the current skill page shows (options
    // "LUA-技能当前页" and "LUA-技能每页数量"); false for a row outside the page.
    static bool SkillPageEntry(int32_t row, int64_t& entry);
    bool HasSkillHero(int32_t id);
    bool HasSkillPlayer(int32_t id);
    std::string GetTaskAimCount(int32_t quest, int32_t aim);

    // The drawing forms pass their integers in order (missing ones 0).
    void DrawUIPlayer(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 8>& values,
                      const std::string& action = std::string());
    void DrawUIEffect(const std::string& dialog, fairygui::GObject* node, const std::array<int32_t, 7>& values,
                      float scale = 1.0f, const std::string& name = std::string());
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

    // ---- bag JSON, item tips and deferred icons, text and colours, looks, own character ----
    // (ZRScriptDataBag.cpp, ZRScriptDataTips.cpp, ZRScriptDataText.cpp, ZRScriptDataPlayer.cpp)
    std::string GetMyBagItems();
    std::string GetMyBagItemsNew(int32_t code, int32_t group = -1);
    void ShowItemInfo(const CGameItem* item, int32_t source);
    void ShowItemInfo(const std::string& name, const std::string& text = std::string(), bool flag = false);
    void ShowItemInfoById(const std::string& id, int32_t type);
    void ShowTitleInfo(int32_t index, const std::string& text, bool flag);
    // The tip of a valid item with its extra text and flag (see ZRScriptHost::ShowItemTips).
    void ShowItemTipsWith(const CGameItem* item, int32_t source, const std::string& extraText, bool extraFlag);
    void ShowPopItem(const std::string& text, int32_t source);
    std::string GetItemLevelColor(int32_t level);
    int32_t GetItemIconID(int32_t index);
    static int32_t GetEquipWhereByIndex(int32_t index) { return index; }
    void SetShowItem(fairygui::GButton* button, int32_t icon);
    void SetShowItem(fairygui::GButton* button, const std::string& name, const std::string& title, bool background = false);
    void SetShowTitle(fairygui::GButton* button, int32_t id, int32_t offset = 1);
    void SetShowSkill(fairygui::GButton* button, int32_t id, int32_t variant);
    bool UpdateIcon(fairygui::GButton* button, int32_t id);
    void SetIsBetterItemTip(bool flag);
    bool GetIsBetterItemTip();
    void SetItemCustomData(fairygui::GObject* object, const std::string& value);
    std::string GetItemCustomData(fairygui::GObject* object);
    // Per frame: the three icon queues, each entry shown and dropped once its image is there.
    void LoadPendingIcons();
    // The item of that id: 3 the worn slots (the last match), 0 the bag, 19
    // the shop's goods, 25 the open script dialogs' items, else (or without a
    // match) the copy held by a pending bag item request; null when none.
    const CGameItem* FindItemByIdAndContainer(uint64_t id, int32_t type);

    void SetTextColor(fairygui::GRichTextField* field, const std::string& colour);
    void SetObjColor(fairygui::GObject* object, uint8_t index);
    void SetTextFieldColor(fairygui::GTextField* field, uint8_t index);
    void SetTitleColor(fairygui::GButton* button, uint8_t index);
    void SetTitleColor(fairygui::GButton* button, const std::string& colour);
    void SetItemTitleColor(fairygui::GButton* button, uint32_t rgb);
    void ListRemoveChildren(fairygui::GList* list);
    bool HitTestMouse(fairygui::GObject* object);
    std::string GetWinSize();
    std::string GetMyUserName();
    std::string GetMyGuid();
    std::string GetOwnedMoneyString(int32_t index = 2);

    void DrawMyEquip(fairygui::GGraph* graph, const std::string& name, int32_t slot);
    void DrawOneEquip(fairygui::GGraph* graph, const std::string& name, int32_t number);
    void AddEquip(const std::string& dialog, fairygui::GGraph* graph, const std::string& item, int32_t value, bool flag);
    void SetFashionDrawNode(const std::string& dialog, fairygui::GGraph* graph);
    void ChangeFashion(const std::string& dialog, const std::string& name, int32_t slot);

    std::string GetAllKindMoney();
    int32_t GetMyVipLevel();
    void SetMyVipLevel(int32_t level);
    int32_t GetMyJob();
    int32_t GetMyGender();
    int32_t GetMyLevel();
    bool IsMySelfDeath();
    std::string GetMyTitleName();
    std::string GetCharInfo(int32_t kind);
    std::string GetServerName();
    bool IsEnergyFull();
    void SetShowFashion(bool show);
    void MoveTo(const std::string& map, int32_t x, int32_t y);
    void ClickSelectTarget();
    void SetGuaJiState(bool on);
    void SetGuaJiNeedContinue();
    bool m_bDrawingEquip = false;
    // ---- interface side: component callbacks, boxes, chat, script dialogs, buttons, dice ----
    // Binds a global Lua function (or, bridged, an EventToLua name) to one event
    // code of the object; one listener per code however often the name changes.
    void SetComponentCallback(fairygui::GObject* object, const std::string& name, uint32_t code, bool bridge = false);
    void SetComponentCallbackWithGuid(fairygui::GObject* object, const std::string& name, uint32_t code,
                                      const std::string& guid);
    void RemoveComponentCallback(fairygui::GObject* object, uint32_t code);
    void SetControlerCallback(fairygui::GController* controller, const std::string& name, uint32_t code,
                              bool bridge = false);
    // The listeners' dispatchers: they read the names at every event and keep nothing.
    static void OnComponentEvent(fairygui::EventContext* context);
    static void OnControllerEvent(fairygui::EventContext* context);
    void MsgBox(const std::string& title, const std::string& text, const std::string& okFunc = std::string(),
                const std::string& cancelFunc = std::string(), bool flag = false);
    void InputBox(const std::string& text, int32_t type, const std::string& okFunc = std::string(),
                  const std::string& cancelFunc = std::string(), bool bridge = false);
    void AutoSpeakEvent();
    // The quick commands as a JSON array of strings ("null" when there are none).
    std::string SetChatCmd();
    void ChatCmdShow();
    void CreateClickEvent(fairygui::GButton* button, const std::string& command);
    void SetChatInput(const std::string& text);
    void OpenChatInputKeyboard(const std::string& text) { SetChatInput(text); }
    void SendChatMsg(const std::string& text, uint32_t first = 56, uint32_t second = 255, bool flag = false,
                     const std::string& secondText = std::string());
    void ProcessLocalCommand(const std::string& text);
    void SendScriptDlgMsg(const std::string& name, const std::string& text);
    void SendScriptDlgMsgByGuid(const std::string& id, const std::string& text);
    void SetScriptDlgInterval(const std::string& name, int32_t ms);
    void SetScriptDlgIntervalWithGuid(const std::string& id, int32_t ms);
    void ClearScriptDlgInterval(const std::string& name);
    void ClearScriptDlgIntervalWithGuid(const std::string& id);
    void SetScriptDlgDrawImageUrl(const std::string& name, fairygui::GGraph* graph, const std::string& url, float a,
                                  float b);
    // 1602173 with the parameter as the one GB18030 text; nothing without a socket.
    void CallSvrScript(int32_t button, const std::string& param);
    // The main-screen button column's positions into the option store.
    void InitBtnPos();
    // Draws the dice into the graph's drawing node after advancing them.
    void UpdateDice(fairygui::GGraph* graph);
    // Advances the dice faces; closes the dice window when the roll is over.
    void ShowDice();
    // The quick-command window's shown flag.
    bool m_bChatCmdShown = false;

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
    static std::string s_strRedPointWindow;
    static std::string s_strItemTipSeparator;
};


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
