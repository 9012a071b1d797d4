// The client's engine: start-up, main window, first scene, configuration
// loading, purging, quitting and shutdown.
#include "app/ZREngineStart.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ZRCoreServices.h"
#include "app/ZREntry.h"
#include "app/ZRIO.h"
#include "core/MessageBoxPresenterFake.h"
#include "core/UIMessageBoxWnd.h"
#include "res/ZRFilesIndex.h"
#include "engine/CCSprite.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_Intro.h"
#include "core/ZRCoreHost.h"
#include "core/ZRDirection.h"
#include "core/ZRText.h"
#include "logic/ZRStorage.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLView.h"
#include "engine/DisplayMetricsFake.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCScheduler.h"
#include "engine/CCUserDefault.h"
#include "messages/CBTArray.h"
#include "messages/CBaseMessage.h"
#include "net/CTCPClientSocket.h"
#include "play/ZRProtection.h"
#include "settings/ApiUrl.h"
#include "settings/ZRSettings.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"
#include "core/ZRCoreHostFake.h"

namespace {

using zrtest::LogCapture;

// The smallest launch configuration these tests start with. The app id and the game name are
// checked later, the name as the title of the view.
const char* const kConfig = R"({"appId":"zr-test","gameName":"测试","Servers":[{"host":"127.0.0.1","port_v":0}]})";

// A service that notes the calls it gets.
struct Probe : ZRService {
    std::string name;
    // Owned by the test and shared by its probes, so the entries show the order of calls across
    // several services. The journal has to outlive the probes' last call.
    std::vector<std::string>* journal;
    Probe(const std::string& n, std::vector<std::string>* j) : name(n), journal(j) {}
    bool appDidFinishLaunch() override {
        journal->push_back(name + ":launch");
        return true;
    }
    void appWillTerminate() override { journal->push_back(name + ":terminate"); }
    // The age argument is ignored; the suffix alone tells a full purge from an ordinary one.
    void appClearResource(uint32_t, bool full) override { journal->push_back(name + (full ? ":clear-full" : ":clear")); }
};

// A scene that keeps what the loaders tell it.
struct RecordingScene : ZRSceneObject {
    // The type decides whether the engine treats this as the game scene, and the name it selects
    // appears in the scene-change log lines the tests look for.
    explicit RecordingScene(int32_t type) : ZRSceneObject(type) { SetSceneName(type == kTypeGame ? "游戏场景" : "测试场景"); }
    std::vector<std::pair<std::string, float>> told;
    void onBlockRegister() override {}
    // Records first and then calls the base, so the scene still reacts to the loader as an
    // ordinary one would.
    void onFileLoad(const std::string& name, float progress) override {
        told.emplace_back(name, progress);
        ZRSceneObject::onFileLoad(name, progress);
    }
};

// Captures what the game connection would send.
struct FakeSocket : CTCPClientSocket {
    struct Sent {
        int32_t id;
        std::vector<uint8_t> body;
    };
    std::vector<Sent>* sent;
    // The list belongs to the test, which can read it without going through the socket.
    explicit FakeSocket(std::vector<Sent>* s) : sent(s) {}
    // Serialises the body at once, because the message is a local of the sending function and is
    // gone when that returns. The object id is ignored, and the answer is always true, as from a
    // working connection.
    bool SendMessage(int32_t id, const uint64_t*, const CMsgBody* body) override {
        CBTArray stream;
        if (body) body->Write(stream);
        sent->push_back({id, std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength())});
        return true;
    }
};

// The three engine-layer objects on a fixture root, a private store and search paths.
struct ClientObjects {
    zrtest::FixtureRoot root;
    zrtest::TempDir store;
    std::vector<std::string> savedPaths;

    // Builds the global objects in the order protection, core services, engine. The core block
    // hands out the equipment object inside g_pProtection, so that one has to exist first. The
    // preferences object is dropped before its path changes, so the next use opens the private
    // store instead of the one already loaded.
    explicit ClientObjects(const std::string& config = kConfig) {
        root.addSetup("Config.json", config);
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
        // Saved before the engine objects exist, so whatever they add to the search paths is
        // undone by the destructor.
        savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
        g_pProtection = new ZRProtection();
        g_pCoreServices = new ZRCoreServices();
        g_pEngine = new ZRClientEngine();
        LaunchParameters& lp = settings().GetLaunchParameters();
        // Set by hand because these tests do not go through the program entry and its command
        // line. Resolution index 1 gives a window of 800 x 600.
        lp.resourceRoot = root.root();
        lp.resourceRootChecked = root.root();
        lp.resolutionIndex = 1;
    }
    ~ClientObjects() {
        // The director goes while the engine object still exists, since scenes it tears down may
        // call back into the engine. Asking hasInstance first avoids creating a director only to
        // destroy it.
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
        DestroyEngineObjects();
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault::setFilePath("");
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setSearchPaths(savedPaths);
        fu->purgeCachedEntries();
    }
    ZRSettings& settings() { return *g_pEngine->getSettings(); }
    // The cast holds because the constructor always puts a ZRClientEngine into g_pEngine.
    ZRClientEngine& engine() { return *static_cast<ZRClientEngine*>(g_pEngine); }
    // Replaces the whole search list with the fixture root, for tests that load configuration
    // without a launch. A file left out of the fixture is then missing for certain, not found in
    // some other folder.
    void searchRoot() {
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->setSearchPaths({root.root()});
        fu->purgeCachedEntries();
    }
};

// ---------------------------------------------------------------------------
// window size and zoom

