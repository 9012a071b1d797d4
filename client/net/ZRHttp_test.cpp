/*
 * Checks the query helpers by value and the request path end to end against loopback peers.
 * DirectorWithScene supplies a running scene that records what the service reports. Answers are
 * delivered on the main thread, so the tests send first and then pump that thread until the scene
 * holds the expected number of results. Callbacks and scene write to one shared order list, which
 * shows who was told first.
 */
#include "net/ZRHttp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/IHttpResultReceiver.h"
#include "core/ZRCompress.h"
#include "engine/CCDirector.h"
#include "engine/CCScene.h"
#include "engine/HttpClient.h"
#include "settings/ApiUrl.h"
#include "testing/LogCapture.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/MainThreadPump.h"

using cocos2d::network::HttpClient;
using cocos2d::network::HttpResponse;

namespace {

// A scene that records what the HTTP service tells it, in order with the tag callbacks.
class RecordingScene : public cocos2d::Scene, public IHttpResultReceiver {
public:
    struct Result {
        std::string tag;
        bool ok;
        std::string body;
        bool hasData;
        std::thread::id thread;
    };
    void onHttpResult(const char* tag, bool ok, const char* body, void* data) override {
        // Copies the texts, since the service's pointers last only for the call, and keeps just
        // whether data was non-null.
        results.push_back({tag, ok, body, data != nullptr, std::this_thread::get_id()});
        order->push_back(std::string("scene:") + tag);
    }
    std::vector<Result> results;
    std::vector<std::string>* order = nullptr;
};

// The scene holds a raw pointer to this fixture's order list, so the fixture must outlive the
// delivery of answers. Tests declare it first, which makes it the last local to be destroyed.
struct DirectorWithScene {
    RecordingScene* scene = new RecordingScene();
    std::vector<std::string> order;
    DirectorWithScene() {
        scene->order = &order;
        cocos2d::Director::getInstance()->runWithScene(scene);
        // Drops the reference from new; the director keeps the scene alive from here, and the
        // scene member is just a borrowed pointer.
        scene->release();
        // One loop pass makes the scene the running one, which is where OnResponse looks for its
        // receiver.
        cocos2d::Director::getInstance()->mainLoop(0.016f);
    }
    ~DirectorWithScene() {
        // The client goes before the director, so no request outlives the scene it would report
        // to.
        HttpClient::destroyInstance();
        cocos2d::Director::destroyInstance();
    }
};

TEST(ZRHttpQuery, AppendQueryStart) {
    EXPECT_EQ(ZRHttp::AppendQueryStart("http://h/p"), "http://h/p?");
    EXPECT_EQ(ZRHttp::AppendQueryStart("http://h/p?x=1"), "http://h/p?x=1&");
    // Any '?' in the url selects '&', even one at the very end.
    EXPECT_EQ(ZRHttp::AppendQueryStart("http://h/p?"), "http://h/p?&");
    EXPECT_EQ(ZRHttp::AppendQueryStart(""), "?");
}

TEST(ZRHttpQuery, UrlEncode) {
    struct Case {
        std::string in, out;
    };
    // A literal '+' becomes %2B, which keeps it distinct from an encoded space. Multi-byte
    // characters are encoded byte by byte, and the explicit length 2 is needed because the text
    // starts with a zero byte.
    for (const Case& c : std::vector<Case>{{"a b/c~", "a+b%2Fc~"},
                                           {"\xE4\xB8\xAD", "%E4%B8%AD"},
                                           {"Az09-_.~", "Az09-_.~"},
                                           {"&=?#%+", "%26%3D%3F%23%25%2B"},
                                           {std::string("\0\x7f", 2), "%00%7F"},
                                           {"", ""}})
        EXPECT_EQ(ZRHttp::UrlEncode(c.in), c.out) << c.in;
}

TEST(ZRHttpQuery, BuildSignedQuery) {
    const std::string salt = GetHttpServiceSecrets().signingSalt;
    ASSERT_EQ(salt.size(), 36u);
    EXPECT_EQ(ZRHttp::BuildSignedQuery({}), "Sign=" + Md5HexString(salt, false));
    EXPECT_EQ(ZRHttp::BuildSignedQuery({{"b", "2"}, {"a", "1"}}), "a=1&b=2&Sign=" + Md5HexString("a=1&b=2#" + salt, false));
    // Byte order of keys; the '#' replaces only the last '&' and only in the digested text.
    EXPECT_EQ(ZRHttp::BuildSignedQuery({{"a", "x&"}, {"B", "y"}}),
              "B=y&a=x&&Sign=" + Md5HexString("B=y&a=x&#" + salt, false));
    // Skips "a=1&" (4 characters) and "Sign=" (5), leaving the bare digest.
    const std::string sig = ZRHttp::BuildSignedQuery({{"a", "1"}}).substr(9);
    EXPECT_EQ(sig.size(), 32u);
    for (const char ch : sig) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'));
}

TEST(ZRHttpQuery, RedactedUrlKeepsKeysOnly) {
    // The bare "flag" has no '=' and so survives whole.
    EXPECT_EQ(ZRHttp::RedactedUrl("http://h/p?a=1&Sign=ABC&flag"), "http://h/p?a=&Sign=&flag");
    EXPECT_EQ(ZRHttp::RedactedUrl("http://h/p"), "http://h/p");
}

TEST(ZRHttp, CallbackThenSceneOnTheMainThread) {
    DirectorWithScene d;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/list", "server-list");
    peer.get("/empty", "");
    peer.server().Post("/login", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("posted:" + req.body, "text/plain");
    });
    peer.server().Get("/query", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("q:" + req.get_param_value("x") + "," + req.get_param_value("Sign"), "text/plain");
    });
    ASSERT_TRUE(peer.start());
    zrtest::LogCapture log;
    ZRHttp http;
    std::vector<std::string> callbackBodies;
    std::thread::id callbackThread;
    http.SendRequest("list", peer.baseUrl() + "/list", ZRHttp::kTypeGet, "", [&](HttpClient*, HttpResponse* r) {
        callbackBodies.emplace_back(r->getResponseData()->begin(), r->getResponseData()->end());
        callbackThread = std::this_thread::get_id();
        d.order.push_back("callback:list");
    });
    // The callback must still be waiting here, because the main thread has not been pumped since
    // the request was sent.
    EXPECT_TRUE(http.HasCallback("list"));
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 1; }));
    EXPECT_EQ(d.order, (std::vector<std::string>{"callback:list", "scene:list"}));
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(d.scene->results[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(d.scene->results[0].ok);
    EXPECT_EQ(d.scene->results[0].body, "server-list");
    EXPECT_TRUE(d.scene->results[0].hasData);
    EXPECT_FALSE(http.HasCallback("list"));  // removed once its answer came

    // POST carries the data as its body; GET appends it as the query.
    http.SendRequest("login", peer.baseUrl() + "/login", ZRHttp::kTypePost, "user=a&pw=secret", nullptr);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 2; }));
    EXPECT_EQ(d.scene->results[1].body, "posted:user=a&pw=secret");
    http.SendRequest("query", peer.baseUrl() + "/query", ZRHttp::kTypeGet, "x=7&Sign=S1", nullptr);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 3; }));
    EXPECT_EQ(d.scene->results[2].body, "q:7,S1");
    // A successful empty answer is not ok.
    http.SendRequest("empty", peer.baseUrl() + "/empty", ZRHttp::kTypeGet, "", nullptr);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 4; }));
    EXPECT_FALSE(d.scene->results[3].ok);
    // Non-null data is what tells an empty success from a failed request, where the scene gets a
    // null pointer.
    EXPECT_TRUE(d.scene->results[3].hasData);

    // The log names the url without query values and the data only by its length.
    EXPECT_TRUE(log.contains("ZR>>HTTP>> 发送请求：" + peer.baseUrl() + "/query?x=&Sign="));
    EXPECT_TRUE(log.contains("Classes/ZR/IO/ZRHttp("));
    EXPECT_FALSE(log.contains("secret"));
    EXPECT_FALSE(log.contains("S1"));
    // The 16 bytes are the login data "user=a&pw=secret": 6 for the user pair, 1 for '&' and 9 for
    // the password pair.
    EXPECT_TRUE(log.contains("param为：(16 字节)"));

    // An empty url sends nothing.
    const size_t before = peer.requestCount();
    http.SendRequest("none", "", ZRHttp::kTypeGet, "", [](HttpClient*, HttpResponse*) {});
    // The url check comes before the callback is stored, so nothing is left waiting under the tag.
    EXPECT_FALSE(http.HasCallback("none"));
    // Pumps for a while, so that a request sent by mistake would have time to raise the count.
    zrtest::PumpMainThread(10);
    EXPECT_EQ(peer.requestCount(), before);
}

