// The node's side of the tunnel stream as arbitrary bytes: frames are cut by
// their length field and handed to the frame handling, whose data frames reach
// the relay dispatch of two live connections (socket pairs as local ends).
// Nothing may read or write outside the frame, the rings or the slots.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tunnel/Relay.h"
#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tunnel;
    if (size > 65536)
        return 0;
    // One context for the whole run (it is large); every input leaves it clean.
    static TunnelContext* ctx = new TunnelContext;
    int tunnelPair[2];
    int localA[2];
    int localB[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, tunnelPair) != 0)
        return 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, localA) != 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, localB) != 0)
        std::abort();
    setTunnelSocket(*ctx, tunnelPair[0]);
    const uint32_t a = takeRelaySlot(*ctx, localA[0]);
    const uint32_t b = takeRelaySlot(*ctx, localB[0]);
    ctx->relays.slots[a & 0xFFFF].remoteId.store(11);
    size_t at = 0;
    while (size - at >= 3) {
        const size_t length = getU16(data + at);
        if (length < 3 || length > kFrameMaxLength || length > size - at)
            break;
        handleFrame(*ctx, data + at, length);
        at += length;
    }
    std::vector<uint8_t> out;
    while (takeTunnelMessage(*ctx, out)) {
    }
    releaseRelaySlot(*ctx, a);
    releaseRelaySlot(*ctx, b);
    while (takeTunnelMessage(*ctx, out)) {
    }
    clearTunnelState(*ctx);
    ::close(tunnelPair[1]);
    ::close(localA[1]);
    ::close(localB[1]);
    return 0;
}
