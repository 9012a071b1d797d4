/*
 * Tests the loopback HTTP server over real sockets, with an httplib client in the same process.
 * Routes are registered before start and the port is read after it, since the system picks a new
 * one for each run. The checks cover answers, recorded requests and what is left after a stop.
 */
#include "testing/LoopbackHttpPeer.h"

#include <gtest/gtest.h>

namespace {

TEST(LoopbackHttpPeer, GetRouteIsAnswered)
{
    zrtest::LoopbackHttpPeer peer;
    peer.get("/serverlist", "[{\"name\":\"一区\"}]", "application/json");
    ASSERT_TRUE(peer.start());
    ASSERT_NE(peer.port(), 0);
    EXPECT_EQ(peer.baseUrl(), "http://127.0.0.1:" + std::to_string(peer.port()));

    httplib::Client client("127.0.0.1", peer.port());
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(2, 0);
    // The query is sent but is not part of the recorded path checked below.
    auto res = client.Get("/serverlist?x=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "[{\"name\":\"一区\"}]");
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");

    // A path without a route is still answered, with 404, so it is recorded too and makes the
    // count 2.
    auto missing = client.Get("/nothing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    const auto reqs = peer.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].path, "/serverlist");
    EXPECT_EQ(reqs[1].path, "/nothing");
}

TEST(LoopbackHttpPeer, PostBodyIsRecordedAndCustomRoutesWork)
{
    zrtest::LoopbackHttpPeer peer;
    peer.post("/login", "ok", "text/plain", 201);
    // The group holds the digits, so /echo/42 answers n=42; matches[0] would be the whole path.
    peer.server().Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("n=" + req.matches[1].str(), "text/plain");
    });
    ASSERT_TRUE(peer.start());
    httplib::Client client(peer.baseUrl());
    client.set_read_timeout(2, 0);
    auto res = client.Post("/login", "user=a&pass=b", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201);
    EXPECT_EQ(res->body, "ok");
    auto echo = client.Get("/echo/42");
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->body, "n=42");
    ASSERT_EQ(peer.requestCount(), 2u);
    EXPECT_EQ(peer.requests()[0].body, "user=a&pass=b");
}

TEST(LoopbackHttpPeer, StopsAndPortIsClosed)
{
    uint16_t port = 0;
    {
        zrtest::LoopbackHttpPeer peer;
        peer.get("/", "x");
        ASSERT_TRUE(peer.start());
        port = peer.port();
        peer.stop();
        peer.stop();  // twice is harmless
    }
    // Nothing listens on the port any more, so the connect fails and the result converts to false.
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(1, 0);
    EXPECT_FALSE(client.Get("/"));
}

TEST(LoopbackHttpPeer, DestructorStopsARunningServer)
{
    auto peer = std::make_unique<zrtest::LoopbackHttpPeer>();
    peer->get("/", "x");
    ASSERT_TRUE(peer->start());
    // No stop() first: the destructor itself must join, because destroying a joinable std::thread
    // ends the program.
    peer.reset();
    SUCCEED();
}

}  // namespace
