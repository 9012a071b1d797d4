// The server-script dialog: its helpers and merchant record, the markup scan,
// the registry's opening, reuse and release, the dialog built from the demo
// root's script-dialog package with real pixels, and its replies decoded on a
// loopback connection.
#include "gui/UIScriptDlgWnd.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCMessageBox.h"
#include "engine/CCDirector.h"
#include "engine/CCTexture2D.h"
#include "engine/CCSprite.h"
#include "engine/HttpClient.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/MainThreadPump.h"
#include "testing/TempDir.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/GComponent.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/Window.h"
#include "fairygui/GTextInput.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/HtmlElement.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "logic/ItemTestSupport.h"
#include "logic/ItemTipWindowFake.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRPlayer.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/Records.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgTrade.h"
#include "messages/ItemTemplate.h"
#include "fairygui/UIEventType.h"
#include "gui/UIScriptDlgShop.h"
#include "play/ZRProtocol.h"
#include "play/ZRProtection.h"
#include "script/ZRScript.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "core/ZREngine.h"
#include "core/UIMessageBoxWnd.h"
#include <memory>
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"
#include "ui/DialogStageSupport.h"
#include "ui/UIItemComp.h"
#include "ui/ZRUIButton.h"

namespace {

// ---------------------------------------------------------------- helpers

TEST(ScriptDlgHelpers, ParseIntOrSaturatesAndFallsBack) {
    struct Row {
        const char* text;
        int32_t expected;
    } rows[] = {{"12ab", 12},           {"", -5},           {"+", -5},     {"-", -5},
                {" \t-7", -7},          {"007", 7},         {"x1", -5},    {"2147483647", INT32_MAX},
                {"99999999999", INT32_MAX}, {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN},
                {"+42 rest", 42}};
    for (const Row& r : rows) EXPECT_EQ(ParseIntOr(-5, std::string(r.text)), r.expected) << r.text;
    uint64_t out = 9;
    struct U64Row {
        const char* text;
        uint64_t expected;
    } numbers[] = {{"18446744073709551615", UINT64_MAX}, {"77 ", 77}, {"77abc", 77}, {" \n+12", 12},
                   {"-1", UINT64_MAX}};  // the standard conversion negates in unsigned arithmetic
    for (const U64Row& r : numbers) {
        out = 9;
        EXPECT_TRUE(ParseU64Decimal(r.text, out)) << r.text;
        EXPECT_EQ(out, r.expected) << r.text;
    }
    for (const char* bad : {"", "abc", "18446744073709551616", "x12", " ", "+"}) {
        out = 9;
        EXPECT_FALSE(ParseU64Decimal(bad, out)) << bad;
        EXPECT_EQ(out, 9u);
    }
}

TEST(ScriptDlgHelpers, MerchantTextInJsonOrCommaFields) {
    zrtest::LogCapture log;
    UIScriptMerchantData d;
    d.Init(R"({"npc_id":"123","title":"Dezez"})");
    EXPECT_EQ(d.merchantId, 123u);
    EXPECT_EQ(d.draggable, 1);
    EXPECT_EQ(d.closeButtons, 1);
    EXPECT_EQ(d.title, "Dezez");
    EXPECT_EQ(d.alignment, 0);

    d.Reset();
    d.Init(R"({"title":"Dezez"})");
    EXPECT_EQ(d.merchantId, 0u);
    EXPECT_EQ(d.draggable, 0);
    EXPECT_TRUE(d.title.empty());
    EXPECT_TRUE(log.contains("UIScriptMerchantData::Init ==> JSON type error: [json.exception.out_of_range.403]"));

    d.Reset();
    d.Init(R"({"npc_id":123,"title":"x"})");
    EXPECT_EQ(d.merchantId, 0u);
    EXPECT_EQ(d.closeButtons, 0);
    EXPECT_TRUE(log.contains("JSON type error: [json.exception.type_error.302] type must be string, but is number"));

    // A bad title: the fields before it stay; json_get_ex logs the library's message first.
    d.Reset();
    d.Init(R"({"npc_id":"5","title":[1]})");
    EXPECT_EQ(d.merchantId, 5u);
    EXPECT_EQ(d.closeButtons, 1);
    EXPECT_TRUE(d.title.empty());
    EXPECT_TRUE(log.contains("json_get_ex: [json.exception.type_error.302] type must be string, but is array"));

    // No decimal 64-bit number: merchant 0, never an exception.
    d.Reset();
    d.Init(R"({"npc_id":"99999999999999999999999","title":"t"})");
    EXPECT_EQ(d.merchantId, 0u);
    EXPECT_EQ(d.title, "t");

    d.Reset();
    d.Init("{broken");
    EXPECT_TRUE(log.contains("UIScriptMerchantData::Init ==> JSON parse error: [json.exception.parse_error.101]"));
    EXPECT_TRUE(d.imagePackage.empty());

    d.Reset();
    d.Init("3,12,1,0,5,-5,1,7,8,77,Dezez, the trader");
    EXPECT_EQ(d.imageIndex, 12);
    EXPECT_EQ(d.draggable, 1);
    EXPECT_EQ(d.offsetX, 5);
    EXPECT_EQ(d.offsetY, -5);
    EXPECT_EQ(d.closeButtons, 1);
    EXPECT_EQ(d.closeX, 7);
    EXPECT_EQ(d.closeY, 8);
    EXPECT_EQ(d.merchantId, 77u);
    EXPECT_EQ(d.title, "Dezez, the trader");

    // Four fields change four values only.
    d.Reset();
    d.offsetX = 33;
    d.merchantId = 5;
    d.Init("-1,4,1,2");
    EXPECT_EQ(d.imageIndex, 4);
    EXPECT_EQ(d.alignment, 2);
    EXPECT_EQ(d.offsetX, 33);
    EXPECT_EQ(d.merchantId, 5u);
    // An empty or wordy tenth field gives merchant 0.
    d.Init("1,2,3,4,5,6,7,8,9,,t");
    EXPECT_EQ(d.merchantId, 0u);
}

// ---------------------------------------------------------------- markup scan

TEST(ScriptDlgMarkup, ScanKeepsTextLinksAndLinesAsTheServerMeansThem) {
    struct Row {
        const char* text;
        bool content;
        const char* output;
        bool exit;
    } rows[] = {
        {"abc", true, "\\abc", false},
        {"\\abc", true, "\\abc", false},
        {"", true, "", false},
        {"a\\\\\\b", false, "a\\b", false},
        {"a\r\nb<abc:\n1:2>", false, "ab<abc:1:2>", false},
        {"<关闭/@exit>", false, "<关闭/@exit>", false},
        {"<@EXIT>", false, "<@EXIT>", true},
        {"open <unclosed", false, "open unclosed", false},
    };
    for (const Row& r : rows) {
        const ScriptDlgMarkupScan scan = UIScriptDlgWnd::ScanMarkup(r.text, r.content);
        EXPECT_EQ(scan.output, r.output) << r.text;
        EXPECT_EQ(scan.exitSeen, r.exit) << r.text;
        EXPECT_TRUE(scan.elements.empty()) << r.text;
    }
}

// A refused element keeps the command cut from it: its "@exit" counts.
TEST(ScriptDlgMarkup, ARefusedElementKeepsItsExitCommand) {
    zrtest::LogCapture log;
    for (const char* text : {"<img:-1/@exit>", "<ItemBox:-1/@Exit>"}) {
        const ScriptDlgMarkupScan scan = UIScriptDlgWnd::ScanMarkup(text, false);
        ASSERT_EQ(scan.elements.size(), 1u) << text;
        EXPECT_EQ(scan.elements[0].kind, ScriptDlgElement::kRefused) << text;
        EXPECT_EQ(scan.elements[0].width, 0) << text;
        EXPECT_TRUE(scan.exitSeen) << text;
    }
    EXPECT_FALSE(UIScriptDlgWnd::ScanMarkup("<img:-1/@main>", false).exitSeen);
}

TEST(ScriptDlgMarkup, ElementsTakeTheirPlaceWidthAndFields) {
    // "关闭" is 4 GBK bytes: the link moves x by 24; the box reserves 40 / 6 = 6 spaces.
    ScriptDlgMarkupScan scan = UIScriptDlgWnd::ScanMarkup("\\<关闭/@x><ItemBox:2:5:47:10:0:36:36>", true);
    ASSERT_EQ(scan.elements.size(), 1u);
    const ScriptDlgElement& box = scan.elements[0];
    EXPECT_EQ(box.kind, ScriptDlgElement::kItemBox);
    EXPECT_EQ(box.n[0], 2);
    EXPECT_EQ(box.n[3], 10 + 18);
    EXPECT_EQ(box.n[4], 0 + 18);
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.line, 1);
    EXPECT_EQ(box.x, 24);
    EXPECT_EQ(scan.output, "\\<关闭/@x>      ");

    // 90 s in style 0 is "00:01:30": 48 pixels, 8 spaces; two elements in a row.
    scan = UIScriptDlgWnd::ScanMarkup("ab<countdown:90><countdown:1:2:251:3:4:1>", false);
    ASSERT_EQ(scan.elements.size(), 2u);
    EXPECT_EQ(scan.elements[0].width, 48);
    EXPECT_EQ(scan.elements[0].x, 12);
    EXPECT_EQ(scan.elements[0].countdown.period, 90000u);
    EXPECT_EQ(scan.elements[1].x, 12 + 48);
    EXPECT_EQ(scan.elements[1].countdown.repeats, 2);
    EXPECT_EQ(scan.elements[1].countdown.colour, 251);
    EXPECT_EQ(scan.output, "ab" + std::string(8, ' ') + std::string(2, ' '));

