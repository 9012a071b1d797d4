/*
 * Drives the program entry from launch command line to teardown, then checks the object graph
 * behind it. The entry tests pass a callback in place of the application loop and read one journal
 * that records crash-handler and deletion events in order. The block tests build the three globals
 * by hand, protection first, then core, then engine, and end with DestroyEngineObjects. Those
 * globals are shared by the whole process, so a test that left g_pEngine set would make a later
 * ZRProgramEntry skip both creation and command-line parsing. The last test needs no engine
 * objects.
 */
#include "app/ZREntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ZRCoreServices.h"
#include "core/ZRBase.h"
#include "core/ZRCrashReport.h"
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "os/OpenUrl.h"
#include "fairygui/UIConfig.h"
#include "play/ZRProtection.h"
#include "settings/LiveStreamLink.h"
#include "settings/ValueSystem.h"
#include "testing/FixtureRoot.h"
#include "testing/MessageBoxRecorder.h"

namespace {

// Both observers write into the same journal, so one comparison covers the order of crash-handler
// events relative to object deletions.
struct EntryFixture : ::testing::Test {
    std::vector<std::string> journal;
    void SetUp() override {
        SetEntryObserver([this](const char* w) { journal.push_back(w); });
        ZRCrashReport::SetObserver([this](const char* w) { journal.push_back(std::string("crash-") + w); });
    }
    // The observers capture this fixture, and later tests also call DestroyEngineObjects. Left
    // installed, they would push into a journal that no longer exists.
    void TearDown() override {
        SetEntryObserver(nullptr);
        ZRCrashReport::SetObserver(nullptr);
    }
};

// A refusal comes from ParseCommandLine returning false: the entry deletes the objects at once,
// never calls the callback and returns its initial exit code 0.
TEST_F(EntryFixture, RefusedCommandLinesEndWithOneBoxAndNullGlobals) {
    zrtest::FixtureRoot noSetup(false);
    struct Case {
        std::string commandLine, text, title;
    };
    // The first two lines have too few arguments, the second lacking only the resource path. The
    // third has the path, but the directory is rejected, and the box then shows that path as its
    // text.
    const std::vector<Case> cases = {
        {"", "参数数量不正确，请关闭游戏重新进入", "错误"},
        {"127.0.0.1 7000 4 pkg:zr", "参数数量不正确，请关闭游戏重新进入", "错误"},
        {"127.0.0.1 7000 4 pkg:zr \"" + noSetup.root() + "\"", noSetup.root(), "客户端资源路径无效，请检查启动参数"},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so events of the previous case must go before the exact
        // comparison below.
        journal.clear();
        zrtest::MessageBoxRecorder boxes;
        bool ran = false;
        // The callback's 3 differs from the expected 0, so a loop result that leaked through would
        // show up in the exit code.
        const int code = ZRProgramEntry(Utf8ToWide(c.commandLine), [&](AppDelegate&) {
            ran = true;
            return 3;
        });
        EXPECT_EQ(code, 0) << c.commandLine;
        EXPECT_FALSE(ran);
        ASSERT_EQ(boxes.count(), 1u) << c.commandLine;
        EXPECT_EQ(boxes.last().text, c.text);
        EXPECT_EQ(boxes.last().title, c.title);
        EXPECT_EQ(g_pProtection, nullptr);
        EXPECT_EQ(g_pCoreServices, nullptr);
        EXPECT_EQ(g_pEngine, nullptr);
        // The deletions appear even for a refused start because the objects are created before the
        // line is parsed. The uninstall comes last because the crash report is a local of
        // ZRProgramEntry and outlives the teardown.
        EXPECT_EQ(journal, (std::vector<std::string>{"crash-install", "protection", "core", "engine",
                                                     "crash-uninstall"}));
    }
}

TEST_F(EntryFixture, AcceptedStartRunsLoopAndTearsDownInOrder) {
    zrtest::FixtureRoot root;
    zrtest::MessageBoxRecorder boxes;
    // The quotes keep the path together as one argument. The package is given in upper case and
    // expected back as "abc", and the trailing JSON is expected back unchanged.
    const std::string cmd = "127.0.0.1 7000 4 pkg:ABC+plat:pc \"" + root.root() + "\" {\"k\":1}";
    std::vector<ZRService*> children;
    ZRService* logicChild = nullptr;
    const int code = ZRProgramEntry(Utf8ToWide(cmd), [&](AppDelegate&) {
        // Marks where the loop sits in the journal: after the crash handler is installed and
        // before the first deletion.
        journal.push_back("run");
        EXPECT_TRUE(ZRCrashReport::IsInstalled());
        // The command line was parsed with the live-stream link in place.
        EXPECT_EQ(g_pfnConnectLiveStreamIpc, &ConnectLiveStreamIpc);
        // The engine exists only until the entry returns, so what is checked later is copied out
        // here. Afterwards these pointers dangle: only the count and the null comparison may use
        // them.
        children = g_pEngine->getChildren();
        if (!g_pEngine->getLogic()->getChildren().empty()) logicChild = g_pEngine->getLogic()->getChildren()[0];
        const LaunchParameters& lp = g_pEngine->getSettings()->GetLaunchParameters();
        EXPECT_EQ(lp.gatewayHost, "127.0.0.1");
        EXPECT_EQ(lp.pkg, "abc");
        EXPECT_EQ(lp.launchJson, "{\"k\":1}");
        EXPECT_EQ(lp.resourceRootChecked, root.root());
        return 9;
    });
    EXPECT_EQ(code, 9);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"crash-install", "run", "protection", "core", "engine",
                                                 "crash-uninstall"}));
    EXPECT_EQ(children.size(), 16u);
    EXPECT_NE(logicChild, nullptr);
    EXPECT_EQ(g_pEngine, nullptr);
}

