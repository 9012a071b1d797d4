// The hot-key and F12 cases of the play library's own tests, run again through
// the program's hosts on a main screen built from the demo package: what the
// fakes recorded there is read here from the real main screen, chat board,
// boxes and block registry.
#include <gtest/gtest.h>

#include <string>

#include "app/ZRItemHostImpl.h"
#include "app/ZRMainScreenHosts.h"
#include "app/ZRWorldServices.h"
#include "gui/MainScreenStageTestSupport.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "engine/CCLog.h"
#include "engine/VirtualKeys.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/ScrollPane.h"
#include "gui/UIMainModule.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "play/ZRSettingsF12.h"
#include "settings/HotkeyText.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/LogCapture.h"
#include "ui/DialogStageSupport.h"
#include "ui/ZRBlock.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// The modifiers come in the order Ctrl, Alt, Shift, so Key(VK_1, true, false, true) is
// Ctrl+Shift+1 and Key(VK_F4, false, true) is Alt+F4.
HotkeyCombo Key(int32_t code, bool ctrl = false, bool alt = false, bool shift = false) {
    HotkeyCombo c;
    c.Ctrl = ctrl, c.Alt = alt, c.Shift = shift, c.KeyCode = code;
    return c;
}

// Builds a binding with exactly one key combination. The name may be empty where the binding is
// found by its key in the skill table, as the custom skill case does.
HotkeyBinding Bind(const std::string& name, const HotkeyCombo& key) {
    HotkeyBinding b;
    b.name = name;
    b.Keys.push_back(key);
    return b;
}

// The local player the hot keys ask for; nothing is drawn.
struct LocalPlayer : ZRActorObject {
    LocalPlayer() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// Puts the program's hosts, a real main screen and its module behind the global hot-key and F12
// entry points. Each case adds its own bindings, sends a key and reads the effect from the module.
class ProgramHosts : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves before the module and the screen exist, yet gtest still runs TearDown,
        // which is why both are checked for null there.
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        InstallMainScreenHosts();
        // The cases only mean something if the active host is the program's own class, so this is
        // settled before anything else is built.
        ASSERT_NE(dynamic_cast<ProgramHotkeyHost*>(GetHotkeyHost()), nullptr);
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        // The tables and the action state are global, so they start empty here and a case sees no
        // binding but those it adds.
        GetHotkeyTables() = HotkeyTables{};
        GetHotkeyActionState() = HotkeyActionState{};
        SetHotkeySettings(&settings);
        ZRSettingsF12::SetSettingsSource(&settings);
        values.BindHangUpSettings(&settings.m_hangUp);
        g_pLocalPlayer = &player;
        values.SetBool("CXX-按键-启用自定义", false);
        values.SetBool("CXX-按键-F12自定义键覆盖", false);
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        // Holds a reference for the whole case, since an object from create is otherwise freed
        // with the autorelease pool; TearDown gives it back.
        module->retain();
    }
    // The globals point at members of this fixture, so they are reset before the fixture is
    // destroyed. The stage stops last, after the box, the module and the screen that live on it
    // have been let go.
    void TearDown() override {
        UIMessageBoxWnd::CloseCurrent();
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        GetHotkeyTables() = HotkeyTables{};
        SetHotkeySettings(nullptr);
        ZRSettingsF12::SetSettingsSource(nullptr);
        g_pProtection = previousProtection;
        g_pLocalPlayer = nullptr;
        RemoveMainScreenHosts();
        s.Stop();
    }
    void bindDown(const std::string& name, const HotkeyCombo& key) {
        GetHotkeyTables().ClientHotKeysKeyDown.push_back(Bind(name, key));
    }
    ProgramHotkeyHost& hotkeys() { return *dynamic_cast<ProgramHotkeyHost*>(GetHotkeyHost()); }
    // Reads the "Text" child of the newest chat row. An absent or empty list, or a row without
    // that child, gives an empty string, so a failed expectation prints nothing instead of
    // crashing.
    std::string lastChatLine() {
        fairygui::GList* chat = module->GetChatList();
        if (chat == nullptr || chat->numChildren() == 0) return std::string();
        auto* line = dynamic_cast<fairygui::GComponent*>(chat->getChildAt(chat->numChildren() - 1));
        fairygui::GObject* text = line != nullptr ? line->getChild("Text") : nullptr;
        return text != nullptr ? text->getText() : std::string();
    }

    zrtest::DialogStage s{"program-hosts"};
    // A reference into the stage, so s must stay declared before it: members are initialised in
    // declaration order.
    zrtest::OffscreenGL& gl = s.gl;
    zrtest::LogCapture log;
    ValueSystem values;
    ZRSettings settings;
    LocalPlayer player;
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(ProgramHosts, ShiftOneAndTwoFocusTheRealChatInput) {
    fairygui::FUIInput* input = module->GetChatInput()->GetInput();
    ASSERT_NE(input, nullptr);
    // The two combinations are Ctrl+Shift+1 and Alt+Shift+2.
    for (const HotkeyCombo& key : {Key(VK_1, true, false, true), Key(VK_2, false, true, true)}) {
        // Focus is dropped before each key, otherwise the second pass would succeed on the focus
        // left by the first.
        input->setFocused(false, false);
        ASSERT_FALSE(input->isFocused());
        OnHotkeyDown(key, 5);
        EXPECT_TRUE(input->isFocused()) << key.ToText();
    }
}