    // The text label: parameter, font size and the command.
    ScriptDlgElement label = UIScriptDlgWnd::ParseMarkupElement("text:你好:10:0|250:14/@go");
    EXPECT_EQ(label.kind, ScriptDlgElement::kTextLabel);
    EXPECT_EQ(label.paramText, "250");
    EXPECT_EQ(label.n[3], 14);
    EXPECT_EQ(label.command, "@go");
    EXPECT_EQ(label.width, 24);
    label = UIScriptDlgWnd::ParseMarkupElement("text:你好:10:0{lk}|250:14/shop");
    EXPECT_EQ(label.linkText, "shop");
    EXPECT_TRUE(label.command.empty());
    // Font sizes are clamped; countdown durations do not overflow.
    EXPECT_EQ(UIScriptDlgWnd::ParseMarkupElement("text:a:0:0:99999").n[3], 100);
    EXPECT_EQ(UIScriptDlgWnd::ParseMarkupElement("countdown:2147483647").countdown.period, UINT32_MAX);

    // A refused element keeps its place in the list; fixed widths replace icon widths.
    zrtest::LogCapture log;
    scan = UIScriptDlgWnd::ScanMarkup("<ItemBox:-1><itemshow:100:0:0:0:0:0:1:64><itemshow:1:0:0:0:0:0:2:64>", false);
    ASSERT_EQ(scan.elements.size(), 3u);
    EXPECT_EQ(scan.elements[0].kind, ScriptDlgElement::kRefused);
    EXPECT_TRUE(log.contains("ItemBox：参数错误！"));
    EXPECT_EQ(scan.elements[1].width, 64);
    EXPECT_EQ(scan.elements[2].width, 0);
    // An image without a library is refused; an input reserves its width.
    EXPECT_EQ(UIScriptDlgWnd::ParseMarkupElement("img:3").kind, ScriptDlgElement::kRefused);
    EXPECT_TRUE(log.contains("Img：参数错误！"));
    const ScriptDlgElement input = UIScriptDlgWnd::ParseMarkupElement("InputNum:4:1:2:90");
    EXPECT_EQ(input.kind, ScriptDlgElement::kInput);
    EXPECT_EQ(input.width, 90);
    EXPECT_EQ(input.input.height, 20);
}

TEST(ScriptDlgMarkup, AnOversizedTextMakesAtMostTheLimitOfElements) {
    std::string text;
    for (int i = 0; i < 1100; ++i) text += "<countdown:1>";
    zrtest::LogCapture log;
    const ScriptDlgMarkupScan scan = UIScriptDlgWnd::ScanMarkup(text, false);
    EXPECT_EQ(scan.elements.size(), UIScriptDlgWnd::kMaxMarkupElements);
    EXPECT_EQ(scan.dropped, 1100 - UIScriptDlgWnd::kMaxMarkupElements);
}

// ---------------------------------------------------------------- stage

class ScriptDlgStage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        for (const char* package : {"/ScriptUI/脚本对话框-电脑端", "/GameUI/游戏主界面-电脑端"})
            ASSERT_NE(fairygui::UIPackage::addPackage(s.dir.path() + package), nullptr) << package;
        s.engine.m_pProtocol = &protocol;
        screen = fairygui::GComponent::create();
        screen->retain();
        zrtest::AddRequiredMainChildren(screen);
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        module->retain();
    }
    void TearDown() override {
        if (module != nullptr) {
            module->CloseAllScriptDlg();
            module->release();
        }
        if (screen != nullptr) screen->release();
        s.engine.m_pProtocol = nullptr;
        s.Stop();
    }
    ScriptDlgParam Param(uint64_t id, const std::string& name, const std::string& kind = "Normal") {
        ScriptDlgParam p;
        p.nDlgId = id;
        p.strKind = kind;
        p.strName = name;
        p.nAlignType = 4;
        return p;
    }

    zrtest::DialogStage s{"script-dialog"};
    ZRProtocol protocol;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(ScriptDlgStage, TheNpcPageIsBuiltFromItsPackageAndShowsOnTheScreen) {
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(7, "Normal"));
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->getTag(), UIScriptDlgWnd::kTag);
    EXPECT_EQ(module->FindScriptDlg(7), wnd);
    ASSERT_NE(wnd->GetComponent(), nullptr);
    ASSERT_NE(wnd->m_pContentArea, nullptr);
    EXPECT_EQ(wnd->m_pContentArea->getX(), 16);
    EXPECT_EQ(wnd->m_pContentArea->getY(), -3);
    EXPECT_NE(wnd->m_pDrawGraph, nullptr);
    EXPECT_EQ(wnd->m_mapButtons.count("closeButton"), 1u);
    EXPECT_EQ(wnd->m_mapRichTexts.count("Content"), 1u);
    EXPECT_EQ(wnd->m_strLuaKey, "脚本对话框/Normal");
    // Alignment 4 centres the window on the root.
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    EXPECT_EQ(wnd->getX(), static_cast<int32_t>((root->getWidth() - wnd->getWidth()) / 2));
    EXPECT_EQ(wnd->getParent(), root);

    wnd->SetText("Content", "你好<出售/@sell>\\<ItemBox:1:0:0:0:0:36:36> <inputtext:2> <countdown:10:1:251>");
    EXPECT_EQ(wnd->m_mapItemBoxes.count("Btn_AKItemBox1"), 1u);
    EXPECT_EQ(wnd->m_mapMarkupInputs.size(), 1u);
    EXPECT_EQ(wnd->m_listCountdowns.size(), 1u);
    EXPECT_NE(wnd->m_mapRichTexts.at("Content")->getText().find("@sell"), std::string::npos);

    // The window's pixels are on the screen: the package's frame fill in the
    // middle of the window, the cleared screen beside it.
    const int cx = static_cast<int>(wnd->getX() + 60), cy = 300 - 1 - static_cast<int>(wnd->getY() + 200);
    const cocos2d::Color4B fill(90, 90, 120, 255);
    EXPECT_TRUE(zrtest::PixelImage::near(s.gl.renderNode(s.stage).colourAt(cx, cy), fill));
    // A second open of the same page clears what the markup made.
    EXPECT_EQ(module->OpenScriptDlg(Param(7, "Normal")), wnd);
    EXPECT_TRUE(wnd->m_mapItemBoxes.empty());
    EXPECT_TRUE(wnd->m_listCountdowns.empty());
    wnd->RequestClose();
    EXPECT_FALSE(zrtest::PixelImage::near(s.gl.renderNode(s.stage).colourAt(cx, cy), fill));
}