// Only the three constructors run before the checks, so adoption has to happen during
// construction, and the engine must be made last. The vector comparison fixes the order of the
// services as well as their number.
TEST(CoreBlock, EngineAdoptsTheSixteenServicesInOrder) {
    g_pProtection = new ZRProtection();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ZRCoreServices& b = *g_pCoreServices;
    const std::vector<ZRService*> expected = {&b.m_base, &b.m_misc,   &b.m_block,    &b.m_io,       &b.m_res,
                                              &b.m_event, &b.m_effect, &b.m_actor,   &b.m_map,      &b.m_ui,
                                              &b.m_script, &b.m_logic, &b.m_scene,   &b.m_settings, &b.m_protocol,
                                              &b.m_client};
    EXPECT_EQ(g_pEngine->getChildren(), expected);
    for (ZRService* s : expected) EXPECT_EQ(s->getParent(), g_pEngine);
    EXPECT_EQ(g_pEngine->getBase(), &b.m_base);
    EXPECT_EQ(g_pEngine->getClient(), &b.m_client);
    EXPECT_EQ(g_pEngine->getSettings(), &b.m_settings);
    // Gameplay services are reached through the logic hub: the container first,
    // then 40 of its services.
    ASSERT_EQ(b.m_logic.getChildren().size(), 41u);
    EXPECT_EQ(b.m_logic.getChildren()[0], g_pProtection);
    // The filter is the miscellany service's only child; UI and actor hold theirs.
    ASSERT_EQ(b.m_misc.getChildren().size(), 1u);
    EXPECT_EQ(b.m_misc.getChildren()[0], &b.m_misc.GetFilter());
    EXPECT_EQ(b.m_ui.getChildren().size(), 2u);
    EXPECT_EQ(b.m_actor.getChildren().size(), 1u);
    EXPECT_TRUE(b.m_ui.GetFlag());
    // The I/O hub's option store is the process's store, bound to the settings' hang-up record.
    ASSERT_EQ(ValueSystem::GetInstance(), &b.m_io.m_valueSystem);
    EXPECT_EQ(b.m_io.m_valueSystem.GetHangUpSettings(), &b.m_settings.m_hangUp);
    EXPECT_EQ(b.m_io.getChildren().front(), &b.m_io.m_sqlite);
    DestroyEngineObjects();
    // Deleting the core block must also clear the store's instance pointer, since the store lives
    // inside that block.
    EXPECT_EQ(ValueSystem::GetInstance(), nullptr);
    EXPECT_EQ(g_pProtection, nullptr);
    EXPECT_EQ(g_pCoreServices, nullptr);
    EXPECT_EQ(g_pEngine, nullptr);
    DestroyEngineObjects();  // safe with null globals
}