TEST_F(ProgramHosts, SkillAndQuickBarNamesHoldTheirSlotOnTheMainScreen) {
    bindDown("Skill7", Key(VK_F7));
    bindDown("Skill", Key(VK_F8));
    bindDown("QuickBar-0003", Key(VK_F9));
    OnHotkeyDown(Key(VK_F7), 1);
    EXPECT_EQ(module->m_heldSkillKey, 7);
    OnHotkeyDown(Key(VK_F8), 1);
    // A name without a number still replaces the held key, with -99999 as the marker for no
    // readable slot.
    EXPECT_EQ(module->m_heldSkillKey, -99999);
    OnHotkeyDown(Key(VK_F9), 1234);
    // The text after "QuickBar" is read as a signed number with leading zeros, so "-0003" gives
    // -3. The time given to OnHotkeyDown, 1234, is stored beside it.
    EXPECT_EQ(module->m_heldQuickSlot, -3);
    EXPECT_EQ(module->m_heldQuickSlotTime, 1234u);
    // Release clears both.
    GetHotkeyTables().ClientHotKeysKeyUp.push_back(Bind("Skill3", Key(VK_F3)));
    GetHotkeyTables().ClientHotKeysKeyUp.push_back(Bind("QuickBar2", Key(VK_F3)));
    // One released key matches two bindings, Skill3 and QuickBar2. Both must run, and each puts
    // its field back to -1, the value for nothing held.
    module->m_heldSkillKey = 3, module->m_heldQuickSlot = 2;
    OnHotkeyUp(Key(VK_F3), 2);
    EXPECT_EQ(module->m_heldSkillKey, -1);
    EXPECT_EQ(module->m_heldQuickSlot, -1);
}

TEST_F(ProgramHosts, CustomSkillKeysWinAndAreClearedOnRelease) {
    // This table is keyed by the skill id, so the id 105 comes from the index and the binding's
    // name stays empty.
    GetHotkeyTables().SkillKeyTable[105] = Bind("", Key(VK_F5));
    bindDown("Skill4", Key(VK_F5));
    OnHotkeyDown(Key(VK_F5), 1);
    EXPECT_EQ(module->m_heldSkillId, 105);
    EXPECT_EQ(module->m_heldSkillKey, -1);  // the default table is not reached
    // Ctrl is down on this release although the binding is plain F5, and the held skill is still
    // cleared. A modifier pressed in between must not leave a skill held.
    OnHotkeyUp(Key(VK_F5, true), 2);
    EXPECT_EQ(module->m_heldSkillId, -1);
    module->m_heldSkillId = 99;
    OnHotkeyUp(Key(VK_F5), 3);
    EXPECT_EQ(module->m_heldSkillId, 99);  // another skill's press stays
}

