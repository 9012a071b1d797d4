/*
 * Drives the hot-key actions through a recording host and checks what they ask of the game. A test
 * fills the global key tables, presses or releases combinations with OnHotkeyDown and OnHotkeyUp
 * (or sends an engine event through HandleHotkeyEvent), then compares the host's call list,
 * messages and fields. Host, settings and option store belong to the fixture, while the key
 * tables, the action state and the two request guard times are global. The fixture resets the
 * tables and the state before every test that uses it; the guild test sets the guard times itself.
 */
#include "play/HotkeyActions.h"
#include "play/HotkeyHostFake.h"
#include "core/ZRDealRequest.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "messages/CBTArray.h"
#include "messages/CBaseMessage.h"
#include "engine/VirtualKeys.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/MessageBoxRecorder.h"

namespace {

// One message as the action handed it over. The body holds the serialised bytes, so tests compare
// the exact wire layout; it stays empty when no body was passed.
struct Sent {
    int32_t id;
    uint64_t objectId;
    std::vector<uint8_t> body;
};

// Plays the game around the actions and writes down what they ask of it.
struct FakeHost : HotkeyHostFake {
    // Kept in call order, so comparing the whole list checks the sequence and also that nothing
    // else was noted. Setters that only store a value, such as the pending slots or the trigger
    // character, do not appear here.
    std::vector<std::string> calls;
    std::vector<Sent> sent;
    // The defaults describe a running game, so a test switches off just the one condition it is
    // about.
    bool main = true, player = true, socket = true, hero = false, scene = true;
    bool hasHover = false;
    HotkeyActorInfo hover;
    int32_t hoverCellX = 0, hoverCellY = 0;
    int32_t attackMode = 0;
    // The slots start at -7 so that a value left alone differs from the -1 written on release and
    // from the -99999 of a name without a number.
    int32_t pendingSkillSlot = -7, pendingCustomSkill = -1, pendingQuickSlot = -7, pendingQuickTime = -7;
    bool noticeVisible = false, inputLocked = false, mapActive = true, modalBox = false;
    char triggerChar = 0;
    bool chatList = true, chatLive = true, pageMode = false;
    float posY = 100.0f;
    bool scriptHasFunction = true;
    int32_t bagCount = 0, bagCapacity = 0;
    // Answers IsBagSlotUsable without regard to bagCount or bagCapacity, so a test can mark a slot
    // usable and still see the action refuse it for the item count.
    std::vector<int32_t> usableSlots;
    // The OK callback of the latest box. It runs only when a test calls it, which stands for the
    // player's click.
    std::function<void()> lastOk;

    void note(const std::string& s) { calls.push_back(s); }