TEST_F(ScriptDlgStage, RegistryReusesReplacesAndReleasesLater) {
    UIScriptDlgWnd* page = module->OpenScriptDlg(Param(5, "Normal"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(module->OpenScriptDlg(Param(5, "Normal")), page);
    UIScriptDlgWnd* sell = module->OpenScriptDlg(Param(5, "ShopSell"));
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->m_nShopMode, 1);
    EXPECT_EQ(sell->m_strShopCmd, "OnOptRet");
    EXPECT_EQ(sell->m_pOwnerDlg, page);
    ASSERT_EQ(module->ScriptDlgs().at(5).size(), 2u);
    // A repair window retires the sell window.
    UIScriptDlgWnd* repair = module->OpenScriptDlg(Param(5, "ShopRepair"));
    ASSERT_NE(repair, nullptr);
    EXPECT_NE(repair, sell);
    EXPECT_EQ(module->ScriptDlgs().at(5).size(), 2u);
    EXPECT_EQ(module->ClosedScriptDlgCount(), 1u);
    // Lower-case shop names are component names of the script package.
    ScriptDlgParam lower = Param(6, "shopsell");
    EXPECT_EQ(module->OpenScriptDlg(lower), nullptr);
    EXPECT_EQ(module->FindScriptDlg(6), nullptr);

    // The top dialog is the one added to the root later.
    UIScriptDlgWnd* other = module->OpenScriptDlg(Param(9, "Normal"));
    EXPECT_EQ(module->GetTopScriptDlg(), other);
    // Id 0 addresses the first registered window only.
    EXPECT_EQ(module->ScriptDlgTarget(0, std::string()), page);
    EXPECT_EQ(module->ScriptDlgTarget(0, "ShopRepair"), repair);

    zrtest::LogCapture log;
    const uint32_t before = UIScriptDlgWnd::FrameNow();
    EXPECT_TRUE(module->CloseScriptDlg(5));
    EXPECT_TRUE(log.contains("脚本(5) [关闭]"));
    EXPECT_FALSE(module->CloseScriptDlg(5));
    EXPECT_EQ(module->ClosedScriptDlgCount(), 3u);
    EXPECT_EQ(page->getParent(), nullptr);
    // Closed at `before` or later: still alive one millisecond on.
    module->UpdateScriptDlgs(0.016f, before + 1);
    EXPECT_GE(module->ClosedScriptDlgCount(), 2u);
    module->UpdateScriptDlgs(0.016f, UIScriptDlgWnd::FrameNow() + 2);
    EXPECT_EQ(module->ClosedScriptDlgCount(), 0u);
    other->RequestClose();
    EXPECT_EQ(module->GetTopScriptDlg(), nullptr);
}

// The replaced shop window's hide runs its exit script, which may close the
// dialog itself or log out (every dialog closed and released): the retired
// window is closed once and nothing touches it or its list after a release.
TEST_F(ScriptDlgStage, AReplacedShopWindowsExitScriptMayCloseOrReleaseEverything) {
    const struct {
        const char* what;
        std::function<void(UIMainModule*)> onExit;
        size_t closedAfterReplace;
        size_t dialogsLeft;
    } rows[] = {
        {"nothing", [](UIMainModule*) {}, 1u, 2u},
        {"the server's close", [](UIMainModule* m) { m->CloseScriptDlg(5); }, 2u, 1u},
        {"a logout", [](UIMainModule* m) { m->ReleaseWindowsForScriptReload(); }, 0u, 1u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        UIScriptDlgWnd* page = module->OpenScriptDlg(Param(5, "Normal"));
        UIScriptDlgWnd* sell = module->OpenScriptDlg(Param(5, "ShopSell"));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(sell, nullptr);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        int exits = 0;
        sell->addEventListener(fairygui::UIEventType::Exit, [&exits, &row, this](fairygui::EventContext*) {
            ++exits;
            row.onExit(module);
        });
        // The repair window is made whatever became of the sell window.
        EXPECT_NE(module->OpenScriptDlg(Param(5, "ShopRepair")), nullptr);
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(module->ClosedScriptDlgCount(), row.closedAfterReplace);
        ASSERT_EQ(module->ScriptDlgs().count(5), 1u);
        EXPECT_EQ(module->ScriptDlgs().at(5).size(), row.dialogsLeft);
        // Every closed dialog goes exactly once.
        module->UpdateScriptDlgs(0.016f, UIScriptDlgWnd::FrameNow() + 2);
        EXPECT_EQ(module->ClosedScriptDlgCount(), 0u);
        module->CloseAllScriptDlg();
        module->UpdateScriptDlgs(0.016f, UIScriptDlgWnd::FrameNow() + 2);
    }
}

TEST_F(ScriptDlgStage, TheServersCloseDropsTheIconsTheScriptsStillWaitFor) {
    ZRScript script;
    s.engine.m_pScript = &script;
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(11, "Normal"));
    ASSERT_NE(wnd, nullptr);
    auto* button = dynamic_cast<fairygui::GButton*>(wnd->m_mapButtons.at("closeButton"));
    ASSERT_NE(button, nullptr);
    // An icon that is not loaded yet waits in the script service's queue.
    const auto queued = [&] {
        script.SetShowItem(button, 987654);
        script.SetShowTitle(button, 987654, 0);
        return script.m_pendingTextIcons.size() + script.m_pendingSlotIcons.size();
    };
    ASSERT_EQ(queued(), 2u);
    // The player's close only asks the server; the window is not hidden yet.
    wnd->RequestClose();
    EXPECT_EQ(script.m_pendingTextIcons.size() + script.m_pendingSlotIcons.size(), 2u);
    // The server's close hides it, and the waiting icons go with the page.
    EXPECT_TRUE(module->CloseScriptDlg(11));
    EXPECT_TRUE(script.m_pendingTextIcons.empty());
    EXPECT_TRUE(script.m_pendingSlotIcons.empty());
    EXPECT_TRUE(script.m_pendingIcons.empty());
    s.engine.m_pScript = nullptr;
}

TEST_F(ScriptDlgStage, WornItemElementsShowTheOwnOrTheInspectedPlayersItems) {
    // The inspected player's state as the server's reply brings it: a worn
    // slot and a number past the worn slots.
    UserStateInfo info;
    info.m_mapEquips[3].m_data.m_nGuid = 303;
    info.m_mapEquips[100].m_data.m_nGuid = 3100;
    ZRPlayer player;
    player.SetViewedPlayerState(info);
    g_EquipItems[3].m_data.m_nGuid = 30;
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(12, "Normal"));
    ASSERT_NE(wnd, nullptr);
    wnd->SetText("Content", "<useritem:100:0:0:0:1><useritem:3:0:0:0:1><useritem:3><useritem:100>");
    const struct {
        const char* slot;
        uint64_t guid;
    } rows[] = {{"Btn_AKShowItem0", 3100}, {"Btn_AKShowItem1", 303}, {"Btn_AKShowItem2", 30}, {"Btn_AKShowItem3", 0}};
    for (const auto& row : rows) {
        ASSERT_EQ(wnd->m_mapSavedShowItems.count(row.slot), 1u) << row.slot;
        EXPECT_EQ(wnd->m_mapSavedShowItems.at(row.slot)->m_data.m_nGuid, row.guid) << row.slot;
    }
    g_EquipItems[3].Clear();
    g_ViewedEquipMap.clear();
    SyncViewedEquipFromMap();
}

TEST_F(ScriptDlgStage, AnUnknownComponentIsDroppedSilently) {
    zrtest::MessageBoxRecorder boxes;
    EXPECT_EQ(module->OpenScriptDlg(Param(3, "不存在的面板", "不存在的面板")), nullptr);
    EXPECT_TRUE(module->ScriptDlgs().empty());
    EXPECT_EQ(boxes.count(), 0u);
}

// Golden bytes: the 12-byte header (id, object id), then the fields.
std::vector<uint8_t> Golden(int32_t id, uint64_t object, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(uint32_t(id) >> (8 * i)));
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(object >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
void PutU64(std::vector<uint8_t>& b, uint64_t v) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutI32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
}
void PutText(std::vector<uint8_t>& b, const std::string& gbk) {
    PutI32(b, static_cast<int32_t>(gbk.size()));
    b.insert(b.end(), gbk.begin(), gbk.end());
}

TEST_F(ScriptDlgStage, RepliesReachTheServerAsTheirWireBytes) {
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(0x0102030405060708ull, "Normal"));
    ASSERT_NE(wnd, nullptr);
    wnd->SetText("Content", "<inputtext:2:0:0><inputnum:1:0:0><ItemBox:4:0:0:0:0:36:36>");
    ASSERT_EQ(wnd->m_mapMarkupInputs.size(), 2u);
    wnd->m_mapMarkupInputs.at(2)->setText("甲");
    wnd->m_mapMarkupInputs.at(1)->setText("12");
    const uint64_t id = 0x0102030405060708ull;
    itemtest::RequestPeer peer(5);
    wnd->onUrlClick("@sell");  // 1603006, then 1603003
    wnd->SendPutItem(0x1122334455667788ull, "Btn_AKItemBox4");
    wnd->SendRetrieveItem(0x99ull, "Btn_AKItemBox4");
    wnd->RequestClose();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 5u);

    std::vector<uint8_t> input;
    PutU64(input, id);
    input.push_back(2), input.push_back(0);  // two entries, two bytes, low first
    // "inputnum" makes the same single-line input as "inputtext": it answers as INPUTTEXT.
    PutI32(input, 1), PutText(input, "INPUTTEXT"), PutText(input, "12");
    PutI32(input, 2), PutText(input, "INPUTTEXT"), PutText(input, Utf8ToGbk("甲"));
    EXPECT_EQ(got[0], Golden(1603006, 0, input));

    std::vector<uint8_t> ret;
    PutU64(ret, id);
    PutText(ret, "");
    PutText(ret, "@sell");
    PutI32(ret, 0);
    ret.push_back(1);
    EXPECT_EQ(got[1], Golden(1603003, 0, ret));

    std::vector<uint8_t> put;
    PutU64(put, id);
    PutText(put, "Btn_AKItemBox4");
    PutU64(put, 0x1122334455667788ull);
    EXPECT_EQ(got[2], Golden(1603007, 0, put));
    std::vector<uint8_t> back;
    PutU64(back, id);
    PutText(back, "Btn_AKItemBox4");
    PutU64(back, 0x99ull);
    EXPECT_EQ(got[3], Golden(1603008, 0, back));
    std::vector<uint8_t> close;
    PutU64(close, id);
    EXPECT_EQ(got[4], Golden(1603001, 0, close));
    EXPECT_EQ(wnd->getParent(), nullptr);
}

TEST_F(ScriptDlgStage, MerchantDialogsIgnoreButtonsAndSellWithTheMerchantAsObject) {
    ScriptDlgParam p = Param(11, "Normal", "Merchant");
    p.strMerchant = R"({"npc_id":"4242","title":"商人"})";
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_merchantData.merchantId, 4242u);
    EXPECT_EQ(wnd->NormalOkClick("Btn_AKItemBox1"), 5);
    uint64_t guid = 0;
    EXPECT_EQ(wnd->CheckItemBoxForShop(guid, "none", true), 5);
    {
        // Button clicks of a merchant dialog send nothing: the peer sees only the close.
        itemtest::RequestPeer peer(1);
        wnd->onBtnClick("any");
        wnd->RequestClose();
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_SCRIPTDLG_CLOSE body;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1603001);
    }
    // A plain dialog answers NormalOkClick with 1.
    UIScriptDlgWnd* plain = module->OpenScriptDlg(Param(12, "Normal"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->NormalOkClick("x"), 1);
}

}  // namespace

