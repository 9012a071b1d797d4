// The intro scene against a loopback HTTP server: the list request, the
// two-second rule, the retry question and the fade-in.
#include "scene/ZRScene_Intro.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "SceneTestSupport.h"
#include "core/UIMessageBoxWnd.h"
#include "engine/CCSprite.h"
#include "net/ZRHttp.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Loading.h"
#include "settings/ZRSettings.h"
#include "settings/ZRSettingsHostFake.h"
#include "testing/LoopbackHttpPeer.h"

using scenetest::World;

namespace {

// The server-list body of one zone with one server.
const char* kListReply =
    R"({"Code":0,"Msg":"","Data":{"cdn_list":["c"],"editions":[{"id":3,"access_id":"a","war_zones":[)"
    R"({"id":1,"war_zone_name":"一区","games":[{"id":11,"name":"雷霆","run_server_ip":"10.0.0.1","run_server_port":7000,"status":2}]}]}],)"
    R"("rest_api_url":{"reg":"r"}}})";

struct IntroWorld : World {
    ZRHttp http;
    std::string body = kListReply;
    std::mutex bodyMutex;
    // After what its handler reads: it stops first, with any request still in flight.
    zrtest::LoopbackHttpPeer peer;

    explicit IntroWorld(const std::string& appId) {
        peer.server().Get("/list", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(bodyMutex);
            res.set_content(body, "application/json");
        });
        EXPECT_TRUE(peer.start());
        ZRSceneIO io;
        io.http = &http;
        ZRSceneIO::Set(io);
        LaunchParameters& lp = settings.GetLaunchParameters();
        lp.appId = appId;
        lp.servers = {ServerEntry{"127.0.0.1", "list", peer.port(), 0}};
    }
    ~IntroWorld() { ZRSceneIO::Clear(); }
    void setBody(const std::string& text) {
        std::lock_guard<std::mutex> lock(bodyMutex);
        body = text;
    }
    // Waits for the list worker or the HTTP reply with the scene's time held,
    // so that a slow reply does not look like a late one to the scene.
    template <class Done>
    bool stepUntil(Done done) {
        return World::stepUntil(done, 0.0f);
    }
};

}  // namespace

TEST(Intro, EarlyListIsUsedOnlyAfterTwoSeconds) {
    IntroWorld w("zr-test");
    ZRScene_Intro* intro = ZRScene_Intro::create();
    ASSERT_NE(intro, nullptr);
    w.run(intro);
    ASSERT_TRUE(w.stepUntil([&] { return intro->IsListReady(); }));
    EXPECT_EQ(w.peer.requestCount(), 1u);
    EXPECT_LT(intro->GetElapsed(), ZRScene_Intro::kLogoSeconds);
    EXPECT_EQ(w.settings.m_server.m_edition.warZones.size(), 1u);
    EXPECT_EQ(w.director()->getRunningScene(), intro);
    intro->retain();
    // The change comes on the first update after the mark, not before.
    while (intro->GetElapsed() <= ZRScene_Intro::kLogoSeconds) {
        // A scene gone early stops its clock: end the loop at once.
        ASSERT_EQ(w.director()->getRunningScene(), intro);
        w.clock.stepDirector(1, 1.0f / 60.0f);
    }
    w.clock.stepDirector(2, 1.0f / 60.0f);
    EXPECT_NE(dynamic_cast<ZRScene_Loading*>(w.director()->getRunningScene()), nullptr);
    EXPECT_EQ(intro->GetLogo(), nullptr);
    intro->release();
}

TEST(Intro, EmptyReplyAsksToRetryOkSendsAgainCancelQuits) {
    IntroWorld w("zr-test");
    w.setBody("");
    ZRScene_Intro* intro = ZRScene_Intro::create();
    w.run(intro);
    ASSERT_TRUE(w.stepUntil([] { return UIMessageBoxWnd::GetCurrent() != nullptr; }));
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "获取服务器列表失败：\n是否重试？");
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetType(), 11);
    w.setBody(R"({"Code":5,"Msg":"维护中"})");
    UIMessageBoxWnd::GetCurrent()->onClickOK();
    ASSERT_TRUE(w.stepUntil([&] { return UIMessageBoxWnd::GetCurrent() != nullptr; }));
    EXPECT_EQ(w.peer.requestCount(), 2u);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "获取服务器列表失败：请求失败：维护中\n是否重试？");
    EXPECT_FALSE(intro->IsListReady());
    UIMessageBoxWnd::GetCurrent()->onClickCancel();
    EXPECT_EQ(w.engine->exits, 1);
    // The scene waits past two seconds without a list.
    w.clock.stepDirector(150, 1.0f / 60.0f);
    EXPECT_EQ(w.director()->getRunningScene(), intro);
}

