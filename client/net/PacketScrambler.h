#pragma once
// Hides the body of every frame. Four key tables derived from one base table; the
// frame word of each frame selects the table (slot 0..3).
#include <cstdint>

class PacketScrambler {
public:
    // Builds the four key tables once; safe to call from any thread at any time.
    static void InitTables();
    // In place; slot is taken modulo 4.
    static void Scramble(uint8_t* bytes, uint32_t length, uint32_t slot);
    static void Unscramble(uint8_t* bytes, uint32_t length, uint32_t slot);

private:
    static uint32_t s_keyTables[4][256];
};
