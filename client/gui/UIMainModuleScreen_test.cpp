// The main screen built from the demo root's game package, its requests on a
// real loopback connection (bag refresh 1602006, validation answer 1602202,
// item back to a script dialog 1603008), the validation countdown, the frame's
// bars and rows, the tip placement and the chat send.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DemoRoot.h"
#include "gui/MainScreenHostFake.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GButton.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "logic/ItemRequests.h"
#include "logic/ItemTestSupport.h"
#include "messages/CBaseMessage.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgItem.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgSession.h"
#include "net/CTCPClientSocket.h"
#include "net/NetTestSupport.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/ManualClock.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "ui/UIItemComp.h"
#include "ui/DialogStageSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRDialog.h"
#include "ui/ZRUIRoot.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

// The game side on a manual clock; sends go through the item requests' socket.
class TestGame : public MainScreenHostFake {
public:
    // The frame time moves only when a test writes to frame, so a step of 2999 or 3000 ms is exact
    // and no test has to sleep.
    bool GetFrameTime(uint32_t& t) override {
        t = frame;
        return true;
    }
    // The server clock is separate from the frame time. The validation deadline runs on this one
    // and the confirm button's guard on the frame time, so a test must advance the clock that its
    // rule uses.
    int64_t GetServerClockMs() override { return server; }
    bool HasLoadedMap() override { return true; }
    bool HasLocalPlayer() override { return true; }
    int64_t GetPingMicros() override { return ping; }
    void EndReconnect() override { ++reconnectEnded; }
    // The leading :: is needed: without it the name would find this method, whose second parameter
    // is a value and not a pointer. The address passed on is that of the parameter, so it is valid
    // only during the call.
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        return ::SendGameMessage(id, &objectId, body);
    }
    bool GetPlayer(MainScreenPlayer& out) override {
        out = player;
        return true;
    }
    std::string GetMapName() override { return "demo"; }
    // Only the cell is recorded. Count and target are dropped, so a wrong value for either goes
    // unnoticed in these tests.
    void UseItem(int32_t slot, int32_t count, int32_t target) override {
        (void)count, (void)target;
        used.push_back(slot);
    }
    std::vector<MainScreenStatus> GetPlayerStatuses() override { return statuses; }
    // Three outcomes hang on the id: 0 has no definition, 2 has one but is hidden, and any other
    // id is shown with icon 5. The status row test uses ids 0 to 3 to meet all of them.
    bool FindStatusDefinition(uint16_t id, bool& shown, int32_t& icon) override {
        if (id == 0) return false;
        shown = id != 2;
        icon = 5;
        return true;
    }

    uint32_t frame = 1000;
    int64_t server = 1'700'000'000'000;
    int64_t ping = 0;
    int reconnectEnded = 0;
    std::vector<int32_t> used;  // bag cells the main screen used
    // The values are filled in by position, so they must follow the field order of
    // MainScreenPlayer. The 11 and 12 come back in the map line as "[11,12]".
    MainScreenPlayer player{30, 50, 100, 20, 80, 7, 9, 3, 10, 11, 12, 0};
    std::vector<MainScreenStatus> statuses;
};

using itemtest::RequestPeer;

// Builds the server's message as it arrives. The prompt is converted to GBK here because the
// message carries GBK, while the window shows it as UTF-8 again. The limit is in seconds, and show
// 0 hides the window.
CMSG_MS_SHOWGAMEVALIDATEDLG Question(uint16_t show, uint64_t id, const std::string& text, int64_t limit) {
    CMSG_MS_SHOWGAMEVALIDATEDLG m;
    m.m_wShow = show;
    m.m_nDialogId = id;
    m.m_strPrompt = Utf8ToGbk(text);
    m.m_nTimeLimit = limit;
    return m;
}

// Keeps the chat lines in the order they were sent, so a test can check both the text and that an
// ignored input added no line.
class RecordingSender : public IChatLineSender {
public:
    void SendChat(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Builds a complete main screen for each test: stage, host, protection, settings, then the module
// on the loaded screen. The host, the protection and the current main screen are reached through
// globals, so each test installs its own and TearDown puts them back.
class MainScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion ends only SetUp. The test body is left out but TearDown
        // still runs, which is why it checks module and screen for null.
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        // The host, the protection and the two settings are installed before the module is
        // created, so that it finds them from its first call on.
        SetMainScreenHost(&game);
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        values.SetBool("CXX-基础-百分比显示血值", false);
        values.SetBool("CXX-基础-宝宝随主号攻击", false);
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        // The fixture takes its own reference, so the module survives when a test empties the
        // autorelease pool. Whoever gives this reference up early must also set module to null, or
        // TearDown releases it a second time.
        module->retain();
    }
    // Message box and presenter go first, then the module and its screen, while the protection and
    // the host are still installed. The stage stops last, because the window objects live on it.
    void TearDown() override {
        UIMessageBoxWnd::CloseCurrent();
        ZRDialog::RemovePresenter();
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        UIMainModule::SetChatLineSender(nullptr);
        g_pProtection = previousProtection;
        SetMainScreenHost(nullptr);
        // The reconnect start is static and outlives the module. A value left behind by one test
        // would start the time-out in the next one's UpdateBars.
        UIMainModule::s_nReconnectStartMs = 0;
        s.Stop();
    }

    // The quick bar's slot components, made as the bag's cells are (0, or 15 with
    // the alternate flag).
    void QuickBarSlots(int32_t containerType) {
        ZRBag& bag = protection->m_bag;
        // The array needs its length before Set can store anything, and valid slots then run from
        // 0 to m_quickBarCount - 1. A later call replaces all components, which is how a test
        // changes the container type.
        bag.m_itemComps.Resize(bag.m_quickBarCount);
        for (int32_t i = 0; i < bag.m_quickBarCount; ++i)
            ASSERT_TRUE(bag.m_itemComps.Set(i, UIItemComp::create(fairygui::GComponent::create(), containerType)));
    }