namespace {

// The window pixel (y down) over the middle of the first link label of a rich text.
bool FindLinkPixel(fairygui::GRichTextField* field, float& x, float& y) {
    if (field == nullptr || field->GetRichText() == nullptr) return false;
    for (cocos2d::Node* node : field->GetRichText()->getChildren()) {
        auto* element = static_cast<fairygui::HtmlElement*>(node->getUserData());
        if (element == nullptr || element->link == nullptr) continue;
        const cocos2d::Size& size = node->getContentSize();
        const cocos2d::Vec2 world = node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
        x = world.x;
        y = 300 - world.y;
        return true;
    }
    return false;
}

// An "autocolor" run steps through its colours, one every 500 ms and more,
// and starts again after the last.
namespace {
// The game scene's frame clock, as the dialogs read it.
class FrameClockScene : public ZRSceneObject {
public:
    FrameClockScene() : ZRSceneObject(100) {}
    uint32_t GetFrameTimeMs() const override { return now; }
    void onBlockRegister() override {}
    uint32_t now = 5000;
};
}  // namespace

TEST_F(ScriptDlgStage, AnAutocolourRunStepsThroughItsColours) {
    auto* scene = new FrameClockScene();
    s.engine.m_pGameScene = scene;
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(23, "Normal"));
    ASSERT_NE(wnd, nullptr);
    wnd->SetText("Content", "闪烁的字");
    fairygui::GRichTextField* field = wnd->m_mapRichTexts.at("Content");
    s.gl.renderNode(s.stage);  // lays the text out
    ASSERT_NE(field->GetRichText(), nullptr);
    cocos2d::Node* run = nullptr;
    for (cocos2d::Node* node : field->GetRichText()->getChildren())
        if (node->getUserData() != nullptr) run = node;
    ASSERT_NE(run, nullptr);
    auto* element = static_cast<fairygui::HtmlElement*>(run->getUserData());
    const cocos2d::Color4B colours[] = {{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}};
    element->format.autoColors.assign(std::begin(colours), std::end(colours));
    auto shown = [&] {
        const cocos2d::Color3B c = run->getColor();
        return cocos2d::Color4B(c.r, c.g, c.b, 255);
    };
    const struct {
        uint32_t advance;
        int colour;
    } steps[] = {{0, 0}, {500, 0}, {1, 1}, {200, 1}, {400, 2}, {501, 0}, {600, 1}};
    for (const auto& step : steps) {
        scene->now += step.advance;
        wnd->Update(0.016f);
        EXPECT_EQ(shown(), colours[step.colour]) << "after " << step.advance << " ms";
    }
    s.engine.m_pGameScene = nullptr;
    scene->release();
}

TEST_F(ScriptDlgStage, AHoveredCommandLinkTurnsRed) {
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(21, "Normal"));
    ASSERT_NE(wnd, nullptr);
    wnd->SetText("Content", "<出售出售出售出售/@sell>");
    fairygui::GRichTextField* field = wnd->m_mapRichTexts.at("Content");
    s.gl.renderNode(s.stage);  // lays the text out
    float x = 0, y = 0;
    ASSERT_TRUE(FindLinkPixel(field, x, y));
    const cocos2d::Color4B red(255, 0, 0, 255);
    s.engine.m_fCursorX = x;
    s.engine.m_fCursorY = y;
    wnd->Update(0.016f);
    EXPECT_TRUE(field->isTouchable());
    EXPECT_GT(s.gl.renderNode(s.stage).countOf(red, 40), 10u);
    // Away from the link the colour comes back and touches fall through.
    s.engine.m_fCursorX = 1;
    s.engine.m_fCursorY = 1;
    wnd->Update(0.016f);
    EXPECT_FALSE(field->isTouchable());
    EXPECT_EQ(s.gl.renderNode(s.stage).countOf(red, 40), 0u);
}

}  // namespace

namespace {

TEST(ScriptDlgShop, SellAndRepairDescriptions) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(2);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "铁剑";
    table.Records()[0].m_nPrice = 10;
    table.Records()[1].m_nId = 2;
    table.Records()[1].m_strName = "木签";
    table.Records()[1].m_nPrice = 1;
    table.Rebuild();
    ScriptDlgShopState& shop = GetScriptDlgShopState();
    const ScriptDlgShopState saved = shop;
    CGameItem sword(1);
    sword.m_data.m_vecAttr.push_back({7, 50, 100});  // durability 50 of 100
    sword.m_data.m_nCount = 4;
    struct Row {
        int32_t percent;
        bool durability;
        const char* text;
    } rows[] = {{50, true, "12"}, {0, true, "12"}, {101, true, "12"}, {50, false, "20"}, {100, true, "28"}};
    for (const Row& r : rows) {
        shop.sellPercent = r.percent;
        shop.durabilityPricing = r.durability;
        EXPECT_EQ(ScriptShopDescription(1, sword), r.text) << r.percent;
    }
    // Worth less than 1 at half price: not for sale, whatever the shop says.
    shop.sellPercent = 50;
    CGameItem stick(2);
    stick.m_data.m_nCount = 1;
    EXPECT_EQ(ScriptShopDescription(1, stick), "不可出售");
    shop.canSell = [](const CGameItem&) { return false; };
    EXPECT_EQ(ScriptShopDescription(1, sword), "不可出售");
    // Repair: the cost times the rate of the mode; nothing worn: no repair.
    shop.canRepair = [](const CGameItem&) { return true; };
    shop.repairRate = 2;
    shop.specialRepairRate = 3;
    const std::string cost = std::to_string(sword.GetRepairPrice());
    EXPECT_EQ(ScriptShopDescription(2, sword), std::to_string(sword.GetRepairPrice() * 2)) << cost;
    EXPECT_EQ(ScriptShopDescription(3, sword), std::to_string(sword.GetRepairPrice() * 3));
    EXPECT_EQ(ScriptShopDescription(2, stick), "无需修理");
    shop.canRepair = [](const CGameItem&) { return false; };
    EXPECT_EQ(ScriptShopDescription(2, sword), "不可修理");
    // Installed rates win over the record's own.
    shop.canRepair = [](const CGameItem&) { return true; };
    shop.rates = [] { return ScriptShopRates{100, false, 5, 7}; };
    shop.canSell = nullptr;
    EXPECT_EQ(ScriptShopDescription(1, sword), "40");
    EXPECT_EQ(ScriptShopDescription(2, sword), std::to_string(sword.GetRepairPrice() * 5));
    EXPECT_EQ(ScriptShopDescription(3, sword), std::to_string(sword.GetRepairPrice() * 7));
    shop = saved;
    table.Records().clear();
    table.Rebuild();
}

TEST_F(ScriptDlgStage, EscapeClosesTheTopmostWindowThatAllowsIt) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(7, "Normal"));
    ASSERT_NE(wnd, nullptr);
    ASSERT_EQ(wnd->getParent(), root);
    // A window above it that Escape may not close is passed over.
    fairygui::Window* fixed = fairygui::Window::create();
    fixed->setCanEscClose(false);
    root->addChild(fixed);
    EXPECT_TRUE(CloseTopWindowOnEscape(root));
    EXPECT_EQ(wnd->getParent(), nullptr) << "the dialog asked the server to close";
    EXPECT_EQ(module->FindScriptDlg(7), wnd) << "it stays registered until the server closes it";
    EXPECT_EQ(fixed->getParent(), root);
    // An ordinary window hides; then nothing is left to close.
    fairygui::Window* plain = fairygui::Window::create();
    root->addChild(plain);
    EXPECT_TRUE(CloseTopWindowOnEscape(root));
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_FALSE(CloseTopWindowOnEscape(root));
    EXPECT_EQ(fixed->getParent(), root);
    fixed->removeFromParent();
    EXPECT_FALSE(CloseTopWindowOnEscape(nullptr));
}

TEST_F(ScriptDlgStage, AlignmentsPlaceTheWindowOnTheRoot) {
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(31, "Normal"));
    ASSERT_NE(wnd, nullptr);
    const float W = fairygui::GRoot::getInstance()->getWidth(), H = fairygui::GRoot::getInstance()->getHeight();
    wnd->m_nWidth = 100;
    wnd->m_nHeight = 50;
    wnd->m_nOffsetX = 3;
    wnd->m_nOffsetY = 4;
    struct Row {
        int32_t align;
        float x, y;
    } rows[] = {{0, -2, -3},
                {1, -2, (H - 50) / 2},
                {2, -2, H - 50},
                {4, (W - 100) / 2, (H - 50) / 2},
                {6, W - 100, -3},
                {7, W - 100, -3},
                {9, W - 100, H - 50},
                {11, -2, -3},
                {-1, -2, -3}};
    for (const Row& r : rows) {
        wnd->SetAlignType(r.align);
        EXPECT_EQ(wnd->getX(), static_cast<int32_t>(r.x) + 3) << r.align;
        EXPECT_EQ(wnd->getY(), static_cast<int32_t>(r.y) + 4) << r.align;
    }
    // 10 fills the root and forgets the offsets.
    wnd->SetAlignType(10);
    EXPECT_EQ(wnd->getX(), -2);
    EXPECT_EQ(wnd->getY(), -3);
    EXPECT_EQ(wnd->getWidth(), W);
    EXPECT_EQ(wnd->m_nOffsetX, 0);
}

