#pragma once
// The main game screen module: made on the main-screen component, it finds its
// adventure-notice text "qy", keeps the held keys, the script-dialog registry
// and the chat board (the list of chat lines and the chat input under it).
#include <cstdint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCLocal.h"
#include "engine/CCRef.h"
#include "engine/CCTypes.h"
#include "gui/UIWindowEffects.h"
#include "messages/CGameItem.h"
#include "settings/HotkeyText.h"

namespace cocos2d {
class Node;
class Scheduler;
}  // namespace cocos2d

namespace fairygui {
class EventContext;
class GButton;
class GComponent;
class GGraph;
class GList;
class GLoader;
class GMovieClip;
class GObject;
class GProgressBar;
class GRoot;
class GRichTextField;
class GTextField;
class GTextInput;
class Window;
}  // namespace fairygui

class CMSG_MS_SHOWGAMEVALIDATEDLG;
class CMSG_MS_UNIVERSAL;
class CMSG_MS_USER_BUTTON;
struct UserButtonFields;
class UIContexMenu;
class ZRRainWnd;
class UIItemComp;
class ZRUIButton;
class UIScriptDlgWnd;
struct ScriptDlgParam;

// Finds the first occurrence of part in text and erases it; false (text
// unchanged) when there is none.
bool StringEraseFirst(std::string& text, const std::string& part);

// Moves the object next to the last touch or mouse position of the UI root:
// 10 pixels right of it (left of it when it would leave the root), at its
// height (above it, never above the top, when it would leave the root).
void PlaceObjectNearCursor(fairygui::GObject* object);

// The validation-question window "Comp_TuoJiCheck" of the main screen: the
// server asks a question with a time limit; the answer (or an empty one at the
// deadline) goes back as 1602202.
class ValidateDlg {
public:
    ValidateDlg() = default;
    ~ValidateDlg();
    ValidateDlg(const ValidateDlg&) = delete;
    ValidateDlg& operator=(const ValidateDlg&) = delete;
    void Init(fairygui::GComponent* root);
    void Show(const CMSG_MS_SHOWGAMEVALIDATEDLG& message);
    void OnConfirmClick();
    // The countdown, once a frame.
    void Update();

    int64_t m_nDeadline = 0;        // server clock, ms
    uint32_t m_nConfirmGuard = 0;   // frame time before which a confirm is ignored
    uint64_t m_nQuestionId = 0;
    fairygui::GTextInput* m_pAnswerInput = nullptr;
    fairygui::GRichTextField* m_pTipInfo = nullptr;
    fairygui::GTextField* m_pQsTxt = nullptr;
    fairygui::GComponent* m_pMain = nullptr;
    fairygui::GButton* m_pConfirm = nullptr;

    static std::string TipText(int64_t seconds);
};

// What the chat board asks of the protocol service: the chat send path of a
// line (console commands, flood limits, the chat request). The protocol
// service installs it; without one nothing is sent.
class IChatLineSender {
public:
    virtual ~IChatLineSender() = default;
    virtual void SendChat(const std::string& line) = 0;
};

// Set by the game scene when it sends its reconnect request after a lost
// connection: the chat board then drops the next "〖提示〗已退出隐身模式" line.
extern bool g_bStealthNoticePending;

class UIMainModule : public cocos2d::Ref {
public:
    // The package of the server-scripted dialogs' layouts.
    static constexpr char kScriptDlgPackage[] = "脚本对话框-电脑端";

    UIMainModule();
    ~UIMainModule() override;

    // Made and initialised on the component; null (nothing left behind) when
    // initialisation fails.
    static UIMainModule* create(fairygui::GComponent* component);
    // The one main screen, or null.
    static UIMainModule* GetInstance();

    // False without a live component.
    bool init(fairygui::GComponent* component);
    // Sets the text of "qy" when the component has one.
    void SetQiYuText(std::string text);

    const std::string& GetDebugName() const { return m_strDebugName; }
    fairygui::GComponent* GetRoot() const { return m_pRoot; }

    // ---- keys, hot keys and the quick bar ----
    // Samples Ctrl, Alt and Shift (all false without the keyboard focus).
    void UpdateModifierKeys();
    // The lowest named key 9-222 that is down and not yet held, now held; -1.
    int32_t PollPressedKey();
    void onRootKeyDown(fairygui::EventContext* context);
    void onRootKeyUp(fairygui::EventContext* context);
    bool SetSkillCustomKey(const HotkeyCombo& combo);
    bool SetEditedHotkey(const HotkeyCombo& combo);
    // Forgets every held key and held action.
    void ClearPressedKeys();
    // The frame's repeat of the pending refill, the held skill and the held
    // quick-bar key.
    void UpdateHeldKeys(uint32_t now);
    bool onQuickBarClick(int32_t slot, bool sameSpot);
    size_t PressedKeyCount();
    bool IsKeyHeld(int32_t key);
    // Marks a key as held without a key event (tests, restored state).
    void HoldKey(int32_t key);
    // The frame time the key code uses: the game scene's, else the elapsed time.
    static uint32_t NowMs();

