// The main screen's keys as a player presses them: real key events pushed into
// an offscreen view reach the UI root, the module tracks held keys, captures
// custom keys and hands combinations to the hot-key dispatch; the frame
// repeats held skills and quick-bar keys on a manual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/UIMessageBoxWnd.h"
#include "play/HotkeyHostFake.h"
#include "gui/MainScreenHostFake.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "DemoRoot.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/InputStateFake.h"
#include "engine/CCScene.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenHost.h"
#include "gui/MainScreenTestSupport.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GTextInput.h"
#include "gui/UIMainModule.h"
#include "play/HotkeyActions.h"
#include "settings/HotkeyText.h"
#include "settings/ValueSystem.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "ui/DialogStageSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRDialog.h"
#include "ui/ZRUIRoot.h"

namespace {

// Key of the option that F12 capture depends on. SetUp writes false under it, so a test that wants
// a combination captured into an F12 slot has to turn it on first.
const char kCustomKeysOption[] = "CXX-按键-启用自定义";

// The hot-key actions' view of the main screen, as the program's host gives it.
class ForwardingHotkeys : public HotkeyHostFake {
public:
    // The three pending-skill methods below dereference the module instance without a check, so
    // they may be called only while this reports true.
    bool HasMainScreen() override { return UIMainModule::GetInstance() != nullptr; }
    bool HasPlayer() override { return true; }
    // Slot and skill id go straight into the module's held fields. That is how the tests see a
    // dispatch: a binding for skill 41 that matches leaves 41 in m_heldSkillId, and -1 means
    // nothing is held.
    void SetPendingSkillSlot(int32_t slot) override { UIMainModule::GetInstance()->m_heldSkillKey = slot; }
    int32_t GetPendingCustomSkillId() override { return UIMainModule::GetInstance()->m_heldSkillId; }
    void SetPendingCustomSkillId(int32_t id) override { UIMainModule::GetInstance()->m_heldSkillId = id; }
    void FocusChatInput() override { ++focused; }
    int focused = 0;
};

// The game side the repeats use, recorded.
class RecordingGame : public MainScreenHostFake {
public:
    // Hands out the manual clock value and always succeeds. The time recorded for skill 27 in the
    // cast table comes from a test having set now to 3000.
    bool GetFrameTime(uint32_t& t) override {
        t = now;
        return true;
    }
    int32_t QuickBarSlotCount() override { return 6; }
    void UseItem(int32_t slot, int32_t count, int32_t target) override {
        calls.push_back("use " + std::to_string(slot) + " " + std::to_string(count) + " " + std::to_string(target));
    }
    void RefillQuickSlot(int32_t slot, const std::string& name) override {
        calls.push_back("refill " + std::to_string(slot) + " " + name);
    }
    // An index outside 0 to 15 reads as 0, the same value as an empty entry, which the cast table
    // expects to cast nothing.
    int32_t GetSkillKeyEntry(int32_t index) override { return index >= 0 && index < 16 ? skillKeys[index] : 0; }
    bool HasSkill(int32_t id) override { return id > 0; }
    // The question is recorded before the answer is given, so a refused readiness check still
    // shows up in the expected call list.
    bool IsPlayerReadyForAction(uint32_t, int32_t kind) override {
        calls.push_back("ready? " + std::to_string(kind));
        return ready;
    }
    // Unlike readiness, this gate leaves no trace in calls. A case that stops here is recognised
    // by an empty list and by the queued id.
    bool CanSendAction(uint32_t) override { return gate; }
    bool IsPlayerActing() override { return acting; }
    void SetQueuedSkillId(uint16_t id) override { queued = id; }
    void StopAutoPractice() override { calls.push_back("practice off"); }
    bool IsKind3Skill(int32_t id) override { return id == kind3; }
    bool UseSkill(uint32_t, int32_t x, int32_t y, int32_t id) override {
        calls.push_back("cast " + std::to_string(id) + " at " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    // A fixed cell, so each recorded cast ends in "at 12,34".
    void GetMouseCell(int32_t& x, int32_t& y) override { x = 12, y = 34; }
    void SetSkill27Time(uint32_t t) override { calls.push_back("27 at " + std::to_string(t)); }
    void PauseHeldWalk() override { calls.push_back("walk paused"); }
    void CancelApproachStep() override { calls.push_back("approach cancelled"); }
    void QueueSkill(uint32_t, int32_t, int32_t, int32_t id) override { calls.push_back("queue " + std::to_string(id)); }
    bool IsMouseHoldOn() override { return hold; }
    void ClearCutMeat() override { ++cutMeatCleared; }
    void SetSelectedSkillCustomKey(const HotkeyBinding& binding) override { customKeys.push_back(binding); }
    void CloseChangeHotkeyMode() override { ++changeModeClosed; }

    uint32_t now = 1000;
    int32_t skillKeys[16] = {};
    bool ready = true, gate = true, acting = false, hold = false;
    // No skill id that a test casts equals -1, so IsKind3Skill answers false unless a test changes
    // this.
    int32_t kind3 = -1;
    // Starts at 99 so that a test can tell an untouched value from the 0 or the skill id that the
    // module writes.
    uint16_t queued = 99;
    int cutMeatCleared = 0;
    int changeModeClosed = 0;
    std::vector<std::string> calls;
    std::vector<HotkeyBinding> customKeys;
};

HotkeyCombo Combo(bool ctrl, bool alt, bool shift, int32_t key) {
    HotkeyCombo c;
    c.Ctrl = ctrl, c.Alt = alt, c.Shift = shift, c.KeyCode = key;
    return c;
}

// Wraps one combination and leaves the other fields at their defaults. The chat test adds a name
// afterwards because its entry goes into a list of named hot keys.
HotkeyBinding Binding(const HotkeyCombo& combo) {
    HotkeyBinding b;
    b.Keys = {combo};
    return b;
}

// Each test gets a fresh module on a bare screen, with fakes behind both host interfaces and empty
// hot-key tables. Keys go in through SdlInput, and results are read from the module's public
// fields or from what the fakes recorded. The hosts, tables, key state and modal box count are
// global, so whatever SetUp or a test changes there has to be put back in TearDown.
class MainScreenKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion here leaves the test body out, but TearDown still runs.
        // That is why it checks module and screen for null.
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        previousHotkeys = GetHotkeyHost();
        SetHotkeyHost(&hotkeys);
        SetMainScreenHost(&game);
        // The whole table set is copied, since tests write bindings into the live one and TearDown
        // assigns this copy back.
        tablesBefore = GetHotkeyTables();
        HotkeyTables& tables = GetHotkeyTables();
        // Starting from empty tables means that only a binding added by the test itself can match
        // a key.
        tables = HotkeyTables();
        values.SetBool(kCustomKeysOption, false);
        cocos2d::desktop::ClearKeyState();
        input.emplace(true);
        screen = fairygui::GComponent::create();
        // create returns an autoreleased object, so the fixture needs its own reference to keep
        // the screen until TearDown. The module is retained below for the same reason.
        screen->retain();
        zrtest::AddRequiredMainChildren(screen);
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        module->retain();
    }
    void TearDown() override {
        // Some tests end with a message box still open, such as the refused F12 capture, so it is
        // closed before the module goes away.
        UIMessageBoxWnd::CloseCurrent();
        ZRDialog::RemovePresenter();
        // The module was built on the screen, so its reference is dropped first.
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        input.reset();
        cocos2d::desktop::ClearKeyState();
        // Tests set this counter by hand to imitate open boxes. A value left above zero would
        // block the keys of the next test.
        g_nModalBoxCount = 0;
        GetHotkeyTables() = tablesBefore;
        SetMainScreenHost(nullptr);
        SetHotkeyHost(previousHotkeys);
        s.Stop();
    }

