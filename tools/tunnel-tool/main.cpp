// tunnel-tool config --app1 N --app2 N --api A [--api B ...] [--param X] [--no-prefix]
//     prints a configuration string naming the API servers A, B, ... (one group each)
// tunnel-tool fake --api A --node N --endpoint H:P [--endpoint ...] [--echo] [--seconds S]
//                  [--api-port P] [--node-port P]
//     runs an API server on A and a relay node on N for S seconds (default 20);
//     the node relays every connection to an echo service (--echo states it),
//     and the server prints a line per heartbeat and per statistics report
// tunnel-tool probe CONFIG [--api-port P] [--node-port P]
//     reads CONFIG, fetches the service directory, chooses a node and opens a session
#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/ApiChannel.h"
#include "tunnel/NodeSession.h"
#include "tunnel/TunnelConfig.h"
#include "tunnel/TunnelContext.h"
#include "tunnel/TunnelCore.h"

namespace {

using namespace tunnel;

// Returns the exit code for bad usage, so callers can end with `return usage()`.
int usage()
{
    std::fprintf(stderr,
                 "usage: tunnel-tool config --app1 N --app2 N --api ADDR [--api ADDR ...] [--param X] [--no-prefix]\n"
                 "       tunnel-tool fake --api ADDR --node ADDR --endpoint HOST:PORT [...] [--echo] [--seconds S]\n"
                 "                        [--api-port P] [--node-port P]\n"
                 "       tunnel-tool probe CONFIG [--api-port P] [--node-port P]\n");
    return 2;
}

// Accepts a whole string only; trailing characters, overflow and values above `max` fail. On
// failure `out` keeps its value, so a caller's default survives.
bool parseNumber(const char* text, uint64_t max, uint64_t& out)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    // strtoull reports overflow through errno and leaves it alone on success, so a stale value
    // would reject good input. With `max` at UINT64_MAX, as for --param, errno is the sole sign of
    // overflow.
    errno = 0;
    // Base 0 reads the prefix: "16" and "0x10" both give 16, while "010" is octal and gives 8.
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || v > max)
        return false;
    out = v;
    return true;
}

bool parsePort(const char* text, uint16_t& port)
{
    uint64_t v = 0;
    // The limit of 65535 makes the narrowing cast below lossless, and port 0 is refused because it
    // names no fixed port.
    if (!parseNumber(text, 65535, v) || v == 0)
        return false;
    port = static_cast<uint16_t>(v);
    return true;
}

int runConfig(int argc, char** argv)
{
    tunnel_fake::ConfigParams params;
    // Set explicitly so that an omitted --app1 or --app2 yields 0 and not the default of
    // ConfigParams.
    params.appId1 = 0;
    params.appId2 = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null when the option is the last argument. The value parsers reject null, so such an
        // option ends in the bad-argument branch.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        uint64_t n = 0;
        if (arg == "--no-prefix") {
            params.prefix = false;
        } else if ((arg == "--app1" || arg == "--app2") && parseNumber(value, 0xFFFFFFFFu, n)) {
            (arg == "--app1" ? params.appId1 : params.appId2) = static_cast<uint32_t>(n);
            // Steps over the value just used; --no-prefix takes none and so doesn't do this.
            ++i;
        } else if (arg == "--param" && parseNumber(value, UINT64_MAX, n)) {
            params.param = n;
            ++i;
        } else if (arg == "--api" && value != nullptr && tunnel_fake::parseAddress(value) != 0) {
            // One kind is pushed for each address, which keeps `kinds` and `pool` the same length
            // and gives every server its own group. The size check after the loop therefore bounds
            // both.
            params.kinds.push_back(1);
            params.pool.push_back(tunnel_fake::parseAddress(value));
            ++i;
        } else {
            std::fprintf(stderr, "tunnel-tool config: bad argument \"%s\"\n", arg.c_str());
            return usage();
        }
    }
    if (params.kinds.empty() || params.kinds.size() > static_cast<size_t>(kConfigMaxGroups)) {
        std::fprintf(stderr, "tunnel-tool config: give 1..30 --api addresses\n");
        return 2;
    }
    std::printf("%s\n", tunnel_fake::configString(params).c_str());
    return 0;
}

