/*
 * Tests address parsing, the direct GET, the verification check, the two-step name lookup and the
 * reading of the launch configuration. Requests go to loopback peers started inside each test,
 * with a certificate made on the spot where TLS is needed. The service settings and the CA file
 * are shared by the whole process, so tests that change them hold a SecretsReset.
 */
#include "settings/ApiUrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ZRCompress.h"
#include "core/ZRDirection.h"
#include "engine/HttpClient.h"
#include "testing/LoopbackHttpPeer.h"
#include "testing/LoopbackTcpPeer.h"
#include "testing/TempDir.h"

namespace {

// Saves the shared service settings when constructed and puts them back when destroyed, also when
// a failed ASSERT leaves the test early. Declare it first in a test, before the settings are
// changed. The CA file is not saved but set back to an empty path.
struct SecretsReset {
    HttpServiceSecrets saved = GetHttpServiceSecrets();
    ~SecretsReset() {
        SetHttpServiceSecrets(saved);
        cocos2d::network::HttpClient::setSslCaFile("");
    }
};

TEST(ApiUrl, ParseTable) {
    struct Case {
        std::string text, scheme, host, port, path;
    };
    // Each row lists the text and its four expected parts. A query stays in the path, and an
    // address without a scheme still yields host, port and path.
    const std::vector<Case> cases = {
        {"https://api.example:8443/api/x", "https://", "api.example", "8443", "/api/x"},
        {"http://a.example/x/y?q=1", "http://", "a.example", "", "/x/y?q=1"},
        {"https://b.example", "https://", "b.example", "", ""},
        {"d.example:81/p", "", "d.example", "81", "/p"},
        {"plainhost", "", "plainhost", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const ApiUrl u(c.text);
        EXPECT_EQ(u.url, c.text);
        EXPECT_EQ(u.scheme, c.scheme) << c.text;
        EXPECT_EQ(u.host, c.host) << c.text;
        EXPECT_EQ(u.port, c.port) << c.text;
        EXPECT_EQ(u.path, c.path) << c.text;
    }
    EXPECT_EQ(ApiUrl("https://h").PortNumber(), 443);
    EXPECT_EQ(ApiUrl("http://h").PortNumber(), 80);
    EXPECT_EQ(ApiUrl("http://h:7001/x").PortNumber(), 7001);
    // All five digits are read, and the range check after the loop then turns 99999 into 0.
    EXPECT_EQ(ApiUrl("http://h:99999").PortNumber(), 0);
}

TEST(DirectHttpGet, StatusBodyAndRefusedPort) {
    zrtest::LoopbackHttpPeer peer;
    peer.get("/a", "body-a");
    peer.get("/gone", "x", "text/plain", 404);
    ASSERT_TRUE(peer.start());
    // Starts at a value other than -1 and 200, so the code seen afterwards must come from the
    // call.
    int32_t status = 0;
    EXPECT_EQ(DirectHttpGet((peer.baseUrl() + "/a").c_str(), &status), "body-a");
    EXPECT_EQ(status, 200);
    DirectHttpGet((peer.baseUrl() + "/gone").c_str(), &status);
    EXPECT_EQ(status, 404);
    zrtest::LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());
    // Set away from -1 again, so the check below proves that the failed request wrote it.
    status = 0;
    // A refused port is a failed request; how fast the refusal arrives is the
    // machine's business, so no clock decides the verdict.
    EXPECT_EQ(DirectHttpGet(("http://127.0.0.1:" + std::to_string(refusing.port()) + "/").c_str(), &status), "");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(DirectHttpGet(nullptr, &status), "");
    EXPECT_EQ(status, -1);
}

TEST(ApiUrl, VerificationMustMatchExactly) {
    SecretsReset reset;
    const std::string token = GetHttpServiceSecrets().verificationToken;
    ASSERT_EQ(token.size(), 19u);
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool expected;
    };
    // Each failing row breaks one condition: the body differs by a single newline or altogether,
    // or the right token arrives with status 404.
    const std::vector<Case> cases = {
        {"exact", token, 200, true},
        {"trailing newline", token + "\n", 200, false},
        {"other text", "something else", 200, false},
        {"not found", token, 404, false},
    };
    for (const Case& c : cases) {
        zrtest::LoopbackHttpPeer peer;
        peer.get("/verification.txt", c.body, "text/plain", c.status);
        ASSERT_TRUE(peer.start());
        // The address carries "/api/list", yet the one request that reaches the peer must ask for
        // "/verification.txt".
        EXPECT_EQ(ApiUrl(peer.baseUrl() + "/api/list").CheckVerification(), c.expected) << c.name;
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].path, "/verification.txt");
    }
    EXPECT_FALSE(ApiUrl("").CheckVerification());
    // After the scheme is removed the text starts with '/', so the host is empty and the check
    // returns false before sending anything.
    EXPECT_FALSE(ApiUrl("http:///x").CheckVerification());
}

