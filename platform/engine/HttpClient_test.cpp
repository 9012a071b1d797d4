/*
 * Runs the HTTP client end to end against loopback servers, so real sockets, TLS checks and the
 * main-thread hand-over are exercised. Most tests go through Fetch, which queues one request,
 * steps the main thread until the callback has filled an Answer, and returns it for the checks.
 * The two delivery tests send by hand instead, because they must hold the main thread still
 * between sending and delivery. The client, its CA file, body cap and host pins are process-wide,
 * so a test that uses ClientReset puts them back on leaving.
 */
#include "engine/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/CCDirector.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/MainThreadPump.h"
#include "testing/TempDir.h"

using namespace cocos2d::network;

namespace {

struct Answer {
    bool arrived = false;
    bool succeed = false;
    // Starts at 0 rather than -1, so an answer that never came cannot be mistaken for a transfer
    // that read no status.
    long code = 0;
    std::string body;
    std::string tag;
    std::thread::id thread;
};

// Sends one request and steps the main thread until its answer arrived.
Answer Fetch(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET, const std::string& data = "")
{
    Answer a;
    auto* request = new HttpRequest();
    request->setUrl(url);
    request->setRequestType(type);
    request->setTag("t1");
    // With empty data the request keeps its own empty body, as the GET calls here do.
    if (!data.empty())
        request->setRequestData(data.data(), data.size());
    request->setResponseCallback([&a](HttpClient*, HttpResponse* r) {
        a.arrived = true;
        a.succeed = r->isSucceed();
        a.code = r->getResponseCode();
        // The bytes are copied out, so the Answer does not depend on how long the response lives.
        a.body.assign(r->getResponseData()->begin(), r->getResponseData()->end());
        a.tag = r->getHttpRequest()->getTag();
        a.thread = std::this_thread::get_id();
    });
    // Set on each call because the timeouts belong to the client instance: one created after
    // ClientReset starts again at 30 and 60 seconds.
    HttpClient::getInstance()->setTimeoutForConnect(5);
    HttpClient::getInstance()->setTimeoutForRead(10);
    HttpClient::getInstance()->send(request);
    request->release();
    // A non-fatal check: if no answer comes, the test is marked failed and the caller still gets
    // an Answer with its defaults.
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return a.arrived; }));
    return a;
}

// Declared first in a test, so it is destroyed last, after the peer and the other locals, and also
// when an ASSERT leaves the test early. The client goes before the settings, so its worker is
// stopped by the time they change. The cap returns to 16u << 20 = 16777216 bytes, the default in
// HttpTransferOptions.
struct ClientReset {
    ~ClientReset()
    {
        HttpClient::destroyInstance();
        HttpClient::setSslCaFile("");
        HttpClient::setMaxBodyBytes(16u << 20);
        ClearHostPins();
    }
};

// Covers the three outcomes of a completed exchange: a plain 200, a POST whose body is echoed, and
// a 404.
TEST(HttpClient, AnswersArriveOnTheMainThreadWithStatusAndBody)
{
    ClientReset reset;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/ok", "hello");
    peer.get("/missing", "nope", "text/plain", 404);
    peer.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("got:" + req.body, "text/plain");
    });
    ASSERT_TRUE(peer.start());

    const Answer ok = Fetch(peer.baseUrl() + "/ok");
    EXPECT_TRUE(ok.succeed);
    EXPECT_EQ(ok.code, 200);
    EXPECT_EQ(ok.body, "hello");
    EXPECT_EQ(ok.tag, "t1");
    // Fetch runs on the test's thread, so equal ids show that the callback ran there and not on
    // the worker.
    EXPECT_EQ(ok.thread, std::this_thread::get_id());

    const Answer post = Fetch(peer.baseUrl() + "/echo", HttpRequest::Type::POST, "a=1&b=2");
    EXPECT_TRUE(post.succeed);
    EXPECT_EQ(post.body, "got:a=1&b=2");

    const Answer missing = Fetch(peer.baseUrl() + "/missing");
    // The transfer itself completes here, but success needs a 2xx status; the code is still passed
    // on.
    EXPECT_FALSE(missing.succeed);
    EXPECT_EQ(missing.code, 404);
}

TEST(HttpClient, RefusedPortFails)
{
    ClientReset reset;
    zrtest::LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());
    const Answer a = Fetch("http://127.0.0.1:" + std::to_string(refusing.port()) + "/x");
    EXPECT_FALSE(a.succeed);
    // No HTTP status was read, so the code is -1 and not 0.
    EXPECT_EQ(a.code, -1);
}

