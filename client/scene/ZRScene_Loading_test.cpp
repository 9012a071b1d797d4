// The loading scene: progress over the services' configuration files, the
// failure box, the single-instance rule across processes and the resource
// server named by the launcher's text.
#include "scene/ZRScene_Loading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SceneTestSupport.h"
#include "core/UIMessageBoxWnd.h"
#include "net/ZRCloudTcp.h"
#include "os/SingleInstance.h"
#include "scene/SingleInstanceLock.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Login.h"
#include "settings/ValueSystem.h"
#include "testing/ChildProcess.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackTcpPeer.h"

using scenetest::World;

namespace {

// A service with one configuration file; notes the progress the scene shows
// when the file starts.
struct FileService : ZRService {
    FileService(ZRService* parent, std::string n, bool f) : ZRService(parent), name(std::move(n)), fail(f) {}
    std::string name;
    bool fail;
    // Stays at -1 if the load never reaches this file.
    float progressAtStart = -1;
    size_t pendingAtStart = 0;
    void configFileQuery(int mode, std::vector<std::string>& names) override {
        names.push_back(name);
        ZRService::configFileQuery(mode, names);
    }
    bool configFileLoad(int mode, std::vector<std::string>& names) override {
        auto* scene = dynamic_cast<ZRScene_Loading*>(g_pEngine->getCurrentScene());
        if (scene == nullptr) return false;
        // The start report comes first, so the two values read next already include it.
        scene->onFileLoad(name, 0.0f);
        progressAtStart = scene->GetProgress();
        pendingAtStart = scene->GetPendingFiles().size();
        // Fails between the start and the finishing report: the name is then the last one seen and
        // is still pending.
        if (fail) return false;
        // A report in between must leave the progress alone; the next file's expected value would
        // show a change.
        scene->onFileLoad(name, 0.5f);
        scene->onFileLoad(name, 1.0f);
        return ZRService::configFileLoad(mode, names);
    }
};

// Sets up a world with numbered file services, its own lock directory and a fixed app id.
// `failing` is the index of the service that refuses to load, -1 for none; `multiOpen` is the
// limit on clients.
struct LoadingWorld : World {
    zrtest::TempDir locks;
    ValueSystem values;
    // Declared last and so destroyed first, while the engine they are attached to, which belongs
    // to the base, still exists.
    std::vector<std::unique_ptr<FileService>> services;
    explicit LoadingWorld(int files, int failing = -1, int multiOpen = 1) {
        // A temporary directory keeps the names claimed here apart from those of a client running
        // on the same machine.
        NamedMutex::SetLockDirectory(locks.path());
        settings.GetLaunchParameters().appId = "zr-test";
        settings.m_setupJson.login.multi_open = multiOpen;
        for (int i = 0; i < files; ++i) {
            char name[32];
            // Two digits: index 6 becomes Config/file06.xml, the name the failure test looks for.
            std::snprintf(name, sizeof name, "Config/file%02d.xml", i);
            services.push_back(std::make_unique<FileService>(engine, name, i == failing));
        }
    }
    ~LoadingWorld() {
        // Every loader has ended before the services go.
        const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
        // The loader is detached and cannot be joined, so its flag is polled, up to a time limit
        // that keeps a stuck worker from hanging the run.
        while (ZRScene_Loading::IsLoaderRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(ZRScene_Loading::IsLoaderRunning());
        // Goes before the members, since timers still waiting in it may hold scenes. The claimed
        // name is then released while its directory still exists.
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
        engine->m_pSingleInstance.reset();
        NamedMutex::SetLockDirectory("");
    }
    template <class Done>
    bool stepUntil(Done done) {
        // Each step advances 5 ms, so the 0.1 s hand-over takes about 20 steps.
        return World::stepUntil(done, 0.005f);
    }
    bool reachedLogin() { return dynamic_cast<ZRScene_Login*>(director()->getRunningScene()) != nullptr; }
};

}  // namespace

TEST(Loading, FortyFilesProgressThenTheLoginScene) {
    LoadingWorld w(40);
    zrtest::LogCapture log;
    ZRScene_Loading* loading = ZRScene_Loading::create();
    ASSERT_NE(loading, nullptr);
    // The scene is read after the login scene has replaced it, so the test needs its own
    // reference.
    loading->retain();
    w.run(loading);
    ASSERT_TRUE(w.stepUntil([&] { return w.reachedLogin(); }));
    for (size_t i = 0; i < w.services.size(); ++i) {
        // When file i starts, i files are done: for i = 10 that is 10 / 40, or 25, with 30
        // pending.
        EXPECT_FLOAT_EQ(w.services[i]->progressAtStart, static_cast<float>(i) / 40.0f * 100.0f) << i;
        EXPECT_EQ(w.services[i]->pendingAtStart, 40 - i);
    }
    EXPECT_EQ(loading->GetFileCount(), 40);
    EXPECT_TRUE(loading->GetPendingFiles().empty());
    // The last start gives just 39 / 40, or 97.5; the step to 100 with empty text comes from the
    // closing report.
    EXPECT_FLOAT_EQ(loading->GetProgress(), 100.0f);  // the final report
    EXPECT_EQ(loading->GetProgressText(), "");
    EXPECT_GE(log.find("ZR>>加载配置>> 文件加载成功(40)个文件"), 0);
    EXPECT_GE(log.find("场景切换到 [加载场景 => 登录注册-电脑端]"), 0);
    EXPECT_FALSE(w.engine->m_bLoaderBusy[0].load());
    auto* lock = dynamic_cast<SingleInstanceLock*>(w.engine->m_pSingleInstance.get());
    ASSERT_NE(lock, nullptr);
    // With a limit of 1 the single name to claim ends in 0.
    EXPECT_EQ(lock->HeldName(), "ZREngineSystemMutex_zr-test_0");
    loading->release();
}

TEST(Loading, PublishesProgressAndAFailedLoadNamesTheLastFile) {
    // Ten files, of which index 6 fails.
    LoadingWorld w(10, 6);
    zrtest::LogCapture log;
    ZRScene_Loading* loading = ZRScene_Loading::create();
    w.run(loading);
    ASSERT_TRUE(w.stepUntil([] { return UIMessageBoxWnd::GetCurrent() != nullptr; }));
    EXPECT_GE(log.find("ZR>>加载配置>> 加载失败"), 0);
    EXPECT_GE(log.find("Classes/ZR/Scene/ZRScene_Loading("), 0);
    EXPECT_EQ(log.find("文件加载成功"), -1);
    // The closing report carries no file name and must not replace the one that failed.
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "加载配置文件(Config/file06.xml)失败");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 10);
    EXPECT_FALSE(w.engine->m_bLoaderBusy[0].load());
    // The update publishes the progress text as an option.
    w.clock.stepDirector(2);
    EXPECT_EQ(w.values.GetString("TEMP-加载进度信息"), "");
    EXPECT_EQ(w.values.GetString("TEMP-加载进度信息"), loading->GetProgressText());
    UIMessageBoxWnd::GetCurrent()->onClickOK();
    // The test engine counts exit requests, so the click can be checked without ending the
    // process.
    EXPECT_EQ(w.engine->exits, 1);
    EXPECT_FALSE(w.reachedLogin());
}