// The lookup service over TLS: it checks the signature of the second request.
TEST(ApiUrl, ResolveByHttpDnsOverTls) {
    SecretsReset reset;
    zrtest::TempDir dir;
    zrtest::TestCertificate cert;
    ASSERT_TRUE(zrtest::MakeTestCertificate(dir.path(), "dns", cert));
    // Before the peer: its handler writes them until the peer is stopped.
    std::string seenT, seenS, seenHost;
    zrtest::LoopbackHttpPeer peer(cert);
    ASSERT_TRUE(peer.start());
    const std::string address = "127.0.0.1:" + std::to_string(peer.port());
    HttpServiceSecrets secrets = GetHttpServiceSecrets();
    // All entries name the same peer, so the random pick does not affect the result.
    secrets.lookupAddresses = {address, address, address, address};
    secrets.lookupAccount = "4711";
    secrets.lookupSigningKey = "00112233445566778899aabbccddeeff";
    SetHttpServiceSecrets(secrets);

    // The routes are added after the start because the answer has to contain the peer's port. It
    // names the peer itself, so the second request comes back here.
    peer.get("/4711/ss", "{\"service_ip\":[\"" + address + "\"]}", "application/json");
    peer.server().Get("/4711/sign_d", [&](const httplib::Request& req, httplib::Response& res) {
        seenHost = req.get_param_value("host");
        seenT = req.get_param_value("t");
        seenS = req.get_param_value("s");
        // Recomputes the signature from the received host and t with the key set above. A mismatch
        // answers 403, which makes the lookup fail and the test with it.
        const std::string expected = Md5HexString(seenHost + "-" + "00112233445566778899aabbccddeeff" + "-" + seenT, false);
        if (seenS != expected) {
            res.status = 403;
            return;
        }
        res.set_content("{\"ips\":[\"10.9.8.7\",\"10.9.8.6\"]}", "application/json");
    });

    // Untrusted certificate: refused, nothing resolved.
    std::map<std::string, std::vector<std::string>> table;
    EXPECT_FALSE(ApiUrl("https://api.zr.test/list").ResolveByHttpDns(table));
    EXPECT_TRUE(table.empty());

    // From here on the test certificate is accepted as its own authority, so the same lookup that
    // was refused above can succeed.
    cocos2d::network::HttpClient::setSslCaFile(cert.certPath);
    const int64_t before = GetSystemTicks(false);
    ASSERT_TRUE(ApiUrl("https://api.zr.test/list").ResolveByHttpDns(table));
    EXPECT_EQ(table["api.zr.test"], (std::vector<std::string>{"10.9.8.7", "10.9.8.6"}));
    EXPECT_EQ(seenHost, "api.zr.test");
    // t is read between the two clock calls, so it must lie between both readings once 80000 is
    // added to each.
    const int64_t t = std::stoll(seenT);
    EXPECT_GE(t, before + 80000);
    EXPECT_LE(t, GetSystemTicks(false) + 80000);
    EXPECT_EQ(seenS.size(), 32u);
}

