/*
 * Builds a complete WAV file in memory, a 44-byte header followed by a 440 Hz sine, and writes it
 * out in one go. The small lambdas append numbers low byte first, as the format requires, whatever
 * the machine's byte order.
 */
#pragma once
// Writes a short 16-bit mono PCM WAV tone for sound tests.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zrtest {

inline bool WriteToneWav(const std::string& path, int milliseconds, int rate = 22050) {
    // At 22050 Hz, 100 ms give 2205 samples. The product is taken in 32 bits, which at that rate
    // holds up to about 194 seconds.
    const uint32_t samples = static_cast<uint32_t>(rate) * static_cast<uint32_t>(milliseconds) / 1000u;
    std::vector<uint8_t> b;
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus two bytes a sample.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double v = std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate) * 8000.0;
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

}  // namespace zrtest