    bool m_bAltDown = false;
    bool m_bShiftDown = false;
    int32_t m_hotkeyEditSlot = -1;
    bool m_bSkillKeyEdit = false;
    int32_t m_heldSkillKey = -1;
    int32_t m_heldSkillId = -1;
    int32_t m_heldQuickSlot = -1;
    uint32_t m_heldQuickSlotTime = 0;
    int32_t m_itemRepeatInterval = 500;
    uint32_t m_refillTime = 0;
    int32_t m_refillSlot = -1;
    CGameItem m_refillItem;
    bool m_bMainWindowFull = true;
    static constexpr size_t kMaxPressedKeys = 15;

    // ---- build (the components found by init) ----
    fairygui::GTextField* m_uiTimeBar = nullptr;
    fairygui::GLoader* m_uiTimeIcon = nullptr;
    fairygui::GProgressBar* m_uiHPBar = nullptr;
    fairygui::GProgressBar* m_uiLongBar = nullptr;
    fairygui::GProgressBar* m_uiMPBar = nullptr;
    fairygui::GProgressBar* m_uiHPBar0 = nullptr;
    fairygui::GComponent* m_uiSplitLine = nullptr;
    fairygui::GTextField* m_uiHP = nullptr;
    fairygui::GTextField* m_uiMP = nullptr;
    fairygui::GTextField* m_uiDelay = nullptr;
    fairygui::GLoader* m_uiAngerVfx = nullptr;
    fairygui::GMovieClip* m_uiAnger = nullptr;
    fairygui::GTextField* m_uiMapInfo = nullptr;
    fairygui::GComponent* m_uiCompTeam = nullptr;
    fairygui::GList* m_uiTeamList = nullptr;
    fairygui::GComponent* m_uiMagicFrame0 = nullptr;
    fairygui::GComponent* m_uiMagicFrame1 = nullptr;
    fairygui::GButton* _uiChatBg = nullptr;
    fairygui::GButton* _msgBG = nullptr;
    fairygui::GList* m_uiSysMsg1 = nullptr;
    fairygui::GList* m_uiSysMsg2 = nullptr;
    fairygui::GList* m_uiSysMsg3 = nullptr;
    fairygui::GList* m_uiSysMsg4 = nullptr;
    fairygui::GList* m_uiSysMsgCenter = nullptr;
    fairygui::GRichTextField* m_uiChatMsgTop = nullptr;
    fairygui::GGraph* m_uiChatMsgTopImg = nullptr;
    fairygui::GTextField* m_uiTopInfo = nullptr;
    fairygui::GRichTextField* _uiQiYu = nullptr;
    fairygui::GButton* _uiQiYuExit = nullptr;
    fairygui::GList* m_uiMainStatus = nullptr;
    fairygui::GComponent* m_uiReliveState = nullptr;
    fairygui::GObject* m_uiFocus = nullptr;
    fairygui::GProgressBar* m_uiFocusHP = nullptr;
    fairygui::GTextField* m_uiFocusLevel = nullptr;
    fairygui::GTextField* m_uiFocusOwner = nullptr;
    fairygui::GButton* m_uiFocusUnlock = nullptr;
    fairygui::GMovieClip* m_uiAuto0 = nullptr;
    fairygui::GMovieClip* m_uiAuto1 = nullptr;
    fairygui::GButton* m_uiDuwu = nullptr;
    fairygui::GMovieClip* m_uiLoading = nullptr;
    fairygui::GButton* m_uiLiveButton = nullptr;
    fairygui::GObject* m_uiMiniMap = nullptr;
    fairygui::GComponent* m_uiMiniMapBox = nullptr;
    fairygui::GLoader* m_uiMiniMapShow = nullptr;
    fairygui::GComponent* m_uiMiniMapTeam = nullptr;
    fairygui::GGraph* m_uiMiniMapNode = nullptr;
    float m_miniMapWidth = 0.0f;
    float m_miniMapHeight = 0.0f;
    std::vector<int32_t> m_summonQueue;
    std::array<cocos2d::Vec2, 18> m_buttonAnchors{};