TEST(Loading, ProgressRulesOfTheFileReports) {
    LoadingWorld w(0);
    // The scene is never run, so no loader starts and the reports below are the sole source of
    // change.
    ZRScene_Loading* loading = ZRScene_Loading::create();
    loading->retain();
    struct Step {
        const char* file;
        float value;
        float progress;
        const char* text;
    } steps[] = {
        {"a", 0.0f, 100.0f, "加载配置：a"},  // no files counted: total 0 gives 100
        {"a", 0.5f, 100.0f, "加载配置：a"},  // in between: nothing
        {"b", -1.0f, 100.0f, ""},
    };
    // The steps build on each other on one scene: the second expects what the first left behind.
    for (const Step& s : steps) {
        loading->onFileLoad(s.file, s.value);
        EXPECT_FLOAT_EQ(loading->GetProgress(), s.progress) << s.file << s.value;
        EXPECT_EQ(loading->GetProgressText(), s.text) << s.file << s.value;
    }
    EXPECT_EQ(loading->GetLastFileText(), "a");  // the final report names no file
    loading->setProgress(3, 4, "x");
    EXPECT_FLOAT_EQ(loading->GetProgress(), 75.0f);
    loading->setProgress(3, 0, "y");
    EXPECT_FLOAT_EQ(loading->GetProgress(), 100.0f);
    // 42.9 is cut to 42 of 100.
    loading->OnDownloadProgress(42.9, "u", "f", "t");
    EXPECT_FLOAT_EQ(loading->GetProgress(), 42.0f);
    EXPECT_EQ(loading->GetProgressText(), "正在下载升级文件，请稍候...");
    loading->release();
}