TEST(HttpClient, TlsNeedsATrustedCertificateForTheHost)
{
    ClientReset reset;
    zrtest::TempDir dir;
    zrtest::TestCertificate cert, other;
    ASSERT_TRUE(zrtest::MakeTestCertificate(dir.path(), "peer", cert, "api.zr.test"));
    ASSERT_TRUE(zrtest::MakeTestCertificate(dir.path(), "other", other));
    zrtest::LoopbackHttpPeer peer(cert);
    peer.get("/ok", "secure");
    ASSERT_TRUE(peer.start());
    const std::string port = std::to_string(peer.port());

    // The CA file holds a certificate the peer does not present, so verification has to fail
    // although the peer is reachable.
    HttpClient::setSslCaFile(other.certPath);
    EXPECT_FALSE(Fetch(peer.baseUrl() + "/ok").succeed);  // not trusted

    HttpClient::setSslCaFile(cert.certPath);
    const Answer a = Fetch(peer.baseUrl() + "/ok");
    EXPECT_TRUE(a.succeed);
    EXPECT_EQ(a.body, "secure");

    // A pinned name reaches the peer and is checked against the certificate.
    SetHostPin("api.zr.test", "127.0.0.1");
    EXPECT_TRUE(Fetch("https://api.zr.test:" + port + "/ok").succeed);
    SetHostPin("wrong.zr.test", "127.0.0.1");
    // The pin leads to the same listening peer and the CA file still matches, which leaves the
    // host name as the only difference from the passing case above.
    EXPECT_FALSE(Fetch("https://wrong.zr.test:" + port + "/ok").succeed);  // name not in the certificate
}

TEST(HttpClient, BodyCapAndRedirectsToOtherSchemes)
{
    ClientReset reset;
    zrtest::LoopbackHttpPeer peer;
    peer.get("/big", std::string(5000, 'x'));
    peer.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
    });
    peer.server().Get("/to-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/big"); });
    ASSERT_TRUE(peer.start());
    HttpClient::setMaxBodyBytes(1000);
    const Answer big = Fetch(peer.baseUrl() + "/big");
    EXPECT_FALSE(big.succeed);
    // The 5000 bytes exceed the cap of 1000, and no partial body is handed over.
    EXPECT_TRUE(big.body.empty());
    HttpClient::setMaxBodyBytes(16u << 20);
    // Shows that an http redirect is followed and that the raised cap applies to the next request.
    // Without this case, the failure below could simply mean that no redirect works.
    EXPECT_EQ(Fetch(peer.baseUrl() + "/to-ok").body.size(), 5000u);
    EXPECT_FALSE(Fetch(peer.baseUrl() + "/to-file").succeed);
    EXPECT_FALSE(Fetch("file:///etc/hostname").succeed);
}

TEST(HttpClient, AnswerWaitsForTheDirector)
{
    ClientReset reset;
    // Removed before sending, so the request starts with no director to deliver through.
    cocos2d::Director::destroyInstance();
    zrtest::LoopbackHttpPeer peer;
    peer.get("/ok", "late");
    ASSERT_TRUE(peer.start());
    std::string body;
    auto* request = new HttpRequest();
    request->setUrl(peer.baseUrl() + "/ok");
    request->setRequestType(HttpRequest::Type::GET);
    request->setResponseCallback([&body](HttpClient*, HttpResponse* r) {
        body.assign(r->getResponseData()->begin(), r->getResponseData()->end());
    });
    HttpClient::getInstance()->send(request);
    request->release();
    // Bounded only against a hang: load never decides the verdict.
    const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (peer.requestCount() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(peer.requestCount(), 1u);
    // Checked before any pumping, so it sees what the client alone did: sending and transferring
    // must not create a director.
    EXPECT_FALSE(cocos2d::Director::hasInstance());
    EXPECT_TRUE(zrtest::PumpMainThreadUntil([&] { return body == "late"; }));
}

TEST(HttpClient, DestroyedClientDropsUndeliveredAnswers)
{
    zrtest::LoopbackHttpPeer peer;
    peer.get("/ok", "x");
    ASSERT_TRUE(peer.start());
    bool called = false;
    auto* request = new HttpRequest();
    request->setUrl(peer.baseUrl() + "/ok");
    request->setRequestType(HttpRequest::Type::GET);
    request->setResponseCallback([&called](HttpClient*, HttpResponse*) { called = true; });
    HttpClient::getInstance()->send(request);
    request->release();
    // The main thread does not run meanwhile, so the answer cannot be delivered yet.
    // Bounded only against a hang: load never decides the verdict.
    const auto end = std::chrono::steady_clock::now() + zrtest::kHangGuard;
    while (peer.requestCount() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The peer has seen the request, so it is past the queue and the destruction below meets a
    // running or finished transfer, not a waiting job.
    ASSERT_EQ(peer.requestCount(), 1u);
    HttpClient::destroyInstance();
    // Gives a leftover delivery the chance to run; without these steps the flag would stay false
    // whatever the client did.
    zrtest::PumpMainThread(20);
    EXPECT_FALSE(called);
}

}  // namespace