TEST(MainWindow, LayoutPerResolutionIndex) {
    // The usable height is 1080 - 40 - 30 = 1010, and the scale the layout derives is 2880 / 1920
    // = 1.5.
    DesktopMetrics wide;  // 1920 x 1080 at 150 %, task bar 40, caption 30
    wide.fullWidth = 1920;
    wide.fullHeight = 1010;
    wide.captionHeight = 30;
    wide.screenWidth = 1920;
    wide.screenHeight = 1080;
    wide.physicalWidth = 2880;
    // The caption stays 0 here, so the height limit is 728 + 0 + 2 = 730 and the strip taken off
    // at the bottom is 768 - 728 = 40.
    DesktopMetrics small;  // 1366 x 768, no scaling
    small.fullWidth = 1366;
    small.fullHeight = 728;
    small.screenWidth = 1366;
    small.screenHeight = 768;
    small.physicalWidth = 1366;
    struct Case {
        const char* what;
        int index;
        bool fixed;
        const DesktopMetrics* desktop;
        float w, h, zoom;
        bool fill;
        int x, y;
    };
    // The rows cover each branch of the layout: filling the desktop, zoomed, lowered to the
    // limits, fixed beyond the limits, and fitting unscaled. In the 800 x 600 row at 1.5 the
    // window covers 1200 x 900, so x is (1920 - 1200) / 2 = 360 and y is (1010 - 900) / 2 = 55.
    const std::vector<Case> cases = {
        {"fill desktop", 0, false, &wide, 2880, 1562, 1.0f, true, 0, 0},
        {"1280x720 at 1.5", 4, false, &wide, 1280, 720, 1.5f, false, 0, -35},
        {"800x600 at 1.5", 1, false, &wide, 800, 600, 1.5f, false, 360, 55},
        {"too large, lowered", 13, false, &small, 1366, 730, 1.0f, false, 0, -1},
        {"too large, fixed", 13, true, &small, 1920, 1080, 1.0f, false, -277, -176},
        {"fits", 1, false, &small, 800, 600, 1.0f, false, 283, 64},
    };
    for (const Case& c : cases) {
        const MainWindowLayout l =
            ComputeMainWindowLayout(c.index, DesignSizeForResolutionIndex(c.index), c.fixed, *c.desktop);
        EXPECT_FLOAT_EQ(l.rect.size.width, c.w) << c.what;
        EXPECT_FLOAT_EQ(l.rect.size.height, c.h) << c.what;
        EXPECT_FLOAT_EQ(l.zoom, c.zoom) << c.what;
        EXPECT_EQ(l.fillDesktop, c.fill) << c.what;
        EXPECT_EQ(l.x, c.x) << c.what;
        EXPECT_EQ(l.y, c.y) << c.what;
        // Index 0 is left out because its design size stays 1280 x 720 while the window rectangle
        // is 2880 x 1562; for the other rows the two are equal.
        if (c.index != 0) {
            EXPECT_FLOAT_EQ(l.designSize.width, c.w) << c.what;
            EXPECT_FLOAT_EQ(l.designSize.height, c.h) << c.what;
        }
        EXPECT_EQ(l.maxWidth % 2, 0);
        EXPECT_EQ(l.maxHeight % 2, 0);
    }
    // Index 0 has no row of its own and falls back to row 4, the same 1280 x 720 as in the second
    // case above.
    const cocos2d::Size zero = DesignSizeForResolutionIndex(0);
    EXPECT_FLOAT_EQ(zero.width, 1280);
    EXPECT_FLOAT_EQ(zero.height, 720);
}

TEST(MainWindow, MeasureUsesTheDisplayMetrics) {
    DisplayMetricsFake display(1920, 1080);
    // The usable area is 40 lower than the monitor. The full height then loses the caption as
    // well, 1040 - 24 = 1016, while screenHeight keeps the whole 1080.
    display.usable = cocos2d::Rect(0, 0, 1920, 1040);
    display.scale = 1.25f;
    display.caption = 24;
    const DesktopMetrics m = MeasureDesktop();
    EXPECT_FLOAT_EQ(m.fullWidth, 1920);
    EXPECT_FLOAT_EQ(m.fullHeight, 1016);
    EXPECT_FLOAT_EQ(m.captionHeight, 24);
    EXPECT_FLOAT_EQ(m.screenHeight, 1080);
    // 1920 desktop units at a scale of 1.25 are 2400 device pixels.
    EXPECT_FLOAT_EQ(m.physicalWidth, 2400);
}

TEST(EngineStart, FinishLaunchPreparesFoldersConfigWindowAndServices) {
    ClientObjects objects;
    DisplayMetricsFake display(1920, 1080);
    std::vector<std::string> journal;
    Probe probe("probe", &journal);
    // Adopted before the launch, because the base engine passes the launch on to the services it
    // has at that moment.
    g_pEngine->adopt(&probe);
    zrtest::MessageBoxRecorder boxes;
    ASSERT_TRUE(g_pEngine->appDidFinishLaunch());
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe:launch"}));
    // The fixture does not create these folders, so they come from the directory check at the
    // start of the launch.
    for (const char* d : {"Maps", "Sounds", "Data"}) EXPECT_TRUE(std::filesystem::is_directory(objects.root.path(d)));
    EXPECT_EQ(objects.settings().GetLaunchParameters().appId, "zr-test");
    EXPECT_FALSE(objects.settings().m_loginSelection.machineId.empty());
    auto* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    // Index 1 is 800 x 600, which fits this display, so neither the size nor the zoom is changed.
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 800);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 600);
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 1.0f);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 600);
    EXPECT_EQ(view->getResolutionPolicy(), cocos2d::ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(view->getViewName(), "测试");
    // A second launch keeps the view and applies the stored design size.
    ASSERT_TRUE(g_pEngine->appDidFinishLaunch());
    EXPECT_EQ(director->getOpenGLView(), view);
    // The probe was declared after the fixture and is destroyed before it, so the services are
    // ended here while the probe is still alive.
    g_pEngine->appWillTerminate();
}

