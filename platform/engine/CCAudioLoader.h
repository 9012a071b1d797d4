#pragma once
// The audio loader's file conversions: PCM WAV in, Ogg Vorbis out.
#include <cstdint>
#include <string>
#include <vector>

namespace cocos2d {

// Interleaved signed 16-bit samples (8-bit input is widened).
struct PcmData {
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;  // of the source file
    std::vector<int16_t> samples;
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// RIFF/WAVE with a PCM format chunk (8 or 16 bits, 1 or 2 channels). Every chunk
// size is checked against the bytes present; false on anything else.
bool ReadWav(const std::string& path, PcmData& out);
bool ReadWavBytes(const uint8_t* bytes, size_t count, PcmData& out);
// Encodes the samples as an Ogg Vorbis file (VBR, quality 0.4).
bool WriteOgg(const std::string& path, const PcmData& pcm);

}  // namespace cocos2d