// The expected address is links[2] with the login selection appended. It already holds a "?", so
// the parameters continue with "&"; number 12 becomes serverid=12, and the role name "abc" becomes
// its Base64 form "YWJj".
TEST(CoreBlock, RechargePageReadsTheSettingsOfTheBlock) {
    g_pProtection = new ZRProtection();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    ZRSettings& settings = g_pCoreServices->m_settings;
    WebLinkRecord record;
    record.links[0] = "links.example";  // not a web address: accepted without a check
    record.links[2] = "https://pay.example/r?from=client";
    settings.m_apiUrls.m_records = {record};
    settings.m_loginSelection.account = "acc";
    settings.m_loginSelection.selectionNumber = 12;
    settings.m_loginSelection.roleName = "abc";
    std::vector<std::string> opened;
    // The hook holds a reference to the local list, so it has to be removed before the test
    // returns.
    SetOpenUrlHook([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    OpenRechargePage();
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://pay.example/r?from=client&account=acc&serverid=12&playername=YWJj"}));
    DestroyEngineObjects();
    EXPECT_EQ(GetRechargeSource(), nullptr);
    OpenRechargePage();  // no block: nothing opens
    EXPECT_EQ(opened.size(), 1u);
    SetOpenUrlHook(nullptr);
}

// The settings host is expected to be installed only while the core block exists: null before
// creation and null again after teardown.
TEST(CoreBlock, LaunchConfigurationFillsTheToolkit) {
    EXPECT_EQ(ZRSettingsHost::Installed(), nullptr);
    g_pProtection = new ZRProtection();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    // The cast matters because a base-class pointer may differ in address from the pointer to the
    // whole object.
    ASSERT_EQ(ZRSettingsHost::Installed(), static_cast<ZRSettingsHost*>(g_pCoreServices));
    // The toolkit configuration is static and outlives the test, so the base font is saved here
    // and put back before teardown.
    const std::string oldBase = fairygui::UIConfig::baseFont;
    fairygui::UIConfig::baseFont = "ClientFont";
    // Starts from false so that the true seen afterwards can only come from ConfigureToolkit.
    fairygui::linkHitTestExact = false;
    ZRSettingsHost::Current().ConfigureToolkit("/no/such/font.ttf");
    EXPECT_TRUE(fairygui::linkHitTestExact);
    fairygui::linkHitTestExact = false;
    EXPECT_EQ(fairygui::UIConfig::tooltipsWin, "ui://主页面公共组件-电脑端/通用框1");
    EXPECT_EQ(fairygui::UIConfig::ItemInfoWin, "ui://游戏主界面-电脑端/道具提示");
    EXPECT_EQ(fairygui::UIConfig::OtherInfoWin, "ui://主页面公共组件-电脑端/通用框2");
    const fairygui::UIConfig::FontNameItem* font = fairygui::UIConfig::resolveFontAlias("");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "/no/such/font.ttf");
    EXPECT_FALSE(font->ttf);
    fairygui::UIConfig::baseFont = oldBase;
    DestroyEngineObjects();
    EXPECT_EQ(ZRSettingsHost::Installed(), nullptr);
}

TEST(CoreBlock, FilterNamesItsConfigurationOnlyWhileWalkIsAllowed) {
    g_pProtection = new ZRProtection();
    g_pCoreServices = new ZRCoreServices();
    g_pEngine = new ZREngine();
    std::vector<std::string> names;
    g_pEngine->configFileQuery(1, names);
    EXPECT_TRUE(names.empty());  // no current scene
    // A made-up non-null address stands for a current scene. This works only while the query tests
    // the pointer without dereferencing it.
    g_pEngine->m_pCurrentScene = reinterpret_cast<ZRSceneObject*>(0x10);
    g_pEngine->configFileQuery(1, names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Config/Filter.xml"), names.end());
    // The fake scene must be gone before teardown, so that no destructor can meet an invalid
    // pointer.
    g_pEngine->m_pCurrentScene = nullptr;
    DestroyEngineObjects();
}

}  // namespace

#include "app/ZREngineStart.h"

namespace {
// Samples the index-to-size mapping, including two indexes that share a size (0 and 4 both give
// 1280 by 720) and two portrait sizes, 17 and 14, where the width is smaller than the height.
TEST(EngineStart, DesignSizeTable) {
    struct Case {
        int index;
        float w, h;
    };
    for (const Case& c : std::vector<Case>{{0, 1280, 720}, {1, 800, 600}, {4, 1280, 720}, {13, 1920, 1080},
                                           {17, 480, 1040}, {14, 768, 1024}}) {
        cocos2d::Size s = DesignSizeForResolutionIndex(c.index);
        EXPECT_FLOAT_EQ(s.width, c.w) << c.index;
        EXPECT_FLOAT_EQ(s.height, c.h) << c.index;
    }
}
}  // namespace