TEST_F(ScriptDlgStage, OkBoxRepairSendsKindThreeAndShopChecksAreRateLimited) {
    ScriptDlgParam p = Param(41, "Normal", "Merchant");
    p.strMerchant = "-1,0,1,0,0,0,1,0,0,4242,商人";
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_merchantData.merchantId, 4242u);
    fairygui::GComponent* box = wnd->CreateOkBox("OK框-通用", "CompRepair", 0, 0, "修理说明");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(wnd->CreateOkBox("OK框-通用", "CompRepair", 5, 5, "x"), box);
    ASSERT_EQ(wnd->m_mapItemBoxes.count("CompRepair"), 1u);
    EXPECT_EQ(box->getChild("RepairDescription")->getText(), "修理说明");
    EXPECT_FALSE(box->getChild("SellDescription")->isVisible());
    // Bottom-right placement against the content pane.
    fairygui::GComponent* pane = wnd->getContentPane();
    EXPECT_EQ(box->getX(), pane->getWidth() - box->getWidth());
    EXPECT_EQ(box->getY(), pane->getHeight() - box->getHeight());
    EXPECT_EQ(wnd->NormalOkClick("CompRepair"), 2);  // empty box
    {
        // "RepairOK" on an empty box: kind 3, command "0", the box name as parameter.
        itemtest::RequestPeer peer(1);
        auto* ok = dynamic_cast<fairygui::GButton*>(box->getChild("RepairOK"));
        ASSERT_NE(ok, nullptr);
        ok->dispatchEvent(fairygui::UIEventType::Click);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_SCRIPTDLG_RETURN body;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1603003);
        EXPECT_EQ(body.m_nDialogId, 41u);
        EXPECT_EQ(body.m_strCommand, "0");
        EXPECT_EQ(body.m_strInput, "CompRepair");
        EXPECT_EQ(body.m_nNumber, 3);
        EXPECT_EQ(body.m_byFlag, 1);
    }
}

}  // namespace

namespace {

TEST(ScriptDlgPreview, FashionPartsAndPreviewEquipment) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(2);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "布衣";
    table.Records()[0].m_nEquipLook = 11;
    table.Records()[1].m_nId = 2;
    table.Records()[1].m_strName = "铁盔";
    table.Records()[1].m_nEquipLook = 22;
    table.Rebuild();
    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    ASSERT_NE(wnd, nullptr);
    wnd->retain();
    {
        zrtest::MessageBoxRecorder boxes;
        wnd->AddFashion(nullptr, "布衣", 1);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().text, "UIScriptDlgWnd::AddFashion: pDrawNode为空");
        EXPECT_EQ(boxes.last().title, "错误");
    }
    fairygui::GGraph* graph = fairygui::GGraph::create();
    wnd->AddFashion(graph, "布衣", 1, true);
    wnd->AddFashion(graph, "铁盔", 2);
    wnd->AddFashion(graph, "没有这件", 3);
    ASSERT_EQ(wnd->m_vecFashion.size(), 1u);
    EXPECT_EQ(wnd->m_vecFashion[0].look, 22);
    EXPECT_EQ(wnd->m_vecFashion[0].value, 2);
    EXPECT_FALSE(wnd->m_vecFashion[0].flag);

    wnd->ChangeFashion("铁盔", 4);
    EXPECT_EQ(wnd->m_aPreviewEquip[4].GetTemplateName(), "铁盔");
    for (int32_t outside : {-1, 87}) wnd->ChangeFashion("布衣", outside);
    EXPECT_EQ(wnd->m_aPreviewEquip[4].GetTemplateName(), "铁盔");
    // A name that names no item empties the slot.
    wnd->ChangeFashion("没有这件", 4);
    EXPECT_FALSE(wnd->m_aPreviewEquip[4].IsValid());
    wnd->InitFashion();
    EXPECT_TRUE(wnd->m_bDrawFashion);
    // Without a look configuration the frame animation stays as it was.
    wnd->ChangeFrame(12345, 2.0f);
    EXPECT_EQ(wnd->m_frame.current, nullptr);
    EXPECT_EQ(wnd->m_frame.scale, 2.0f);
    wnd->release();
    table.Records().clear();
    table.Rebuild();
}

}  // namespace

namespace {

std::string ScriptDlgTestPng(const zrtest::TempDir& dir) {
    std::vector<unsigned char> rgba(4 * 4 * 4, 255);
    auto* image = new cocos2d::Image();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 4, 4));
    EXPECT_TRUE(image->saveToFile(dir.file("qr.png")));
    image->release();
    return dir.read("qr.png");
}

// An engine with a settings service, whose web service address the QR request uses.
struct ScriptDlgHttpEngine {
    ScriptDlgHttpEngine() {
        previous = g_pEngine;
        engine.m_pSettings = &settings;
        g_pEngine = &engine;
    }
    ZREngine engine;
    ZRSettings settings;
    ZREngine* previous = nullptr;
    ~ScriptDlgHttpEngine() {
        g_pEngine = previous;
        engine.m_pSettings = nullptr;
        cocos2d::network::HttpClient::destroyInstance();
        cocos2d::Director::destroyInstance();
    }
};

TEST(ScriptDlgHttp, QrReplyBringsThePictureAndAClosedDialogIsNotTouched) {
    ScriptDlgHttpEngine engine;
    zrtest::TempDir dir;
    zrtest::LoopbackHttpPeer peer;
    peer.server().Get("/Subscribe/subscribecodeqr", [&peer](const httplib::Request& request, httplib::Response& response) {
        // The player text (GBK, as stored) arrives percent-encoded and decodes back whole.
        const std::string url = request.get_param_value("player") == Utf8ToGbk("甲 &x") ? peer.baseUrl() + "/qr.png" : "";
        response.set_content(R"({"code":1,"qr_url":")" + url + R"("})", "application/json");
    });
    peer.get("/qr.png", ScriptDlgTestPng(dir), "image/png");
    ASSERT_TRUE(peer.start());
    // The web service address picked before (the group's cached address).
    engine.settings.m_server.m_urlListTexts[0] = peer.baseUrl();

    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    wnd->retain();
    wnd->SetDrawInfo("qr", 1, 2, 0, 3, "甲 &x", "", 0, 1, 100, -1, 1.5f);
    ASSERT_EQ(wnd->m_mapDrawInfos.count("qr"), 1u);
    EXPECT_EQ(wnd->m_mapDrawInfos.at("qr").second, Utf8ToGbk("甲 &x"));
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return wnd->m_mapDrawInfos.at("qr").loaded != nullptr; }));
    if (wnd->m_mapDrawInfos.at("qr").loaded == nullptr) {
        wnd->release();
        return;
    }
    EXPECT_EQ(wnd->m_mapDrawInfos.at("qr").loaded->getAnchorPoint(), cocos2d::Vec2(0, 1));
    EXPECT_EQ(peer.requestCount(), 2u);
    // Asked again and freed before the answers: nothing reaches the dialog.
    wnd->SetDrawInfo("qr", 1, 2, 0, 3, "甲 &x", "", 0, 1, 100, -1, 1.5f);
    wnd->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    zrtest::PumpMainThreadUntil([&] { return peer.requestCount() >= 3; });
    zrtest::PumpMainThread(20);

    // Replies other than code 1 carry no picture.
    for (const char* body : {R"({"code":0,"qr_url":"http://a/b"})", R"({"code":"1","qr_url":"http://a/b"})",
                             R"({"code":1})", "not json", R"([1])"})
        EXPECT_TRUE(UIScriptDlgWnd::QrPictureUrl(body).empty()) << body;
    EXPECT_EQ(UIScriptDlgWnd::QrPictureUrl(R"({"code":1,"qr_url":"http://a/b"})"), "http://a/b");
}

TEST(ScriptDlgHttp, AUrlPictureGoesOnAKeptGraphAndAGraphThatWentIsNeverRead) {
    ScriptDlgHttpEngine engine;
    zrtest::TempDir dir;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/pic.png", ScriptDlgTestPng(dir), "image/png");
    ASSERT_TRUE(peer.start());

    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    wnd->retain();
    fairygui::GGraph* kept = fairygui::GGraph::create();
    kept->retain();
    // The script's graph goes at the frame's end, before the picture comes.
    fairygui::GGraph* gone = fairygui::GGraph::create();
    wnd->SetScriptDlgDrawImageUrl(kept, peer.baseUrl() + "/pic.png", 1, 1);
    wnd->SetScriptDlgDrawImageUrl(gone, peer.baseUrl() + "/pic.png", 1, 1);
    ASSERT_EQ(wnd->m_vecUrlImages.size(), 2u);
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] {
        for (const auto& image : wnd->m_vecUrlImages)
            if (image.loaded == nullptr) return false;
        return true;
    }));
    wnd->UpdateUrlImages();
    ASSERT_EQ(wnd->m_vecUrlImages.size(), 1u);
    EXPECT_EQ(wnd->m_vecUrlImages[0].graph.ptr(), kept);
    ASSERT_NE(kept->displayObject(), nullptr);
    EXPECT_EQ(wnd->m_vecUrlImages[0].loaded->getParent(), kept->displayObject());
    kept->release();
    wnd->UpdateUrlImages();
    EXPECT_TRUE(wnd->m_vecUrlImages.empty());
    wnd->release();
}

