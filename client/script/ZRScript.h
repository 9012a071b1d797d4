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
class UIInputBoxWnd;
namespace fairygui {
class GButton;
class GController;
class GComboBox;
class GGraph;
class GList;
class GObject;
class EventContext;
}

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

    // ---- interface side: boxes, chat, quick commands, script dialogs ----
    // ZRDialog's input box (the current one closed first); null when none opens.
    virtual UIInputBoxWnd* ShowInputBox(const std::string& text, int32_t type) {
        (void)text, (void)type;
        return nullptr;
    }
    // The main screen's chat board with the line's flag and second text; false
    // without a main screen.
    virtual bool AddChatLine(const std::string& text, const uint8_t first[4], const uint8_t second[4], bool flag,
                             const std::string& secondText) {
        (void)flag, (void)secondText;
        return AddChatMessage(text, first, second);
    }
    // The main screen's chat input and automatic shout (nothing without one).
    virtual void SetChatInput(const std::string& text) { (void)text; }
    virtual void ToggleAutoSpeak() {}
    // The quick commands of the automatic-protection service ("name\ncommand").
    virtual std::vector<std::string> QuickCommands() { return {}; }
    // The protocol service's link commands ("@@Q", "@MOVETO"); others change nothing.
    virtual void ProcessMoveToLink(const std::string& text) { (void)text; }
    // The first open script dialog of that name; null without a main screen.
    virtual cocos2d::Ref* FindScriptDlgByName(const std::string& name) {
        (void)name;
        return nullptr;
    }
    // Operations on a dialog the two finders gave.
    virtual void ScriptDlgSendMsg(cocos2d::Ref* dlg, const std::string& text) { (void)dlg, (void)text; }
    virtual void ScriptDlgSetInterval(cocos2d::Ref* dlg, int32_t ms) { (void)dlg, (void)ms; }
    virtual void ScriptDlgClearInterval(cocos2d::Ref* dlg) { (void)dlg; }
    virtual void ScriptDlgDrawImageUrl(cocos2d::Ref* dlg, fairygui::GGraph* graph, const std::string& url, float a,
                                       float b) {
        (void)dlg, (void)graph, (void)url, (void)a, (void)b;
    }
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
    virtual void ShowBlockWindowForScript(const std::string& blockKey, int32_t operation, const std::string& page) {
        (void)blockKey, (void)operation, (void)page;
    }
    // Every object registered to the module shown or hidden.
    virtual void SetBlockAllObjVisibleForScript(const std::string& blockKey, bool visible) {
        (void)blockKey, (void)visible;
    }
};

// Equipment slot constant names: -1 "U_NONE", 0..87; empty for 29 and others.
std::string GetEquipSlotName(int slot);
// Item type constant names 0..42 (EIT_EQUIP_EX, 43, is not exported).
const char* GetItemTypeName(int type);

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
};

// The Lua table ZRScript with this service's methods.
int register_zrscript_lua(lua_State* L);
// The interface side's methods (callbacks, boxes, chat, script dialogs, dice).
void RegisterZRScriptUi1(lua_State* L);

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