    bool HasMainScreen() override { return main; }
    bool HasPlayer() override { return player; }
    bool GetHoveredActor(HotkeyActorInfo& out) override {
        // With nobody under the pointer, out keeps what the caller had in it, so only the return
        // value tells whether it may be read.
        if (hasHover) out = hover;
        return hasHover;
    }
    void GetHoveredCell(int32_t& x, int32_t& y) override { x = hoverCellX, y = hoverCellY; }
    void GetPlayerCell(int32_t& x, int32_t& y) override { x = 11, y = 22; }
    int32_t GetAttackMode() override { return attackMode; }
    bool IsHeroPresent() override { return hero; }
    bool HasCurrentScene() override { return scene; }
    std::string GetWhisperPartner() override { return "老王"; }
    void SetPendingSkillSlot(int32_t s) override { pendingSkillSlot = s; }
    int32_t GetPendingCustomSkillId() override { return pendingCustomSkill; }
    void SetPendingCustomSkillId(int32_t id) override { pendingCustomSkill = id; }
    void SetPendingQuickBarSlot(int32_t s) override { pendingQuickSlot = s; }
    void SetPendingQuickBarTime(int32_t t) override { pendingQuickTime = t; }
    bool HasGameSocket() override { return socket; }
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        Sent s{id, objectId, {}};
        if (body) {
            // The body is serialised here and its bytes copied, so the record does not depend on
            // the body or the array living on after this call.
            CBTArray a;
            body->Write(a);
            s.body.assign(a.GetData(), a.GetData() + a.GetLength());
        }
        sent.push_back(s);
        // Reports success even while socket is false. A test that finds nothing sent without a
        // socket therefore shows that the action stopped before calling this.
        return true;
    }
    void FocusChatInput() override { note("focus-chat"); }
    void SetChatTriggerChar(char c) override { triggerChar = c; }
    void SetChatInput(const std::string& t) override { note("chat-input:" + t); }
    void ClearPressedKeys() override { note("clear-keys"); }
    bool IsInputLocked() override { return inputLocked; }
    bool IsMapLayerActive() override { return mapActive; }
    bool HasModalMessageBox() override { return modalBox; }
    bool HasChatList() override { return chatList; }
    bool IsChatListLive() override { return chatLive; }
    void ChatListRemoveChildrenToPool() override { note("chat-clear"); }
    void ChatListSetPageMode(bool on) override { pageMode = on; }
    float ChatListPosY() override { return posY; }
    float ChatListScrollStep() override { return 10.0f; }
    float ChatListPageHeight() override { return 300.0f; }
    void ChatListSetPosY(float y) override { posY = y; }
    bool IsLoginNoticeVisible() override { return noticeVisible; }
    void HideLoginNotice() override { note("hide-notice"); }
    void ShowGameScene() override { note("show-scene"); }
    void ShowWindow(const std::string& n, int32_t i, const std::string& p) override {
        note("window:" + n + ":" + std::to_string(i) + ":" + p);
    }
    void RemoveModalMessageBox() override { note("remove-box"); }
    bool ShowOkCancelBox(const std::string& text, std::function<void()> onOk) override {
        note("box:" + text);
        lastOk = std::move(onOk);
        return true;
    }
    void ToggleHeroBag() override { note("hero-bag"); }
    void OpenActivityFun(int32_t i) override { note("activity:" + std::to_string(i)); }
    void CallHero() override { note("call-hero"); }
    void CallLuaFunction(const std::string& f, const std::string& a) override { note("lua:" + f + ":" + a); }
    bool CallGlobalTextBool(const std::string& f, const std::string& t, bool v) override {
        note("global:" + f + ":" + t + ":" + (v ? "true" : "false"));
        return scriptHasFunction;
    }
    void ExitApp(bool now) override { note(std::string("exit:") + (now ? "1" : "0")); }
    void AppLogoutEx(int32_t m) override { note("logout:" + std::to_string(m)); }
    int32_t BagItemCount() override { return bagCount; }
    int32_t BagCapacity() override { return bagCapacity; }
    bool IsBagSlotUsable(int32_t i) override {
        for (int32_t u : usableSlots)
            if (u == i) return true;
        return false;
    }
    void UseItem(int32_t i, int32_t c, int32_t t) override {
        note("use:" + std::to_string(i) + ":" + std::to_string(c) + ":" + std::to_string(t));
    }
    bool autoHunt = false, hunting = false;
    bool IsAutoHuntEnabled() override { return autoHunt; }
    bool IsHunting() override { return hunting; }
    void SendHuntState(bool h) override { note(std::string("hunt:") + (h ? "1" : "0")); }
    void ShowRainWindow() override { note("rain-show"); }
    void HideRainWindowIfShown() override { note("rain-hide"); }
    void TriggerUpdateCxx(const std::string& m) override { note("update-cxx:" + m); }
};

// The flags come in the order Ctrl, Alt, Shift: Key(VK_1, true, false, true) is Ctrl+Shift+1.
HotkeyCombo Key(int32_t code, bool ctrl = false, bool alt = false, bool shift = false) {
    HotkeyCombo c;
    c.Ctrl = ctrl, c.Alt = alt, c.Shift = shift, c.KeyCode = code;
    return c;
}

HotkeyBinding Bind(const std::string& name, const HotkeyCombo& key) {
    HotkeyBinding b;
    b.name = name;
    b.Keys.push_back(key);
    return b;
}

struct HotkeyFixture : ::testing::Test {
    FakeHost host;
    ValueSystem values;
    ZRSettings settings;
    zrtest::MessageBoxRecorder boxes;
    std::vector<std::string> log;

