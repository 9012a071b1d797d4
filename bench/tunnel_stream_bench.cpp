// Every relayed 4 KiB chunk is framed (header + message), handled as a data
// frame and copied into its connection's receive ring; the baseline is the
// two memcpy calls a frame without any handling would cost.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tunnel/Relay.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelStream.h"

namespace {

using namespace tunnel;

void BM_FrameAndDispatch4KiB(benchmark::State& state)
{
    auto ctx = std::make_unique<TunnelContext>();
    int tunnelPair[2];
    int local[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, tunnelPair) != 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, local) != 0) {
        state.SkipWithError("socketpair");
        return;
    }
    // The context gets end 0 of the pair; end 1 stays in this function, which reads it empty in
    // the loop and closes it at the end.
    setTunnelSocket(*ctx, tunnelPair[0]);
    const uint32_t handle = takeRelaySlot(*ctx, local[0]);
    // The low 16 bits of the handle are the slot's index in the relay table.
    RelaySlot& slot = ctx->relays.slots[handle & 0xFFFF];
    // Five bytes precede the payload: one for the message kind and four for the handle written at
    // offset 1.
    std::vector<uint8_t> message(kRelayMaxPayload + 5, 0x5A);
    message[0] = kRelayData;
    putU32(message.data() + 1, handle);
    std::vector<uint8_t> frame(message.size() + 3);
    char drain[4096];
    for (auto _ : state) {
        // The length field counts the whole frame, its own two bytes and the type byte included,
        // so it is the payload plus 8 and must fit in 16 bits.
        putU16(frame.data(), static_cast<uint16_t>(frame.size()));
        frame[2] = kFrameData;
        std::memcpy(frame.data() + 3, message.data(), message.size());
        handleFrame(*ctx, frame.data(), frame.size());
        // What the downstream half does with the entry once written.
        RelayRingEntry& e = slot.ring[slot.readCount.load() % kRelayRing];
        benchmark::DoNotOptimize(e.copy);
        // The copy is freed before inUse drops to 0, so an entry marked free no longer owns a
        // buffer. Advancing readCount then makes the next pass look at the next ring position.
        delete[] e.copy;
        e.copy = nullptr;
        e.inUse.store(0);
        slot.readCount.fetch_add(1);
        // Reads until the socket has nothing left, so bytes sent towards the tunnel cannot pile up
        // from pass to pass.
        while (::recv(tunnelPair[1], drain, sizeof drain, MSG_DONTWAIT) > 0) {
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRelayMaxPayload));
    releaseRelaySlot(*ctx, handle);
    clearTunnelState(*ctx);
    ::close(tunnelPair[1]);
    ::close(local[1]);
}
BENCHMARK(BM_FrameAndDispatch4KiB);

void BM_Memcpy4KiBBaseline(benchmark::State& state)
{
    // The 8 extra bytes are the 5 of the message header and the 3 of the frame header, so each
    // memcpy moves as much as one whole frame.
    std::vector<uint8_t> a(kRelayMaxPayload + 8, 0x5A), b(a.size()), c(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
        std::memcpy(c.data(), b.data(), b.size());
        benchmark::DoNotOptimize(c.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kRelayMaxPayload));
}
BENCHMARK(BM_Memcpy4KiBBaseline);

}  // namespace
