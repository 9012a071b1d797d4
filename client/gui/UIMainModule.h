#pragma once
// The main game screen module: made on the main-screen component, it finds its
// adventure-notice text "qy", keeps the held keys, the script-dialog registry
// and the chat board (the list of chat lines and the chat input under it).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/CCRef.h"
#include "engine/CCTypes.h"

namespace cocos2d {
class Scheduler;
}  // namespace cocos2d

namespace fairygui {
class EventContext;
class GComponent;
class GList;
class GObject;
class GRichTextField;
class GTextInput;
}  // namespace fairygui

class CGameItem;
class UIScriptDlgWnd;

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
    void ClearPressedKeys() { m_pressedKeys.clear(); }

    const std::string& GetDebugName() const { return m_strDebugName; }
    fairygui::GComponent* GetRoot() const { return m_pRoot; }
    std::set<int>& PressedKeys() { return m_pressedKeys; }

    // Script-dialog registry: open windows by dialog id, each id's windows in
    // the order they were registered. The registry holds one reference on
    // every window in it.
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
    // Closes the id's windows (kept alive until a later frame); false when
    // nothing is registered under the id.
    bool CloseScriptDlg(uint64_t id);
    void CloseAllScriptDlg();
    // Per-frame part of the registry: every registered window's Update, then
    // the release of windows closed more than a millisecond before frameTime.
    void UpdateScriptDlgs(float dt, uint32_t frameTime);
    const std::map<uint64_t, std::vector<UIScriptDlgWnd*>>& ScriptDlgs() const { return m_mapScriptDlgs; }
    size_t ClosedScriptDlgCount() const { return m_mapClosedScriptDlgs.size(); }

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
    void setMapAreaText(const std::string& text) { m_strMapAreaText = text; }
    const std::string& GetMapAreaText() const { return m_strMapAreaText; }
    void SetMapAreaTextColor(const cocos2d::Color3B& colour) { m_MapAreaTextColor = colour; }
    const cocos2d::Color3B& GetMapAreaTextColor() const { return m_MapAreaTextColor; }
    // The line pinned at the top of the chat, its text and background colours;
    // shown while the text is not empty.
    void SetCharMsgTop(const std::string& text, const cocos2d::Color4B& colour, const cocos2d::Color4B& back) {
        m_strChatTopText = text;
        m_ChatTopColour = colour;
        m_ChatTopBack = back;
    }
    const std::string& GetCharMsgTop() const { return m_strChatTopText; }
    bool IsCharMsgTopVisible() const { return !m_strChatTopText.empty(); }
    // The attack-mode name shown on the main screen.
    void SetAttackMode(const std::string& name) { m_strAttackMode = name; }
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

    static constexpr const char* kChatListName = "List_ChatMsg";
    static constexpr const char* kChatInputName = "Input_Chat";
    static constexpr int kChatBoardMaxCount = 150;
    static constexpr int kChatLineIcon = 9;

private:
    void InitChatBoard(fairygui::GComponent* component);
    void ReleaseChatBoard();
    void ScrollChatAfterAdd();
    void AutoSpeakTick();

    // The game scene's cached frame time, or the elapsed time without one.
    static uint32_t CurrentFrameTime();
    void ReleaseScriptDlgs();

    std::map<uint64_t, std::vector<UIScriptDlgWnd*>> m_mapScriptDlgs;
    std::multimap<uint32_t, UIScriptDlgWnd*> m_mapClosedScriptDlgs;
    std::string m_strDebugName;
    fairygui::GComponent* m_pRoot = nullptr;
    fairygui::GObject* m_pQiYu = nullptr;
    std::set<int> m_pressedKeys;
    bool m_bReconnectVisible = false;
    bool m_bCompactMode = false;
    std::string m_strMapAreaText;
    cocos2d::Color3B m_MapAreaTextColor = cocos2d::Color3B::WHITE;
    std::string m_strChatTopText;
    std::string m_strAttackMode;
    cocos2d::Color4B m_ChatTopColour;
    cocos2d::Color4B m_ChatTopBack;

    fairygui::GList* m_uiChatMsg = nullptr;
    fairygui::GTextInput* m_uiInputChat = nullptr;  // retained
    std::string m_strChatLink;
    bool m_bAutoSpeak = false;
    bool m_bAutoSpeakCapture = false;
    std::string m_strAutoSpeakText;
    cocos2d::Scheduler* m_pAutoSpeakScheduler = nullptr;
};