TEST(ApiUrl, ResolveByHttpDnsRefusesBadAnswers) {
    SecretsReset reset;
    struct Case {
        const char* name;
        std::string first;
        int firstStatus;
        std::string second;
    };
    // An empty first answer is a marker, replaced in the loop by a valid one that names the peer.
    // The first three rows fail at the first request although the second answer is good; the last
    // two get past it and fail on the second.
    const std::vector<Case> cases = {
        {"first not found", "{\"service_ip\":[\"x\"]}", 404, "{\"ips\":[\"1.2.3.4\"]}"},
        {"first not JSON", "<html>", 200, "{\"ips\":[\"1.2.3.4\"]}"},
        {"no service ip", "{\"service_ip\":[]}", 200, "{\"ips\":[\"1.2.3.4\"]}"},
        {"second empty list", "", 200, "{\"ips\":[]}"},
        {"second not JSON", "", 200, "ips"},
    };
    for (const Case& c : cases) {
        zrtest::TempDir dir;
        zrtest::TestCertificate cert;
        ASSERT_TRUE(zrtest::MakeTestCertificate(dir.path(), "dns", cert));
        zrtest::LoopbackHttpPeer peer(cert);
        ASSERT_TRUE(peer.start());
        const std::string address = "127.0.0.1:" + std::to_string(peer.port());
        HttpServiceSecrets secrets = GetHttpServiceSecrets();
        secrets.lookupAddresses = {address};
        SetHttpServiceSecrets(secrets);
        // Set in every round, since each round makes its own certificate.
        cocos2d::network::HttpClient::setSslCaFile(cert.certPath);
        // The valid answer can only be built here, once the peer's port is known.
        const std::string first = c.first.empty() ? "{\"service_ip\":[\"" + address + "\"]}" : c.first;
        peer.get("/" + secrets.lookupAccount + "/ss", first, "application/json", c.firstStatus);
        peer.get("/" + secrets.lookupAccount + "/sign_d", c.second, "application/json");
        std::map<std::string, std::vector<std::string>> table;
        EXPECT_FALSE(ApiUrl("https://h.zr.test/").ResolveByHttpDns(table)) << c.name;
        // A refused lookup must not leave even an empty entry for the host.
        EXPECT_TRUE(table.empty()) << c.name;
    }
}

TEST(HttpServiceSecrets, ReadFromTheLaunchConfiguration) {
    SecretsReset reset;
    // A newly built record holds the defaults from the declaration, independent of what the shared
    // one contains at this point.
    const HttpServiceSecrets defaults;
    // The default salt is a GUID written in upper-case hexadecimal digits.
    ASSERT_EQ(defaults.signingSalt.size(), 36u);
    for (size_t i = 0; i < defaults.signingSalt.size(); ++i) {
        const char c = defaults.signingSalt[i];
        // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(c, '-') << i;
        else
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << i;
    }
    // Mixes good and bad members in one object: the token is taken, the host list shrinks to "a",
    // and "httpDnsKey" is absent, so its value must stay.
    ReadHttpServiceSecrets(nlohmann::json::parse(R"({"httpVerifyToken":"tok","httpDnsHosts":["a","",5],)"
                                                 R"("httpDnsAccount":7,"httpSignSalt":""})"));
    const HttpServiceSecrets s = GetHttpServiceSecrets();
    EXPECT_EQ(s.verificationToken, "tok");
    EXPECT_EQ(s.lookupAddresses, (std::vector<std::string>{"a"}));
    EXPECT_EQ(s.lookupAccount, defaults.lookupAccount);  // wrong type: kept
    EXPECT_EQ(s.signingSalt, defaults.signingSalt);      // empty: kept
    EXPECT_EQ(s.lookupSigningKey, defaults.lookupSigningKey);
    // An array is not an object, so the call returns at once and the token read before remains.
    ReadHttpServiceSecrets(nlohmann::json::array());
    EXPECT_EQ(GetHttpServiceSecrets().verificationToken, "tok");
}

}  // namespace