TEST(EngineStart, MissingLaunchConfigStopsTheStart) {
    ClientObjects objects("");
    // The constructor always writes a Config.json, so it is removed again to get a start without
    // one.
    std::filesystem::remove(objects.root.path("Setup/Config.json"));
    LogCapture log;
    EXPECT_FALSE(g_pEngine->appDidFinishLaunch());
    // The configuration is read before the window is made, so a failed launch leaves no window
    // behind.
    EXPECT_EQ(cocos2d::Director::getInstance()->getOpenGLView(), nullptr);
}

// ---------------------------------------------------------------------------
// configuration loading

void AddConfigFiles(zrtest::FixtureRoot& root, bool setupOld, bool hotkeys) {
    // SetupOld.json and the hot keys can be left out to make one chosen step fail; the other files
    // are always written, so that no other step fails in its place.
    root.add("Config/Setup.json", R"({"bag":{"btn_0_text":"载入"}})");
    if (setupOld) root.add("Config/SetupOld.json", R"({"guaji":{"slave_num":7}})");
    if (hotkeys) root.add("Config/DefaultHotkeys.json", "{}");
    root.add("Config/Filter.xml", "<Data></Data>");
    root.add("Config/Icon.xml", "<Icons></Icons>");  // the icon table's load needs it
    root.add("Config/Effects.xml", "<Effects></Effects>");  // so does the effect service's
    root.add("Config/ItemHoverTips.xml", "<AttrsClass><Attrs/></AttrsClass>");  // and the item service's
}

TEST(ConfigLoad, SetupJsonThenSetupOldThenServicesThenTheScene) {
    ClientObjects objects;
    AddConfigFiles(objects.root, true, true);
    objects.searchRoot();
    // Made with new, so the test holds the first reference itself and gives it back with release
    // at the end.
    auto* scene = new RecordingScene(1);
    g_pEngine->appSceneChange(true, scene, nullptr);
    // The old entry shows that the query replaces the list it is given and does not append to it.
    std::vector<std::string> names{"stale"};
    g_pEngine->configFileQuery(1, names);
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "Config/DefaultHotkeys.json"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "stale"), names.end());
    LogCapture log;
    ASSERT_TRUE(g_pEngine->configFileLoad(1, names));
    EXPECT_EQ(objects.settings().m_setupJson.bag.btn_0_text, "载入");
    EXPECT_EQ(objects.settings().m_setupOld.slave_num, 7);
    ASSERT_FALSE(scene->told.empty());
    // The scene's last message has to be the closing one, the name OK with -1 in place of a
    // progress value.
    EXPECT_EQ(scene->told.back().first, "OK");
    EXPECT_FLOAT_EQ(scene->told.back().second, -1.0f);
    // This Setup.json has only the bag group, so the load logs item_info as absent and still
    // succeeds. The search gives -1 when a text is not in the log, hence the comparison with 0.
    EXPECT_GE(log.find("未加载到配置：item_info"), 0);
    // The engine's pointer is cleared before the release, so the fixture's teardown cannot reach a
    // freed scene.
    g_pEngine->m_pCurrentScene.store(nullptr);
    scene->release();
}

// The warehouse's two switches are Setup.json's "storage" group as the
// configuration load leaves it (before it: one warehouse, password entry shown).
TEST(ConfigLoad, TheStorageGroupGivesTheWarehouseSwitches) {
    ClientObjects objects;
    AddConfigFiles(objects.root, true, true);
    // Written after AddConfigFiles and to the same path, so this text takes the place of the
    // default Setup.json.
    objects.root.add("Config/Setup.json", R"({"storage":{"multi_page":true,"set_password":{"value":false}}})");
    objects.searchRoot();
    // Both switches are read before the load as well. The file reverses both of them, so neither
    // check below could pass on the built-in values.
    EXPECT_FALSE(ZRStorage::IsConfigManyStorages());
    EXPECT_TRUE(ZRStorage::IsConfigShowSetPassword());
    auto* scene = new RecordingScene(1);
    g_pEngine->appSceneChange(true, scene, nullptr);
    std::vector<std::string> names;
    g_pEngine->configFileQuery(1, names);
    ASSERT_TRUE(g_pEngine->configFileLoad(1, names));
    EXPECT_TRUE(ZRStorage::IsConfigManyStorages());
    EXPECT_FALSE(ZRStorage::IsConfigShowSetPassword());
    g_pEngine->m_pCurrentScene.store(nullptr);
    scene->release();
}

TEST(ConfigLoad, FailuresStopAtTheirStep) {
    // The two rows fail on either side of the point where the services are asked. A missing
    // SetupOld.json stops the engine's own step, and the scene hears nothing; missing hot keys
    // fail in the services' step, and the scene is told.
    struct Case {
        const char* what;
        bool setupOld, hotkeys;
        const char* logLine;
        const char* told;  // nullptr: the scene hears nothing
    };
    const std::vector<Case> cases = {
        {"no SetupOld.json", false, true, "Config/SetupOld.json 解析失败！", nullptr},
        {"no hot keys", true, false, "客户端默认配置读取失败", "Failed"},
    };
    for (const Case& c : cases) {
        ClientObjects objects;
        AddConfigFiles(objects.root, c.setupOld, c.hotkeys);
        objects.searchRoot();
        zrtest::MessageBoxRecorder boxes;
        auto* scene = new RecordingScene(1);
        g_pEngine->appSceneChange(true, scene, nullptr);
        // The list stays empty because the query is skipped; both failures come up without it.
        std::vector<std::string> names;
        LogCapture log;
        EXPECT_FALSE(g_pEngine->configFileLoad(1, names)) << c.what;
        // This line marks that Setup.json was processed. Comparing log positions then proves that
        // the failure came after that step and not in place of it.
        const int setupLine = log.find("未加载到配置：item_info");
        const int failLine = log.find(c.logLine);
        EXPECT_GE(setupLine, 0) << c.what;
        EXPECT_GT(failLine, setupLine) << c.what;
        if (c.told) {
            ASSERT_FALSE(scene->told.empty()) << c.what;
            EXPECT_EQ(scene->told.back().first, c.told);
        } else {
            EXPECT_TRUE(scene->told.empty()) << c.what;
            // The hot key message comes from the services' step, so its absence shows that the
            // load stopped before reaching them.
            EXPECT_EQ(log.find("客户端默认配置读取失败"), -1) << c.what;  // services not asked
        }
        g_pEngine->m_pCurrentScene.store(nullptr);
        scene->release();
    }
}