    void SetUp() override {
        // The tables outlive a test, so bindings left from an earlier one would otherwise answer
        // this test's keys.
        GetHotkeyTables() = HotkeyTables{};
        GetHotkeyActionState() = HotkeyActionState{};
        SetHotkeyHost(&host);
        SetHotkeySettings(&settings);
        // Both options are stored even though they are false, because reading a missing option
        // raises the store's message box, which the recorder would count.
        values.SetBool("CXX-按键-启用自定义", false);
        values.SetBool("CXX-按键-F12自定义键覆盖", false);
        cocos2d::setLogHook([this](const std::string& l) { log.push_back(l); });
    }
    void TearDown() override {
        // The hook captured this fixture, and the host and settings pointers lead to its members.
        // All three must be taken back before the fixture is destroyed, or later log lines and key
        // presses would reach dead objects.
        cocos2d::setLogHook(nullptr);
        SetHotkeyHost(nullptr);
        SetHotkeySettings(nullptr);
        GetHotkeyTables() = HotkeyTables{};
    }
    void bindDown(const std::string& name, const HotkeyCombo& key) {
        GetHotkeyTables().ClientHotKeysKeyDown.push_back(Bind(name, key));
    }
    void setF12(const char* action, const HotkeyCombo& key) {
        const int32_t pos = FindCustomisableAction(action);
        // An ASSERT in a helper leaves only the helper; the calling test is marked as failed but
        // runs on. Here it keeps a -1 from becoming a huge index in the next line.
        ASSERT_GE(pos, 0);
        GetHotkeyTables().F12KeyTable[static_cast<size_t>(pos)].combo = key;
        // The flags are worked out from the table and the option as they are now, so the table
        // entry has to be written first, and a test has to set the option before it calls setF12.
        RefreshCustomHotkeyFlags(GetHotkeyTables(), values.GetBool("CXX-按键-启用自定义"));
    }
    bool called(const std::string& c) const {
        for (const auto& s : host.calls)
            if (s == c) return true;
        return false;
    }
};

TEST(HotkeyActionTable, HasTheFiftyNineActionsAndTheFourteenCustomisable) {
    const HotkeyActionMap& t = HotkeyActionTable();
    EXPECT_EQ(t.size(), 59u);
    for (const char* n : {"open_mission_list", "show_player_fashon_info", "show_paper_figure_info",
                          "switch_full_screen", "cancle_cut_meat", "chat_board_enter_small", "Skill", "QuickBar"})
        EXPECT_TRUE(t.count(n)) << n;
    // Comparing addresses proves that both calls return the same map, not merely an equal one.
    EXPECT_EQ(&t, &HotkeyActionTable());  // built once
    for (size_t i = 0; i < kCustomisableActions.size(); ++i) {
        // A name's position is its index in kCustomisableActions. The F12 key table uses the same
        // index, so reordering the names would attach keys to other actions.
        EXPECT_EQ(FindCustomisableAction(kCustomisableActions[i]), static_cast<int32_t>(i));
        EXPECT_TRUE(t.count(kCustomisableActions[i]));
    }
    EXPECT_EQ(FindCustomisableAction("open_hero_bag"), 13);
    // The explicit length decides, not the terminator: length 0 finds nothing although the text is
    // a full name. The next check shows that a name cut short by one letter does not match either.
    EXPECT_EQ(FindCustomisableAction("call_hero", 0), -1);
    EXPECT_EQ(FindCustomisableAction("call_her"), -1);
    EXPECT_EQ(FindCustomisableAction("show_big_map"), -1);
}

TEST(ReadHotkeySlotIndex, ReadsLikeTheSlotNamesAreWritten) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Reading stops at the first character that is no digit, so " 12ab" gives 12, while "x1" and a
    // lone "-" have no digit to read and give -99999. Leading zeros do not count towards the ten
    // digits, so "0000000000000042" is still 42. Values out of range stop at the limit:
    // "-2147483649" gives INT32_MIN, and the eleven digits of "12345678901" give INT32_MAX.
    const Case cases[] = {
        {"7", 7},           {"", -99999},          {" 12ab", 12},           {"-0003", -3},
        {"+5", 5},          {"-", -99999},         {"x1", -99999},          {"0", 0},
        {"\t\n 9", 9},      {"0000000000000042", 42}, {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"-2147483649", INT32_MIN}, {"12345678901", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadHotkeySlotIndex(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(HotkeyFixture, ShiftOneAndTwoFocusTheChatInputWhateverElseIsHeld) {
    // Bound to exactly the combination pressed below, so the missing window call shows that
    // Shift+1 is taken before the table is searched.
    bindDown("open_bag", Key(VK_1, true, false, true));
    bindDown("open_mall", Key(VK_3, false, false, true));
    OnHotkeyDown(Key(VK_1, true, false, true), 5);
    OnHotkeyDown(Key(VK_2, false, true, true), 5);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"focus-chat", "focus-chat"}));
    host.calls.clear();
    // Shift+3 is not reserved and reaches the table as usual. The window opens with index -1 and
    // an empty page.
    OnHotkeyDown(Key(VK_3, false, false, true), 5);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"window:商城:-1:"}));
}