TEST_F(ProgramHosts, EnterSetsTheTriggerAndClearsTheHeldKeysOfTheRealMainScreen) {
    bindDown("chat_board_enter", Key(VK_RETURN));
    // A held key and some old text are put in first, so the count of 0 and the unchanged text
    // checked below are real results and not the starting state.
    module->HoldKey('A');
    module->GetChatInput()->setText("old");
    OnHotkeyDown(Key(VK_RETURN), 2);
    // The real chat input drops the Enter character once.
    EXPECT_EQ(module->GetChatInput()->GetInput()->getSwallowChar(), 13);
    EXPECT_EQ(module->PressedKeyCount(), 0u);
    // Without a game scene the real host reports no active map layer: the
    // input is not opened.
    EXPECT_EQ(module->GetChatInput()->getText(), "old");
}

TEST_F(ProgramHosts, ChatBoardKeysScrollAndClearTheRealList) {
    fairygui::GList* chat = module->GetChatList();
    ASSERT_NE(chat, nullptr);
    // Forty rows are enough to overflow the visible part of the list, which the positive scroll
    // position below confirms; without overflow the scroll key would have nothing to move.
    for (int i = 0; i < 40; ++i)
        module->AddChatMessage(cocos2d::Color4B::WHITE, cocos2d::Color4B::BLACK, false, nullptr,
                               "第" + std::to_string(i) + "行", "");
    ASSERT_EQ(chat->numChildren(), 40);
    fairygui::ScrollPane* pane = chat->getScrollPane();
    ASSERT_NE(pane, nullptr);
    const float bottom = pane->getPosY();
    ASSERT_GT(bottom, 0.0f);  // the board follows its newest line
    bindDown("chat_board_scroll_up", Key(VK_UP));
    bindDown("clear_chat_board", Key(VK_DELETE));
    OnHotkeyDown(Key(VK_UP), 1);
    // The position grows downwards, so scrolling up makes it smaller.
    EXPECT_LT(pane->getPosY(), bottom);
    OnHotkeyDown(Key(VK_DELETE), 1);
    EXPECT_EQ(chat->numChildren(), 0);
}

TEST_F(ProgramHosts, TheExitKeyOpensTheRealConfirmBox) {
    bindDown("exit_game_tip", Key(VK_F4, false, true));
    module->HoldKey('B');
    OnHotkeyDown(Key(VK_F4, false, true), 1);
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    // The callback is only checked for presence; it is not run here.
    EXPECT_TRUE(static_cast<bool>(box->m_okCallback));
    EXPECT_EQ(module->PressedKeyCount(), 0u);
}

TEST_F(ProgramHosts, F12LinesReachTheBoardAndTheEditSlotTheMainScreen) {
    ZRSettingsF12 f12;
    values.SetBool("CXX-自动练功", true);
    values.SetInt("CXX-自动练功-技能", 31);
    EXPECT_FALSE(f12.SetAutoPractice(true, 0));
    // The refused start returns false and must also be announced as the newest line of the real
    // chat board.
    EXPECT_NE(lastChatLine().find("自动练功停止"), std::string::npos) << lastChatLine();
    f12.SetCurrentFuncHotkey(4);
    EXPECT_EQ(module->m_hotkeyEditSlot, 4);
    // Leaving the key change mode reaches the block registry's module; without
    // it the F12 service reports the missing module.
    const std::string missing = "【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：F12设置/按键 CloseChangeHotkey ";
    f12.CloseChangeHotkeyMode();
    EXPECT_EQ(log.count(missing), 1u);
    ZRBlock block;
    block.appDidFinishLaunch();
    block.AddBlockModule("F12设置/按键", "F12Keys");
    f12.CloseChangeHotkeyMode();
    // The log count is cumulative, so staying at 1 shows that the second call found the registered
    // module and reported nothing.
    EXPECT_EQ(log.count(missing), 1u);
}