TEST(ScriptDlgHttp, LibraryNamesFromTheServerStayInTheirFolder) {
    UIScriptDlgWnd* wnd = UIScriptDlgWnd::create();
    wnd->retain();
    wnd->CreateLoader("L", 0, 0);
    for (const char* bad : {"../etc", "/abs", "a\\\\b"}) {
        wnd->SetLoader("L", bad, 0, 1, 100, 1, 0);
        wnd->SetDrawInfo("D", 0, 0, 0, 1, "", bad, 0, 1, 100, 1, 1.0f);
    }
    EXPECT_TRUE(wnd->m_mapDrawInfos.empty());
    wnd->SetLoader("L", "items", 3, 1, 100, 1, 0, 5, 6, "@go", "提示#1");
    ASSERT_EQ(wnd->m_mapDrawInfos.count("L"), 1u);
    EXPECT_EQ(wnd->m_mapDrawInfos.at("L").firstFrame, 3);
    EXPECT_EQ(wnd->m_mapDrawInfos.at("L").command, "@go");
    wnd->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace

namespace {

TEST_F(ScriptDlgStage, SaleAndRepairGoOutWithTheMerchantAsObjectId) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "铁剑";
    table.Records()[0].m_nPrice = 100;
    table.Rebuild();
    ScriptDlgParam p = Param(61, "Normal", "Merchant");
    p.strMerchant = R"({"npc_id":"4242","title":"铁匠"})";
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
    ASSERT_NE(wnd, nullptr);
    ASSERT_NE(wnd->CreateOkBox("OK框-通用", "CompRepair", 0, 0, ""), nullptr);
    CGameItem sword(1);
    sword.m_data.m_nGuid = 0x0A0B0C0D0E0F1011ull;
    sword.m_data.m_vecAttr.push_back({7, 10, 100});  // worn: durability 10 of 100
    wnd->SetItemBoxItem("CompRepair", &sword, false);
    ASSERT_NE(wnd->GetItemBoxItem("CompRepair"), nullptr);
    {
        itemtest::RequestPeer peer(2);
        ScriptDlgOkNextAllowed() = 0;
        EXPECT_EQ(wnd->SendSellItem("CompRepair"), 0);
        // A second request right after is refused by the shared guard time.
        ScriptDlgOkNextAllowed() = UINT32_MAX;
        EXPECT_EQ(wnd->SendRepairItem("CompRepair"), 999);
        ScriptDlgOkNextAllowed() = 0;
        EXPECT_EQ(wnd->SendRepairItem("CompRepair"), 0);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 2u);
        std::vector<uint8_t> sell;
        PutI32(sell, 0);
        PutU64(sell, 0x0A0B0C0D0E0F1011ull);
        EXPECT_EQ(got[0], Golden(1602181, 4242, sell));
        std::vector<uint8_t> repair = sell;
        repair.push_back(0);  // not the special repair
        EXPECT_EQ(got[1], Golden(1602182, 4242, repair));
    }
    EXPECT_EQ(wnd->SendSellItem("none"), 5);
    wnd->ClearItemBoxItem("CompRepair");
    EXPECT_EQ(wnd->SendSellItem("CompRepair"), 2);
    ScriptDlgOkNextAllowed() = 0;
    table.Records().clear();
    table.Rebuild();
}

}  // namespace

namespace {

TEST_F(ScriptDlgStage, SetPosFollowsTheOwnerOrTheAnchorDialog) {
    UIScriptDlgWnd* page = module->OpenScriptDlg(Param(71, "Normal"));
    ASSERT_NE(page, nullptr);
    page->setPosition(10, 20);
    UIScriptDlgWnd* sell = module->OpenScriptDlg(Param(71, "ShopSell"));
    ASSERT_NE(sell, nullptr);
    ASSERT_EQ(sell->m_pOwnerDlg, page);
    sell->SetPos(3, 4, std::string());
    EXPECT_EQ(sell->m_nOffsetX, 13);
    EXPECT_EQ(sell->m_nOffsetY, static_cast<int32_t>(24 + page->getHeight()));
    UIScriptDlgWnd* other = module->OpenScriptDlg(Param(72, "Normal"));
    ASSERT_NE(other, nullptr);
    other->setPosition(100, 50);
    sell->SetPos(1, 2, "72");
    EXPECT_EQ(sell->m_nOffsetX, 101);
    EXPECT_EQ(sell->m_nOffsetY, static_cast<int32_t>(52 + other->getHeight()));
    // An anchor that is no decimal 64-bit id falls back to the owner.
    for (const char* bad : {"abc", "99999999999999999999999", "7x"}) {
        sell->SetPos(1, 1, bad);
        EXPECT_EQ(sell->m_nOffsetX, 11) << bad;
    }
}

}  // namespace

namespace {

TEST_F(ScriptDlgStage, ArbitraryServerMarkupNeverBreaksTheDialog) {
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(81, "Normal"));
    ASSERT_NE(wnd, nullptr);
    const char* pieces[] = {"<", ">", "/", "|", ":", "\\", "&", "{", "}", "@exit", "itembox", "ItemShow",
                            "inputtext", "countdown", "text", "img", "imgex", "playimg", "useritem", "-2147483649",
                            "99999999999", "甲", "\r\n", "0", "1", ",", "ui://x/y"};
    uint32_t seed = 12345;
    for (int round = 0; round < 40; ++round) {
        std::string text;
        for (int i = 0; i < 400; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 8) % (sizeof pieces / sizeof pieces[0])];
        }
        wnd->SetText("Content", text);
        EXPECT_LE(wnd->m_listCountdowns.size(), UIScriptDlgWnd::kMaxMarkupElements);
        wnd->Update(0.016f);
    }
    // An element-heavy text stays within the limit of controls.
    std::string many;
    for (int i = 0; i < 1500; ++i) many += "<inputtext:" + std::to_string(i) + ">";
    wnd->SetText("Content", many);
    EXPECT_EQ(wnd->m_mapMarkupInputs.size(), UIScriptDlgWnd::kMaxMarkupElements);
}

}  // namespace

namespace {

TEST(ScriptDlgMarkup, HugeNumbersSaturateAndWidthsStayBounded) {
    const ScriptDlgMarkupScan scan = UIScriptDlgWnd::ScanMarkup(
        "<itemshow:1:0:2147483647:2147483647:1:0:1:2147483647><inputtext:1:0:0:2147483647>", false);
    ASSERT_EQ(scan.elements.size(), 2u);
    EXPECT_EQ(scan.elements[0].n[2], INT32_MAX);  // 2147483647 + 37 saturates
    EXPECT_EQ(scan.elements[0].width, 4096);
    EXPECT_EQ(scan.elements[1].x, 4096);
    EXPECT_LE(scan.output.size(), 2u * 4096 / 6);
}

}  // namespace

namespace {

TEST_F(ScriptDlgStage, ItemBoxClicksByTheCarriedItemsSource) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(2);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "铁剑";
    table.Records()[0].m_wType = 5;
    table.Records()[1].m_nId = 2;
    table.Records()[1].m_strName = "金创药";
    table.Records()[1].m_wType = 7;
    table.Rebuild();
    ZRProtection* previous = g_pProtection;
    auto protection = std::make_unique<ZRProtection>();
    g_pProtection = protection.get();
    protection->m_bag.m_items.resize(46);
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(91, "Normal"));
    ASSERT_NE(wnd, nullptr);
    // A box that takes type 5 only ("x" is no number and is ignored).
    fairygui::GButton* box = wnd->CreateButton("道具格子", "Btn_AKItemBox3", 0, 0, true, "", {"5", "x"}, "放入#武器");
    ASSERT_NE(box, nullptr);
    UIItemComp* slot = wnd->m_mapItemBoxes.at("Btn_AKItemBox3");
    EXPECT_EQ(slot->m_nSlotNumber, 3);
    EXPECT_EQ(slot->m_strHint, "放入^武器");
    EXPECT_EQ(slot->m_nOwnerId, 91u);

    CGameItem potion(2), sword(1);
    potion.m_data.m_nGuid = 501;
    sword.m_data.m_nGuid = 502;
    // A refused type goes back to the bag with the notice.
    module->SetMovingItem(potion, 0, 4);
    wnd->onItemBoxClick("Btn_AKItemBox3", false);
    EXPECT_TRUE(module->m_movingItem.IsEmpty());
    EXPECT_EQ(protection->m_bag.m_items[4].m_data.m_nGuid, 501u);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "不能放入该物品！");
    UIMessageBoxWnd::CloseCurrent();
    {
        // An accepted item is put into the box on the server and leaves the mouse.
        itemtest::RequestPeer peer(2);
        module->SetMovingItem(sword, 0, 5);
        wnd->onItemBoxClick("Btn_AKItemBox3", false);
        EXPECT_TRUE(module->m_movingItem.IsEmpty());
        // The server's answer fills the box; the next right click is skipped once.
        wnd->SetItemBoxItem("Btn_AKItemBox3", &sword, true);
        wnd->onItemBoxRightClick("Btn_AKItemBox3");
        wnd->onItemBoxRightClick("Btn_AKItemBox3");
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 2u);
        CMSG_CLIENT_SCRIPTDLG_PUTITEM put;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], put), 1603007);
        EXPECT_EQ(put.m_nItemId, 502u);
        EXPECT_EQ(put.m_strCtrlName, "Btn_AKItemBox3");
        CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM back;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[1], back), 1603008);
        EXPECT_EQ(back.m_nItemId, 502u);
    }
    // Clicking the filled box picks its item up (no message); a double click on
    // the same box puts it back and asks the server for it.
    wnd->onItemBoxClick("Btn_AKItemBox3", false);
    EXPECT_EQ(module->m_movingItem.m_data.m_nGuid, 502u);
    EXPECT_EQ(module->m_uiMovingItemBox->m_nOwnerId, 91u);
    EXPECT_FALSE(slot->GetItem()->IsValid());
    {
        itemtest::RequestPeer peer(1);
        wnd->onItemBoxClick("Btn_AKItemBox3", true);
        EXPECT_TRUE(module->m_movingItem.IsEmpty());
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM back;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], back), 1603008);
    }
    module->CloseAllScriptDlg();
    g_pProtection = previous;
    table.Records().clear();
    table.Rebuild();
}