    // ---- the carried item (UIMainModuleCarried.cpp) ----
    // Puts the carried item back where it came from (only the item of that id
    // unless the key is 0) and stops carrying it.
    void RestoreMovingItem(uint64_t key = 0);
    // Carries a copy of the item, remembering its origin (container type,
    // slot), centred on the position (the map pointer without one).
    void SetMovingItem(const CGameItem& item, int32_t type, int32_t slot, const cocos2d::Vec2* position = nullptr);
    // A null item clears the hand.
    void PickUpItem(const CGameItem* item, int32_t type, int32_t slot, const cocos2d::Vec2* position = nullptr);
    void ClearMovingItem();
    // Asks the server for a carried script dialog's item (1603008, by the
    // dialog and box it came from) and empties the hand.
    void RetrieveCarriedDialogItem();
    void HideMovingItemUI();
    void ShowMovingItemUI();
    void PositionMovingItem(const cocos2d::Vec2& position);
    // Shift + a stack of two or more: asks how many to split off; true when
    // the prompt opened.
    bool SplitItem(const CGameItem* item, bool hero);
    // The split prompt's OK: at least one, at most count - 1 of the stack of
    // that id (bag or hero bag) goes.
    static void ConfirmSplit(uint64_t itemId, bool hero, const std::string& input);
    // The last put-back into the bag (frame time, 0: none; slot): the bag's
    // right click reads and clears the time (it waits a moment after it).
    static uint32_t s_nPutBackTick;
    static int32_t s_nPutBackSlot;
    // Custom mouse cursor: mode 0 system, 1 and 2 image.
    struct CustomCursorState {
        int32_t mode = 0;   // the active flag: 0 off
        int32_t icon = -1;  // the kind: the cursor's icon
        cocos2d::Node* sprite = nullptr;
        // Filled while the cursor hovers a player or a non-player character.
        std::string playerName;
        std::string npcGuid;
        // Turning on hides the system cursor, turning off shows it again and
        // drops the picture; the kind is always taken.
        void SetActive(int32_t active, int32_t kind);
        bool IsActive() const { return mode != 0; }
        // The script function a press in custom-cursor mode reaches, with what
        // was pressed: 0 open ground, 1 a player, 3 the right button, 4 an NPC.
        static constexpr const char* kClickFunction = "Cb_CustomCursorClick";
    } m_customCursor;
    // The item carried by the mouse and its slot ("物品框手中").
    CGameItem m_movingItem;
    fairygui::GButton* m_uiMovingItemButton = nullptr;  // retained
    fairygui::GTextField* m_uiMovingItemIdx = nullptr;
    UIItemComp* m_uiMovingItemBox = nullptr;  // retained

    // Chat background resize.
    bool m_bChatBgDragging = false;
    float m_chatMinHeight = 0.0f;
    float m_chatMaxHeight = 0.0f;
    float m_chatKickBackMinHeight = 0.0f;
    int32_t m_chatDragStartHeight = 0;
    int32_t m_chatDragStartY = 0;
    void onChatBgTouchBegin(fairygui::EventContext* context);
    void onChatBgTouchMove(fairygui::EventContext* context);
    void onRootTouchEnd(fairygui::EventContext* context);
    // The live button: the first usable API entry's broadcast address, inside
    // the game when the scene takes it, else in the browser (http(s) only).
    static void OpenLiveBroadcast();
    // The guide-mask window (the window accessors keep it); it gets "CloseWnd".
    fairygui::GObject* m_pGuideMask = nullptr;

    // The pinned chat line.
    std::string m_strCharMsgTop;
    bool m_bCharMsgTopShown = true;
    void SetCharMsgTop(const std::string& text);

    // ---- frame ----
    void UpdateFrame(uint32_t t, float dt);
    void UpdateBars(uint32_t t);
    // Sends the bag refresh request 1602006 unless an item is locked (state 3).
    void sendBagRefresh(uint8_t mode);
    // The relive countdown (seconds left and in all at the start, the frame
    // time of the start; 0 when none), set by the script call SetReliveCD.
    struct ReliveCD {
        int32_t seconds = 0;
        int32_t total = 0;
        uint32_t start = 0;
        bool running = false;
    } m_reliveCD;
    void SetReliveCD(int32_t seconds, int32_t total);
    std::string m_strMapArea;
    bool m_bMapAreaChanged = false;
    uint32_t m_recycleCheckTime = 0;
    static int32_t s_nTimeIcon;
    // "%02d:%02d" of the minutes and seconds left, "16H+" from 1000 minutes.
    static std::string StatusTimeText(int64_t remainingMs);
    // Green up to 100 ms, yellow below 300, red from 300.
    static cocos2d::Color3B PingColour(int64_t ms);
    // value / maximum in percent; 0 while the maximum is not known yet (zero
    // or below) and for a negative value, so no bar or text shows NaN.
    static double PercentOf(int64_t value, int64_t maximum);