TEST(ConfigLoad, MissingSetupJsonFailsFirst) {
    ClientObjects objects;
    // The root holds no Config files at all, so the very first read fails.
    objects.searchRoot();
    zrtest::MessageBoxRecorder boxes;
    LogCapture log;
    std::vector<std::string> names;
    EXPECT_FALSE(g_pEngine->configFileLoad(1, names));
    EXPECT_GE(log.find("Config/Setup.json 解析失败！"), 0);
    // No line mentions SetupOld, so the second file was not even tried after the first one failed.
    EXPECT_EQ(log.find("SetupOld"), -1);
}

// The loading worker fills the records while holding the first loader-busy
// flag; the main thread leaves the scene only after it, then reads the records.
TEST(ConfigLoad, WorkerThreadRecordsArePublishedToTheMainThread) {
    ClientObjects objects;
    AddConfigFiles(objects.root, true, true);
    objects.searchRoot();
    auto* scene = new RecordingScene(1);
    g_pEngine->appSceneChange(true, scene, nullptr);
    std::atomic<bool> result{false};
    std::atomic<bool> leaving{false};
    // Set by the main thread before the worker exists. If the worker set it, the scene could leave
    // before the flag was seen.
    g_pEngine->m_bLoaderBusy[0].store(true);
    // The worker starts its load only once the main thread is on its way out,
    // so the leave cannot have happened before it, however the threads run.
    std::thread worker([&] {
        while (!leaving.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Keeps the flag busy long enough to measure. The clock starts before the worker is let
        // go, so a leave that really waits takes at least 60 ms; the check below asks for 50.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        std::vector<std::string> names;
        g_pEngine->configFileQuery(1, names);
        result.store(g_pEngine->configFileLoad(1, names));
        // Cleared only after the load and with release order, so a thread that sees the cleared
        // flag through an acquire read also sees the filled records.
        g_pEngine->m_bLoaderBusy[0].store(false, std::memory_order_release);
    });
    cocos2d::Director::getInstance();  // the scene leaves with nothing pending: shutdown follows
    const auto start = std::chrono::steady_clock::now();
    leaving.store(true);
    g_pEngine->appSceneChange(false, scene, nullptr);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(50));
    // Checked before the join on purpose: the result has to be there because the scene change
    // waited, not because the thread was joined.
    EXPECT_TRUE(result.load());
    EXPECT_EQ(objects.settings().m_setupJson.bag.btn_0_text, "载入");
    EXPECT_EQ(objects.settings().m_setupOld.slave_num, 7);
    // Leaving with no next scene clears the current one and starts the shutdown.
    EXPECT_EQ(g_pEngine->getCurrentScene(), nullptr);
    EXPECT_TRUE(g_pEngine->m_bShuttingDown.load());
    // A thread object destroyed while still joinable ends the program, so the join cannot be left
    // out even though the work is finished.
    worker.join();
    scene->release();
}

// ---------------------------------------------------------------------------
// purging

std::vector<bool> g_trims;
// The actor pools and the resource counts, in place of the core block's.
struct PurgeHost : ZRCoreHostFake {
    void TrimActorPools(bool full) override { g_trims.push_back(full); }
    // The four numbers differ so that a swapped field shows up in the log line: 2 packages, 10
    // images, 3 of them cached, 4 cached sprites.
    ZREngine::ResourceStatistics ResourceStatistics() override { return {2, 10, 3, 4}; }
};

TEST(ClearResource, ThresholdsByAge) {
    ClientObjects objects;
    std::vector<std::string> journal;
    Probe probe("probe", &journal);
    g_pEngine->adopt(&probe);
    PurgeHost host;
    // Install returns the host it replaces. That one is put back at the end of the test, because
    // the fake lives on this stack and must not stay installed after it.
    ZRCoreHost* const blockHost = ZRCoreHost::Install(&host);
    const std::string stats = "统计<< 当前在用2个图片包，共计10张图片(其中3张缓存)，缓存4份精灵 >>";
    {
        g_trims.clear();
        LogCapture log;
        // The first argument is a start time. One that lies 500 ms back still clears the services,
        // but the pools are not trimmed and no statistics are logged.
        g_pEngine->appClearResource(GetElapsedMs() - 500, false);
        EXPECT_EQ(journal, (std::vector<std::string>{"probe:clear"}));
        EXPECT_TRUE(g_trims.empty());
        EXPECT_EQ(log.find("统计<<"), -1);
    }
    {
        journal.clear();
        g_trims.clear();
        LogCapture log;
        // At 300 ms the pools are trimmed, so the limit lies somewhere between the two values. The
        // distance on both sides leaves room for a slow machine.
        g_pEngine->appClearResource(GetElapsedMs() - 300, false);
        EXPECT_EQ(journal, (std::vector<std::string>{"probe:clear"}));
        EXPECT_EQ(g_trims, (std::vector<bool>{false}));
        EXPECT_GE(log.find(stats), 0);
    }
    {
        g_trims.clear();
        // The full flag is handed through to the pools unchanged.
        g_pEngine->appClearResource(GetElapsedMs(), true);
        EXPECT_EQ(g_trims, (std::vector<bool>{true}));
    }
    ZRCoreHost::Install(blockHost);
}