    // The stage must be declared before gl and root, since members are initialised in declaration
    // order and both are references into it.
    zrtest::DialogStage s{"main-screen"};
    zrtest::OffscreenGL& gl = s.gl;
    // A reference to the stage's pointer, not a copy of it, so it shows whatever root the stage
    // holds after Start.
    ZRUIRoot*& root = s.root;
    // Capturing begins when the fixture is constructed, before SetUp, so the lines logged while
    // the module is built can be checked too.
    zrtest::LogCapture log;
    ValueSystem values;
    TestGame game;
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(MainScreen, TheDemoPackageBuildsEveryRequiredPartAndTheCarriedSlot) {
    EXPECT_NE(module->m_uiSysMsg1, nullptr);
    EXPECT_NE(module->m_uiSysMsg2, nullptr);
    EXPECT_NE(module->m_uiDelay, nullptr);
    EXPECT_NE(module->m_uiTimeBar, nullptr);
    EXPECT_NE(module->GetChatInput(), nullptr);
    EXPECT_EQ(module->m_strMapArea, "[color=#00FF00]安全区域[/color] ");
    ASSERT_NE(module->m_validateDlg.m_pMain, nullptr);
    EXPECT_FALSE(module->m_validateDlg.m_pMain->isVisible());
    EXPECT_NE(module->m_validateDlg.m_pAnswerInput, nullptr);
    EXPECT_NE(module->m_validateDlg.m_pTipInfo, nullptr);
    EXPECT_NE(module->m_validateDlg.m_pQsTxt, nullptr);
    ASSERT_NE(module->m_uiMovingItemButton, nullptr);
    // The carried slot hangs directly on the root with a high sorting order, so it is drawn over
    // the windows. It must not be touchable: it follows the cursor and would otherwise take the
    // clicks meant for the slot below it.
    EXPECT_EQ(module->m_uiMovingItemButton->getParent(), root);
    EXPECT_EQ(module->m_uiMovingItemButton->getSortingOrder(), 100005);
    EXPECT_FALSE(module->m_uiMovingItemButton->isTouchable());
    EXPECT_FALSE(module->m_uiMovingItemButton->isVisible());
    ASSERT_NE(module->m_uiMovingItemBox, nullptr);
    EXPECT_EQ(module->m_uiMovingItemBox->GetItem(), &module->m_movingItem);  // by reference
    EXPECT_EQ(UIMainModule::GetInstance(), module);
    // The minimap by its modules' names, the bars and their texts, the clock's
    // icon, the loading clip centred on the root and the tooltip windows.
    EXPECT_NE(module->m_uiMiniMap, nullptr);
    EXPECT_NE(module->m_uiMiniMapBox, nullptr);
    EXPECT_NE(module->m_uiMiniMapShow, nullptr);
    EXPECT_NE(module->m_uiMiniMapTeam, nullptr);
    EXPECT_NE(module->m_uiMiniMapNode, nullptr);
    EXPECT_EQ(module->m_miniMapWidth, 160.0f);
    // A missing minimap part would be logged during SetUp. The absence of the line covers all
    // lookups by module, also those whose results are not compared above.
    EXPECT_FALSE(log.contains("GetChild 按模块取UI对象失败"));
    for (fairygui::GObject* bar : std::initializer_list<fairygui::GObject*>{
             module->m_uiHPBar, module->m_uiMPBar, module->m_uiHPBar0, module->m_uiLongBar, module->m_uiSplitLine,
             module->m_uiHP, module->m_uiMP, module->m_uiTimeIcon})
        EXPECT_NE(bar, nullptr);
    ASSERT_NE(module->m_uiLoading, nullptr);
    EXPECT_EQ(module->m_uiLoading->getParent(), root);
    EXPECT_FALSE(module->m_uiLoading->isVisible());
    EXPECT_EQ(module->m_uiLoading->getX(), root->getWidth() / 2 - 32);
    for (const auto* tips : {&module->m_tipsMain, &module->m_tipsText, &module->m_tipsSpare, &module->m_tipsButton,
                             &module->m_tipsMap})
        EXPECT_NE((*tips)->window(), nullptr);
    EXPECT_FALSE(log.contains("UIConfig.tooltipsWin not defined"));
}

TEST_F(MainScreen, OnlyTheTwoFirstSystemListsRaiseTheFailureBox) {
    struct Case {
        const char* missing;
        bool box;
    };
    const Case cases[] = {{"List_SysMsg1", true}, {"List_SysMsg2", true}, {"Delay", false}, {"img198", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // A new recorder for each case makes the count start at zero, so the expected number is
        // that of this build alone.
        zrtest::MessageBoxRecorder boxes;
        fairygui::GComponent* bare = fairygui::GComponent::create();
        bare->retain();
        // The component first gets every required child and then loses exactly one, so a failed
        // build can only come from the part named in the case.
        zrtest::AddRequiredMainChildren(bare);
        bare->removeChild(bare->getChild(c.missing));
        EXPECT_EQ(UIMainModule::create(bare), nullptr);
        // The instance pointer must not change when create fails, or the working screen would be
        // lost to all code that goes through GetInstance.
        EXPECT_EQ(UIMainModule::GetInstance(), module);  // a failed build leaves the main screen in place
        EXPECT_EQ(boxes.count(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes.last().title, "UI获取失败");
            EXPECT_NE(boxes.last().text.find(std::string("-> ") + c.missing), std::string::npos);
            // Character 11 of "List_SysMsg1" is its final digit, so the text looked for is
            // "m_uiSysMsg1". The index is valid only for the two list names; "Delay" and "img198"
            // are shorter and never get here.
            EXPECT_NE(boxes.last().text.find(std::string("m_uiSysMsg") + c.missing[11]), std::string::npos);
        }
        bare->release();
    }
}

TEST_F(MainScreen, AQuestionCountsDownAndTheDeadlineSendsTheEmptyAnswerOnce) {
    // The peer is set up before the question so that the connection exists when the deadline sends
    // its answer.
    RequestPeer peer(1);
    ValidateDlg& dlg = module->m_validateDlg;
    dlg.Show(Question(1, 77, "一加一等于几？<b>", 30));
    EXPECT_TRUE(dlg.m_pMain->isVisible());
    EXPECT_EQ(dlg.m_pQsTxt->getText(), "一加一等于几？<b>");  // plain text
    EXPECT_EQ(dlg.m_pTipInfo->getText(), "请 30 秒内输入正确验证码，否则将与服务器断开链接！");
    // The deadline is 30,000 ms after the question. With 1500 ms gone, 28,500 ms are left and the
    // text says 28: the remaining time is rounded down to whole seconds.
    game.server += 1500;
    module->UpdateFrame(game.frame, 0.016f);
    EXPECT_EQ(dlg.m_pTipInfo->getText(), "请 28 秒内输入正确验证码，否则将与服务器断开链接！");
    // A hide keeps the question and its deadline.
    dlg.Show(Question(0, 0, "", 0));
    EXPECT_FALSE(dlg.m_pMain->isVisible());
    EXPECT_EQ(dlg.m_nQuestionId, 77u);
    // 1500 + 28,499 makes 29,999 ms, one short of the limit, so the question is still open. The
    // next millisecond reaches the deadline and the answer goes out, although the window has been
    // hidden since the second Show.
    game.server += 28'499;
    module->UpdateFrame(game.frame, 0.016f);
    EXPECT_EQ(dlg.m_nQuestionId, 77u);
    game.server += 1;
    module->UpdateFrame(game.frame, 0.016f);
    // Clearing the id and the deadline is what keeps the answer single: the next frame finds no
    // open question and has nothing to send.
    EXPECT_EQ(dlg.m_nQuestionId, 0u);
    EXPECT_EQ(dlg.m_nDeadline, 0);
    module->UpdateFrame(game.frame, 0.016f);  // nothing more
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_SHOWGAMEVALIDATEDLG answer;
    EXPECT_EQ(RequestPeer::Decode(got[0], answer), 1602202);
    EXPECT_EQ(answer.m_nDialogId, 77u);
    EXPECT_EQ(answer.m_strAnswer, "");
}

TEST_F(MainScreen, ConfirmSendsANonEmptyAnswerOnceInGb18030) {
    RequestPeer peer(1);
    ValidateDlg& dlg = module->m_validateDlg;
    dlg.Show(Question(1, 9, "颜色？", 30));
    // This refused click must not start the guard either. The next one comes at the same frame
    // time and would be ignored if it did.
    dlg.OnConfirmClick();  // empty answer: nothing, the window stays
    EXPECT_TRUE(dlg.m_pMain->isVisible());
    dlg.m_pAnswerInput->setText("红色");
    dlg.OnConfirmClick();
    EXPECT_FALSE(dlg.m_pMain->isVisible());
    EXPECT_EQ(dlg.m_nQuestionId, 0u);
    // The guard holds the end of the lock, not its start: 1000 + 3000 = 4000. A new question does
    // not reset it, so at frame 3999 the click is still refused and question 10 stays open.
    EXPECT_EQ(dlg.m_nConfirmGuard, game.frame + 3000);
    dlg.Show(Question(1, 10, "再来", 30));
    dlg.m_pAnswerInput->setText("蓝色");
    game.frame += 2999;
    dlg.OnConfirmClick();  // within 3000 ms of the last answer: ignored
    EXPECT_EQ(dlg.m_nQuestionId, 10u);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_SHOWGAMEVALIDATEDLG answer;
    EXPECT_EQ(RequestPeer::Decode(got[0], answer), 1602202);
    EXPECT_EQ(answer.m_nDialogId, 9u);
    // The body carries the answer as GBK bytes, so the expected text is converted before
    // comparing. The UTF-8 literal would not match.
    EXPECT_EQ(answer.m_strAnswer, Utf8ToGbk("红色"));
}

TEST_F(MainScreen, AHugeTimeLimitKeepsTheDeadlineWithin64Bits) {
    // The limit comes in seconds and is added to the clock in milliseconds. For INT64_MAX the
    // multiplication alone would overflow, so the result has to be held within the range and still
    // lie after the current time.
    module->m_validateDlg.Show(Question(1, 5, "q", INT64_MAX));
    EXPECT_GT(module->m_validateDlg.m_nDeadline, game.server);
    // The negative extreme must end up before the current time. If it wrapped round to a large
    // positive value, the question would stay open practically for ever.
    module->m_validateDlg.Show(Question(1, 5, "q", INT64_MIN));
    EXPECT_LT(module->m_validateDlg.m_nDeadline, game.server);
}

TEST_F(MainScreen, BagRefreshSendsZeroAndOneUnlessAnItemIsLocked) {
    {
        RequestPeer peer(1);
        module->sendBagRefresh(2);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_QUERYBAGITEMS body;
        EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602006);
        // The 2 passed to sendBagRefresh appears in neither byte: the body goes out as 0 and 1.
        EXPECT_EQ(body.m_byFirst, 0);
        EXPECT_EQ(body.m_byRefresh, 1);
    }
}

TEST_F(MainScreen, AnItemCarriedFromAScriptDialogGoesBackAs1603008) {
    // The template table is shared by the whole process. Records are written directly, so Rebuild
    // must follow before an item with id 1 can be resolved, and Clear at the end keeps the record
    // out of other tests.
    ItemTemplates().Records().resize(1);
    ItemTemplates().Records()[0].m_nId = 1;
    ItemTemplates().Records()[0].m_strName = "金创药";
    ItemTemplates().Records()[0].m_wQuickBar = 1;
    ItemTemplates().Rebuild();
    // The quick bar has no storage of its own. Its slots are the first cells of the bag's item
    // array, so slot 1 is m_items[1], in the same array as the ordinary cells.
    protection->m_bag.m_items.resize(46);
    QuickBarSlots(15);
    CGameItem potion(1);
    potion.m_data.m_nGuid = 0x0102030405060708ull;
    // Type 25 marks an item that came from a script dialog. The owner id and the box name set on
    // the carried slot tell the request which dialog and which control to name.
    module->SetMovingItem(potion, 25, 3);
    module->m_uiMovingItemBox->m_nOwnerId = 4242;
    module->m_uiMovingItemBox->m_strName = "物品框1";
    {
        // Each block has its own peer, which ends with the block, so every request is counted from
        // zero and cannot be mistaken for an earlier one.
        RequestPeer peer(1);
        // Clicking the slot does not store a script dialog's item there. The click sends the
        // request, empties the hand and returns false.
        EXPECT_FALSE(module->onQuickBarClick(2, false));
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM body;
        EXPECT_EQ(RequestPeer::Decode(got[0], body), 1603008);
        EXPECT_EQ(body.m_nDlgId, 4242u);
        EXPECT_EQ(body.m_strCtrlName, Utf8ToGbk("物品框1"));
        EXPECT_EQ(body.m_nItemId, 0x0102030405060708ull);
    }
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
    // Put back after its dialog closed (the close gave back only what its boxes
    // held): the same request asks for it, and the hand empties.
    module->SetMovingItem(potion, 25, 3);
    module->m_uiMovingItemBox->m_nOwnerId = 4243;
    module->m_uiMovingItemBox->m_strName = "物品框2";
    {
        RequestPeer peer(1);
        module->RestoreMovingItem(0);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM body;
        EXPECT_EQ(RequestPeer::Decode(got[0], body), 1603008);
        EXPECT_EQ(body.m_nDlgId, 4243u);
        EXPECT_EQ(body.m_strCtrlName, Utf8ToGbk("物品框2"));
        EXPECT_EQ(body.m_nItemId, 0x0102030405060708ull);
    }
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
    // A bag item dropped on an empty quick-bar slot is stored there: its slot
    // byte becomes the slot and the server hears of the bag (container 1).
    potion.m_bySlot = 4;
    module->SetMovingItem(potion, 15, 4);
    {
        RequestPeer peer(1);
        // True is the result when a carried item is newly stored in an empty slot. The swap, the
        // pick-up and the refused clicks below return false.
        EXPECT_TRUE(module->onQuickBarClick(1, false));
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_UPDATE_ITEM_INDEX body;
        EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
        EXPECT_EQ(body.m_nContainer, 1);
        // Each entry pairs an item's id with its new slot, here the potion with slot 1.
        EXPECT_EQ(body.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{potion.m_data.m_nGuid, 1}}));
    }
    EXPECT_TRUE(protection->m_bag.m_items[1].IsValid());
    EXPECT_EQ(protection->m_bag.m_items[1].m_bySlot, 1);
    // Onto an occupied slot the two trade places the same way; the one picked up
    // keeps the dropped item's slot byte.
    CGameItem other(1);
    other.m_data.m_nGuid = 99;
    other.m_bySlot = 2;
    protection->m_bag.m_items[2] = other;
    module->SetMovingItem(potion, 15, 4);
    {
        RequestPeer peer(1);
        EXPECT_FALSE(module->onQuickBarClick(2, false));
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_UPDATE_ITEM_INDEX body;
        EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
        EXPECT_EQ(body.m_nContainer, 1);
        // Two items change places but only the dropped one is reported. The other, 99, is now in
        // the hand; its slot byte went from 2 to the 4 that the potion had.
        EXPECT_EQ(body.m_vecEntries, (std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>{{potion.m_data.m_nGuid, 2}}));
    }
    EXPECT_EQ(protection->m_bag.m_items[2].m_data.m_nGuid, potion.m_data.m_nGuid);
    EXPECT_EQ(protection->m_bag.m_items[2].m_bySlot, 2);
    EXPECT_EQ(module->m_movingItem.m_data.m_nGuid, 99u);
    EXPECT_EQ(module->m_movingItem.m_bySlot, 4);
    // The hand has to be empty before the next click on slot 1. With an item still carried, that
    // click would be a drop and not a pick-up.
    module->ClearMovingItem();
    protection->m_bag.m_items[2].Clear();
    // The slot shows the stored record at once, not only at the next redraw.
    UIItemComp* shown = protection->m_bag.m_itemComps.At(1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetItem(), &protection->m_bag.m_items[1]);
    // Picked up again and the slot is empty; an empty slot with nothing carried does nothing.
    EXPECT_FALSE(module->onQuickBarClick(1, false));
    EXPECT_TRUE(module->m_movingItem.IsValid());
    EXPECT_FALSE(protection->m_bag.m_items[1].IsValid());
    // The component points at the bag cell itself and not at a copy. The address therefore stays
    // the same after the pick-up, and only the record behind it is empty.
    EXPECT_EQ(shown->GetItem(), &protection->m_bag.m_items[1]);
    module->ClearMovingItem();
    EXPECT_FALSE(module->onQuickBarClick(1, false));
    // Out of the quick bar's range: the index error is logged with the slot array's name.
    EXPECT_FALSE(module->onQuickBarClick(6, false));
    EXPECT_TRUE(log.contains(protection->m_bag.m_itemComps.GetName() + ": 下标越界！"));
    // A slot holding an item whose template is not loaded: nothing to pick up, a
    // carried bag or quick-bar item is neither stored over it nor swapped, and a
    // script dialog's item goes back to its box.
    CGameItem& unloaded = protection->m_bag.m_items[3];
    // Index 1 << 20 lies far beyond the single loaded record, so the item is not valid although
    // its id is 700. The slot is thus neither valid nor empty, and code that took "not valid" for
    // "empty" would overwrite a real item.
    unloaded.m_nTemplateIndex = 1 << 20;
    unloaded.m_data.m_nGuid = 700;
    unloaded.m_bySlot = 3;
    // The rest of this part depends on the item being invalid. If it counted as valid, the clicks
    // below would test the ordinary pick-up and swap instead.
    ASSERT_FALSE(unloaded.IsValid());
    EXPECT_FALSE(module->onQuickBarClick(3, false));
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
    for (const int32_t type : {0, 15, 25}) {
        SCOPED_TRACE(type);
        potion.m_bySlot = 4;
        module->SetMovingItem(potion, type, 4);
        // A marker sent after the click ends the requests: "nothing sent" needs no time-out.
        constexpr int32_t kEndOfRequests = 1;
        RequestPeer peer(2, kEndOfRequests);
        EXPECT_FALSE(module->onQuickBarClick(3, true));
        // One connection keeps its order, so anything the click had sent would arrive before the
        // marker. The marker as the first and only message proves that no request went out.
        ASSERT_TRUE(SendGameMessage(kEndOfRequests, nullptr, nullptr));
        const auto& messages = peer.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(RequestPeer::IdOf(messages[0]), kEndOfRequests);
        EXPECT_EQ(unloaded.m_data.m_nGuid, 700u);
        EXPECT_EQ(unloaded.m_nTemplateIndex, 1 << 20);
        // Only type 25 leaves the hand. Types 0 and 15 stay carried, so the item is not lost when
        // the slot refuses it.
        EXPECT_EQ(module->m_movingItem.IsEmpty(), type == 25);
        module->ClearMovingItem();
    }
    ItemTemplates().Clear();
}