// "Content" set again with the same item box: the box made again sends the
// saved item back and forgets it, yet still shows it until the server clears
// it; a box that outlives the new text (made by the server's create message)
// does the same. Every later set, clear and return goes into the item the box
// shows, never into a forgotten record.
TEST_F(ScriptDlgStage, ABoxKeepsTheItemItShowsWhenItsSavedRecordGoes) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "铁剑";
    table.Rebuild();
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(92, "Normal"));
    ASSERT_NE(wnd, nullptr);
    CGameItem sword(1), axe(1);
    sword.m_data.m_nGuid = 601;
    axe.m_data.m_nGuid = 602;
    ASSERT_NE(wnd->CreateButton("道具格子", "Btn_AKItemBox5", 0, 0, false), nullptr);
    const std::string content = "<ItemBox:3:0:0:0:0:36:36><ItemBox:5:0:0:0:0:36:36>";
    wnd->SetText("Content", content);
    for (const char* box : {"Btn_AKItemBox3", "Btn_AKItemBox5"}) wnd->SetItemBoxItem(box, &sword, false);
    {
        itemtest::RequestPeer peer(2);
        wnd->SetText("Content", content);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 2u);
        for (size_t k = 0; k < got.size(); ++k) {
            CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM back;
            EXPECT_EQ(itemtest::RequestPeer::Decode(got[k], back), 1603008);
            EXPECT_EQ(back.m_nItemId, 601u);
        }
    }
    for (const char* box : {"Btn_AKItemBox3", "Btn_AKItemBox5"}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(wnd->GetItemBoxItem(box), nullptr);
        UIItemComp* slot = wnd->m_mapItemBoxes.at(box);
        ASSERT_NE(slot->GetItem(), nullptr);
        EXPECT_EQ(slot->GetItem()->m_data.m_nGuid, 601u);
        // The next item the server sets is the one the box shows and the one
        // its name looks up.
        wnd->SetItemBoxItem(box, &axe, false);
        EXPECT_EQ(slot->GetItem()->m_data.m_nGuid, 602u);
        ASSERT_NE(wnd->GetItemBoxItem(box), nullptr);
        EXPECT_EQ(wnd->GetItemBoxItem(box)->m_data.m_nGuid, 602u);
        wnd->ClearItemBoxItem(box);
        EXPECT_FALSE(slot->GetItem()->IsValid());
        EXPECT_FALSE(wnd->GetItemBoxItem(box)->IsValid());
    }
    table.Records().clear();
    table.Rebuild();
}

// The id form of the free-box test asks the name form's question of the first
// box of the dialog with that id: boxes "Btn_AKItemBox3" and "Btn_AKItemBox03"
// share id 3, the first made stands first in the dialog though its name sorts
// after the other's.
TEST_F(ScriptDlgStage, TheIdFormOfTheFreeBoxTestIsTheNameFormOnTheDialogsFirstBox) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "铁剑";
    table.Rebuild();
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(94, "Normal"));
    ASSERT_NE(wnd, nullptr);
    ASSERT_NE(wnd->CreateButton("道具格子", "Btn_AKItemBox3", 0, 0, false), nullptr);
    ASSERT_NE(wnd->CreateButton("道具格子", "Btn_AKItemBox03", 40, 0, false), nullptr);
    ASSERT_EQ(wnd->m_mapItemBoxes.at("Btn_AKItemBox03")->m_nSlotNumber, 3);
    CGameItem sword(1);
    sword.m_data.m_nGuid = 701;
    struct Row {
        const char* filled;  // the box given the item ("" none)
        bool first;          // the answers for the first box's name and for id 3
        bool second;
    };
    const Row rows[] = {
        {"", true, true},
        {"Btn_AKItemBox03", true, false},
        {"Btn_AKItemBox3", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.filled);
        for (const char* box : {"Btn_AKItemBox3", "Btn_AKItemBox03"}) wnd->ClearItemBoxItem(box);
        if (*row.filled != '\0') wnd->SetItemBoxItem(row.filled, &sword, false);
        EXPECT_EQ(wnd->IsItemBoxUseful("Btn_AKItemBox3"), row.first);
        EXPECT_EQ(wnd->IsItemBoxUseful("Btn_AKItemBox03"), row.second);
        EXPECT_EQ(wnd->IsItemBoxUseful(3), row.first) << "the id takes the box that stands first";
    }
    EXPECT_EQ(wnd->FindItemBoxById(3), wnd->m_mapItemBoxes.at("Btn_AKItemBox3"));
    EXPECT_FALSE(wnd->IsItemBoxUseful(4)) << "no box has the id";
    module->CloseAllScriptDlg();
    table.Records().clear();
    table.Rebuild();
}

// A show-item slot that the new "Content" does not remove (made by the create
// message or by the package) keeps showing its item after the saved show
// items are forgotten, and the next set or clear reaches it.
TEST_F(ScriptDlgStage, AShowItemSlotKeepsItsItemWhenTheSavedShowItemsGo) {
    ItemTemplateStore& table = ItemTemplates();
    table.Records().resize(1);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = "铁剑";
    table.Rebuild();
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(93, "Normal"));
    ASSERT_NE(wnd, nullptr);
    CGameItem sword(1), axe(1);
    sword.m_data.m_nGuid = 611;
    axe.m_data.m_nGuid = 612;
    ASSERT_NE(wnd->CreateButton("道具格子", "Btn_AKShowItem7", 0, 0, false), nullptr);
    UIItemComp* slot = wnd->m_mapShowItems.at("Btn_AKShowItem7");
    wnd->SetShowItem("Btn_AKShowItem7", &sword, false, false, 0);
    wnd->SetText("Content", "abc");
    EXPECT_TRUE(wnd->m_mapSavedShowItems.empty());
    ASSERT_EQ(wnd->m_mapShowItems.at("Btn_AKShowItem7"), slot);
    ASSERT_NE(slot->GetItem(), nullptr);
    EXPECT_EQ(slot->GetItem()->m_data.m_nGuid, 611u);
    wnd->SetShowItem("Btn_AKShowItem7", &axe, false, false, 0);
    EXPECT_EQ(slot->GetItem()->m_data.m_nGuid, 612u);
    ASSERT_EQ(wnd->m_mapSavedShowItems.count("Btn_AKShowItem7"), 1u);
    wnd->SetText("Content", "def");
    wnd->ClearShowItem("Btn_AKShowItem7");
    EXPECT_FALSE(slot->GetItem()->IsValid());
    table.Records().clear();
    table.Rebuild();
}

}  // namespace

namespace {

TEST_F(ScriptDlgStage, CheckButtonsAndFreeMessagesSendWithoutTheInputs) {
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(95, "Normal"));
    ASSERT_NE(wnd, nullptr);
    wnd->SetText("Content", "<inputtext:1>");
    // A check button found by the collector in a component of the page.
    fairygui::GComponent* extra = fairygui::GComponent::create();
    fairygui::GButton* check = fairygui::GButton::create();
    check->name = "自动";
    check->setMode(fairygui::ButtonMode::CHECK);
    extra->addChild(check);
    wnd->getContentPane()->addChild(extra);
    wnd->CollectButtons(extra);
    ASSERT_EQ(wnd->m_mapCheckButtons.count("自动"), 1u);
    itemtest::RequestPeer peer(2);
    check->setSelected(true);
    wnd->onCheckClick(check);
    testing::internal::CaptureStdout();
    wnd->SendMsg("你好");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(">>>>>>>>>>> 你好\n"), std::string::npos);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    std::vector<uint8_t> selected;
    PutU64(selected, 95);
    PutText(selected, Utf8ToGbk("自动"));
    selected.push_back(1);
    EXPECT_EQ(got[0], Golden(1603004, 0, selected));
    std::vector<uint8_t> text;
    PutU64(text, 95);
    PutText(text, Utf8ToGbk("你好"));
    EXPECT_EQ(got[1], Golden(1603009, 0, text));
}

}  // namespace

namespace {

TEST_F(ScriptDlgStage, CloseNamesMatchInAnyLetterCase) {
    struct Row {
        const char* name;
        bool closes;
    } rows[] = {{"Btn_AKClose", true}, {"btn_akclose", true}, {"CLOSEBUTTON", true},
                {"closebutton", true}, {"closeButtonX", false}, {"Btn_AKClose2", false}};
    for (const Row& r : rows) {
        ScriptDlgParam p = Param(96, "Normal");
        // A merchant whose close buttons are not shown.
        p.strMerchant = "3,12,1,0,0,0,0,0,0,77,T";
        UIScriptDlgWnd* wnd = module->OpenScriptDlg(p);
        ASSERT_NE(wnd, nullptr) << r.name;
        ASSERT_EQ(wnd->m_merchantData.closeButtons, 0);
        fairygui::GComponent* extra = fairygui::GComponent::create();
        fairygui::GButton* button = fairygui::GButton::create();
        button->name = r.name;
        extra->addChild(button);
        wnd->getContentPane()->addChild(extra);
        wnd->CollectButtons(extra);
        ASSERT_EQ(wnd->m_mapButtons.count(r.name), 1u) << r.name;
        EXPECT_EQ(button->getSortingOrder() == 5, r.closes) << r.name;
        EXPECT_EQ(button->isVisible(), !r.closes) << r.name;
        if (r.closes) {
            itemtest::RequestPeer peer(1);
            button->dispatchEvent(fairygui::UIEventType::Click);
            const auto& got = peer.Messages();
            ASSERT_EQ(got.size(), 1u) << r.name;
            CMSG_CLIENT_SCRIPTDLG_CLOSE body;
            EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1603001) << r.name;
            EXPECT_EQ(body.m_nDlgId, 96u);
            EXPECT_EQ(wnd->getParent(), nullptr) << r.name;
        } else {
            // A common button of a merchant dialog does nothing.
            button->dispatchEvent(fairygui::UIEventType::Click);
            EXPECT_NE(wnd->getParent(), nullptr) << r.name;
        }
        module->CloseAllScriptDlg();
    }
}