// ---------------------------------------------------------------------------
// quitting

TEST(ExitApp, OutsideTheGameEndsAtOnceAndSendsNothing) {
    ClientObjects objects;
    std::vector<FakeSocket::Sent> sent;
    // A socket is connected on purpose: the empty list then means that nothing was sent, not that
    // nothing could be.
    g_pEngine->getClient()->m_pClientSocket = new FakeSocket(&sent);
    auto* scene = new RecordingScene(1);
    g_pEngine->appSceneChange(true, scene, nullptr);
    // Type 1 is not the game scene, so even the soft form of the quit ends the director at once.
    g_pEngine->exitApp(false);
    EXPECT_TRUE(cocos2d::Director::getInstance()->isEndPending());
    EXPECT_TRUE(sent.empty());
    g_pEngine->m_pCurrentScene.store(nullptr);
    scene->release();
}

// The soft quit of any caller (the close box, scripts, the scene's own exit)
// marks the game scene as leaving: a server drop after the soft close then
// starts no reconnect.
TEST(ExitApp, TheSoftQuitMarksTheGameSceneLeaving) {
    ClientObjects objects;
    // A real game scene is needed here, because the engine finds the flag through a dynamic_cast
    // and would skip a RecordingScene even of the game type.
    auto* game = new ZRScene_Game();
    // Stored directly and not through appSceneChange, so that only the quit acts on the scene.
    g_pEngine->m_pCurrentScene.store(game);
    ASSERT_EQ(game->m_bExiting, 0);
    g_pEngine->exitApp(false);
    EXPECT_EQ(game->m_bExiting, 1);
    // Takes away callbacks that may still be scheduled on the scene; they would otherwise fire on
    // a freed object.
    cocos2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(game);
    g_pEngine->m_pCurrentScene.store(nullptr);
    game->release();
}

TEST(ExitApp, InTheGameSoftClosesAndQuitsHalfASecondLater) {
    // The second round has no socket: both sends fail, and the quit has to follow the same timing
    // all the same.
    for (bool connected : {true, false}) {
        ClientObjects objects;
        std::vector<FakeSocket::Sent> sent;
        if (connected) g_pEngine->getClient()->m_pClientSocket = new FakeSocket(&sent);
        // A RecordingScene of the game type is enough for the quit's timing, since the engine
        // takes its game scene by type.
        auto* game = new RecordingScene(ZRSceneObject::kTypeGame);
        g_pEngine->appSceneChange(true, game, nullptr);
        EXPECT_EQ(g_pEngine->getGameScene(), game);
        auto* director = cocos2d::Director::getInstance();
        g_pEngine->exitApp(false);
        // A second request while the quit runs (a script's exitApp() again) sends nothing more.
        g_pEngine->exitApp(false);
        EXPECT_FALSE(director->isEndPending());
        if (connected) {
            size_t softCloses = 0;
            for (const auto& s : sent) {
                // The ids are written as plain numbers, so a changed constant would make the test
                // fail instead of changing along with it.
                if (s.id != 1602024) continue;
                ++softCloses;
                EXPECT_EQ(s.body, (std::vector<uint8_t>{1}));
            }
            EXPECT_EQ(softCloses, 1u);
            // Two messages in all, group mode off and one soft close, although exitApp ran twice.
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].id, 1602029);  // group mode off first
            EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0}));
        }
        // 0.4 s is still inside the delay of half a second; another 0.15 s makes 0.55 s and passes
        // it.
        director->mainLoop(0.4f);
        EXPECT_FALSE(director->isEndPending());
        director->mainLoop(0.15f);
        EXPECT_TRUE(director->isEndPending());
        g_pEngine->m_pCurrentScene.store(nullptr);
        // The engine keeps the game scene in a second pointer, so both are cleared before the
        // release.
        g_pEngine->m_pGameScene = nullptr;
        game->release();
    }
}

// ---------------------------------------------------------------------------
// shutdown

TEST(Shutdown, ReverseOrderThenLoginValuesSaved) {
    ClientObjects objects;
    std::vector<std::string> journal;
    Probe first("first", &journal), second("second", &journal);
    // Adopted as first and then second, so the journal must show the terminate calls the other way
    // round.
    g_pEngine->adopt(&first);
    g_pEngine->adopt(&second);
    LoginSelection& login = objects.settings().m_loginSelection;
    login.selectionNumber = 5;
    login.serverText = "五区";
    login.account = "who";
    login.password = "pw";
    // The password is stored only on request, so without this flag the last comparison below could
    // not be expected to hold.
    login.rememberPassword = 1;
    g_pEngine->appWillTerminate();
    // The login values are not saved by the test itself; the shutdown has to do it.
    EXPECT_TRUE(g_pEngine->m_bShuttingDown.load());
    EXPECT_EQ(journal, (std::vector<std::string>{"second:terminate", "first:terminate"}));
    EXPECT_TRUE(g_pEngine->getChildren().empty());
    cocos2d::UserDefault::destroyInstance();  // as a restart would
    cocos2d::UserDefault::setFilePath(objects.store.path() + "/store.json");
    // A fresh record, so its values can only have come from the file the shutdown wrote.
    LoginSelection back;
    LoadRememberedLogin(back);
    EXPECT_EQ(back.selectionNumber, 5);
    EXPECT_EQ(back.serverText, "五区");
    EXPECT_EQ(back.account, "who");
    EXPECT_EQ(back.password, "pw");
}

