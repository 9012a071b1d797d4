/*
 * Turns raw message bytes into typed fields and back for the handshake and control channel. A
 * packet is protected by a multiplicative check value kept in its own 4-byte field and by a
 * byte-wise additive keystream derived from a 64-bit key. The builders fill a zeroed array and
 * seal it last. The readers test the size before they touch a field, and write their outputs only
 * once every test has passed.
 */
#include "tunnel/TunnelPackets.h"

#include <cstring>

#include "tunnel/TunnelCore.h"

namespace tunnel {

uint32_t checkValue(const uint8_t* data, size_t n)
{
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i)
        h = h * kCheckMultiplier + data[i];
    return h;
}

// The field's bytes count as 0 but still take a multiply step, so the later bytes keep their
// weight. With fieldOffset 4, bytes 4 to 7 are blanked.
uint32_t checkValueWithout(const uint8_t* data, size_t n, size_t fieldOffset)
{
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = (i >= fieldOffset && i < fieldOffset + 4) ? 0 : data[i];
        h = h * kCheckMultiplier + b;
    }
    return h;
}

// Call this after all other fields are written, since a later change makes the check fail. There
// is no bounds test: fieldOffset + 4 must not exceed n.
void sealCheckValue(uint8_t* data, size_t n, size_t fieldOffset)
{
    putU32(data + fieldOffset, checkValueWithout(data, n, fieldOffset));
}

bool checkValueMatches(const uint8_t* data, size_t n, size_t fieldOffset)
{
    // Keeps the field read inside the buffer; callers test data for null themselves.
    if (n < fieldOffset + 4)
        return false;
    return getU32(data + fieldOffset) == checkValueWithout(data, n, fieldOffset);
}

uint32_t scramblerWord(uint64_t key, uint64_t index)
{
    // The sum wraps, and its eight bytes are mixed in lowest first. Only the sum matters, so key 5
    // with index 1 gives the same word as key 6 with index 0.
    const uint64_t x = key + index;
    uint64_t acc = kScramblerStart;
    for (int b = 0; b < 8; ++b)
        acc = acc * kScramblerMultiplier + (acc >> kScramblerShift) + ((x >> (8 * b)) & 0xFF);
    const uint32_t word = fold32(acc);
    return word == 0 ? kScramblerZeroWord : word;
}

namespace {

int applyScrambler(uint8_t* data, size_t n, uint64_t key, bool add)
{
    if (data == nullptr || n == 0 || key == 0)
        return 0;
    // Rounds up to cover a partial last word: 17 bytes need 5 words, and the fifth is used for
    // byte 16 alone.
    const size_t words = (n + 3) / 4;
    for (size_t i = 0; i < words; ++i) {
        const uint32_t k = scramblerWord(key, i);
        for (size_t j = 0; j < 4 && i * 4 + j < n; ++j) {
            const uint8_t kb = static_cast<uint8_t>(k >> (8 * j));
            uint8_t& d = data[i * 4 + j];
            // Addition and subtraction wrap modulo 256, so each direction exactly undoes the
            // other; running the same one twice does not.
            d = add ? static_cast<uint8_t>(d + kb) : static_cast<uint8_t>(d - kb);
        }
    }
    return 1;
}

}  // namespace

int scramblePacket(uint8_t* data, size_t n, uint64_t key) { return applyScrambler(data, n, key, true); }
int unscramblePacket(uint8_t* data, size_t n, uint64_t key) { return applyScrambler(data, n, key, false); }

bool readApiGreeting(const uint8_t* data, size_t n, uint32_t& status, uint64_t& key)
{
    if (data == nullptr || n != kApiGreetingSize || !checkValueMatches(data, n, 4))
        return false;
    status = getU32(data + 12);
    key = getU64(data + 80);
    return true;
}

uint32_t replyLength(const uint8_t* head, size_t n, uint64_t key)
{
    if (head == nullptr || n < kReplyHeadSize)
        return 0;
    // Works on a copy so the caller's bytes stay scrambled and the whole packet can still be
    // unscrambled once. A prefix decodes alone because each keystream word depends only on the key
    // and its index.
    uint8_t copy[kReplyHeadSize];
    std::memcpy(copy, head, kReplyHeadSize);
    if (!unscramblePacket(copy, kReplyHeadSize, key))
        return 0;
    const uint32_t length = getU32(copy);
    if (length < kReplyMinLength || length > kReplyMaxLength)
        return 0;
    return length;
}