// The map layer's drop on a main screen: the carried item's slot, the number
// box the item service's drop question opens and the hero bag's dialog.
class MapLayerDrops : public guitest::MainScreenStage {
protected:
    // Walks from the root through UIInputBoxWnd, content and Input to the Content field. A missing
    // level or a wrong type gives null, so the caller needs a single check.
    fairygui::GTextInput* InputField() {
        auto* window = dynamic_cast<fairygui::GComponent*>(s.root->getChild("UIInputBoxWnd"));
        auto* content = window != nullptr ? dynamic_cast<fairygui::GComponent*>(window->getChild("content")) : nullptr;
        auto* panel = content != nullptr ? dynamic_cast<fairygui::GComponent*>(content->getChild("Input")) : nullptr;
        return panel != nullptr ? dynamic_cast<fairygui::GTextInput*>(panel->getChild("Content")) : nullptr;
    }
    ZRGameMapLayerHost host;
    ZRProgramItemHost items;
};

TEST_F(MapLayerDrops, TheCarriedItemSitsInAValidSlotOnlyWithTheSlotItCameFrom) {
    ASSERT_NE(module->m_uiMovingItemBox, nullptr);
    module->SetMovingItem(Potion(900, 5), 0, 7);
    EXPECT_TRUE(host.IsCarriedSlotValid());
    // The same item with source slot -1 instead of 7: carrying an item is not enough to make the
    // slot valid.
    module->SetMovingItem(Potion(900, 5), 0, -1);
    EXPECT_FALSE(host.IsCarriedSlotValid());
    module->ClearMovingItem();
    EXPECT_FALSE(host.IsCarriedSlotValid());
}

// The item service's drop question asks the count in a digits-only box and
// hands on the digits typed (ItemDrop reads them as a number); cancel puts back.
TEST_F(MapLayerDrops, TheStackDropBoxTakesDigitsAndHandsOnTheText) {
    struct Row {
        const char* typed;
        const char* text;
    };
    // Typed text and expected result: "12x" loses its letter and arrives as "12", while an empty
    // field is still handed on as an empty string and does not count as a cancel.
    const Row rows[] = {{"3", "3"}, {"", ""}, {"12x", "12"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // The dash marks a callback that never ran, which an empty string could not, as that is a
        // legal answer.
        std::string got = "-";
        bool cancelled = false;
        items.AskNumberOrCancel(
            "输入需要丢弃的物品数量：", [&](const std::string& text) { got = text; }, [&] { cancelled = true; });
        UIInputBoxWnd* box = UIInputBoxWnd::GetCurrent();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetPrompt(), "输入需要丢弃的物品数量：");
        fairygui::GTextInput* field = InputField();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->GetInput(), nullptr);
        EXPECT_TRUE(field->GetInput()->isDigitsOnly());
        field->setText(row.typed);
        box->onClickOK();
        EXPECT_EQ(got, row.text);
        EXPECT_FALSE(cancelled);
    }
    // Cancel puts the item back.
    std::string got = "-";
    bool cancelled = false;
    items.AskNumberOrCancel(
        "输入需要丢弃的物品数量：", [&](const std::string& text) { got = text; }, [&] { cancelled = true; });
    ASSERT_NE(UIInputBoxWnd::GetCurrent(), nullptr);
    UIInputBoxWnd::GetCurrent()->onClickCancel();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(got, "-");
}

// The hero bag's message is a dialog of its own: it opens even where the
// message box of the bag (only while a scene runs) does not.
TEST(MapLayerMessages, TheDialogFlagOpensABoxOfItsOwn) {
    ZREngine* previous = g_pEngine;
    // With no engine there is no running scene, the condition under which the two values of the
    // dialog flag differ.
    g_pEngine = nullptr;
    // Closes any box left open, so the one found below must come from this call.
    UIMessageBoxWnd::CloseCurrent();
    ZRGameMapLayerHost host;
    host.ShowMessage("死亡状态下，不能丢物品！", 10, true);
    UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), "死亡状态下，不能丢物品！");
    EXPECT_EQ(box->GetType(), 10);
    // The dialog from the first call was still current, so this call must open nothing and also
    // leave that earlier box closed.
    host.ShowMessage("死亡状态下，不能丢物品！", 10, false);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    g_pEngine = previous;
}

}  // namespace