TEST(SingleInstance, NamesTakenByOtherProcessesAndTheUnsignedLimit) {
    zrtest::TempDir locks;
    NamedMutex::SetLockDirectory(locks.path());
    const std::string base = "ZREngineSystemMutex_zr-test_";
    // Builds the body of a child process that claims name n. Separate processes are used because
    // the rule has to hold between clients, not just within one. The name is captured by value, so
    // the child does not depend on the `base` reference.
    auto holder = [&base](int n) {
        return [name = base + std::to_string(n)] {
            static NamedMutex held;  // lives for the child's life
            return held.tryLock(name);
        };
    };
    zrtest::ChildProcess first(holder(0));
    ASSERT_TRUE(first.ready());
    {
        // Name 0 is taken, so the second client gets name 1. The scope ends here to free it for
        // the child started next.
        SingleInstanceLock second(base, 2);
        EXPECT_TRUE(second.IsAllowed());
        EXPECT_EQ(second.HeldName(), base + "1");
    }
    zrtest::ChildProcess other(holder(1));
    ASSERT_TRUE(other.ready());
    // Names 0 and 1 are now taken. Limits 1 and 2 find nothing free and refuse; 0 allows the
    // client without claiming a name; 3 reaches name 2. As an unsigned number -1 is a huge limit,
    // so it gets name 2 as well.
    struct Case {
        int32_t limit;
        bool allowed;
        std::string held;
    } cases[] = {{2, false, ""}, {1, false, ""}, {0, true, ""}, {3, true, base + "2"}, {-1, true, base + "2"}};
    for (const Case& c : cases) {
        // Released at the end of each pass, which is why the last two cases can both claim name 2.
        SingleInstanceLock lock(base, c.limit);
        EXPECT_EQ(lock.IsAllowed(), c.allowed) << c.limit;
        EXPECT_EQ(lock.HeldName(), c.held) << c.limit;
    }
    first.stop();
    // The search begins at 0 again: the freed name is taken although name 1 is still held.
    SingleInstanceLock after(base, 2);
    EXPECT_EQ(after.HeldName(), base + "0");
    other.stop();
    NamedMutex::SetLockDirectory("");
}

TEST(Loading, EveryNameTakenRefusesTheThirdClient) {
    // The limit is 2 and both names go to child processes, so the scene under test is the third
    // client.
    LoadingWorld w(2, -1, 2);
    const std::string base = "ZREngineSystemMutex_zr-test_";
    auto holder = [&base](int n) {
        return [name = base + std::to_string(n)] {
            static NamedMutex held;
            return held.tryLock(name);
        };
    };
    zrtest::ChildProcess a(holder(0)), b(holder(1));
    ASSERT_TRUE(a.ready() && b.ready());
    ZRScene_Loading* loading = ZRScene_Loading::create();
    w.run(loading);
    ASSERT_TRUE(w.stepUntil([] { return UIMessageBoxWnd::GetCurrent() != nullptr; }));
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "请勿多开游戏！");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 10);
    // Goes on stepping, so that a login change arriving late would be noticed.
    w.clock.stepDirector(10);
    EXPECT_FALSE(w.reachedLogin());
    UIMessageBoxWnd::GetCurrent()->onClickOK();
    EXPECT_EQ(w.engine->exits, 1);
}

