// Every message an API server or relay node sends, as raw bytes: the greeting,
// the reply head (unscrambled under a key taken from the input), both
// directories, the node greeting / answer and the two session replies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tunnel/TunnelCore.h"
#include "tunnel/TunnelPackets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tunnel;
    uint32_t status = 0;
    uint32_t count = 0;
    uint64_t key = 0;
    uint64_t id = 0;
    readApiGreeting(data, size, status, key);
    const uint64_t replyKey = size >= 8 ? getU64(data) : 1;
    const uint32_t length = replyLength(data, size, replyKey);
    if (length != 0 && (length < kReplyMinLength || length > kReplyMaxLength))
        std::abort();
    std::vector<uint8_t> copy(data, data + size);
    if (unscramblePacket(copy.data(), copy.size(), replyKey) && scramblePacket(copy.data(), copy.size(), replyKey) &&
        !std::equal(copy.begin(), copy.end(), data))
        std::abort();
    ServiceDirectory service;
    if (readServiceDirectory(data, size, service) && service.endpoints.size() > kMaxListenEndpoints)
        std::abort();
    NodeDirectory nodes;
    readNodeDirectory(data, size, nodes);
    readNodeGreeting(data, size, status, key);
    readSessionOpenReply(data, size, status, id);
    readSessionResumeReply(data, size, status, count);
    checkValueMatches(data, size, 4);
    return 0;
}