    // ---- frame steps of the cursor, the server's buttons, the slots, the
    // party rows and the HP ball ----
    // Frame step 1: the custom cursor's picture follows the map pointer.
    void UpdateCustomCursor(uint32_t t);
    // Frame step 4: expired buttons go, the others update; the first hovered
    // one with a hover text shows it in the button tooltip.
    void UpdateUserButtons(uint32_t now);
    // Frame step 8: the quick-bar slots and the carried item's slot redraw.
    void RefreshQuickBarSlots();
    // Bars step 6: the party rows' HP and MP bars.
    void UpdateTeamRows(float hpPercent, float mpPercent);
    // The small bars (false) or the HP ball (true), only on the full screen.
    void SetHPBallShow(bool show);
    // Shows the bonus-point button while points are left to spend.
    void update_Bonus();
    // The gold and attribute line over the screen, shown with the client
    // setting "ShowGreenHintStyle".
    void RefreshStatsLine();
    // The server's buttons by id, owned here (destroyed and freed when they
    // go, expire or the module goes).
    std::map<int32_t, ZRUIButton*> m_mapUserButtons;
    // Takes the button into the map, replacing (and freeing) one of that id.
    void AddUserButton(ZRUIButton* button);
    void ReleaseUserButtons();
    // The HP and MP bars of the party rows, bound per row.
    static constexpr size_t kTeamRows = 11;
    std::array<fairygui::GProgressBar*, kTeamRows> m_uiTeamHPBars{};
    std::array<fairygui::GProgressBar*, kTeamRows> m_uiTeamMPBars{};

    // ---- windows kept for the main screen ----
    void AddWindow(fairygui::GObject* window);
    // A window of the block service: listed, and dropped again by ForgetBlockWindows.
    void AddBlockWindow(fairygui::GObject* window);
    // Before the scripts load again: the block windows leave the list (and
    // lose the list's reference); the module's own windows stay.
    void ForgetBlockWindows();
    // Makes a plain toolkit window into the slot, kept until the module goes.
    void RegisterNewUIWindow(fairygui::Window*& slot);
    const std::vector<fairygui::GObject*>& Windows() const { return m_vecWindows; }

    // ---- tooltips and the validation question ----
    class Tooltips {
    public:
        Tooltips();
        ~Tooltips();
        Tooltips(const Tooltips&) = delete;
        Tooltips& operator=(const Tooltips&) = delete;
        fairygui::GComponent* window() const { return m_window; }
        void Show(const std::string& text);
        void Hide();

    private:
        fairygui::GComponent* m_window = nullptr;
    };
    // Built first, in this order; destroyed last.
    std::unique_ptr<Tooltips> m_tipsMain, m_tipsText, m_tipsSpare, m_tipsButton, m_tipsMap;
    ValidateDlg m_validateDlg;
    void OpenTuoJiCheck(const CMSG_MS_SHOWGAMEVALIDATEDLG& message) { m_validateDlg.Show(message); }

    // The team panel's confirm actions.
    static void OnTeamQuitEnsure();
    static void OnTeamDelMemberEnsure(const std::string& member);