TEST(ReadCloudServer, LauncherTexts) {
    // The host decides the result: if it is missing, empty or not a string, the call returns false
    // and the port and password keep their values. With a host, a port of 70000 (above 65535) or
    // one given as a string is ignored and 8888 stays, yet the result is still true.
    struct Case {
        const char* json;
        bool result;
        const char* host;
        int32_t port;
        const char* password;
    } cases[] = {
        {"", false, "", 8888, "old"},
        {"not json", false, "", 8888, "old"},
        {"[1,2]", false, "", 8888, "old"},
        {R"({"__cd_port":9000})", false, "", 8888, "old"},
        {R"({"__cd_ip":"","__cd_port":9000})", false, "", 8888, "old"},
        {R"({"__cd_ip":5})", false, "", 8888, "old"},
        {R"({"__cd_ip":"127.0.0.1","__cd_port":9000})", true, "127.0.0.1", 9000, "old"},
        {R"({"__cd_ip":"10.1.1.1","__cd_port":9001,"__cd_pwd":"pw"})", true, "10.1.1.1", 9001, "pw"},
        {R"({"__cd_ip":"10.1.1.1","__cd_port":70000})", true, "10.1.1.1", 8888, "old"},
        {R"({"__cd_ip":"10.1.1.1","__cd_port":"9000"})", true, "10.1.1.1", 8888, "old"},
    };
    for (const Case& c : cases) {
        LaunchParameters lp;
        lp.launchJson = c.json;
        // Passed in and possibly overwritten: it changes in just the one case that supplies a
        // password.
        std::string password = "old";
        EXPECT_EQ(lp.ReadCloudServer(password), c.result) << c.json;
        EXPECT_EQ(lp.__cd_ip, c.host) << c.json;
        EXPECT_EQ(lp.__cd_port, c.port) << c.json;
        EXPECT_EQ(password, c.password) << c.json;
    }
}

TEST(Loading, TheLauncherTextConnectsTheResourceServer) {
    // The second pass gives a port but no host, which must not lead to a connection.
    for (bool withServer : {true, false}) {
        // A new peer for each pass, so its count of accepted connections starts at zero.
        zrtest::LoopbackTcpPeer peer;
        ASSERT_TRUE(peer.start());
        LoadingWorld w(1);
        ZRCloudTcp resource(nullptr, 0);
        ZRSceneIO io;
        io.resource = &resource;
        ZRSceneIO::Set(io);
        // The port is known once the peer has started, so the text is built here. It must be set
        // before the scene runs, because the scene reads it after loading.
        w.settings.GetLaunchParameters().launchJson =
            withServer ? R"({"__cd_ip":"127.0.0.1","__cd_port":)" + std::to_string(peer.port()) + "}"
                       : R"({"__cd_port":)" + std::to_string(peer.port()) + "}";
        w.run(ZRScene_Loading::create());
        ASSERT_TRUE(w.stepUntil([&] { return w.reachedLogin(); }));
        if (withServer) {
            // The login scene may be reached before the connection is accepted, so stepping goes
            // on until it is.
            EXPECT_TRUE(w.stepUntil([&] { return peer.acceptedCount() == 1; }));
        } else {
            // Allows 20 further steps, so that an unwanted connection would have time to show up.
            w.clock.stepDirector(20);
            EXPECT_EQ(peer.acceptedCount(), 0);
        }
        // The connection's threads end before the director (their events go through it).
        resource.appWillTerminate();
        // Destroyed while `resource` still exists; the world's destructor checks for an instance
        // and then skips this step. The shared pointer to `resource` is cleared before the object
        // goes.
        if (cocos2d::Director::hasInstance()) cocos2d::Director::destroyInstance();
        ZRSceneIO::Clear();
    }
}