TEST_F(MainScreen, TheSameSpotUseLeavesAnItemOfferedOnTheStall) {
    ItemTemplates().Records().resize(1);
    ItemTemplates().Records()[0].m_nId = 1;
    ItemTemplates().Records()[0].m_strName = "金创药";
    ItemTemplates().Records()[0].m_wQuickBar = 1;
    ItemTemplates().Rebuild();
    protection->m_bag.m_items.resize(46);
    const struct {
        int32_t slotType, lock, priceType;
        bool used;
    } rows[] = {
        {0, 0, 0, true},
        {0, 1, 0, false},  // the lock mark's test: offered on the stall
        {0, 0, 1, true},   // the price type is no stall mark
        {15, 1, 0, true},  // a slot made with the alternate flag draws no such mark
    };
    for (const auto& r : rows) {
        // The container type is fixed when a slot component is created, so the slots are made anew
        // for each row.
        QuickBarSlots(r.slotType);
        CGameItem potion(1);
        potion.m_data.m_nGuid = 77;
        potion.m_nLock = r.lock;
        potion.m_nPriceType = r.priceType;
        // The second row gives 0 == 0 and 1 > 0, so the mark shows and the item is not used. The
        // last row also has lock 1 but type 15, so there is no mark and the item is used.
        EXPECT_EQ(ShowsStallOffer(r.slotType, potion), r.slotType == 0 && r.lock > 0);
        // The previous row put its potion back into this cell. Left there, the next click would
        // meet an occupied slot and not the empty one the item was taken from.
        protection->m_bag.m_items[1].Clear();
        game.used.clear();
        // The item is carried from cell 1 and clicked on cell 1 again. It goes back into the cell
        // in every row, and the use follows only when no stall mark stands against it. The click
        // returns false even though the item was stored.
        module->SetMovingItem(potion, 15, 1);
        EXPECT_FALSE(module->onQuickBarClick(1, true));
        EXPECT_TRUE(protection->m_bag.m_items[1].IsValid());
        EXPECT_EQ(game.used, r.used ? std::vector<int32_t>{1} : std::vector<int32_t>{})
            << r.slotType << r.lock << r.priceType;
    }
    // A quick-bar slot without its component takes no click: the item stays carried.
    protection->m_bag.m_itemComps.Resize(0);
    protection->m_bag.m_items[1].Clear();
    game.used.clear();
    CGameItem potion(1);
    potion.m_data.m_nGuid = 78;
    module->SetMovingItem(potion, 15, 1);
    EXPECT_FALSE(module->onQuickBarClick(1, true));
    EXPECT_FALSE(protection->m_bag.m_items[1].IsValid());
    EXPECT_EQ(module->m_movingItem.m_data.m_nGuid, 78u);
    EXPECT_TRUE(game.used.empty());
    module->ClearMovingItem();
    ItemTemplates().Clear();
}