    // Script-dialog registry (UIMainModuleScriptDlg.cpp): open windows by
    // dialog id (ascending as unsigned), each id's windows in the order they
    // were registered; the registry holds one reference on every window.
    // Registers a made window under its m_nDlgId: records the kind, takes the
    // registry's reference, tags it as a script dialog and appends it.
    void RegisterScriptDlg(UIScriptDlgWnd* wnd, const std::string& kind);
    // The first window registered under the id, or null.
    UIScriptDlgWnd* FindScriptDlg(uint64_t id) const;
    // The first window under the id whose layout name equals the name, or null.
    UIScriptDlgWnd* GetSCriptDlgByIdAndName(uint64_t id, const std::string& name) const;
    // The first window, ids ascending and each list in order, of that layout name.
    UIScriptDlgWnd* FindScriptDlgByName(const std::string& name) const;
    // The shown window that lies highest among its parent's children, or null.
    UIScriptDlgWnd* GetTopScriptDlg() const;
    // Closes the id's windows (box items back locally, kept alive until a
    // later frame); false when nothing is registered under the id.
    bool CloseScriptDlg(uint64_t id);
    void CloseAllScriptDlg();
    // Before the scripts are loaded again: the block windows leave the window
    // list, every script dialog closes and the closed ones leave their modules
    // and are released.
    void ReleaseWindowsForScriptReload();
    // Opens or refreshes the window of an open request; null when none could be made.
    UIScriptDlgWnd* OpenScriptDlg(const ScriptDlgParam& param);
    // The window an open request reuses; a new sell, repair, special-repair or
    // upgrade window retires the open one of those modes and gives null.
    UIScriptDlgWnd* FindReusableScriptDlg(const ScriptDlgParam& param);
    // Makes, builds, places and registers a window; null (and, when the toolkit
    // object cannot be made, a message box) on failure.
    UIScriptDlgWnd* CreateScriptDlg(const ScriptDlgParam& param);
    // The target of a server control message: by id (and name when given);
    // id 0 addresses the first registered window only.
    UIScriptDlgWnd* ScriptDlgTarget(uint64_t id, const std::string& name) const;
    void ApplyScriptDlgControl(uint64_t id, const std::string& name, const std::function<void(UIScriptDlgWnd&)>& op);
    // A shop reply for a merchant goes to the first dialog of that merchant.
    bool DispatchShopMsg(uint64_t merchantId, int32_t message);  // false: no dialog of that merchant
    // Script hook of a mouse press (dialogs with script notification only).
    void OnMouseDown();
    void StopScriptDlgSchedulers();
    // The pet window, made on first use; nothing more while it is shown.
    void ShowPetWindow();
    // Frame steps 6-7 (the frame and nothing else runs them): the release of
    // dialogs closed more than a millisecond before frameTime, then the Update
    // of every kept window and every registered dialog.
    void UpdateScriptDlgs(float dt, uint32_t frameTime);
    const std::map<uint64_t, std::vector<UIScriptDlgWnd*>>& ScriptDlgs() const { return m_mapScriptDlgs; }
    size_t ClosedScriptDlgCount() const { return m_mapClosedScriptDlgs.size(); }
    // The server's window effects by target × 10000 + id (stepped by UpdateWindowEffects).
    UIWindowEffects& WindowEffects() { return m_WindowEffects; }

    // ---- the server's buttons and buffs (UIMainModuleUserButtons.cpp), window
    // effects (UIMainModuleEffects.cpp) and the minimap (UIMainModuleMiniMap.cpp) ----
    // The user-button message: operation 1/3 creates or updates, 2 removes.
    void onMsgOtherUserButton(const CMSG_MS_USER_BUTTON& message);
    void CreateUserButton(const UserButtonFields& cfg);
    struct UserButtonLocation {
        fairygui::GObject* window = nullptr;
        cocos2d::Node* node = nullptr;
        float x = 0, y = 0;
    };
    UserButtonLocation GetUserButtonLocation(uint32_t location);
    // Creates beyond this many live buttons are dropped.
    static constexpr size_t kMaxUserButtons = 1000;
    // Advances, clears and redraws the window effects (frame step 12).
    void UpdateWindowEffects();
    // The node of an effect target 0-9, or null.
    cocos2d::Node* GetWindowEffectNode(int32_t target);
    static constexpr int kWindowEffectTag = 1333;
    // Map markers on the minimap (mode 0), cleared (1) or on the world map's loader (2).
    void UpdateMapMarkers(fairygui::GObject* worldMapLoader);
    void UpdateMapMarkersInto(cocos2d::Node* worldMapNode);
    void LoadMiniMap(uint32_t now);
    void DrawMiniMap(uint32_t now, int32_t mode);
    // The point (screen position, y up) lies on the minimap.
    bool InMiniMap(const cocos2d::Vec2& point);
    // Palette colour of an actor's minimap dot by kind code and name colour.
    static uint32_t MiniMapDotColour(uint16_t kind, uint8_t nameColour);
    // Asks the server to open an activity (1602173).
    void OpenActivityFun(int32_t number);
    bool m_bMiniMapPending = false;
    uint32_t m_nMiniMapLoadTime = 0;
    uint32_t m_nMiniMapBlinkTime = 0;
    bool m_bMiniMapBlinkOn = false;

    // ---- team, hero and character panels (UIMainModuleTeam.cpp) ----
    // The leader removes the member of the sender's row (after a confirm).
    void LeaderDeleteTeamMember(fairygui::EventContext* context);
    void LeaderDeleteTeamMemberAt(int32_t index);
    void MemberQuitTeam();
    void RefreshListTeamInfo() {}
    void ShowHeroInfo(bool show);
    void UpdateHeroIcon();
    // 3 x the first look value + the second.
    static std::string HeroIconPath(int32_t first, int32_t second);
    void ShowLianJi(bool show);
    // Kept only: the two indicator widgets it switches are never bound.
    void SetPmpState(int32_t state) { m_nPmpState = state; }
    int32_t m_nPmpState = 0;
    void SetLingshouDeadTime(int32_t time, int32_t value) { m_nLingshouDeadTime = time, m_nLingshouDeadValue = value; }
    void SetLingshouEnergy(int32_t energy, int32_t maximum) { m_nLingshouEnergy = energy, m_nLingshouEnergyMax = maximum; }
    void SetTreasureTime(int32_t value);
    // Change notices guarded by a counter nothing raises: they show nothing.
    void CompAttrOfChar(const std::string&, int32_t, int32_t) {}
    void CompDoubleAttrOfChar(const std::string&, int32_t, int32_t, int32_t, int32_t) {}
    void SetBagShow();
    bool IsBagShow() const;
    void SetBagPos(int32_t x, int32_t y);
    // The money and ability messages: the bag window exists, "BagUpdateMoney".
    void UpdateBagMoney();
    int32_t m_nLingshouDeadTime = 0, m_nLingshouDeadValue = 0;
    int32_t m_nLingshouEnergy = 0, m_nLingshouEnergyMax = 0;
    int64_t m_tTreasureTime = 0;
    int32_t m_nTreasureValue = 0;

