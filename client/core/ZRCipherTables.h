#pragma once
// Constant key data of the two ciphers the base service keeps (file cipher of
// packed configuration files, stored-value cipher). Generated at compile time
// from fixed seeds, so every build has the same tables.
#include <array>
#include <cstdint>

namespace zr_cipher {

constexpr std::array<uint32_t, 256> MakeTable(uint32_t seed) {
    std::array<uint32_t, 256> t{};
    uint32_t x = seed;
    for (auto& w : t) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        w = x * 0x9E3779B1u + 0x7F4A7C15u;
    }
    return t;
}

inline constexpr std::array<uint32_t, 256> kFileCipherData = MakeTable(0x5A52F11Eu);
inline constexpr std::array<uint32_t, 256> kValueCipherData = MakeTable(0x5A52FA1Bu);

}  // namespace zr_cipher