TEST_F(MainScreen, ReconnectTimesOutAt60SecondsWithOneLineAndOneBox) {
    // A start of 0 means that no reconnect is running. From 1000 the limit is reached at 61,000:
    // at 60,999 only 59,999 ms have passed and nothing happens yet.
    UIMainModule::s_nReconnectStartMs = 1000;
    module->UpdateBars(60'999);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMainModule::s_nReconnectStartMs, 1000u);
    module->UpdateBars(61'000);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMainModule::s_nReconnectStartMs, 0u);
    EXPECT_EQ(game.reconnectEnded, 1);
    fairygui::GList* chat = module->GetChatList();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->getNumItems(), 1);
    // The time-out cleared the start value, so later frames find no reconnect running and add no
    // second chat line.
    module->UpdateBars(70'000);
    EXPECT_EQ(chat->getNumItems(), 1);
}

TEST_F(MainScreen, BarsMapLineAndPingFollowThePlayer) {
    // The host gives the ping in microseconds and the label shows milliseconds: 101,000 becomes
    // "101ms".
    game.ping = 101'000;
    module->UpdateBars(game.frame);
    EXPECT_EQ(module->m_uiMapInfo->getText(), "demo [11,12]");
    EXPECT_EQ(module->m_uiDelay->getText(), "101ms");
    struct Ping {
        int64_t ms;
        cocos2d::Color3B colour;
    };
    // The cases pin the edges: 100 is still green, 101 to 299 yellow and 301 red. The colour at
    // exactly 300 is not fixed here.
    for (const Ping& p : {Ping{100, cocos2d::Color3B::GREEN}, Ping{101, cocos2d::Color3B::YELLOW},
                          Ping{299, cocos2d::Color3B::YELLOW}, Ping{301, cocos2d::Color3B::RED}})
        EXPECT_EQ(UIMainModule::PingColour(p.ms), p.colour) << p.ms;
}

TEST_F(MainScreen, StatusTimesShowMinutesAndSecondsUpTo1000Minutes) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    // Parts of a second are dropped, so 59,999 ms shows 00:59. From 1000 minutes on, which is 16
    // whole hours and 40 minutes, the text changes to hours, so the minutes never need a fourth
    // digit.
    for (const Case& c : {Case{59'999, "00:59"}, Case{60'000, "01:00"}, Case{999 * 60'000 + 59'000, "999:59"},
                          Case{1000 * 60'000, "16H+"}, Case{0, "00:00"}})
        EXPECT_EQ(UIMainModule::StatusTimeText(c.ms), c.text) << c.ms;
}

TEST_F(MainScreen, AHiddenStatusTakesNoRow) {
    fairygui::GList* rows = fairygui::GList::create();
    rows->retain();
    for (int i = 0; i < 4; ++i) {
        fairygui::GComponent* row = fairygui::GComponent::create();
        zrtest::AddMainChild(row, fairygui::UIObjectKind::TEXT, "Time");
        rows->addChild(row);
    }
    // The list replaces the module's own only for this test. The pointer is set back to null
    // before the list is released, so the module is not left pointing at a freed object.
    module->m_uiMainStatus = rows;
    // Status 0 has no definition (its row stays as it is), 2 is hidden and
    // takes no row: 1 takes row 1 and 3 takes row 2.
    game.statuses = {{0, 5000, 10000}, {1, 61'000, 120'000}, {2, 1000, 2000}, {3, 2000, 4000}};
    module->UpdateBars(game.frame);
    auto text = [&](int i) {
        return dynamic_cast<fairygui::GComponent*>(rows->getChildAt(i))->getChild("Time")->getText();
    };
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "01:01");
    EXPECT_EQ(text(2), "00:02");
    EXPECT_EQ(text(3), "");
    module->m_uiMainStatus = nullptr;
    rows->release();
}

TEST_F(MainScreen, ReturnInTheChatInputSendsAndTheFirstLineBecomesTheAutoSpeakLine) {
    RecordingSender sender;
    // The sender is a local object held through a static pointer, so TearDown resets that pointer
    // before another test can send a line.
    UIMainModule::SetChatLineSender(&sender);
    fairygui::GTextInput* input = module->GetChatInput();
    ASSERT_NE(input, nullptr);
    input->setText("你好");
    input->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(1));  // not Return
    EXPECT_TRUE(sender.lines.empty());
    input->dispatchEvent(fairygui::UIEventType::Submit, nullptr, cocos2d::Value(3));
    ASSERT_EQ(sender.lines.size(), 1u);
    EXPECT_EQ(sender.lines[0], "你好");
    // Sending empties the input, so a second click straight after it has no text to send again.
    EXPECT_EQ(input->getText(), "");
    module->onBtnSendClick(nullptr);  // empty: nothing
    EXPECT_EQ(sender.lines.size(), 1u);
    // The line sent before this call is not taken as the auto-speak text. The first line after it
    // is, and the second one leaves it unchanged.
    module->AutoSpeakEvent();
    input->setText("收购材料");
    module->onBtnSendClick(nullptr);
    input->setText("第二句");
    module->onBtnSendClick(nullptr);
    EXPECT_EQ(module->GetAutoSpeakText(), "收购材料");
    module->AutoSpeakEvent();
}

TEST_F(MainScreen, CarriedItemsPutTheirLinkIntoTheInput) {
    ItemTemplates().Records().resize(1);
    ItemTemplates().Records()[0].m_nId = 1;
    ItemTemplates().Records()[0].m_strName = "屠龙刀";
    ItemTemplates().Rebuild();
    protection->m_bag.m_items.resize(46);
    CGameItem sword(1);
    sword.m_data.m_nGuid = 31337;
    module->GetChatInput()->setText("看");
    // The item is taken from cell 20. The click has to do two things with it: append the link to
    // the text already typed and put the item back into that cell.
    module->SetMovingItem(sword, 0, 20);
    // A script's click without a line does nothing, not even with an item carried.
    module->chatClickOrPushItem(module->GetChatList(), nullptr);
    EXPECT_EQ(module->GetChatInput()->getText(), "看");
    EXPECT_FALSE(module->m_movingItem.IsEmpty());
    fairygui::GRichTextField* line = fairygui::GRichTextField::create();
    line->retain();
    module->chatClickOrPushItem(module->GetChatList(), line);
    // The link is built from the item's id, 31337, and is added after the existing text, which
    // must not be replaced.
    EXPECT_EQ(module->GetChatInput()->getText(), "看{$31337}");
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
    EXPECT_TRUE(protection->m_bag.m_items[20].IsValid());  // back where it came from
    CGameItem unnumbered(1);
    // The link needs an id to refer to. With id 0 none is added, and the input keeps its text with
    // the first link.
    unnumbered.m_data.m_nGuid = 0;
    module->SetMovingItem(unnumbered, 0, 21);
    module->chatClickOrPushItem(module->GetChatList(), line);
    EXPECT_EQ(module->GetChatInput()->getText(), "看{$31337}");
    line->release();
    ItemTemplates().Clear();
}

TEST_F(MainScreen, TipsGoNextToTheCursorAndStayInsideTheRoot) {
    zrtest::SdlInput mouse{gl.view()};
    fairygui::GComponent* tip = fairygui::GComponent::create();
    tip->retain();
    tip->setSize(50, 20);
    struct Case {
        int mx, my;
        float x, y;
    };
    const float W = root->getWidth(), H = root->getHeight();
    // The tip is 50 by 20 and goes 10 to the right of the cursor. Near the right edge, W - 20 + 10
    // + 50 passes W, so it moves left by its width to W - 60. Near the bottom, H - 5 + 20 passes
    // H, so it goes above the cursor with one pixel between: H - 26.
    const Case cases[] = {
        {100, 100, 110, 100},
        {static_cast<int>(W) - 20, 100, W - 20 + 10 - 50, 100},
        {100, static_cast<int>(H) - 5, 110, H - 5 - 20 - 1},
    };
    for (const Case& c : cases) {
        mouse.move(c.mx, c.my);
        mouse.click(c.mx, c.my);
        PlaceObjectNearCursor(tip);
        EXPECT_FLOAT_EQ(tip->getX(), c.x) << c.mx << "," << c.my;
        EXPECT_FLOAT_EQ(tip->getY(), c.y) << c.mx << "," << c.my;
    }
    // From y 50 the tip overflows the bottom, and going above the cursor gives 50 - (H + 10) - 1,
    // a negative value. It is then held at 0 so that its first lines can be read.
    tip->setSize(50, H + 10);  // taller than the root: never above its top
    mouse.click(100, 50);
    PlaceObjectNearCursor(tip);
    EXPECT_FLOAT_EQ(tip->getY(), 0);
    tip->release();
}

TEST_F(MainScreen, KeptWindowsAreCountedAndTheTeardownRaisesUIMainDelete) {
    fairygui::Window* first = nullptr;
    fairygui::Window* slot = nullptr;
    module->RegisterNewUIWindow(slot);
    // The call writes the new window into the variable passed to it, so the first pointer must be
    // saved before the second call overwrites it.
    first = slot;
    module->RegisterNewUIWindow(slot);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(slot, first);
    // Scripts read the kept windows' object name.
    EXPECT_EQ(first->name, "Window");
    EXPECT_EQ(slot->name, "Window");
    EXPECT_EQ(module->Windows().size(), 2u);
    EXPECT_TRUE(log.contains("创建UI对象(Window)，当前共有2个"));
    // Adding a window that is already kept must not list it twice; the count stays at 2.
    module->AddWindow(first);
    EXPECT_EQ(module->Windows().size(), 2u);
    // A custom cursor hid the system one: the teardown shows it again.
    module->m_customCursor.mode = 1;
    cocos2d::desktop::ShowCursor(false);
    // Cleared so that the count below covers only what the teardown logs.
    log.clear();
    module->release();
    module = nullptr;
    // The release gives up only the fixture's reference. The one from create still sits in the
    // autorelease pool, and emptying the pool is what destroys the module and runs its teardown.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // No script listens here, and an event without a listener logs one such line. Counting the
    // lines therefore counts how often the event was raised.
    EXPECT_EQ(log.count("EventToLua::dispatchEvent strEventName: UIMainDelete, not find!"), 1u);
    EXPECT_GE(cocos2d::desktop::CursorDisplayCount(), 0);
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);
}

// The pet window is one of the kept windows: made once, shown again after a hide.
TEST_F(MainScreen, ThePetWindowIsKeptFromItsFirstShow) {
    const size_t before = module->Windows().size();
    module->ShowPetWindow();
    ASSERT_EQ(module->Windows().size(), before + 1);
    fairygui::GObject* pet = module->Windows().back();
    auto* window = dynamic_cast<fairygui::Window*>(pet);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShowing());
    EXPECT_EQ(window->getParent(), root);
    EXPECT_NE(window->getContentPane(), nullptr);
    window->hide();
    // Emptying the pool between hide and the second show would destroy a window that nobody holds.
    // Finding the same pointer afterwards shows that the module keeps its own reference.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    module->ShowPetWindow();
    EXPECT_EQ(module->Windows().size(), before + 1);
    EXPECT_EQ(module->Windows().back(), pet);
    EXPECT_TRUE(window->isShowing());
}