TEST_F(HotkeyFixture, SkillAndQuickBarNamesCarryTheirSlotNumber) {
    bindDown("Skill7", Key(VK_F7));
    // "Skill" without a number is still run on a press; its slot is then the reader's -99999.
    bindDown("Skill", Key(VK_F8));
    bindDown("QuickBar-0003", Key(VK_F9));
    OnHotkeyDown(Key(VK_F7), 1);
    EXPECT_EQ(host.pendingSkillSlot, 7);
    OnHotkeyDown(Key(VK_F8), 1);
    EXPECT_EQ(host.pendingSkillSlot, -99999);
    OnHotkeyDown(Key(VK_F9), 1234);
    EXPECT_EQ(host.pendingQuickSlot, -3);
    EXPECT_EQ(host.pendingQuickTime, 1234);

    // Release: Skill / QuickBar names clear their pending slot and run nothing.
    GetHotkeyTables().ClientHotKeysKeyUp.push_back(Bind("Skill3", Key(VK_F3)));
    // Two names share one key, and a single release clears both slots, so the search must go on
    // after the first match.
    GetHotkeyTables().ClientHotKeysKeyUp.push_back(Bind("QuickBar2", Key(VK_F3)));
    GetHotkeyTables().ClientHotKeysKeyUp.push_back(Bind("Skill", Key(VK_F4)));  // "Skill" alone is an action name
    host.pendingSkillSlot = 3, host.pendingQuickSlot = 2, host.calls.clear();
    OnHotkeyUp(Key(VK_F3), 2);
    EXPECT_EQ(host.pendingSkillSlot, -1);
    EXPECT_EQ(host.pendingQuickSlot, -1);
    EXPECT_TRUE(host.calls.empty());
    OnHotkeyUp(Key(VK_F4), 2);
    EXPECT_EQ(host.pendingSkillSlot, -1);  // ran "Skill" with slot -1
}

TEST_F(HotkeyFixture, QuickBarUsesOnlyAUsableSlotInsideTheBag) {
    // Five items fill slots 0 to 4. Slot 5 is marked usable and lies within the capacity of 6, yet
    // it is refused because the item count is the limit; slot 1 is within the count but not marked
    // usable.
    host.bagCount = 5, host.bagCapacity = 6, host.usableSlots = {2, 5};
    bindDown("QuickBar2", Key(VK_2));
    bindDown("QuickBar5", Key(VK_5));
    bindDown("QuickBar1", Key(VK_1));
    OnHotkeyDown(Key(VK_2), 10);
    OnHotkeyDown(Key(VK_5), 11);  // beyond the item count
    OnHotkeyDown(Key(VK_1), 12);  // not usable
    // Slot 2, one piece, target -1.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"use:2:1:-1"}));
    // The pending slot and time are written even when no item is used: the last press, which was
    // refused, leaves 1 and 12.
    EXPECT_EQ(host.pendingQuickSlot, 1);
    EXPECT_EQ(host.pendingQuickTime, 12);
}

TEST_F(HotkeyFixture, CustomSkillKeysWinAndAreClearedOnRelease) {
    HotkeyBinding b = Bind("", Key(VK_F5));
    // The skill is identified by the map key 105, not by the binding's name, which is why the name
    // can be empty.
    GetHotkeyTables().SkillKeyTable[105] = b;
    bindDown("open_bag", Key(VK_F5));
    OnHotkeyDown(Key(VK_F5), 1);
    EXPECT_EQ(host.pendingCustomSkill, 105);
    EXPECT_TRUE(host.calls.empty());  // the default table is not reached
    // Only the key code counts here, so pressing or letting go of Ctrl while the key is down
    // cannot leave the skill pending.
    OnHotkeyUp(Key(VK_F5, true), 2);  // modifiers are not compared on release
    EXPECT_EQ(host.pendingCustomSkill, -1);
    host.pendingCustomSkill = 99;
    OnHotkeyUp(Key(VK_F5), 3);
    EXPECT_EQ(host.pendingCustomSkill, 99);  // another skill's press stays
}