    // ---- window accessors and panel helpers (UIMainModuleWindows.cpp) ----
    // Block windows by name: null until the scripts have shown them once.
    static fairygui::Window* UIGetBlockWindow(const char* name);
    fairygui::Window* UIGet_MapInfo() { return UIGetBlockWindow("地图"); }
    fairygui::Window* UIGet_MyMultiBag() { return UIGetBlockWindow("背包"); }
    fairygui::Window* UIGet_MyStorage() { return UIGetBlockWindow("仓库"); }
    fairygui::Window* UIGet_HeroBag() { return UIGetBlockWindow("英雄背包"); }
    fairygui::Window* UIGet_MyInfoOld() { return UIGetBlockWindow("角色"); }
    fairygui::Window* UIGet_HeroInfoOld() { return UIGetBlockWindow("英雄"); }
    fairygui::Window* UIGet_OtherInfoOld() { return UIGetBlockWindow("其他角色"); }
    fairygui::Window* UIGet_MyJewelry() { return UIGetBlockWindow("首饰盒"); }
    fairygui::Window* UIGet_HeroJewelry() { return UIGetBlockWindow("英雄首饰盒"); }
    fairygui::Window* UIGet_OtherJewelry() { return UIGetBlockWindow("其他首饰盒"); }
    fairygui::Window* UIGet_MyZodiac() { return UIGetBlockWindow("生肖盒"); }
    fairygui::Window* UIGet_HeroZodiac() { return UIGetBlockWindow("英雄生肖盒"); }
    fairygui::Window* UIGet_OtherZodiac() { return UIGetBlockWindow("其他生肖盒"); }
    fairygui::Window* UIGet_Ability() { return UIGetBlockWindow("属性加点"); }
    fairygui::Window* UIGet_Deal() { return UIGetBlockWindow("面对面交易"); }
    fairygui::Window* UIGet_Dice() { return UIGetBlockWindow("骰子"); }
    fairygui::Window* UIGet_ExchangeShop() { return UIGetBlockWindow("兑换商店"); }
    fairygui::Window* UIGet_MyGuild() { return UIGetBlockWindow("行会"); }
    fairygui::Window* UIGet_GuildList() { return UIGetBlockWindow("行会加入"); }
    fairygui::Window* UIGet_Refine() { return UIGetBlockWindow("合成"); }
    fairygui::Window* UIGet_Flag() { return UIGetBlockWindow("玩家标记"); }
    fairygui::Window* UIGet_AutoWear() { return UIGetBlockWindow("自动穿戴"); }
    fairygui::Window* UIGet_Box() { return nullptr; }
    // Kept windows, made on first request.
    fairygui::Window* UIGet_UpgradeEquip();
    fairygui::Window* UIGet_GuideMask();
    fairygui::Window* UIGet_PetShop();
    // The person menu, made on first request and kept.
    UIContexMenu* UIGet_PlayerMenu();
    UIContexMenu* m_pPlayerMenu = nullptr;
    // The assistant options window, made on first request and kept.
    ZRRainWnd* UIGet_Rain();
    ZRRainWnd* m_pRainWnd = nullptr;
    // -1 toggles, 1 shows, other values hide; "功能未开启！" while the
    // assistant is off ("RainEnable") or not granted by the server.
    void ShowRainWnd(int32_t mode);
    // The topmost window under the point (world position, y up), or null.
    fairygui::GObject* GetPosWindow(const cocos2d::Vec2& point);
    void HideAllWindow();
    // The game's refresh: closes the windows of both window lists that
    // Setup.json's ui_main "close_on_refresh" names (block windows by their
    // script name, script dialogs by their dialog name) and that show.
    void CloseWindowsOnRefresh();
    // The point belongs to the user interface (not the map).
    bool InUIRange(const cocos2d::Vec2& point);
    // The point lies on a stall sign, whose stall was then opened.
    bool IsStall(const cocos2d::Vec2& point);
    static void UIHide(fairygui::GObject* window);
    void refreshUI_Bag();
    // The hero bag's items again while its window is on screen.
    void refreshUI_HeroBag();
    // The main-window mode message: full unless mode 1.
    void SetMainWindowMode(bool full);
    // The held skill key is the first key bound to skill 27.
    bool isAutoMooteboStatus();
    void clearMooteboKeycode();
    static std::string GetJobShortName(uint32_t job);
    static std::string FormatLargeNumber(int64_t value);
    static fairygui::Window* CreateGuiWindow();
    bool GetWaBtnVisible() const { return false; }
    fairygui::GObject* m_hoverWindow = nullptr;
    ZRUIButton* m_hoverUserButton = nullptr;
    fairygui::Window* m_pUpgradeEquipWnd = nullptr;
    fairygui::Window* m_pPetShopWnd = nullptr;
    // The pet window of the script-dialog open message, kept from its first show.
    fairygui::Window* m_pPetWnd = nullptr;