TEST(CloudGame, QueuesTheServerFilesWithTheGatewayPasswordSetting) {
    ClientObjects objects;
    LaunchParameters& lp = objects.settings().GetLaunchParameters();
    lp.__cd_ip = "127.0.0.1";
    // The connection cannot come up, so the requests stay in the queue and can be counted.
    lp.__cd_port = 1;  // nothing listens there
    EXPECT_EQ(objects.settings().m_setupJson.setup.gate_password, kDefaultGatePassword);
    // Differs from the default just checked, so a connection that kept using the default would be
    // noticed.
    objects.settings().m_setupJson.setup.gate_password = "configured-9";
    // The launcher's resource password serves the resource link only.
    objects.settings().m_setupJson.setup.cloud_password = "launcher-pw";
    LogCapture log;
    g_pEngine->loadCloudGame();
    ZRCloudTcp& cloud = g_pEngine->getIO()->m_cloudGate;
    EXPECT_EQ(cloud.GetPassword(), "configured-9");
    // The configuration files use only the gateway link; the resource link must stay untouched.
    EXPECT_TRUE(g_pEngine->getIO()->m_cloudRes.IsIdle());
    const auto jobs = cloud.GetQueuedJobs();
    ASSERT_EQ(jobs.size(), 16u);
    // Compares position by position, so the order counts as well as the set of names.
    for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(jobs[i].name, ZRClientEngine::kCloudGameFiles[i]);
    EXPECT_EQ(jobs.back().name, "Client/Setup.json");
    // Neither the configured gateway password nor the default resource password may show up in the
    // log.
    EXPECT_EQ(log.find("configured-9"), -1);
    EXPECT_EQ(log.find(kDefaultCloudPassword), -1);
}

TEST(CloudGame, WithoutAResourceServerNothingIsQueued) {
    ClientObjects objects;
    // An empty server address makes loadCloudGame return before it connects or queues anything.
    objects.settings().GetLaunchParameters().__cd_ip.clear();
    g_pEngine->loadCloudGame();
    ZRCloudTcp& cloud = g_pEngine->getIO()->m_cloudGate;
    // Idle at once: the role selection starts the game tables from the root.
    EXPECT_TRUE(cloud.GetQueuedJobs().empty());
    // The idle state matters because the scenes wait for it before they load the game tables; a
    // queued request would hold them up.
    EXPECT_TRUE(cloud.IsIdle());
    EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateNeverConnected);
}

// ---------------------------------------------------------------------------
// the whole start, offscreen