TEST(Intro, TheNoListAppIdSendsNothingAndTheLogoFadesIn) {
    for (const char* appId : {"e1111111", ""}) {
        IntroWorld w(appId);
        ZRScene_Intro* intro = ZRScene_Intro::create();
        w.run(intro);
        EXPECT_TRUE(intro->IsListReady()) << appId;
        ASSERT_NE(intro->GetLogo(), nullptr);
        EXPECT_EQ(intro->GetLogo()->getOpacity(), 0);
        const cocos2d::Size win = w.director()->getWinSize();
        EXPECT_NEAR(intro->GetLogo()->getContentSize().width * intro->GetLogo()->getScaleX(), win.width / 2, 0.5);
        const int expected[] = {102, 204, 255, 255, 255};
        for (int e : expected) {
            intro->onUpdate(0.4f);
            EXPECT_EQ(intro->GetLogo()->getOpacity(), e);
        }
        EXPECT_EQ(w.peer.requestCount(), 0u);
    }
}

namespace {

// A name service that answers only when the test lets it: the worker waits in
// it while the main thread goes on.
class HeldNameService : public ZRSettingsHostFake {
public:
    bool VerifyServer(const ApiUrl&) override { return false; }
    bool ResolveHostByHttpDns(const ApiUrl& parts, std::map<std::string, std::vector<std::string>>& table) override {
        std::unique_lock<std::mutex> lock(mutex);
        tableSeen = &table;
        entered = true;
        cv.notify_all();
        cv.wait(lock, [this] { return released; });
        table[parts.host] = {"127.0.0.1"};
        returned = true;
        return true;
    }
    void waitEntered() {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return entered; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    }
    bool hasReturned() {
        std::lock_guard<std::mutex> lock(mutex);
        return returned;
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    bool returned = false;  // the worker has left the name service
    const void* tableSeen = nullptr;
};

}  // namespace

// The list worker checks the server's address (which may wait on the name
// service) on its own copy: the main thread's records do not change under it,
// and take what it found, with the request, on the main thread.
TEST(Intro, TheListWorkerLeavesTheLiveServerRecordsToTheMainThread) {
    IntroWorld w("zr-test");
    HeldNameService names;
    ZRSettingsHost* previous = ZRSettingsHost::Install(&names);
    LaunchParameters& lp = w.settings.GetLaunchParameters();
    lp.servers = {ServerEntry{"http://zr-list.test", "list", w.peer.port(), 0}};
    ZRScene_Intro* intro = ZRScene_Intro::create();
    w.run(intro);
    names.waitEntered();
    // The worker waits in the name service, on a table of its own: the title
    // bar reads and writes the live one meanwhile.
    EXPECT_NE(names.tableSeen, static_cast<const void*>(&lp.hostAddresses));
    EXPECT_TRUE(lp.hostAddresses.empty());
    EXPECT_EQ(lp.servers[0].host, "http://zr-list.test");
    names.release();
    ASSERT_TRUE(w.stepUntil([&] { return intro->IsListReady(); }));
    ASSERT_EQ(lp.hostAddresses.count("zr-list.test"), 1u);
    EXPECT_EQ(lp.hostAddresses["zr-list.test"], (std::vector<std::string>{"127.0.0.1"}));
    EXPECT_EQ(w.settings.m_server.m_strServerListUrl,
              "http://zr-list.test:" + std::to_string(w.peer.port()) + "/list?edition_access_id=zr-test");
    EXPECT_EQ(w.peer.requestCount(), 1u);  // reached through the pinned address
    ClearHostPins();
    ZRSettingsHost::Install(previous);
}

// Leaving the scene while the list worker waits on the network waits for the
// worker: what it uses (the settings host, the HTTP client) may go right after.
TEST(Intro, LeavingTheSceneWaitsForTheListWorker) {
    IntroWorld w("zr-test");
    HeldNameService names;
    ZRSettingsHost* previous = ZRSettingsHost::Install(&names);
    w.settings.GetLaunchParameters().servers = {ServerEntry{"http://zr-list.test", "list", w.peer.port(), 0}};
    ZRScene_Intro* intro = ZRScene_Intro::create();
    w.run(intro);
    names.waitEntered();
    // The name service answers only once the scene has begun to leave.
    std::atomic<bool> leaving{false};
    std::thread answer([&] {
        while (!leaving.load()) std::this_thread::yield();
        names.release();
    });
    w.director()->replaceScene(cocos2d::Scene::create());
    leaving = true;
    w.clock.stepDirector();
    EXPECT_NE(w.director()->getRunningScene(), intro);
    EXPECT_TRUE(names.hasReturned());
    answer.join();
    // The worker's hand-over still runs on the main thread, with no scene of its own.
    w.clock.stepDirector();
    ZRSettingsHost::Install(previous);
    ClearHostPins();
}