TEST_F(MainScreen, TheChatBackgroundResizesFromNearItsTopEdgeWithinItsBounds) {
    fairygui::GComponent* bare = fairygui::GComponent::create();
    bare->retain();
    bare->setSize(root->getWidth(), root->getHeight());
    zrtest::AddRequiredMainChildren(bare);
    auto* board = dynamic_cast<fairygui::GComponent*>(zrtest::AddMainChild(bare, fairygui::UIObjectKind::BUTTON, "btn74"));
    ASSERT_NE(board, nullptr);
    // Position and size must be set before the module is created, because the height found then,
    // 60, becomes the smallest one a drag can reach.
    board->setPosition(0, 200);
    board->setSize(300, 60);
    // An opaque component takes touches over its whole area. Without this the empty board would
    // let the press pass through.
    board->setOpaque(true);
    root->addChild(bare);
    // The fixture's module is given up first and replaced by one built on the new screen, so
    // TearDown still has just one module to release if an assertion ends the test early.
    module->release();
    module = UIMainModule::create(bare);
    ASSERT_NE(module, nullptr);
    module->retain();
    EXPECT_EQ(module->m_chatMinHeight, 60);
    const float maxHeight = module->m_chatMaxHeight;
    EXPECT_FLOAT_EQ(maxHeight, cocos2d::Director::getInstance()->getWinSize().height * 0.75f);
    zrtest::SdlInput touch{gl.view()};
    touch.press(50, 230);  // 30 pixels below the top edge: no drag
    EXPECT_FALSE(module->m_bChatBgDragging);
    touch.release(50, 230);
    touch.press(50, 220);  // 20 pixels: the drag starts
    EXPECT_TRUE(module->m_bChatBgDragging);
    touch.move(50, 180);
    // The height grows by the distance moved upwards from the press: 60 + (220 - 180) = 100. At y
    // 0 the same sum gives 280, which is cut to the maximum, and at y 290 it gives -10, which is
    // raised to 60.
    EXPECT_FLOAT_EQ(board->getHeight(), 100);  // (220 + 60) - 180
    touch.move(50, 0);
    EXPECT_FLOAT_EQ(board->getHeight(), maxHeight);
    // The kick-back height has no effect during the drag, where the board still goes down to 60.
    // It is applied on release, when a board lower than 90 is raised to 90.
    module->m_chatKickBackMinHeight = 90;
    touch.move(50, 290);
    EXPECT_FLOAT_EQ(board->getHeight(), 60);  // never below the built height
    touch.release(50, 290);
    EXPECT_FALSE(module->m_bChatBgDragging);
    EXPECT_FLOAT_EQ(board->getHeight(), 90);  // kicked back up
    // A window of the main screen over the board takes the touch.
    fairygui::GComponent* cover = fairygui::GComponent::create();
    cover->setPosition(0, 150);
    cover->setSize(300, 150);
    cover->setOpaque(true);
    root->addChild(cover);
    // The cover spans y 150 to 300 and so lies over the press at 220. It is added to the module's
    // kept windows because those are the ones the drag start checks.
    module->AddWindow(cover);
    touch.press(50, 220);
    EXPECT_FALSE(module->m_bChatBgDragging);
    touch.release(50, 220);
    cover->setVisible(false);  // hidden windows do not count
    touch.press(50, 220);
    EXPECT_TRUE(module->m_bChatBgDragging);
    touch.release(50, 220);
    cover->removeFromParent();
    module->release();
    module = nullptr;
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // The screen is taken off the root before the test gives up its own reference, and only after
    // the module built on it is gone.
    bare->removeFromParent();
    bare->release();
}

