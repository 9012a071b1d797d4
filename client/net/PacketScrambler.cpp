#include "net/PacketScrambler.h"

#include <mutex>

#include "net/FrameConstants.h"
#include "os/ByteOrder.h"

uint32_t PacketScrambler::s_keyTables[4][256];

namespace {

std::once_flag g_tablesOnce;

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
        const uint32_t w0 = byteorder::LoadLe32(p) ^ T[b & 255];
        byteorder::StoreLe32(p, w0);
        for (uint32_t i = 0; i < 4; ++i) {
            uint8_t* w = p + 4 * (i + 1);
            byteorder::StoreLe32(w, byteorder::LoadLe32(w) ^ T[(w0 >> (8 * i)) & 0xFF]);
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
        const uint32_t w0 = byteorder::LoadLe32(p);  // as received: the key of the other four words
        for (uint32_t i = 0; i < 4; ++i) {
            uint8_t* w = p + 4 * (i + 1);
            byteorder::StoreLe32(w, byteorder::LoadLe32(w) ^ T[(w0 >> (8 * i)) & 0xFF]);
        }
        byteorder::StoreLe32(p, w0 ^ T[b & 255]);
    }
    XorTail(p, length % 20);
}