// An image button's command closes only when it is exactly a close name; "@EXIT" exactly starts
// hidden; any other spelling is a command for the server.
TEST_F(ScriptDlgStage, ImageButtonCloseCommandsAreExact) {
    struct Row {
        const char* command;
        bool closes, hidden;
    } rows[] = {{"closeButton", true, true}, {"Btn_AKClose", true, true},  {"CLOSEBUTTON", false, false},
                {"btn_akclose", false, false}, {"@EXIT", false, true},      {"@exit", false, false}};
    for (const Row& r : rows) {
        UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(97, "Normal"));
        ASSERT_NE(wnd, nullptr) << r.command;
        ImageButtonFields cfg;
        cfg.id = 4;
        cfg.command = r.command;
        wnd->CreateImageButton(cfg);
        ASSERT_EQ(wnd->m_mapImageButtons.count(4), 1u) << r.command;
        ZRUIButton* button = wnd->m_mapImageButtons.at(4).get();
        EXPECT_EQ(button->m_bEnabled, !r.hidden) << r.command;
        ASSERT_TRUE(button->m_onClick) << r.command;
        button->m_onClick(button);
        EXPECT_EQ(wnd->getParent() == nullptr, r.closes) << r.command;
        module->CloseAllScriptDlg();
    }
}

TEST_F(ScriptDlgStage, ShopRepliesAndDescriptionsGoToTheValueStore) {
    ValueSystem values;
    values.SetString("TEMP-分离商店-物品描述", "", 0);
    values.SetInt("TEMP-分离商店-操作返回码", 0, 0);
    ScriptDlgParam p = Param(101, "Normal", "Merchant");
    p.strMerchant = R"({"npc_id":"4242","title":"铁匠铺"})";
    UIScriptDlgWnd* page = module->OpenScriptDlg(p);
    ASSERT_NE(page, nullptr);
    // The page is no shop: its description is the merchant's title.
    page->UpdateShopItemDesc();
    EXPECT_EQ(values.GetString("TEMP-分离商店-物品描述"), "铁匠铺");
    UIScriptDlgWnd* sell = module->OpenScriptDlg(Param(101, "ShopSell"));
    ASSERT_NE(sell, nullptr);
    sell->UpdateShopItemDesc();
    EXPECT_EQ(values.GetString("TEMP-分离商店-物品描述"), "请放入物品");
    // Giving the boxes back refreshes a shop's description even when no box
    // held an item; a page that is no shop (mode 5) leaves it.
    struct Return {
        UIScriptDlgWnd* dialog;
        const char* after;
    } returns[] = {{sell, "请放入物品"}, {page, "旧"}};
    for (const Return& r : returns) {
        values.SetString("TEMP-分离商店-物品描述", "旧", 0);
        r.dialog->ReturnItemBoxItem(false);
        EXPECT_EQ(values.GetString("TEMP-分离商店-物品描述"), r.after) << int(r.dialog->m_nShopMode);
    }
    EXPECT_EQ(page->m_nShopMode, UIScriptDlgWnd::kShopModeNone);
    // A shop reply goes to the first dialog of that merchant; merchant 0 does nothing.
    EXPECT_FALSE(module->DispatchShopMsg(0, 5));
    EXPECT_EQ(values.GetInt("TEMP-分离商店-操作返回码"), 0);
    EXPECT_FALSE(module->DispatchShopMsg(4243, 5)) << "no dialog of that merchant";
    EXPECT_EQ(values.GetInt("TEMP-分离商店-操作返回码"), 0);
    EXPECT_TRUE(module->DispatchShopMsg(4242, 7));
    EXPECT_EQ(values.GetInt("TEMP-分离商店-操作返回码"), 7);
    // The shop mode hands the page's merchant to the shop service.
    ScriptDlgShopState& shop = GetScriptDlgShopState();
    const ScriptDlgShopState saved = shop;
    uint64_t entered = 0;
    shop.enterShopMode = [&entered](uint64_t merchant) { entered = merchant; };
    page->SetShopMode();
    EXPECT_EQ(entered, 4242u);
    EXPECT_TRUE(shop.scriptShop);
    EXPECT_EQ(shop.merchantId, 4242u);
    shop = saved;
    EXPECT_EQ(page->GegMerchantDataTitle(), "铁匠铺");
}

}  // namespace

namespace {

// The local player the dialogs measure their distance to; nothing is drawn.
struct ScriptDlgTestPlayer : ZRActorObject {
    ScriptDlgTestPlayer() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

TEST_F(ScriptDlgStage, ModeZeroClosesBeyondFourteenCellsOthersStay) {
    ScriptDlgTestPlayer player;
    ZRActorObject* previous = g_pLocalPlayer;
    g_pLocalPlayer = &player;
    player.m_nCellX = 100;
    player.m_nCellY = 100;
    UIScriptDlgWnd* near = module->OpenScriptDlg(Param(111, "Normal"));
    ScriptDlgParam keep = Param(112, "Normal");
    keep.nMode = 1;
    UIScriptDlgWnd* mode1 = module->OpenScriptDlg(keep);
    keep = Param(113, "Normal");
    keep.nMode = 2;
    UIScriptDlgWnd* mode2 = module->OpenScriptDlg(keep);
    ASSERT_TRUE(near != nullptr && mode1 != nullptr && mode2 != nullptr);
    EXPECT_EQ(near->m_nAnchorX, 100);
    player.m_nCellX = 114;  // 14 cells: still in reach
    for (UIScriptDlgWnd* w : {near, mode1, mode2}) w->Update(0.016f);
    EXPECT_NE(near->getParent(), nullptr);
    {
        itemtest::RequestPeer peer(1);
        player.m_nCellY = 85;  // 15 cells on the other axis
        for (UIScriptDlgWnd* w : {near, mode1, mode2}) w->Update(0.016f);
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_SCRIPTDLG_CLOSE body;
        EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], body), 1603001);
        EXPECT_EQ(body.m_nDlgId, 111u);
    }
    EXPECT_EQ(near->getParent(), nullptr);
    EXPECT_NE(mode1->getParent(), nullptr);
    EXPECT_NE(mode2->getParent(), nullptr);
    // Off screen: nothing more happens, registered until the server closes it.
    near->Update(0.016f);
    EXPECT_EQ(module->FindScriptDlg(111), near);
    g_pLocalPlayer = previous;
}

}  // namespace

namespace {
// The item service's text tip window, as far as the input hint uses it.
struct HintTipWindow : ItemTipWindowFake {
    void ShowTexts(const std::string& text0, const std::string*, const std::string*, int32_t, float x,
                   float y) override {
        texts.push_back(text0);
        at = cocos2d::Vec2(x, y);
    }
    void Hide() override { ++hides; }
    std::vector<std::string> texts;
    cocos2d::Vec2 at;
    int hides = 0;
};
}  // namespace

// An input's length hint is a text tip of the item service at the input's
// place: the dialog's frame leaves it, a length in range takes it down.
TEST_F(ScriptDlgStage, TheInputLengthHintStaysUntilTheLengthFits) {
    ZRItem items;
    ASSERT_EQ(ZRItem::GetInstance(), &items);
    HintTipWindow tips;
    items.SetTipWindows(nullptr, &tips);
    UIScriptDlgWnd* wnd = module->OpenScriptDlg(Param(8, "Normal"));
    ASSERT_NE(wnd, nullptr);
    ScriptDlgInputFields cfg;
    cfg.id = 3;
    cfg.x = 20;
    cfg.y = 30;
    cfg.minLength = 2;
    cfg.maxLength = 4;
    cfg.hint = "两到四个字节";
    wnd->CreateInput(cfg);
    ASSERT_EQ(wnd->m_mapMarkupInputs.count(3), 1u);
    fairygui::GTextInput* input = wnd->m_mapMarkupInputs.at(3);
    input->setText("a");  // a change of the text: one byte is too short
    ASSERT_FALSE(tips.texts.empty());
    EXPECT_EQ(tips.texts.back(), "两到四个字节");
    const size_t shown = tips.texts.size();
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    EXPECT_EQ(tips.at, root->globalToLocal(input->localToGlobal(cocos2d::Vec2::ZERO)));
    const int hidesBefore = tips.hides;
    wnd->Update(0.016f);
    EXPECT_EQ(tips.hides, hidesBefore) << "the frame leaves the hint";
    input->setText("你好");  // four GBK bytes: in range
    EXPECT_EQ(tips.texts.size(), shown);
    EXPECT_GT(tips.hides, hidesBefore);
    items.SetTipWindows(nullptr, nullptr);
}