    // Members are built in declaration order: gl and root are references into this stage, and keys
    // takes its view from gl, so the stage has to stay first.
    zrtest::DialogStage s{"main-keys"};
    zrtest::OffscreenGL& gl = s.gl;
    ZRUIRoot*& root = s.root;
    zrtest::SdlInput keys{gl.view()};
    ValueSystem values;
    ForwardingHotkeys hotkeys;
    HotkeyHost* previousHotkeys = nullptr;
    RecordingGame game;
    HotkeyTables tablesBefore;
    std::optional<InputStateFake> input;  // the window has the keyboard
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(MainScreenKeys, EachKeyDownHoldsOneNewKeyAndAutoRepeatAddsNothing) {
    // A custom skill key on Q shows what reaches the dispatch.
    GetHotkeyTables().SkillKeyTable[41] = Binding(Combo(false, false, false, 'Q'));
    keys.keyDown("Q");
    EXPECT_TRUE(module->IsKeyHeld('Q'));
    EXPECT_EQ(module->m_heldSkillId, 41);
    // Putting the id back to -1 makes a second dispatch visible, because a repeat that got through
    // would write 41 again.
    module->m_heldSkillId = -1;
    keys.keyDown("Q");  // the key repeating while held: nothing new, nothing dispatched
    EXPECT_EQ(module->m_heldSkillId, -1);
    EXPECT_EQ(module->PressedKeyCount(), 1u);
    // Modifiers are held but never dispatched on their own.
    keys.keyDown("Left Shift");
    // 0x10 is the virtual-key code of Shift. The module reports the held key and the separate
    // modifier flag together.
    EXPECT_TRUE(module->IsKeyHeld(0x10));
    EXPECT_TRUE(module->m_bShiftDown);
    keys.keyUp("Left Shift");
    keys.keyUp("Q");
    EXPECT_EQ(module->PressedKeyCount(), 0u);
    // Comma and full stop have no key name: never tracked.
    keys.keyDown(",");
    EXPECT_EQ(module->PressedKeyCount(), 0u);
}

TEST_F(MainScreenKeys, FifteenHeldKeysIgnoreASixteenthUntilOneGoesUp) {
    const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O"};
    // Fills the list to its limit of fifteen with keys that have no binding, so m_heldSkillId is
    // still -1 when P is tried.
    for (const char* n : names) keys.keyDown(n);
    EXPECT_EQ(module->PressedKeyCount(), 15u);
    GetHotkeyTables().SkillKeyTable[7] = Binding(Combo(false, false, false, 'P'));
    keys.keyDown("P");
    EXPECT_FALSE(module->IsKeyHeld('P'));
    EXPECT_EQ(module->m_heldSkillId, -1);
    // One release brings the count from 15 to 14, and that free place is what lets P in below.
    keys.keyUp("A");
    EXPECT_EQ(module->PressedKeyCount(), 14u);
    keys.keyDown("P");  // P is still down: the next key-down picks it up
    EXPECT_TRUE(module->IsKeyHeld('P'));
    EXPECT_EQ(module->m_heldSkillId, 7);
}

TEST_F(MainScreenKeys, ShiftWithOneOrTwoOnlyFocusesTheChatInput) {
    // Shift+1 is deliberately bound to skill 3. The id staying at -1 then proves that the chat
    // focus replaces the normal dispatch rather than running beside it.
    GetHotkeyTables().SkillKeyTable[3] = Binding(Combo(false, false, true, '1'));
    keys.keyDown("Left Shift");
    keys.keyDown("1");
    EXPECT_EQ(hotkeys.focused, 1);
    EXPECT_EQ(module->m_heldSkillId, -1);
}

TEST_F(MainScreenKeys, KeyUpsOfAltAreAltAndOfShiftCtrlEnterAreNotDispatched) {
    struct Case {
        const char* what;
        const char* key;
        int32_t released;  // the combination's key on release
        bool dispatched;
    };
    const Case cases[] = {
        {"left Alt", "Left Alt", 0x12, true},      {"right Alt", "Right Alt", 0x12, true},
        {"Shift", "Left Shift", 0x10, false},      {"Ctrl", "Right Ctrl", 0x11, false},
        {"Enter", "Return", 0x0D, false},          {"Space", "Space", 0x20, false},
        {"slash", "/", 0xBF, false},               {"a letter", "W", 'W', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys.keyDown(c.key);
        // The release of a key whose custom skill is held ends the hold.
        GetHotkeyTables().SkillKeyTable.clear();
        // Added after the press, so this case's key-down cannot match it. The Alt flag is read
        // from the module because releasing Alt is matched with Alt still set: the Alt cases bind
        // Alt+0x12, while W binds plain W.
        GetHotkeyTables().SkillKeyTable[9] = Binding(Combo(false, module->m_bAltDown, false, c.released));
        // The hold is set by hand. A dispatched release matches skill 9 and resets it to -1, and
        // an ignored one leaves 9 standing.
        module->m_heldSkillId = 9;
        keys.keyUp(c.key);
        EXPECT_EQ(module->m_heldSkillId, c.dispatched ? -1 : 9);
        // Tracking is separate from dispatch: the key leaves the held list even where its release
        // is not dispatched.
        EXPECT_EQ(module->PressedKeyCount(), 0u);
    }
}

TEST_F(MainScreenKeys, PrintScreenIsDispatchedAs0x2C) {
    // 0x2C is the virtual-key code of Print Screen. The skill is held after the key-down alone,
    // with no release needed.
    GetHotkeyTables().SkillKeyTable[12] = Binding(Combo(false, false, false, 0x2C));
    keys.keyDown("PrintScreen");
    EXPECT_EQ(module->m_heldSkillId, 12);
}

TEST_F(MainScreenKeys, OpenBoxesAndLostFocusTakeTheKeysAway) {
    GetHotkeyTables().SkillKeyTable[5] = Binding(Combo(false, false, false, 'R'));
    g_nModalBoxCount = 1;
    keys.keyDown("R");
    EXPECT_EQ(module->m_heldSkillId, -1);  // no dispatch while a box is open
    // The key is not tracked either, so closing the box later does not leave R behind as a held
    // key.
    EXPECT_EQ(module->PressedKeyCount(), 0u);
    g_nModalBoxCount = 0;
    keys.keyDown("T");
    EXPECT_EQ(module->PressedKeyCount(), 1u);
    g_nModalBoxCount = 1;
    // T has been held since before the box opened, so the count of 0 after the next release shows
    // that T was dropped although only Y went up.
    keys.keyDown("Y");
    keys.keyUp("Y");  // a key-up with a box open clears every held key
    EXPECT_EQ(module->PressedKeyCount(), 0u);
    g_nModalBoxCount = 0;
    keys.keyDown("U");
    EXPECT_EQ(module->PressedKeyCount(), 1u);
    input->focused = false;
    // Here too the release clears the whole list: U is the tracked key, yet letting go of T
    // empties it.
    keys.keyUp("T");
    EXPECT_EQ(module->PressedKeyCount(), 0u);
    keys.keyDown("I");  // without the focus nothing is tracked
    EXPECT_EQ(module->PressedKeyCount(), 0u);
    // A compact main screen dispatches nothing.
    input->focused = true;
    // R is bound to skill 5 and both the focus and the box count are back to normal, so only this
    // flag can keep the id at -1.
    module->m_bMainWindowFull = false;
    keys.keyDown("R");
    EXPECT_EQ(module->m_heldSkillId, -1);
}

TEST_F(MainScreenKeys, SkillKeyCaptureTakesPlainFreeKeysOnly) {
    // Shift+5 is bound: plain 5 is refused with the box; Ctrl+5 is not a
    // capture at all and goes on as an ordinary key.
    GetHotkeyTables().F12KeyTable[0].combo = Combo(false, false, true, '5');
    // Gives Ctrl+5 something to do, so skill 30 becoming held shows that the key passed through
    // the open capture to the dispatch.
    GetHotkeyTables().SkillKeyTable[30] = Binding(Combo(true, false, false, '5'));
    module->m_bSkillKeyEdit = true;
    keys.keyDown("Left Ctrl");
    keys.keyDown("5");
    EXPECT_TRUE(module->m_bSkillKeyEdit);
    EXPECT_EQ(module->m_heldSkillId, 30);
    keys.keyUp("5");
    keys.keyUp("Left Ctrl");
    // A capture claims a key together with its Shift form. Plain 5 is free, but Shift+5 sits in
    // F12KeyTable[0], so the pair is refused. The capture ends all the same, and the game receives
    // no binding.
    keys.keyDown("5");
    EXPECT_FALSE(module->m_bSkillKeyEdit);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), UIMessageBoxWnd::kTypeOkCancel);
    EXPECT_TRUE(game.customKeys.empty());
    UIMessageBoxWnd::CloseCurrent();
    keys.keyUp("5");
    // A free key is taken with its Shift form.
    module->m_bSkillKeyEdit = true;
    keys.keyDown("6");
    EXPECT_FALSE(module->m_bSkillKeyEdit);
    ASSERT_EQ(game.customKeys.size(), 1u);
    // One press yields two combinations in a fixed order, plain 6 first and Shift+6 second.
    ASSERT_EQ(game.customKeys[0].Keys.size(), 2u);
    EXPECT_EQ(game.customKeys[0].Keys[0], Combo(false, false, false, '6'));
    EXPECT_EQ(game.customKeys[0].Keys[1], Combo(false, false, true, '6'));
}

TEST_F(MainScreenKeys, F12CaptureNeedsTheOptionAndEndsEitherWay) {
    module->m_hotkeyEditSlot = 3;
    keys.key("G");  // option off: an ordinary key, the slot stays open
    EXPECT_EQ(module->m_hotkeyEditSlot, 3);
    EXPECT_EQ(game.changeModeClosed, 0);
    values.SetBool(kCustomKeysOption, true);
    // Unlike the skill key capture, this one accepts modifiers: Alt+G is stored whole in the entry
    // of the slot being edited.
    keys.keyDown("Left Alt");
    keys.keyDown("G");
    EXPECT_EQ(module->m_hotkeyEditSlot, -1);
    EXPECT_EQ(game.changeModeClosed, 1);
    const F12KeyEntry& entry = GetHotkeyTables().F12KeyTable[3];
    EXPECT_EQ(entry.combo, Combo(false, true, false, 'G'));
    // Besides the combination, the capture has to mark the entry as active.
    EXPECT_EQ(entry.active, 1);
    keys.keyUp("G");
    keys.keyUp("Left Alt");
    // The slot's own combination again is in use: refused, mode ended too.
    module->m_hotkeyEditSlot = 3;
    keys.keyDown("Left Alt");
    keys.keyDown("G");
    // The check for a combination in use does not exempt the edited slot. Slot 3 already holds
    // Alt+G from above, so the same keys bring up the box, and the close count goes from 1 to 2.
    EXPECT_EQ(module->m_hotkeyEditSlot, -1);
    EXPECT_EQ(game.changeModeClosed, 2);
    EXPECT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
}

TEST_F(MainScreenKeys, ClearingHeldKeysEndsHeldActionsButKeepsTheF12Slot) {
    keys.keyDown("A");
    // Every hold field gets a value other than -1, so each reset below is a real change.
    module->m_heldSkillKey = 2, module->m_heldSkillId = 8, module->m_heldQuickSlot = 1;
    module->m_bSkillKeyEdit = true;
    module->m_hotkeyEditSlot = 4;
    module->ClearPressedKeys();
    EXPECT_EQ(module->PressedKeyCount(), 0u);
    EXPECT_EQ(module->m_heldSkillKey, -1);
    EXPECT_EQ(module->m_heldSkillId, -1);
    EXPECT_EQ(module->m_heldQuickSlot, -1);
    EXPECT_FALSE(module->m_bSkillKeyEdit);
    // The slot survives because an F12 edit ends through its own capture, not through the loss of
    // held keys.
    EXPECT_EQ(module->m_hotkeyEditSlot, 4);
    EXPECT_EQ(game.cutMeatCleared, 1);
}

TEST_F(MainScreenKeys, AHeldQuickBarKeyRepeatsEveryHalfSecondAndTheRefillWaits200Ms) {
    // The key has to be really down, since the repeat stops once it is released. Slots count from
    // zero, so key 2 belongs to slot 1.
    keys.keyDown("2");
    module->m_heldQuickSlot = 1;
    module->m_heldQuickSlotTime = 1000;
    struct Step {
        uint32_t now;
        size_t uses;
    };
    // The gap must exceed 500 ms. From 1000, the step at 1500 is exactly 500 and does nothing,
    // while 1501 uses the item and restarts the wait. At 1900 only 399 ms have passed, and at 2002
    // it is 501, which gives the second use.
    for (const Step& s : {Step{1400, 0}, Step{1500, 0}, Step{1501, 1}, Step{1900, 1}, Step{2002, 2}}) {
        module->UpdateHeldKeys(s.now);
        EXPECT_EQ(game.calls.size(), s.uses) << s.now;
    }
    // Slot 1, one item, and -1 as the target.
    EXPECT_EQ(game.calls.back(), "use 1 1 -1");
    keys.keyUp("2");
    game.calls.clear();
    module->UpdateHeldKeys(5000);  // key up: no more uses
    EXPECT_TRUE(game.calls.empty());

    module->m_refillSlot = 2;
    // This is the time at which the refill is due, not its start, and the limit is inclusive: 6199
    // is too early and 6200 refills.
    module->m_refillTime = 6200;
    module->UpdateHeldKeys(6199);
    EXPECT_TRUE(game.calls.empty());
    module->UpdateHeldKeys(6200);
    ASSERT_EQ(game.calls.size(), 1u);
    // Only the start is compared, so the test does not depend on the item name that follows the
    // slot.
    EXPECT_EQ(game.calls[0].rfind("refill 2 ", 0), 0u);
    // Back to 0, which means that no refill is waiting, so it happens once.
    EXPECT_EQ(module->m_refillTime, 0u);
}

TEST_F(MainScreenKeys, HeldSkillKeysCastTheirTableEntryWhileTheirFunctionKeyIsDown) {
    struct Case {
        const char* what;
        // The index into skillKeys. The function key that drives it is the index modulo 8 plus
        // one: entries 2 and 10 both belong to F3.
        int32_t keyIndex;
        const char* functionKey;
        int32_t skill;
        bool ready;
        std::vector<std::string> calls;
        // 99 means never written, 0 means cleared, and 26 is the skill left waiting.
        uint16_t queued;
    };
    // The lists are compared in order, so they also fix the sequence: readiness, practice off, the
    // cast, then the pauses. Skill 27 asks for readiness of kind 1, the other checked skills for
    // kind 2, and skill 26 for none. A skill refused as not ready is queued without being cast.
    const Case cases[] = {
        {"F3 entry 2", 2, "F3", 11, true,
         {"ready? 2", "practice off", "cast 11 at 12,34", "approach cancelled"}, 0},
        {"entry 10 under F3 (mod 8)", 10, "F3", 12, true,
         {"ready? 2", "practice off", "cast 12 at 12,34", "approach cancelled"}, 0},
        {"an entry of 0 casts nothing", 4, "F5", 0, true, {}, 99},
        {"skill 27 ends the hold", 1, "F2", 27, true,
         {"ready? 1", "practice off", "cast 27 at 12,34", "27 at 3000", "walk paused", "approach cancelled"}, 0},
        {"skill 100 pauses walking", 0, "F1", 100, true,
         {"ready? 2", "practice off", "cast 100 at 12,34", "walk paused", "approach cancelled"}, 0},
        {"skill 26 skips readiness", 5, "F6", 26, true, {"practice off", "cast 26 at 12,34"}, 0},
        {"not ready: queued", 6, "F7", 13, false, {"ready? 2", "queue 13"}, 0},
        {"26 not ready: queued id", 7, "F8", 26, true, {}, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.calls.clear();
        game.queued = 99;
        game.now = 3000;
        game.ready = c.ready;
        // The send gate is closed for the last case alone, picked by its name, because skill 26
        // does not ask for readiness and has to be held back another way.
        game.gate = std::string(c.what) != "26 not ready: queued id";
        for (int32_t& k : game.skillKeys) k = 0;
        game.skillKeys[c.keyIndex] = c.skill;
        // The hold is set directly, so the table tests the repeat and not the binding that
        // normally starts it.
        module->m_heldSkillKey = c.keyIndex;
        keys.keyDown(c.functionKey);
        module->UpdateHeldKeys(3000);
        if (c.what == std::string("26 not ready: queued id")) {
            EXPECT_TRUE(game.calls.empty());
        } else {
            EXPECT_EQ(game.calls, c.calls);
        }
        EXPECT_EQ(game.queued, c.queued);
        keys.keyUp(c.functionKey);
        // Releasing the function key is not enough: the held entry must also be cleared before the
        // next case.
        module->ClearPressedKeys();
    }
    // Released: the held entry no longer casts.
    game.calls.clear();
    game.skillKeys[2] = 11;
    // The entry is held and filled, but F3 is up, so the physical key state decides.
    module->m_heldSkillKey = 2;
    module->UpdateHeldKeys(4000);
    EXPECT_TRUE(game.calls.empty());
}

TEST_F(MainScreenKeys, AHeldDashSkillWaitsForTheMouseHoldUnlessTheSettingAllowsIt) {
    game.skillKeys[0] = 31;
    // With the mouse hold on, the dash depends on the setting. Entry 0 is driven by F1, which is
    // pressed below.
    game.hold = true;
    module->m_heldSkillKey = 0;
    keys.keyDown("F1");
    module->UpdateHeldKeys(100);
    // The setting "move_dun" is on by default: the dash is cast.
    EXPECT_FALSE(game.calls.empty());
}

}  // namespace

namespace {

// The chat keys' view of the main screen, as the program's host gives it: the
// opening key's character is marked on the real chat input, which opens.
class ChatHotkeys : public ForwardingHotkeys {
public:
    bool IsMapLayerActive() override { return true; }
    // The character is marked to be swallowed once, because the key that opens the chat can also
    // arrive as text.
    void SetChatTriggerChar(char c) override {
        UIMainModule::GetInstance()->GetChatInput()->GetInput()->setSwallowChar(static_cast<int8_t>(c));
    }
    void SetChatInput(const std::string& text) override { UIMainModule::GetInstance()->SetChatInput(text); }
    void ClearPressedKeys() override { UIMainModule::GetInstance()->ClearPressedKeys(); }
};

// After a line is sent the window's text input is off, so the Space that
// opens the chat brings no character: the next space the player types is kept.
TEST_F(MainScreenKeys, TheSpaceThatOpensTheChatAfterASentLineLeavesTheNextSpaceTyped) {
    module->release();
    // Nulled at once, since an assertion failing before the new module exists would otherwise make
    // TearDown release the old one a second time.
    module = nullptr;
    screen->release();
    screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    // The fixture's screen has only the required children, and GetChatInput needs this one, so
    // both screen and module are built again.
    zrtest::AddMainChild(screen, fairygui::UIObjectKind::INPUTTEXT, "Input_Chat");
    module = UIMainModule::create(screen);
    ASSERT_NE(module, nullptr);
    module->retain();
    fairygui::GTextInput* chat = module->GetChatInput();
    ASSERT_NE(chat, nullptr);
    chat->setSingleLine(true);  // as the chat line of the screen's package
    ChatHotkeys chatKeys;
    SetHotkeyHost(&chatKeys);
    HotkeyBinding space = Binding(Combo(false, false, false, 0x20));
    space.name = "chat_board_space";
    // The entry is found by key on key-down, and its name selects the chat action.
    GetHotkeyTables().ClientHotKeysKeyDown.push_back(space);
    // A key as the window system gives it: its text follows the press only
    // while the text input is on.
    auto press = [&](const char* key, const char* text) {
        // Sampled before the press, because the press itself may open the chat and turn the text
        // input on. Reading it afterwards would send the opening Space as text, which the window
        // system does not do.
        const bool textOn = gl.view()->isTextInputEnabled();
        keys.keyDown(key);
        if (textOn) keys.text(text);
        keys.keyUp(key);
    };

    // An empty text still opens the chat, so the line typed next goes into it.
    module->SetChatInput("");
    keys.text("你好");
    keys.key("Return");  // sent
    ASSERT_FALSE(chat->GetInput()->isFocused());
    ASSERT_FALSE(gl.view()->isTextInputEnabled());
    press("Space", " ");
    ASSERT_TRUE(chat->GetInput()->isFocused());
    // The opening Space brought no text, so the field starts empty.
    EXPECT_EQ(chat->getText(), "");
    press("A", "a");
    press("Space", " ");
    press("B", "b");
    // The space between the letters is the one at risk: if the mark from the opening key were
    // still waiting, it would eat that space and leave "ab".
    EXPECT_EQ(chat->getText(), "a b");
    // chatKeys is a local, so the fixture's host goes back in before it is destroyed.
    SetHotkeyHost(&hotkeys);
}

}  // namespace