    // ---- script methods (UIMainModuleScriptMethods.cpp) ----
    // The object ends at (0, 40).
    static void ApplySafePos(fairygui::GObject* object);
    // The pinned line's text colour and its background's fill (alpha unused).
    void SetCharMsgColor(const cocos2d::Color4B& text, const cocos2d::Color4B& back);
    // The game scene remembers the dialog for the number-one answer; the named
    // dialog keeps the graph (when one is given).
    void SetNumberOneNode(const std::string& dialog, fairygui::GGraph* graph, int32_t x, int32_t y);
    // A custom button's click: 1602174 with the sender's tag.
    void onCustomBtnClick(fairygui::EventContext* context);
    // A link's click: sound 105, then the move-to-link command.
    void onUrlClick(fairygui::EventContext* context);
    static void OpenUrlLink(const std::string& link);
    // The status icon list: one row per shown status of the player.
    void RefreshStatus();
    // The tooltip of the status row's entry (its tag indexes the player's list).
    static void ShowStatusTip(fairygui::GObject* row);
    // The skill tip: the icon's tag becomes the entry of the player's skill
    // list, and rolling over the icon shows that skill's tip in the item
    // service's text tip window (rolling out hides it). Binding again replaces
    // the listeners.
    static void BindSkillTip(fairygui::GObject* icon, int32_t entry);
    static void ShowSkillTip(fairygui::GObject* icon);

    // Start (ms) of the reconnect timer; 0 while no reconnect is under way.
    static uint64_t s_nReconnectStartMs;

    // ---- status of the game connection and the map area ----
    // The reconnect indicator, shown while a reconnection is tried.
    void SetReconnectVisible(bool visible) { m_bReconnectVisible = visible; }
    bool IsReconnectVisible() const { return m_bReconnectVisible; }
    // The compact main screen (true) or the full one.
    void SetCompactMode(bool compact) { m_bCompactMode = compact; }
    bool IsCompactMode() const { return m_bCompactMode; }
    // The map-area text (markup) and its colour.
    void setMapAreaText(const std::string& text);
    const std::string& GetMapAreaText() const { return m_strMapAreaText; }
    void SetMapAreaTextColor(const cocos2d::Color3B& colour) { m_MapAreaTextColor = colour; }
    const cocos2d::Color3B& GetMapAreaTextColor() const { return m_MapAreaTextColor; }
    // The attack-mode name shown on the main screen ("[" name "模式]" on the
    // attack-mode button's objects).
    void SetAttackMode(const std::string& name);
    const std::string& GetAttackMode() const { return m_strAttackMode; }
    // When the game connection was (re)established (ms).
    uint64_t m_nConnectTime = 0;

    // ---- chat board ----
    // Adds one line to the board: filters it, stores the items it links, masks
    // it when asked, appends it and keeps the view at the bottom unless the
    // player has scrolled up.
    void AddChatMessage(const cocos2d::Color4B& textColour, const cocos2d::Color4B& backColour, bool mask,
                        const std::vector<CGameItem>* items, const std::string& text, const std::string& name);
    // Appends one line object to any list (at most min(maxCount, 100) lines:
    // the oldest three quarters go back to the pool when the list overflows).
    void Add2Glist(fairygui::GList* list, int maxCount, const std::string& name, const std::string& text,
                   const cocos2d::Color4B& textColour, const cocos2d::Color4B& backColour, int tag, int icon = 9);
    // Returns every line of the board to the list's pool.
    void ClearChatContent();
    // Link-click listener of every line: "I<column>" item links, "S<name>" links.
    void ChatLinkClick(fairygui::EventContext* context);
    // Click on the board: a private reply to the line's sender, or with Ctrl
    // held the line's raw text into the input.
    void chatClickOrPushItem(fairygui::EventContext* context);
    // The same for a click a script reports on a line of one of its lists.
    void chatClickOrPushItem(fairygui::GList* list, fairygui::GRichTextField* line);
    // Puts the text into the chat input and gives the input the keyboard focus.
    void SetChatInput(const std::string& text);
    // Sends the input's text (the first line after auto-speak went on becomes
    // the repeated line) and empties the input.
    void onBtnSendClick(fairygui::EventContext* context);
    // Submit of the chat input: only Return (data 3) sends.
    void onInputSubmit(fairygui::EventContext* context);
    // Switches auto-speak on or off (the "AutoSpeak" timer of the director's
    // scheduler, every "auto_speak_dt" seconds).
    void AutoSpeakEvent();