bool readServiceDirectory(const uint8_t* data, size_t n, ServiceDirectory& out)
{
    if (data == nullptr || n != kServiceDirectorySize)
        return false;
    // Bounded before it sizes the vector and drives the record reads.
    const uint32_t count = getU32(data + 76);
    if (count > kMaxListenEndpoints)
        return false;
    ServiceDirectory dir;
    dir.status = getU32(data + 16);
    dir.serviceFlag = getU32(data + 20);
    dir.relayLimit = static_cast<int32_t>(getU32(data + 36));
    dir.serverTime = getU64(data + 68);
    dir.endpoints.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* rec = data + 80 + 6 * static_cast<size_t>(i);
        // Copied raw, so the port keeps its wire byte order.
        std::memcpy(&dir.endpoints[i].netPort, rec, 2);
        dir.endpoints[i].netAddress = getNet32(rec + 2);
    }
    out = std::move(dir);
    return true;
}

bool readNodeDirectory(const uint8_t* data, size_t n, NodeDirectory& out)
{
    if (data == nullptr || n != kNodeDirectorySize)
        return false;
    NodeDirectory dir;
    for (int i = 0; i < kNodeEntries; ++i) {
        const uint8_t* rec = data + 20 + kNodeEntrySize * static_cast<size_t>(i);
        NodeEntry& e = dir.entries[static_cast<size_t>(i)];
        e.nodeId = getU64(rec);
        e.weight = static_cast<int32_t>(getU32(rec + 8));
        e.ticket = getU32(rec + 12);
        for (int c = 0; c < 3; ++c)
            e.addresses[c] = getNet32(rec + 16 + 4 * c);
    }
    out = dir;
    return true;
}

bool readNodeGreeting(const uint8_t* data, size_t n, uint32_t& status, uint64_t& helloKey)
{
    if (data == nullptr || n != kNodeGreetingSize || getU16(data) != kNodeGreetingSize ||
        !checkValueMatches(data, n, 4))
        return false;
    status = getU32(data + 8);
    helloKey = getU64(data + 12);
    return true;
}

std::array<uint8_t, kNodeHelloSize> buildNodeHello(uint32_t ticket, uint64_t clock)
{
    std::array<uint8_t, kNodeHelloSize> m{};
    putU16(m.data(), static_cast<uint16_t>(kNodeHelloSize));
    putU16(m.data() + 2, 1);
    putU16(m.data() + 8, 0);
    putU32(m.data() + 10, ticket);
    putU64(m.data() + 14, clock);
    sealCheckValue(m.data(), m.size(), 4);
    return m;
}

std::array<uint8_t, kSessionResumeSize> buildSessionResume(uint64_t sessionId, uint32_t receivedFrames, uint64_t clock)
{
    std::array<uint8_t, kSessionResumeSize> m{};
    putU16(m.data(), static_cast<uint16_t>(kSessionResumeSize));
    putU16(m.data() + 2, 2);
    // Bytes 4 to 7 stay 0 until the seal.
    putU64(m.data() + 8, sessionId);
    putU32(m.data() + 16, receivedFrames);
    putU64(m.data() + 20, clock);
    sealCheckValue(m.data(), m.size(), 4);
    return m;
}

bool readSessionOpenReply(const uint8_t* data, size_t n, uint32_t& status, uint64_t& sessionId)
{
    if (data == nullptr || n != kSessionOpenReplySize || getU16(data) != kSessionOpenReplySize ||
        !checkValueMatches(data, n, 4))
        return false;
    status = getU32(data + 8);
    sessionId = getU64(data + 12);
    return true;
}

bool readSessionResumeReply(const uint8_t* data, size_t n, uint32_t& status, uint32_t& nodeReceived)
{
    if (data == nullptr || n != kSessionResumeReplySize || getU16(data) != kSessionResumeReplySize ||
        !checkValueMatches(data, n, 4))
        return false;
    status = getU32(data + 8);
    // The resume code frees sent frames below this count and resends from it: with 5, frame 4 and
    // earlier are released and 5 goes first.
    nodeReceived = getU32(data + 20);
    return true;
}

}  // namespace tunnel
