// The built libquvsdk.so as a host program sees it: one child process per case
// (the library's state is process-wide), talking to fake peers on the real
// ports 300 and 320 (skipped where binding below 1024 is refused).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/TunnelConstants.h"

namespace {

using namespace tunnel;
using tunnel_fake::testAddress;

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens it again. The input a'b becomes 'a'\''b'.
std::string shellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Runs a command and returns its standard output.
std::string run(const std::string& command)
{
    // A command that cannot be started gives an empty string, and the exit status is dropped, so
    // the tests judge by the printed text alone.
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr)
        return out;
    // A line longer than 511 characters arrives in several pieces; appending them restores it
    // unchanged.
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr)
        out += buf;
    ::pclose(p);
    return out;
}

// `args` reaches the shell as it stands, so callers quote the configuration with shellQuote first.
// Standard error is discarded and can't disturb the exact comparisons.
std::string host(const std::string& args) { return run(std::string(QUVSDK_HOST) + " " + args + " 2>/dev/null"); }

// Starts the fake node, then the fake API server, and builds a configuration that points at the
// latter. If the node cannot start, the constructor returns early with `api` null and `config`
// empty, so a test must pass NEED_REAL_PORTS before it uses either.
struct RealPorts {
    RealPorts(std::vector<ListenEndpoint> endpoints, uint32_t flag = 1)
    {
        node = std::make_unique<tunnel_fake::FakeNode>(tunnel_fake::NodeScript{});
        if (!node->start(testAddress(3), kNodePort)) {
            // errno is read straight after the failed start, before another call can overwrite it.
            // Only a permission error counts as refused; other failures leave both flags false and
            // make the test fail instead of skip.
            refused = errno == EACCES || errno == EPERM;
            return;
        }
        tunnel_fake::ApiScript s;
        s.serviceDirectory = tunnel_fake::serviceDirectoryReply(200, flag, 64, 0, endpoints);
        NodeEntry e;
        e.nodeId = 1;
        e.weight = 1;
        e.ticket = 9;
        // The directory has to name the address the fake node listens on, since the host process
        // learns of the node from this reply.
        e.addresses[0] = testAddress(3);
        s.nodeDirectory = tunnel_fake::nodeDirectoryReply({e});
        api = std::make_unique<tunnel_fake::FakeApiServer>(s);
        started = api->start(testAddress(2), kApiPort);
        tunnel_fake::ConfigParams params;
        params.kinds = {1};
        params.pool = {testAddress(2)};
        config = tunnel_fake::configString(params);
    }
    std::unique_ptr<tunnel_fake::FakeNode> node;
    std::unique_ptr<tunnel_fake::FakeApiServer> api;
    bool refused = false;
    bool started = false;
    std::string config;
};

// A macro and not a function, because GTEST_SKIP and ASSERT_TRUE return from the function they
// stand in, which must be the test body. The caller supplies the last semicolon.
#define NEED_REAL_PORTS(rig)                                           \
    if ((rig).refused)                                                 \
        GTEST_SKIP() << "binding below 1024 is refused here";          \
    ASSERT_TRUE((rig).started)

TEST(QuvsdkHost, OnlyTheEntryPointIsExported)
{
    const std::string symbols = run(std::string("nm -D --defined-only ") + QUVSDK_LIBRARY);
    std::vector<std::string> names;
    size_t at = 0;
    while (at < symbols.size()) {
        const size_t end = symbols.find('\n', at);
        const std::string line = symbols.substr(at, end - at);
        // Each nm line ends with the symbol name after its last space, so the address and type
        // columns fall away.
        const size_t space = line.rfind(' ');
        if (space != std::string::npos)
            names.push_back(line.substr(space + 1));
        // Without a final newline `end` is npos, and npos + 1 would wrap to 0 and scan the text
        // again for ever.
        at = end == std::string::npos ? symbols.size() : end + 1;
    }
    EXPECT_EQ(names, std::vector<std::string>{"quvsdkStart"}) << symbols;
}

TEST(QuvsdkHost, BadConfigurationWithoutNetwork)
{
    EXPECT_EQ(host("--null"), "quvsdkStart: 300\n");
    EXPECT_EQ(host("Dorabc"), "quvsdkStart: 300\n");
}

TEST(QuvsdkHost, ServiceFlagZero)
{
    RealPorts rig({}, 0);
    NEED_REAL_PORTS(rig);
    // Exact equality: besides the result, the log line naming the API server must be the sole
    // output.
    EXPECT_EQ(host(shellQuote(rig.config)), "[DEBUG][分配API服务器:" + tunnel_fake::dotted(testAddress(2)) + "]\nquvsdkStart: 303\n");
}

TEST(QuvsdkHost, NoEndpointsAndTheTunnelUp)
{
    RealPorts rig({});
    NEED_REAL_PORTS(rig);
    const std::string out = host(shellQuote(rig.config));
    EXPECT_NE(out.find("quvsdkStart: 200\n"), std::string::npos) << out;
    // run() returns only after the child has exited, so the count covers its whole life.
    EXPECT_EQ(rig.node->events().opens, 1);
}

TEST(QuvsdkHost, NonLoopbackEndpointGives202)
{
    ListenEndpoint bad;
    bad.netAddress = tunnel_fake::parseAddress("10.9.8.7");
    // netPort is held in network byte order, hence htons.
    bad.netPort = htons(7001);
    RealPorts rig({bad});
    NEED_REAL_PORTS(rig);
    const std::string out = host(shellQuote(rig.config));
    EXPECT_NE(out.find("quvsdkStart: 202\n"), std::string::npos) << out;
}

TEST(QuvsdkHost, TwoThreadsAtOnce)
{
    RealPorts rig({});
    NEED_REAL_PORTS(rig);
    const std::string out = host(shellQuote(rig.config) + " --threads 2");
    size_t count = 0;
    // Each search resumes one character past the previous match, so the loop counts occurrences,
    // one per calling thread.
    for (size_t at = out.find("quvsdkStart: 200\n"); at != std::string::npos; at = out.find("quvsdkStart: 200\n", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << out;
    // Serialised: two directory requests, one after the other, on separate connections.
    EXPECT_GE(rig.api->packets().size(), 2u);
}

}  // namespace