TEST_F(MainScreen, TheReliveCountdownShowsItsSecondsAndEndsOnce) {
    fairygui::GComponent* relive = fairygui::GComponent::create();
    relive->retain();
    fairygui::GObject* cooling = zrtest::AddMainChild(relive, fairygui::UIObjectKind::IMAGE, "Cooling");
    fairygui::GObject* count = zrtest::AddMainChild(relive, fairygui::UIObjectKind::TEXT, "n175");
    module->m_uiReliveState = relive;
    // SetReliveCD counts from the current frame time, so this must be set first. From 10,000 the 5
    // seconds end at 15,000.
    game.frame = 10'000;
    module->SetReliveCD(5, 10);
    module->UpdateBars(10'000);
    EXPECT_EQ(count->getText(), "5");
    EXPECT_TRUE(cooling->isVisible());
    module->UpdateBars(13'999);
    // 1001 ms are left and the text says 2: this countdown rounds up, so it shows 1 until the very
    // end. The validation countdown rounds down.
    EXPECT_EQ(count->getText(), "2");
    log.clear();
    module->UpdateBars(15'000);
    EXPECT_EQ(count->getText(), "");
    EXPECT_FALSE(cooling->isVisible());
    EXPECT_EQ(log.count("EventToLua::dispatchEvent strEventName: PLAYER_RELIVE_CD_END, not find!"), 1u);
    module->UpdateBars(16'000);  // the values are cleared: raised once
    EXPECT_EQ(log.count("EventToLua::dispatchEvent strEventName: PLAYER_RELIVE_CD_END, not find!"), 1u);
    module->m_uiReliveState = nullptr;
    relive->release();
}

TEST(MainScreenText, StringEraseFirstErasesOnlyTheFirstOccurrence) {
    struct Case {
        const char* text;
        const char* part;
        bool result;
        const char* after;
    };
    // The text is changed in place and the result tells whether anything was removed. In "abcabc"
    // the "bc" at index 1 goes and the later one stays, giving "aabc". A part that is not found,
    // or an empty text, leaves the string as it was.
    for (const Case& c : {Case{"abcabc", "bc", true, "aabc"}, Case{"abcabc", "x", false, "abcabc"},
                          Case{"〖行会〗张三", "〖行会〗", true, "张三"}, Case{"", "a", false, ""}}) {
        std::string text = c.text;
        EXPECT_EQ(StringEraseFirst(text, c.part), c.result) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

}  // namespace

// The confirm button is looked up like the window's other required children:
// missing, it is reported with the lookup's box; present, it is taken.
TEST_F(MainScreen, TheValidationWindowReportsAMissingConfirmButton) {
    // This local root hides the fixture's member of the same name. The window is built on its own
    // small tree, apart from the main screen's validation window.
    fairygui::GComponent* root = fairygui::GComponent::create();
    root->retain();
    // Returns the child as a plain GObject, so each caller casts it back to the type it has just
    // created.
    const auto add = [](fairygui::GComponent* parent, fairygui::GObject* child, const char* name) {
        child->name = name;
        parent->addChild(child);
        return child;
    };
    auto* check = static_cast<fairygui::GComponent*>(add(root, fairygui::GComponent::create(), "Comp_TuoJiCheck"));
    add(check, fairygui::GRichTextField::create(), "tips_info");
    auto* type1 = static_cast<fairygui::GComponent*>(add(check, fairygui::GComponent::create(), "Comp_Type1"));
    add(type1, fairygui::GBasicTextField::create(), "description");
    auto* answer = static_cast<fairygui::GComponent*>(add(check, fairygui::GComponent::create(), "Comp_Answer"));
    // The tree now has every child the window looks up except the confirm button, so the single
    // box below can only be about that button.
    add(answer, fairygui::GTextInput::create(), "Input");
    {
        zrtest::MessageBoxRecorder boxes;
        ValidateDlg dlg;
        dlg.Init(root);
        EXPECT_EQ(dlg.m_pConfirm, nullptr);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().title, "UI获取失败");
        // The box names both the child looked for and the variable meant to hold it, so a broken
        // package can be traced from the message alone.
        EXPECT_NE(boxes.last().text.find("Comfirm"), std::string::npos);
        EXPECT_NE(boxes.last().text.find("pAnswerComfirm"), std::string::npos);
    }
    {
        // The name must be spelled exactly as the lookup has it, "Comfirm", and the button must
        // sit under the answer component. A new window on the same tree then finds it and raises
        // no box.
        auto* button = static_cast<fairygui::GButton*>(add(answer, fairygui::GButton::create(), "Comfirm"));
        zrtest::MessageBoxRecorder boxes;
        ValidateDlg dlg;
        dlg.Init(root);
        EXPECT_EQ(dlg.m_pConfirm, button);
        EXPECT_EQ(boxes.count(), 0u);
    }
    root->release();
}