TEST_F(HotkeyFixture, F12GateAndCustomKeys) {
    bindDown("open_hero_bag", Key(VK_B, false, true));
    host.hero = true;
    const HotkeyCombo defaultKey = Key(VK_B, false, true);
    const HotkeyCombo f12Key = Key(VK_H, true);

    // Override off: the default key runs it.
    OnHotkeyDown(defaultKey, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hero-bag"}));

    // Override on, no F12 key set: the default key does nothing.
    values.SetBool("CXX-按键-F12自定义键覆盖", true);
    values.SetBool("CXX-按键-启用自定义", true);
    host.calls.clear();
    OnHotkeyDown(defaultKey, 1);
    EXPECT_TRUE(host.calls.empty());

    // A key set: both the default key and the F12 key run it.
    setF12("open_hero_bag", f12Key);
    // With the override on, the default key works again only because this action's own F12 key is
    // now set.
    OnHotkeyDown(defaultKey, 1);
    OnHotkeyDown(f12Key, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hero-bag", "hero-bag"}));

    // Custom keys switched off: F12 keys never run anything.
    values.SetBool("CXX-按键-启用自定义", false);
    host.calls.clear();
    OnHotkeyDown(f12Key, 1);
    EXPECT_TRUE(host.calls.empty());

    // A call from a custom key passes the gate whatever the position, even -1.
    EXPECT_TRUE(IsCustomisableActionAllowed(1, -1));
    values.SetBool("CXX-按键-F12自定义键覆盖", true);
    // For a default key under the override, positions outside 0 to 13 are refused, both just below
    // the range and just above it.
    EXPECT_FALSE(IsCustomisableActionAllowed(0, -1));
    EXPECT_FALSE(IsCustomisableActionAllowed(0, 14));
}

TEST_F(HotkeyFixture, AttackModeWrapsAndRequestsNeedASocket) {
    bindDown("change_attack_mode", Key(VK_H, true));
    struct Case {
        int32_t mode;
        uint8_t requested;
    };
    // Each press requests the mode after the current one, and 7 wraps to 0. The host's mode does
    // not change by itself, so the test sets it before each press.
    for (const Case c : {Case{7, 0}, Case{3, 4}, Case{0, 1}}) {
        host.sent.clear();
        host.attackMode = c.mode;
        OnHotkeyDown(Key(VK_H, true), 1);
        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0].id, 1602170);
        EXPECT_EQ(host.sent[0].objectId, 0u);
        EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{c.requested})) << c.mode;
    }
    host.sent.clear();
    host.socket = false;
    OnHotkeyDown(Key(VK_H, true), 1);
    EXPECT_TRUE(host.sent.empty());
    // The socket is restored first, so the missing player alone has to account for the next empty
    // list.
    host.socket = true;
    host.player = false;
    OnHotkeyDown(Key(VK_H, true), 1);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(HotkeyFixture, GuildRequestIsThrottledForThreeSeconds) {
    // Both guard times are global and keep their values between tests, so they are set to 0 here;
    // the guild time is set back to 0 at the end.
    g_nGuildRequestTime = 0;
    g_nReqGuardTime = 0;
    bindDown("show_guild_ui", Key(VK_G));
    // The press at 1000 sends and moves the guard to 4000. Those at 2000 and 4000 are held, since
    // the time must be later than the guard and not equal to it. 4001 sends and moves it to 7001,
    // which holds 5000.
    for (int32_t t : {1000, 2000, 4000, 4001, 5000}) OnHotkeyDown(Key(VK_G), t);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].id, 1602078);
    EXPECT_TRUE(host.sent[0].body.empty());
    EXPECT_EQ(g_nGuildRequestTime, 7001);
    EXPECT_EQ(g_nReqGuardTime, 0u);  // the trade guard is not touched
    // A trade request keeps its own guard: it neither holds the key nor is moved by it.
    ASSERT_TRUE(TakeDealRequest(10000));
    // 12000 is past the guild guard of 7001 but before the trade guard of 13000, and the request
    // still goes out. It moves the guild guard to 15000, which is why the press at 14000 is held
    // although the trade guard has been cleared.
    OnHotkeyDown(Key(VK_G), 12000);
    EXPECT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(g_nReqGuardTime, 13000u);
    g_nReqGuardTime = 0;  // trade traffic clears its guard: the guild time stays
    OnHotkeyDown(Key(VK_G), 14000);
    EXPECT_EQ(host.sent.size(), 3u);
    g_nGuildRequestTime = 0;
}