// 100-ns intervals since 1601-01-01 UTC.
uint64_t fileTimeNow()
{
    // Microseconds times 10 are 100-ns units, and the constant is the distance from 1601 to 1970
    // in the same units. One second after the 1970 epoch gives 10000000 + 116444736000000000 =
    // 116444736010000000.
    const auto since1970 = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<uint64_t>(since1970.count()) * 10u + 116444736000000000ull;
}

int runFake(int argc, char** argv)
{
    // Zero stands for "not given" in both addresses. It can't clash with a parsed one, because a
    // parse result of 0 is rejected as a bad argument.
    uint32_t api = 0;
    uint32_t node = 0;
    uint64_t seconds = 20;
    uint16_t apiPort = kApiPort;
    uint16_t nodePort = kNodePort;
    std::vector<ListenEndpoint> endpoints;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Accepted without effect. It is handled before the value check because it takes no value,
        // so the next argument must not be skipped.
        if (arg == "--echo")
            continue;
        // A missing value makes `ok` false from the start, so no option branch is entered and the
        // final else leads to the error message.
        bool ok = value != nullptr;
        if (ok && arg == "--api") {
            ok = (api = tunnel_fake::parseAddress(value)) != 0;
        } else if (ok && arg == "--node") {
            ok = (node = tunnel_fake::parseAddress(value)) != 0;
        } else if (ok && arg == "--seconds") {
            ok = parseNumber(value, 86400, seconds);
        } else if (ok && arg == "--api-port") {
            ok = parsePort(value, apiPort);
        } else if (ok && arg == "--node-port") {
            ok = parsePort(value, nodePort);
        } else if (ok && arg == "--endpoint") {
            const std::string text = value;
            const size_t colon = text.rfind(':');
            uint16_t port = 0;
            ListenEndpoint ep;
            // The order matters: `colon` is tested for npos before it serves as an offset and a
            // length. The final test keeps the list within kMaxListenEndpoints.
            ok = colon != std::string::npos && parsePort(text.c_str() + colon + 1, port) &&
                 (ep.netAddress = tunnel_fake::parseAddress(text.substr(0, colon))) != 0 &&
                 endpoints.size() < kMaxListenEndpoints;
            ep.netPort = htons(port);
            if (ok)
                endpoints.push_back(ep);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "tunnel-tool fake: bad argument \"%s\"\n", arg.c_str());
            return usage();
        }
        ++i;
    }
    if (api == 0 || node == 0) {
        std::fprintf(stderr, "tunnel-tool fake: --api and --node are required\n");
        return 2;
    }
    // The keys, the ticket and the session id below are all cut from these 16 bytes. The 64-bit
    // read at offset 8 ends exactly at the last byte, so no such read may start later.
    uint8_t random[16];
    randomGuid(random);
    tunnel_fake::ApiScript apiScript;
    // Setting the lowest bit guarantees a nonzero value; the ticket, hello key and session id are
    // treated the same way.
    apiScript.baseKey = getU64(random) | 1;
    apiScript.serviceDirectory = tunnel_fake::serviceDirectoryReply(200, 1, 64, fileTimeNow(), endpoints);
    NodeEntry entry;
    entry.nodeId = 1;
    entry.weight = 1;
    entry.ticket = getU32(random + 8) | 1;
    // The node directory must carry the address that nodeServer listens on below, or clients would
    // be sent elsewhere.
    entry.addresses[0] = node;
    apiScript.nodeDirectory = tunnel_fake::nodeDirectoryReply({entry});
    apiScript.onPacket = [](uint32_t command, const std::vector<uint8_t>& p) {
        if (command == kCmdHeartbeat) {
            // The two counters are four bytes each at offsets 120 and 124, so the last one ends at
            // 128, the least length accepted here.
            std::printf("heartbeat\n");
        } else if (command == 90008 && p.size() >= 128) {
            std::printf("stats up %u down %u\n", getU32(p.data() + 120), getU32(p.data() + 124));
        }
        // Output to a pipe is buffered in blocks; flushing shows each report as it happens and not
        // at exit.
        std::fflush(stdout);
    };
    // The shortest reply allowed: all zero except for its own length in the first four bytes.
    apiScript.heartbeatReply.assign(kReplyMinLength, 0);
    putU32(apiScript.heartbeatReply.data(), kReplyMinLength);
    tunnel_fake::NodeScript nodeScript;
    nodeScript.helloKey = getU64(random + 4) | 1;
    nodeScript.sessionId = getU64(random + 8) | 1;
    // The 86400 limit on --seconds keeps this at 86400000 ms or less; the default of 20 gives
    // 20000.
    const uint64_t lifetimeMs = seconds * 1000;
    tunnel_fake::FakeApiServer apiServer(apiScript);
    tunnel_fake::FakeNode nodeServer(nodeScript);
    if (!apiServer.start(api, apiPort, 10000, lifetimeMs)) {
        std::fprintf(stderr, "tunnel-tool fake: cannot listen on %s:%u: %s\n", tunnel_fake::dotted(api).c_str(), apiPort,
                     std::strerror(errno));
        return 1;
    }
    if (!nodeServer.start(node, nodePort, 10000, lifetimeMs)) {
        std::fprintf(stderr, "tunnel-tool fake: cannot listen on %s:%u: %s\n", tunnel_fake::dotted(node).c_str(),
                     nodePort, std::strerror(errno));
        return 1;
    }
    // Both servers are locals that end with this function, so the sleep is what keeps them
    // available for the requested time.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}