    static void SetChatLineSender(IChatLineSender* sender);
    static IChatLineSender* GetChatLineSender();

    fairygui::GList* GetChatList() const { return m_uiChatMsg; }
    fairygui::GTextInput* GetChatInput() const { return m_uiInputChat; }
    const std::string& GetChatLink() const { return m_strChatLink; }
    bool IsAutoSpeak() const { return m_bAutoSpeak; }
    bool IsAutoSpeakCapture() const { return m_bAutoSpeakCapture; }
    const std::string& GetAutoSpeakText() const { return m_strAutoSpeakText; }
    cocos2d::Scheduler* GetAutoSpeakScheduler() const { return m_pAutoSpeakScheduler; }

    // Ctrl is held (read by the line click).
    bool m_bCtrlDown = false;

    // ---- script switches (setRefuseSystem, SetChatBoxKBHeight) ----
    // Not 0: the chat-message handler drops channel 0 (and 7) lines.
    uint8_t m_byRefuseSystem = 0;
    // The chat box grows to this height at its next resize when it is lower.
    float m_fChatBoxKBHeight = 0.0f;

    static constexpr const char* kChatListName = "List_ChatMsg";
    static constexpr const char* kChatInputName = "Input_Chat";
    static constexpr int kChatBoardMaxCount = 150;
    static constexpr int kChatLineIcon = 9;

    // ---- the magic frame (UIMainModuleFrame.cpp) ----
    // Only with a local player: the first five values of the message are
    // show, panel, size, colour index and the "ctr" bar's width.
    void SetMagicFrame(const CMSG_MS_UNIVERSAL& message);

private:
    void InitChatBoard(fairygui::GComponent* component);
    void ReleaseChatBoard();
    void ScrollChatAfterAdd();
    void AutoSpeakTick();

    // The game scene's cached frame time, or the elapsed time without one.
    static uint32_t CurrentFrameTime();
    void ReleaseScriptDlgs();

    std::map<uint64_t, std::vector<UIScriptDlgWnd*>> m_mapScriptDlgs;
    UIWindowEffects m_WindowEffects;
    std::multimap<uint32_t, UIScriptDlgWnd*> m_mapClosedScriptDlgs;
    bool BuildScreen(fairygui::GComponent* component);
    // The carried item goes back and its link "{$id}" into the input; false
    // when nothing valid is carried.
    bool PushCarriedItemLink(bool keepInputText);
    void ReleaseCustomCursor();
    void ReleaseBuild();
    void UpdateStatusRows();
    void UpdateReliveCountdown(uint32_t now);
    void UpdateClock();

    std::string m_strDebugName;
    fairygui::GComponent* m_pRoot = nullptr;
    fairygui::GObject* m_pQiYu = nullptr;
    std::unordered_set<int32_t> m_setPressedKeys;
    std::mutex m_mtxPressedKeys;
    std::vector<fairygui::GObject*> m_vecWindows;  // one reference each
    // The windows AddWindow put into the list (the block service's).
    std::vector<fairygui::GObject*> m_vecBlockWindows;
    fairygui::GRoot* m_pUiRoot = nullptr;     // where the root listeners went
    bool m_bReconnectVisible = false;
    bool m_bCompactMode = false;
    std::string m_strMapAreaText;
    cocos2d::Color3B m_MapAreaTextColor = cocos2d::Color3B::WHITE;
    std::string m_strAttackMode;

    fairygui::GList* m_uiChatMsg = nullptr;
    fairygui::GTextInput* m_uiInputChat = nullptr;  // retained
    std::string m_strChatLink;
    bool m_bAutoSpeak = false;
    bool m_bAutoSpeakCapture = false;
    std::string m_strAutoSpeakText;
    cocos2d::Scheduler* m_pAutoSpeakScheduler = nullptr;
};
