// Feeds arbitrary bytes to the receive side of a connection: the frame decoder over a
// receive buffer of the connection's size, in pieces as reads would deliver them, and
// every message it hands on to the dispatcher's receive path (batch split, keep-alive).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "net/FrameFormat.h"
#include "net/ZRMsgDispatcher.h"

namespace {

class FuzzDispatcher : public ZRMsgDispatcher {
public:
    void OnKeepAlive(CBaseMessage& m) override { m.ReadUInt32(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // First byte: the size of each read (1..256), so frames split at every point.
    const size_t piece = size_t(data[0]) + 1;
    ++data;
    --size;

    std::vector<uint8_t> buffer(zrnet::kReceiveBufferSize), decompression;
    uint32_t fill = 0;
    FuzzDispatcher dispatcher;
    size_t at = 0;
    while (at < size) {
        const size_t room = buffer.size() - fill;
        if (room == 0)
            break;
        const size_t n = std::min({piece, size - at, room});
        std::memcpy(buffer.data() + fill, data + at, n);
        fill += uint32_t(n);
        at += n;
        const auto status = zrnet::DecodeFrames(buffer.data(), fill, decompression,
                                                [&](const uint8_t* p, uint32_t length) {
                                                    return dispatcher.OnReceive(p, length);
                                                });
        if (status != zrnet::FrameDecodeStatus::Ok)
            break;
    }
    dispatcher.ProcessMessages(0);
    return 0;
}