int runProbe(int argc, char** argv)
{
    if (argc < 1)
        return usage();
    // The stages share this one context: the ports must be set first, then parseConfig,
    // fetchServiceDirectory and sessionOpen run in that order, each relying on what the earlier
    // ones stored. The first failure ends the probe with code 1.
    TunnelContext& ctx = processContext();
    // argv[0] is CONFIG, so options start at 1 and come in name and value pairs.
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!((arg == "--api-port" && parsePort(value, ctx.apiPort)) ||
              (arg == "--node-port" && parsePort(value, ctx.nodePort)))) {
            std::fprintf(stderr, "tunnel-tool probe: bad argument \"%s\"\n", arg.c_str());
            return usage();
        }
    }
    if (!parseConfig(ctx, argv[0])) {
        std::printf("config: invalid\n");
        return 1;
    }
    if (!fetchServiceDirectory(ctx)) {
        std::printf("directory: failed\n");
        return 1;
    }
    const auto dir = ctx.serviceDirectory.get();
    std::printf("directory: status %u flag %u endpoints %zu\n", dir->status, dir->serviceFlag, dir->endpoints.size());
    // Flushed before the session is opened, so the directory line is visible even while that step
    // waits on the network.
    std::fflush(stdout);
    SessionLink link;
    const bool opened = sessionOpen(ctx, link);
    // chosenColumn indexes the node's addresses, so a negative value must be excluded first. The
    // line is printed even if opening failed, which shows which node had been chosen.
    if (ctx.hasChosenNode && ctx.chosenColumn >= 0)
        std::printf("node: %s column %d\n", tunnel_fake::dotted(ctx.chosenNode.addresses[ctx.chosenColumn]).c_str(),
                    ctx.chosenColumn);
    std::printf("session: %s\n", opened ? "open" : "failed");
    closeSocket(link.fd);
    return opened ? 0 : 1;
}

}  // namespace

// The subcommands get the arguments after their own name, so their argv[0] is the first option or,
// for probe, CONFIG.
int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "config")
        return runConfig(argc - 2, argv + 2);
    if (command == "fake")
        return runFake(argc - 2, argv + 2);
    if (command == "probe")
        return runProbe(argc - 2, argv + 2);
    return usage();
}