TEST_F(HotkeyFixture, HeroAndSlaveTargets) {
    bindDown("change_hero_protection", Key(VK_P));
    bindDown("hero_attack", Key(VK_A));
    bindDown("slave_attack", Key(VK_S));
    host.hoverCellX = 70000, host.hoverCellY = -2;
    OnHotkeyDown(Key(VK_P), 1);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].id, 1602143);
    EXPECT_EQ(host.sent[0].objectId, 0u);
    // Each coordinate is two bytes, low byte first. 70000 is 0x11170, which leaves 0x1170 and so
    // 70 11; -2 is 0xFFFE and so FE FF.
    EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{0x70, 0x11, 0xFE, 0xFF}));  // 70000 cut to 16 bits

    host.sent.clear();
    OnHotkeyDown(Key(VK_A), 1);  // nobody under the pointer
    EXPECT_TRUE(host.sent.empty());
    host.hasHover = true;
    // The id needs more than 32 bits, so cutting it short would show. The cell 3, 4 differs from
    // the hovered cell 70000, -2 set above, which shows that the attack takes the actor's own
    // cell.
    host.hover.id = 0x1122334455ull, host.hover.cellX = 3, host.hover.cellY = 4;
    OnHotkeyDown(Key(VK_A), 1);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].objectId, 0x1122334455ull);
    EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{3, 0, 4, 0}));

    host.sent.clear();
    values.SetBool("CXX-RAIN-宝宝锁定", false);
    OnHotkeyDown(Key(VK_S), 1);
    EXPECT_TRUE(host.sent.empty());
    values.SetBool("CXX-RAIN-宝宝锁定", true);
    OnHotkeyDown(Key(VK_S), 1);
    // Unlike hero_attack, slave_attack still sends with nobody under the pointer: id 0 and cell 0,
    // 0, not the hovered cell.
    host.hasHover = false;
    OnHotkeyDown(Key(VK_S), 1);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].id, 1602147);
    EXPECT_EQ(host.sent[0].objectId, 0x1122334455ull);
    EXPECT_EQ(host.sent[1].objectId, 0u);
    EXPECT_EQ(host.sent[1].body, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(HotkeyFixture, ChatBoardEnterWithAndWithoutTheLoginNotice) {
    bindDown("chat_board_enter", Key(VK_RETURN));
    bindDown("chat_board_enter_small", Key(VK_RETURN, true));
    host.noticeVisible = true;
    // Without a socket either name leaves the notice, the scene and the step timer alone.
    host.socket = false;
    for (const HotkeyCombo& key : {Key(VK_RETURN), Key(VK_RETURN, true)}) {
        log.clear();
        OnHotkeyDown(key, 1);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_TRUE(host.sent.empty());
        // Still 0, so the press did not fall through to opening the chat input either.
        EXPECT_EQ(host.triggerChar, 0);
        for (const auto& l : log) EXPECT_EQ(l.find("点击游戏公告"), std::string::npos) << l;
    }
    host.socket = true;
    OnHotkeyDown(Key(VK_RETURN), 1);
    // While the notice is up, Enter closes it and enters the scene; it does not open the chat
    // input in the same press.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide-notice", "show-scene"}));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].id, 1602028);

    host.noticeVisible = false;
    host.calls.clear();
    OnHotkeyDown(Key(VK_RETURN), 2);
    // 13 is the carriage return, the character of the Enter key.
    EXPECT_EQ(host.triggerChar, 13);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clear-keys", "chat-input:"}));
    // No character stays pending once the chat input has been opened, so the next press starts
    // afresh.
    EXPECT_EQ(GetHotkeyActionState().pendingChatChar, 0);

    // Space alone: the trigger is a blank; a locked input opens nothing.
    bindDown("chat_board_space", Key(VK_SPACE));
    host.calls.clear();
    host.inputLocked = true;
    OnHotkeyDown(Key(VK_SPACE), 3);
    EXPECT_EQ(host.triggerChar, ' ');
    // The lock holds back only the text: the pressed keys are still cleared and the trigger
    // character is still set.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clear-keys"}));

    bindDown("chat_board_pre_player", Key(VK_R, true));
    host.calls.clear();
    OnHotkeyDown(Key(VK_R, true), 4);
    EXPECT_EQ(host.triggerChar, '/');
    // The input is still locked from the step above, yet this action writes its text. It is a
    // slash, the whisper partner's name and a blank, so that typing can go on with the message.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"clear-keys", "chat-input:/老王 "}));
}

TEST_F(HotkeyFixture, ChatListScrollsAndRefusesADeadList) {
    bindDown("chat_board_scroll_up", Key(VK_UP));
    bindDown("chat_board_page_down", Key(VK_NEXT));
    bindDown("clear_chat_board", Key(VK_DELETE));
    OnHotkeyDown(Key(VK_UP), 1);
    EXPECT_FALSE(host.pageMode);
    // A scroll up subtracts one step, 100 - 10 = 90. The page down below starts from there, adds
    // the page height, 90 + 300 = 390, and switches page mode on.
    EXPECT_FLOAT_EQ(host.posY, 90.0f);
    OnHotkeyDown(Key(VK_NEXT), 1);
    EXPECT_TRUE(host.pageMode);
    EXPECT_FLOAT_EQ(host.posY, 390.0f);
    // The list is still there but no longer live. The action must notice this before it touches
    // the children, and its report has to be the last line logged.
    host.chatLive = false;
    OnHotkeyDown(Key(VK_DELETE), 1);
    EXPECT_FALSE(called("chat-clear"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "GUI-GComponet: 野指针！");
    host.chatLive = true;
    OnHotkeyDown(Key(VK_DELETE), 1);
    EXPECT_TRUE(called("chat-clear"));
}

TEST_F(HotkeyFixture, DisplayTogglesStoreTheOptionAndTellTheScripts) {
    bindDown("show_actor_name", Key(VK_N, false, true));
    values.SetBool("CXX-基础-玩家显示名字", true);
    OnHotkeyDown(Key(VK_N, false, true), 1);
    EXPECT_FALSE(values.GetBool("CXX-基础-玩家显示名字"));
    // The script gets the value after the toggle, the same one that was just stored.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"global:OnSettingBaseBtnSelectStatus:Btn_ShowName:false"}));

    // A missing option shows the store's box and the toggle stores true; a missing
    // script function is the script host's to report (once, by its call-by-name
    // rule): the action adds no line of its own, the option is still stored.
    bindDown("no_shift_attack", Key(VK_Z, false, true));
    host.scriptHasFunction = false;
    host.calls.clear();
    log.clear();
    OnHotkeyDown(Key(VK_Z, false, true), 1);
    // One box means the missing option was read once. It counted as false, so the toggle stores
    // true.
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, "ValueSystem");
    EXPECT_TRUE(values.GetBool("CXX-基础-免shift"));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"global:OnSettingBaseBtnSelectStatus:Btn_Shift:true"}));
    for (const auto& l : log) EXPECT_EQ(l.find("not global func"), std::string::npos) << l;
}