TEST(ZRHttp, SecondRequestWithTheTagReplacesTheCallback) {
    DirectorWithScene d;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/a", "A");
    ASSERT_TRUE(peer.start());
    ZRHttp http;
    int first = 0, second = 0;
    // Both requests go out before any pumping, so the second callback has replaced the first when
    // the answers are delivered. The earlier answer takes it; the later one finds none but still
    // reaches the scene, hence two results.
    http.SendRequest("same", peer.baseUrl() + "/a", ZRHttp::kTypeGet, "", [&](HttpClient*, HttpResponse*) { ++first; });
    http.SendRequest("same", peer.baseUrl() + "/a", ZRHttp::kTypeGet, "", [&](HttpClient*, HttpResponse*) { ++second; });
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 2; }));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);  // only one answer per tag reaches a callback
}

TEST(ZRHttp, FailedRequestReachesCallbackThenSceneWithNothing) {
    DirectorWithScene d;
    zrtest::LoopbackTcpPeer refusing;
    // A refused connection gives a request that fails without any HTTP answer.
    ASSERT_TRUE(refusing.startRefusing());
    zrtest::LoopbackHttpPeer peer;
    peer.get("/missing", "not here", "text/plain", 404);
    ASSERT_TRUE(peer.start());
    ZRHttp http;
    std::vector<bool> callbackSucceed;
    http.SendRequest("t", "http://127.0.0.1:" + std::to_string(refusing.port()) + "/", ZRHttp::kTypeGet, "",
                     [&](HttpClient*, HttpResponse* r) {
                         callbackSucceed.push_back(r->isSucceed());
                         d.order.push_back("callback:t");
                     });
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 1; }));
    EXPECT_EQ(d.order, (std::vector<std::string>{"callback:t", "scene:t"}));
    EXPECT_EQ(callbackSucceed, std::vector<bool>{false});
    EXPECT_FALSE(d.scene->results[0].ok);
    EXPECT_EQ(d.scene->results[0].body, "");
    EXPECT_FALSE(d.scene->results[0].hasData);
    http.SendRequest("404", peer.baseUrl() + "/missing", ZRHttp::kTypeGet, "", nullptr);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 2; }));
    // An HTTP error status counts as failure too: the scene gets an empty body, not the "not here"
    // that the peer sent.
    EXPECT_FALSE(d.scene->results[1].ok);
    EXPECT_EQ(d.scene->results[1].body, "");
}

