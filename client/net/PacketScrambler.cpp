#include "net/PacketScrambler.h"

#include <mutex>

#include "net/FrameConstants.h"

uint32_t PacketScrambler::s_keyTables[4][256];

namespace {

std::once_flag g_tablesOnce;

inline uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void StoreLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Tail bytes are XORed with their offset in the tail; the same operation undoes it.
inline void XorTail(uint8_t* tail, uint32_t count)
{
    for (uint32_t t = 0; t < count; ++t)
        tail[t] = uint8_t(tail[t] ^ uint8_t(t));
}

}  // namespace

void PacketScrambler::InitTables()
{
    // The pump threads of every connection and the main thread may arrive together;
    // the once-flag publishes the filled tables to all of them.
    std::call_once(g_tablesOnce, [] {
        for (uint32_t s = 0; s < 4; ++s)
            for (uint32_t j = 0; j < 256; ++j)
                s_keyTables[s][j] = zrnet::kScramblerBaseTable[j] - s * zrnet::kScramblerSlotStep;
    });
}

void PacketScrambler::Scramble(uint8_t* bytes, uint32_t length, uint32_t slot)
{
    InitTables();
    const uint32_t* T = s_keyTables[slot & 3];
    const uint32_t blocks = length / 20;
    uint8_t* p = bytes;
    for (uint32_t b = 0; b < blocks; ++b, p += 20) {
        const uint32_t w0 = LoadLE32(p) ^ T[b & 255];
        StoreLE32(p, w0);
        for (uint32_t i = 0; i < 4; ++i) {
            uint8_t* w = p + 4 * (i + 1);
            StoreLE32(w, LoadLE32(w) ^ T[(w0 >> (8 * i)) & 0xFF]);
        }
    }
    XorTail(p, length % 20);
}

void PacketScrambler::Unscramble(uint8_t* bytes, uint32_t length, uint32_t slot)
{
    InitTables();
    const uint32_t* T = s_keyTables[slot & 3];
    const uint32_t blocks = length / 20;
    uint8_t* p = bytes;
    for (uint32_t b = 0; b < blocks; ++b, p += 20) {
        const uint32_t w0 = LoadLE32(p);  // as received: the key of the other four words
        for (uint32_t i = 0; i < 4; ++i) {
            uint8_t* w = p + 4 * (i + 1);
            StoreLE32(w, LoadLE32(w) ^ T[(w0 >> (8 * i)) & 0xFF]);
        }
        StoreLE32(p, w0 ^ T[b & 255]);
    }
    XorTail(p, length % 20);
}