TEST_F(HotkeyFixture, ConfirmBoxesRunTheirFollowUpOnOk) {
    bindDown("exit_game_tip", Key(VK_F4, false, true));
    bindDown("go_back_login_tip", Key(VK_F3, false, true));
    host.player = false;  // no preconditions for the boxes
    OnHotkeyDown(Key(VK_F4, false, true), 1);
    // The order matters: the old modal box goes before the new one is made, and the pressed keys
    // are cleared after it is up.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove-box", "box:确定要退出游戏吗？", "clear-keys"}));
    ASSERT_TRUE(host.lastOk);
    host.lastOk();
    EXPECT_EQ(host.calls.back(), "exit:0");
    host.calls.clear();
    host.scene = false;
    // Emptied so that the later check proves the second press stored a new callback and not the
    // one from the exit box.
    host.lastOk = nullptr;
    OnHotkeyDown(Key(VK_F3, false, true), 1);
    // Without a scene the old box is still removed, but no new one is made and the keys are not
    // cleared.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"remove-box"}));
    host.scene = true;
    OnHotkeyDown(Key(VK_F3, false, true), 1);
    ASSERT_TRUE(host.lastOk);
    host.lastOk();
    EXPECT_EQ(host.calls.back(), "logout:0");
}

TEST_F(HotkeyFixture, WindowsAndSettingsDrivenActions) {
    bindDown("open_f12_setting", Key(VK_F12));
    bindDown("open_hangup_window", Key(VK_X, false, true));
    bindDown("quick_tag_actor_switch", Key(VK_T, true));
    bindDown("show_fps_info", Key(VK_F11));
    OnHotkeyDown(Key(VK_F12), 1);
    EXPECT_TRUE(host.calls.empty());
    settings.m_clientSetup.CanOpenGameConfigDlg = true;
    OnHotkeyDown(Key(VK_F12), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"window:F12设置:-1:"}));

    host.calls.clear();
    OnHotkeyDown(Key(VK_X, false, true), 1);  // the auto-hunt controller is not enabled
    EXPECT_TRUE(host.calls.empty());
    host.autoHunt = true;
    OnHotkeyDown(Key(VK_X, false, true), 1);
    // The hunt is switched to the opposite of what the host reports: not hunting, so 1 is sent.
    // The rain window follows RainEnable, which is still off here.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rain-hide", "hunt:1"}));
    host.calls.clear();
    settings.m_clientSetup.RainEnable = true;
    // Set by hand, because the fake's SendHuntState only notes the request and does not change the
    // state.
    host.hunting = true;
    OnHotkeyDown(Key(VK_X, false, true), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rain-show", "hunt:0"}));
    host.calls.clear();
    // A script index of 4 takes precedence: the activity opens, and neither the rain window nor
    // the hunt state is touched.
    settings.m_setupJson.guaji.script_index = 4;
    OnHotkeyDown(Key(VK_X, false, true), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"activity:4"}));
    host.calls.clear();

    host.hasHover = true;
    host.hover.name = "小明";
    OnHotkeyDown(Key(VK_T, true), 1);
    OnHotkeyDown(Key(VK_T, true), 1);
    host.hover.name = "小红";
    OnHotkeyDown(Key(VK_T, true), 1);
    // Tagging is a toggle by name: the first press adds the first name, the second removes it, and
    // the third adds the other, so only that one is left.
    EXPECT_EQ(settings.m_hangUp.tips_actor, (std::vector<std::string>{"小红"}));
    EXPECT_EQ(host.calls.back(), "update-cxx:F12设置/提示");

    // The director is shared by the whole program, so the test compares with the value it finds,
    // and the second press puts that value back.
    const bool stats = cocos2d::Director::getInstance()->isDisplayStats();
    OnHotkeyDown(Key(VK_F11), 1);
    EXPECT_NE(cocos2d::Director::getInstance()->isDisplayStats(), stats);
    OnHotkeyDown(Key(VK_F11), 1);
    EXPECT_EQ(cocos2d::Director::getInstance()->isDisplayStats(), stats);
}