TEST(ZRHttp, RequestsFromAWorkerThreadAndAGoneService) {
    DirectorWithScene d;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/w", "W");
    ASSERT_TRUE(peer.start());
    ZRHttp http;
    // Only the sending happens on the worker. The join ends it before pumping starts, so delivery
    // does not depend on the sending thread.
    std::thread worker([&] { http.SendRequest("w", peer.baseUrl() + "/w", ZRHttp::kTypeGet, "", nullptr); });
    worker.join();
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return d.scene->results.size() == 1; }));
    EXPECT_EQ(d.scene->results[0].body, "W");

    // An answer for a service destroyed meanwhile reaches nothing.
    bool called = false;
    {
        // Destroyed at the end of the block, before the main thread is pumped again, so its answer
        // is certain to come too late.
        ZRHttp gone;
        gone.SendRequest("g", peer.baseUrl() + "/w", ZRHttp::kTypeGet, "", [&](HttpClient*, HttpResponse*) { called = true; });
    }
    // Counts the worker's request and this one, which proves that the second really reached the
    // peer; the pump after it gives the answer time to come back.
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return peer.requestCount() == 2; }));
    zrtest::PumpMainThread(30);
    EXPECT_FALSE(called);
    // The scene is not told either, because the lambda stops before OnResponse.
    EXPECT_EQ(d.scene->results.size(), 1u);
}

TEST(ZRHttp, CurlGetAndCurlSetUpOnce) {
    zrtest::LoopbackHttpPeer peer;
    peer.get("/v", "body");
    ASSERT_TRUE(peer.start());
    int32_t status = 0;
    // The GET blocks and returns its body directly, so this test needs neither a director nor
    // pumping.
    EXPECT_EQ(ZRHttp::CurlGet((peer.baseUrl() + "/v").c_str(), &status), "body");
    EXPECT_EQ(status, 200);
    zrtest::LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());
    EXPECT_EQ(ZRHttp::CurlGet(("http://127.0.0.1:" + std::to_string(refusing.port())).c_str(), &status), "");
    // The status was 200 before, so -1 shows that a failure overwrites it.
    EXPECT_EQ(status, -1);
    // A null status pointer is accepted when the caller wants only the body.
    EXPECT_EQ(ZRHttp::CurlGet((peer.baseUrl() + "/v").c_str(), nullptr), "body");
    {
        ZRNetCurl a;
        ZRNetCurl b;
    }
    // The flag belongs to the process, so it stays set after both objects are gone.
    EXPECT_TRUE(ZRNetCurl::IsInitialised());
}

}  // namespace