TEST(Screenshot, ClientStartsOffscreenAndShowsItsFirstScene) {
    // Built by hand and not with ClientObjects, because the program entry creates and destroys the
    // engine objects itself. The test has to reset the preferences, the director and the search
    // paths on its own at the end.
    zrtest::FixtureRoot root;
    root.addSetup("Config.json", kConfig);
    zrtest::TempDir store;
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
    DisplayMetricsFake display(1920, 1080);
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    zrtest::MessageBoxRecorder boxes;
    LogCapture log;
    size_t lit = 0, total = 0;
    bool started = false;
    std::string sceneName;
    // Stays -1 if the running scene is not the intro or has no logo, so that case fails the check
    // for 255.
    int logoOpacity = -1;
    // The root is quoted, so a temporary path with spaces stays one argument.
    const std::string cmd = "127.0.0.1 7000 1 pkg:zr \"" + root.root() + "\"";
    // The callback takes the place of the application's run loop, and what it returns becomes the
    // exit code. This lets the test drive the frames itself with fixed steps.
    const int code = ZRProgramEntry(Utf8ToWide(cmd), [&](AppDelegate& app) {
        started = app.applicationDidFinishLaunching();
        if (!started) return 1;
        auto* director = cocos2d::Director::getInstance();
        // Past one second the logo is fully faded in; the scene stays for two.
        for (int i = 0; i < 70; ++i) director->mainLoop(1.0f / 60.0f);
        zrtest::PinGraphicsLibraries();
        // The 70 frames add up to about 1.17 s, between the end of the fade at one second and the
        // scene's end at two.
        auto* scene = dynamic_cast<ZRSceneObject*>(director->getRunningScene());
        if (scene) sceneName = scene->GetSceneName();
        auto* intro = dynamic_cast<ZRScene_Intro*>(scene);
        if (intro && intro->GetLogo()) logoOpacity = intro->GetLogo()->getOpacity();
        // One more frame of the running scene, read back before any swap.
        cocos2d::GLView* view = director->getOpenGLView();
        cocos2d::Renderer* renderer = director->getRenderer();
        renderer->beginFrame(view->getDesignResolutionSize(), view->getFramebufferViewport());
        renderer->clear(director->getClearColor());
        director->getRunningScene()->visit(renderer, cocos2d::AffineTransform::IDENTITY);
        renderer->endFrame();
        const cocos2d::Rect vp = view->getFramebufferViewport();
        const int w = static_cast<int>(vp.size.width), h = static_cast<int>(vp.size.height);
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        // The buffer has exactly w * h * 4 bytes with no padding, so rows must be packed without
        // gaps.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i = 0; i < px.size(); i += 4) {
            ++total;
            // A pixel counts as lit once a colour channel exceeds 8, which ignores slight noise on
            // the black background. Alpha is left out, since the clear colour is opaque.
            if (px[i] > 8 || px[i + 1] > 8 || px[i + 2] > 8) ++lit;
        }
        director->end();
        // Calling end only marks the director; the next frame carries the shutdown out, and the
        // log and the saved values checked below depend on it.
        director->mainLoop(1.0f / 60.0f);  // the last scene leaves: orderly shutdown
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(sceneName, "启动场景");
    EXPECT_EQ(logoOpacity, 255);
    EXPECT_GT(total, 0u);
    // More than a tenth must be lit for the logo to be there, and fewer than all pixels, so that a
    // frame filled with one bright colour fails too.
    EXPECT_GT(lit, total / 10) << "the logo is not drawn";
    EXPECT_LT(lit, total);
    EXPECT_GE(log.find("ZR>>SCENE>> 场景启动 [启动场景]"), 0);
    // The fixture has no files.zrc. The failure is logged, yet the scene still starts.
    EXPECT_GE(log.find("Classes/ZR/Res/ZRRes(764): ZR>>加载配置>> files.zrc 加载失败"), 0);
    EXPECT_GE(log.find("场景切换事务 [启动场景 => 离开]"), 0);
    // The shutdown saved the login values.
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
    // The old preferences object was dropped just before, so the marker is read back from the
    // file.
    EXPECT_EQ(cocos2d::UserDefault::getInstance()->getIntegerForKey(RememberedLoginKeys::kMarker), 1);
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath("");
    if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
}

// No network: the only server entry fails the program's address checks (its
// verification and the HTTP name service are refused on loopback), so no list
// address exists. The list request fails and the retry question comes; OK
// asks again, and the client stays on the logo.
TEST(IntroFlow, NoServerPassingTheAddressChecksAsksToRetry) {
    zrtest::FixtureRoot root;
    root.addSetup("Config.json",
                  R"({"appId":"zr-test","gameName":"测试","httpDnsHosts":["127.0.0.1:1"],)"
                  R"("Servers":[{"host":"http://127.0.0.1","port_v":1}]})");
    // These are process-wide, and a launch may change them through the configuration, so they are
    // put back after the run.
    const HttpServiceSecrets savedSecrets = GetHttpServiceSecrets();
    zrtest::TempDir store;
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
    DisplayMetricsFake display(1920, 1080);
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    std::vector<std::string> texts;
    int type = -1;
    bool stillIntro = false;
    const std::string cmd = "127.0.0.1 7000 1 pkg:zr \"" + root.root() + "\"";
    const int code = ZRProgramEntry(Utf8ToWide(cmd), [&](AppDelegate& app) {
        if (!app.applicationDidFinishLaunching()) return 1;
        auto* director = cocos2d::Director::getInstance();
        // Frames until the box is up; the bound only turns a hang into a failure.
        auto untilBox = [&] {
            // The request fails on a worker thread, so the number of frames needed is not fixed
            // and only real time can bound the wait.
            const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
            while (UIMessageBoxWnd::GetCurrent() == nullptr && std::chrono::steady_clock::now() < end) {
                director->mainLoop(1.0f / 60.0f);
                // Gives the worker time to run instead of spinning through frames.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return UIMessageBoxWnd::GetCurrent() != nullptr;
        };
        // Each round waits for a box and ends the loop if none comes. Only the first is answered
        // with OK, so the second is still up when the loop ends and is closed by hand below.
        for (int round = 0; round < 2 && untilBox(); ++round) {
            texts.push_back(UIMessageBoxWnd::GetCurrent()->GetText());
            type = UIMessageBoxWnd::GetCurrent()->GetType();
            if (round == 0) UIMessageBoxWnd::GetCurrent()->onClickOK();  // a new worker asks again
        }
        // Looked at while the second question is open: the retry must not have moved the client to
        // another scene.
        stillIntro = dynamic_cast<ZRScene_Intro*>(director->getRunningScene()) != nullptr;
        UIMessageBoxWnd::CloseCurrent();
        director->end();
        director->mainLoop(1.0f / 60.0f);
        return 0;
    });
    EXPECT_EQ(code, 0);
    // Two equal entries prove that OK led to a new request and a new question; a single entry
    // would mean the retry never reported back.
    EXPECT_EQ(texts, (std::vector<std::string>{"获取服务器列表失败：\n是否重试？", "获取服务器列表失败：\n是否重试？"}));
    EXPECT_EQ(type, UIMessageBoxWnd::kTypeOkCancel);
    EXPECT_TRUE(stillIntro);
    SetHttpServiceSecrets(savedSecrets);
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath("");
    if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
}

TEST(CacheDatabase, UnusableNameEndsTheStartWithABoxALogLineAndCode1) {
    zrtest::TempDir store;
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath(store.path() + "/store.json");
    DisplayMetricsFake display(1920, 1080);
    const std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    struct Case {
        std::string name;
        bool folder;
    };
    // The first name is taken by a folder, which cannot be opened as a database file. The third
    // leads out of the resource root and has to be refused.
    const std::vector<Case> cases = {{"images.res", true}, {"", false}, {"../zr-cache-escape", false}};
    for (const Case& c : cases) {
        zrtest::FixtureRoot root;
        root.addSetup("Config.json", std::string(R"({"appId":"zr-test","gameName":"测试","file_image_pkg":")") +
                                         c.name + R"(","Servers":[{"host":"127.0.0.1","port_v":0}]})");
        if (c.folder) root.addDirectory(c.name);
        // The place the third name would reach, next to the fixture root. It is checked after
        // every case and must never come into being.
        const std::filesystem::path outside =
            std::filesystem::path(root.dir().path()).parent_path() / "zr-cache-escape";
        // Recorder and log are new for each case, so the count of one box applies to that start
        // alone.
        zrtest::MessageBoxRecorder boxes;
        LogCapture log;
        const std::string cmd = "127.0.0.1 7000 1 pkg:zr \"" + root.root() + "\"";
        // The application's own run: launching fails before the first frame.
        const int code = ZRProgramEntry(Utf8ToWide(cmd), [](AppDelegate& app) { return app.run(); });
        const std::string path = root.root() + c.name;
        EXPECT_EQ(code, 1) << c.name;
        ASSERT_EQ(boxes.count(), 1u) << c.name;
        // The path in the message is the root followed directly by the configured name, exactly as
        // configured.
        EXPECT_EQ(boxes.last().text, "缓存数据库打开失败：" + path);
        EXPECT_EQ(boxes.last().title, "错误");
        EXPECT_GE(log.find("ZR>>SQLITE>> 缓存数据库打开失败：" + path + ": "), 0) << c.name;
        EXPECT_FALSE(std::filesystem::exists(outside)) << c.name;
        // The failed start can leave a director behind; the next case must begin without it.
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
    }
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath("");
    cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
}

}  // namespace

#include "logic/ZRGlobalItems.h"

namespace {
TEST(SceneChange, ChangeToStoresTheParameterAndReplacesTheScene) {
    ClientObjects objects;
    auto* director = cocos2d::Director::getInstance();
    auto* first = new RecordingScene(1);
    // Hands the test's own reference to the autorelease pool. The director keeps the scene alive
    // from here, so no release follows at the end.
    first->autorelease();
    director->runWithScene(first);
    // runWithScene only queues the scene; this frame makes it the running one, which the log line
    // below names as the scene being left.
    director->mainLoop(1.0f / 60.0f);
    auto* next = new RecordingScene(1);
    next->autorelease();
    // An old parameter is set so that the change with a null pointer has something to clear.
    next->SetParam("old");
    LogCapture log;
    g_pEngine->sceneChangeTo(next, nullptr);
    EXPECT_EQ(next->GetParam(), "");
    EXPECT_GE(log.find("ZR>>SCENE>> 场景切换到 [测试场景 => 测试场景]"), 0);
    // The change is queued and takes effect in the next frame, so the first scene is still running
    // at this point.
    EXPECT_TRUE(director->isNextScenePending());
    // Asked for while the earlier change is still pending. The later request wins: the frame below
    // goes straight to this scene.
    auto* third = new RecordingScene(ZRSceneObject::kTypeGame);
    third->autorelease();
    g_pEngine->sceneChangeTo(third, "{\"need_connect\":1}");
    EXPECT_EQ(third->GetParam(), "{\"need_connect\":1}");
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(director->getRunningScene(), third);
}

// The block installs the resource connections' notice host: their failure
// boxes reach the scene's current box, never over the game scene. The scenes
// here have no UI root, where the toolkit presenter would give no box: the
// boxes are recorded instead.
TEST(CloudNotices, ConnectionFailureAndVerificationBoxesReachTheScene) {
    ClientObjects objects;
    struct Recorded {
        MessageBoxPresenterFake fake;
        // Initialised before the constructor body installs the fake, so it holds the presenter
        // that was active before and the destructor can restore it.
        IMessageBoxPresenter* previous = UIMessageBoxWnd::GetPresenter();
        Recorded() { UIMessageBoxWnd::SetPresenter(&fake); }
        ~Recorded() { UIMessageBoxWnd::SetPresenter(previous); }
    } recorded;
    ZRIO& io = *ZRIO::GetInstance();
    auto* game = new RecordingScene(ZRSceneObject::kTypeGame);
    g_pEngine->appSceneChange(true, game, nullptr);
    // In the game scene the failure must not open a box over the play; the notice stays pending.
    io.m_cloudRes.OnDisconnected(0);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);

    // A scene of another type becomes current while the game scene stays allocated, as both are
    // released by hand at the end.
    auto* login = new RecordingScene(1);
    g_pEngine->appSceneChange(true, login, nullptr);
    io.m_cloudRes.OnDisconnected(0);  // still pending from the game scene
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "连接微端服务器失败！");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), UIMessageBoxWnd::kTypeOk);
    // The gateway has its own text, and it replaces the box of the resource link as the current
    // one.
    io.m_cloudGate.OnDisconnected(0);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "连接网关服务器失败！");
    // The fourth password send without a confirmed login gives up with its own box.
    for (int i = 0; i < 4; ++i) io.m_cloudGate.SendPassword();
    EXPECT_EQ(io.m_cloudGate.GetState(), ZRCloudTcp::kStateGivenUp);
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "TCP微端服务器（网关）验证失败，请重启游戏尝试！");

    // The box is closed and the engine's pointer cleared before the scenes are released, so
    // neither refers to a freed scene.
    UIMessageBoxWnd::CloseCurrent();
    g_pEngine->m_pCurrentScene.store(nullptr);
    login->release();
    game->release();
}