TEST_F(HotkeyFixture, KeyEventsReachTheHotkeysByVirtualKey) {
    bindDown("open_bag", Key(VK_B, true));
    cocos2d::InputEvent e;
    e.type = cocos2d::InputEvent::Type::KeyDown;
    e.virtualKey = VK_B;
    e.modifiers = cocos2d::InputEvent::kCtrl;
    EXPECT_TRUE(HandleHotkeyEvent(e, 1));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"window:背包:-1:"}));
    // Presses of these keys are turned away before any lookup. The Ctrl flag from above is still
    // set and makes no difference.
    for (int k : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_ESCAPE}) {
        e.virtualKey = k;
        EXPECT_FALSE(HandleHotkeyEvent(e, 1)) << k;
    }
    e.virtualKey = 0;  // a key without a virtual-key code
    EXPECT_FALSE(HandleHotkeyEvent(e, 1));
    e.type = cocos2d::InputEvent::Type::KeyUp;
    e.virtualKey = VK_ESCAPE;
    e.modifiers = 0;
    EXPECT_TRUE(HandleHotkeyEvent(e, 1));  // releases all reach the key-up tables
    e.type = cocos2d::InputEvent::Type::MouseMove;
    // The Esc key code is still in the event, so it is the event type alone that turns it away.
    EXPECT_FALSE(HandleHotkeyEvent(e, 1));
}

}  // namespace
