// Throughput of a relayed connection: 64 MiB written to a loopback endpoint of
// the library and read back through the tunnel and the fake node's echo,
// against a direct loopback echo server moving the same bytes.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "testing/tunnel/TunnelFakes.h"
#include "tunnel/QuvsdkStart.h"

namespace {

using namespace tunnel;
constexpr size_t kBytes = 64u << 20;

uint16_t freePort(uint32_t address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return sa.sin_port;
}

// Writes kBytes to address:port and reads them back; false on a short transfer.
bool pump(uint32_t address, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = port;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return false;
    }
    std::thread writer([fd] {
        std::vector<uint8_t> chunk(65536, 0x33);
        size_t sent = 0;
        while (sent < kBytes) {
            const ssize_t n = ::send(fd, chunk.data(), std::min(chunk.size(), kBytes - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    });
    std::vector<uint8_t> buf(65536);
    size_t got = 0;
    while (got < kBytes) {
        struct pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    writer.join();
    ::close(fd);
    return got == kBytes;
}

void BM_TunnelRelay64MiB(benchmark::State& state)
{
    const uint32_t endpointAddress = tunnel_fake::testAddress(5);
    const uint16_t port = freePort(endpointAddress);
    tunnel_fake::FakeNode node(tunnel_fake::NodeScript{});
    tunnel_fake::ApiScript api;
    ListenEndpoint ep;
    ep.netAddress = endpointAddress;
    ep.netPort = port;
    api.serviceDirectory = tunnel_fake::serviceDirectoryReply(200, 1, 64, 0, {ep});
    NodeEntry e;
    e.nodeId = 1;
    e.weight = 1;
    e.ticket = 3;
    e.addresses[0] = tunnel_fake::testAddress(3);
    api.nodeDirectory = tunnel_fake::nodeDirectoryReply({e});
    tunnel_fake::FakeApiServer server(api);
    auto ctx = std::make_unique<TunnelContext>();
    if (!node.start(tunnel_fake::testAddress(3), 0) || !server.start(tunnel_fake::testAddress(2), 0)) {
        state.SkipWithError("fake peers");
        return;
    }
    ctx->apiPort = server.port();
    ctx->nodePort = node.port();
    tunnel_fake::ConfigParams params;
    params.kinds = {1};
    params.pool = {tunnel_fake::testAddress(2)};
    if (startTunnel(*ctx, tunnel_fake::configString(params).c_str()) != kStartTunnelUp) {
        state.SkipWithError("tunnel did not start");
        return;
    }
    for (auto _ : state) {
        if (!pump(endpointAddress, port)) {
            state.SkipWithError("short transfer");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
    ctx->stopForTest();
}
BENCHMARK(BM_TunnelRelay64MiB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// A listening loopback socket on a free port; its address in `sa`.
int listenLoopback(sockaddr_in& sa)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sa = sockaddr_in{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(fd, 4);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    return fd;
}

// A plain loopback echo server, one connection at a time, until it goes.
class LoopbackEcho {
public:
    LoopbackEcho() : m_listen(listenLoopback(m_address)), m_thread([this] { serve(); }) {}
    ~LoopbackEcho()
    {
        m_stop.store(true);
        m_thread.join();
        ::close(m_listen);
    }
    const sockaddr_in& address() const { return m_address; }

private:
    void serve()
    {
        while (!m_stop.load()) {
            struct pollfd p {m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_listen, nullptr, nullptr);
            std::vector<uint8_t> buf(65536);
            for (;;) {
                const ssize_t n = ::recv(c, buf.data(), buf.size(), 0);
                if (n <= 0 || ::send(c, buf.data(), static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                    break;
            }
            ::close(c);
        }
    }

    sockaddr_in m_address{};
    std::atomic<bool> m_stop{false};
    int m_listen;
    std::thread m_thread;
};

void BM_DirectEcho64MiBBaseline(benchmark::State& state)
{
    LoopbackEcho echo;
    for (auto _ : state) {
        if (!pump(echo.address().sin_addr.s_addr, echo.address().sin_port)) {
            state.SkipWithError("short transfer");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_DirectEcho64MiBBaseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The direct echo above moves each byte over two loopback connections; the
// relayed path moves it over four (the client to the endpoint, the endpoint to
// the node and back, the endpoint to the client) and through one more process
// side in each direction. This baseline moves the same bytes over the same
// four connections with no tunnel: a plain forwarder thread between the
// client and a plain echo server, copying both ways.
void BM_PlainForwarderEcho64MiBBaseline(benchmark::State& state)
{
    LoopbackEcho echo;
    sockaddr_in echoAddr = echo.address();
    sockaddr_in relayAddr{};
    const int relayListen = listenLoopback(relayAddr);
    std::atomic<bool> stop{false};
    std::thread forwarder([&] {
        while (!stop.load()) {
            struct pollfd p {relayListen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(relayListen, nullptr, nullptr);
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(server, reinterpret_cast<sockaddr*>(&echoAddr), sizeof echoAddr) != 0) {
                ::close(server);
                ::close(client);
                continue;
            }
            // One thread per direction, as a relay must: a single blocking
            // loop could wait on a full socket in one direction while the
            // other fills up.
            auto copy = [](int from, int to) {
                std::vector<uint8_t> buf(65536);
                for (;;) {
                    const ssize_t n = ::recv(from, buf.data(), buf.size(), 0);
                    if (n <= 0 || ::send(to, buf.data(), static_cast<size_t>(n), MSG_NOSIGNAL) != n)
                        break;
                }
                ::shutdown(to, SHUT_WR);
            };
            std::thread back(copy, server, client);
            copy(client, server);
            back.join();
            ::close(server);
            ::close(client);
        }
    });
    for (auto _ : state) {
        if (!pump(relayAddr.sin_addr.s_addr, relayAddr.sin_port)) {
            state.SkipWithError("short transfer");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
    stop.store(true);
    forwarder.join();
    ::close(relayListen);
}
BENCHMARK(BM_PlainForwarderEcho64MiBBaseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
