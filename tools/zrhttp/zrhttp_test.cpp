// Runs the zrhttp program against loopback HTTP(S) peers and reads what it prints.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "settings/ApiUrl.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/TempDir.h"

namespace {

// One run of the program. status stays -1 if the program could not be started or did not exit
// normally.
struct ToolRun {
    std::string out;
    int status = -1;
};

// Runs the program through the shell, which splits args into words. Its stderr is discarded, so
// out holds stdout alone and wrong use shows only in the status.
ToolRun Zrhttp(const std::string& args)
{
    ToolRun r;
    FILE* p = popen((std::string(ZRHTTP_PATH) + " " + args + " 2>/dev/null").c_str(), "r");
    if (p == nullptr)
        return r;
    std::array<char, 4096> buf;
    size_t n;
    // Reads to the end of the pipe before pclose, so the output is complete whatever its length.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The four peers give the exact token, the token with an extra newline, no such page and no
// connection at all. Only the first passes: the comparison is exact, so even a 200 answer can
// fail.
TEST(Zrhttp, Verify)
{
    zrtest::LoopbackHttpPeer good;
    good.get("/verification.txt", HttpServiceSecrets().verificationToken);
    ASSERT_TRUE(good.start());
    zrtest::LoopbackHttpPeer wrong;
    wrong.get("/verification.txt", HttpServiceSecrets().verificationToken + "\n");
    ASSERT_TRUE(wrong.start());
    zrtest::LoopbackHttpPeer empty;
    ASSERT_TRUE(empty.start());
    zrtest::LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());

    ToolRun r = Zrhttp("verify " + good.baseUrl());
    EXPECT_EQ(r.out, "verified\n");
    EXPECT_EQ(r.status, 0);
    // The status is 200 rather than 404 because the check asks for /verification.txt at the root
    // of the host, not below /api.
    r = Zrhttp("verify " + wrong.baseUrl() + "/api");
    EXPECT_EQ(r.out, "not verified (status 200)\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Zrhttp("verify " + empty.baseUrl()).out, "not verified (status 404)\n");
    EXPECT_EQ(Zrhttp("verify http://127.0.0.1:" + std::to_string(refusing.port())).out, "not verified (status -1)\n");
    // One word is too few; "bogus x" has the right count but an unknown command. Both count as
    // wrong use.
    EXPECT_EQ(Zrhttp("verify").status, 2);
    EXPECT_EQ(Zrhttp("bogus x").status, 2);
}

TEST(Zrhttp, ServerListOverTls)
{
    zrtest::TempDir dir;
    zrtest::TestCertificate cert;
    ASSERT_TRUE(zrtest::MakeTestCertificate(dir.path(), "list", cert));
    zrtest::LoopbackHttpPeer peer(cert);
    peer.get("/list",
             R"({"Code":0,"Msg":"","Data":{"cdn_list":["c"],"rest_api_url":{"reg":"r"},"editions":[{"id":4,)"
             R"("access_id":"acc","war_zones":[{"id":1,"war_zone_name":"一区","games":[{"id":11,"name":"雷霆",)"
             R"("run_server_ip":"10.0.0.1","run_server_port":7000,"status":2,"recommended":true}]}]}]}})",
             "application/json");
    // The request succeeds but the list holds two editions where exactly one is allowed, so it is
    // the parser that fails.
    peer.get("/two", R"({"Code":0,"Msg":"","Data":{"cdn_list":["c"],"editions":[{},{}],"rest_api_url":{}}})",
             "application/json");
    peer.get("/down", R"({"Code":3,"Msg":"维护中"})", "application/json");
    ASSERT_TRUE(peer.start());
    const std::string ca = "--ca " + cert.certPath + " ";

    // The query does not stop the peer from matching /list. The JSON has no stage, which is why
    // stage=0 is expected.
    ToolRun r = Zrhttp(ca + "server-list " + peer.baseUrl() + "/list?edition_access_id=acc");
    EXPECT_EQ(r.out, "edition 4 acc\nzone 1 一区\n  game 11 雷霆 10.0.0.1:7000 status=2 stage=0 recommended=1\n");
    EXPECT_EQ(r.status, 0);
    r = Zrhttp(ca + "server-list " + peer.baseUrl() + "/two");
    EXPECT_EQ(r.out, "版本列表异常，数量不为1\n");
    EXPECT_EQ(r.status, 1);
    // A Code other than 0 makes the parse fail, and the server's Msg is printed behind a fixed
    // prefix.
    EXPECT_EQ(Zrhttp(ca + "server-list " + peer.baseUrl() + "/down").out, "请求失败：维护中\n");
    // Without the CA the certificate is refused.
    r = Zrhttp("server-list " + peer.baseUrl() + "/list");
    // The TLS handshake fails before an HTTP answer exists, so there is no status to report and -1
    // is printed.
    EXPECT_EQ(r.out, "request failed (status -1)\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