// files.zrc reaches the index parser with its whole size: 4 GiB or more is
// refused, never parsed as the bytes left after a cut to 32 bits.
TEST(FilesIndex, SizesOf4GiBOrMoreAreRefusedNotCut) {
    ClientObjects objects;
    // A valid plain index with one entry. It has to be valid, since both calls below use these
    // bytes and differ only in the size.
    const std::string index = BuildFilesIndex(2, ZRFilesIndex::kPackingPlain, false, nullptr, {{"a/b.lua", {}}});
    const auto* bytes = reinterpret_cast<const uint8_t*>(index.data());
    ZRCoreHost& host = ZRCoreHost::Current();
    EXPECT_TRUE(host.ParseFilesIndex(bytes, index.size(), nullptr));
    // Cut to 32 bits this size would equal index.size(), which was accepted just above, so a cut
    // would make the call succeed. The refusal must also come before reading, because the buffer
    // is far shorter than the size claims.
    EXPECT_FALSE(host.ParseFilesIndex(bytes, (size_t(1) << 32) + index.size(), nullptr));
}

TEST(GlobalItems, DefaultConstructedRecords) {
    // Checks the last equipment slot, so the default construction has to reach the end of the
    // array and not just its first record.
    EXPECT_TRUE(g_EquipItems[kEquipSlotCount - 1].IsEmpty());
    // The slot number starts at 255 and not at 0, so records that were merely filled with zeros
    // would fail here.
    EXPECT_EQ(g_EquipItemsThird[0].m_bySlot, 255);
    EXPECT_TRUE(g_ItemList[149].IsEmpty());
    EXPECT_TRUE(g_EmptyItem.IsEmpty());
}
}  // namespace
