#include "net/FrameFormat.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

#include "net/PacketScrambler.h"
#include "os/ByteOrder.h"

namespace zrnet {

bool EncodeFrame(const uint8_t* bytes, uint32_t length, uint32_t selector, uint16_t& frameCounter,
                 std::vector<uint8_t>& compressionScratch, std::vector<uint8_t>& frame, uint32_t maxLength)
{
    if (bytes == nullptr || length == 0 || length > maxLength || length > kMaxMessageLength)
        return false;

    frame.clear();
    frame.reserve(kMinFrameLength + (length < kMinCompressedLength ? length : length + length / 255 + 16));
    frame.assign(kFrameHeaderSize, 0);
    if (length < kMinCompressedLength) {
        frame.push_back(0);
        frame.insert(frame.end(), bytes, bytes + length);
    } else {
        const uint32_t bound = length + length / 255 + 16;
        if (compressionScratch.size() < bound)
            compressionScratch.resize(bound);
        int c = LZ4_compress_default(reinterpret_cast<const char*>(bytes),
                                     reinterpret_cast<char*>(compressionScratch.data()), int(length), int(bound));
        if (c < 0)
            c = 0;
        frame.push_back(uint8_t(length / 65536 + 1));
        frame.insert(frame.end(), compressionScratch.begin(), compressionScratch.begin() + c);
    }

    const uint32_t r = selector & 3;
    const uint32_t k = frameCounter % kFrameCounterModulo;
    const uint32_t slot = (k + r) & 3;
    const uint32_t frameLength = uint32_t(frame.size());
    PacketScrambler::Scramble(frame.data() + kFrameHeaderSize, frameLength - kFrameHeaderSize, slot);

    frame[2] = uint8_t(frameLength);
    frame[3] = uint8_t(frameLength >> 8);
    frame[4] = uint8_t(frameLength >> 16);
    frame[5] = uint8_t(frameLength >> 24);
    const uint16_t word = uint16_t(k | (r << 14));
    frame[0] = uint8_t(word);
    frame[1] = uint8_t(word >> 8);

    frameCounter = uint16_t((k + 1) % kFrameCounterModulo);
    return true;
}

FrameParse ParseFrame(uint8_t* buffer, uint32_t fill, std::vector<uint8_t>& decompression,
                      const uint8_t*& message, uint32_t& messageLength, uint32_t& frameLength)
{
    if (fill < kFrameHeaderSize)
        return FrameParse::NeedMore;
    const uint32_t L = byteorder::LoadLe32(buffer + 2);
    // No sender makes a frame without its size class or longer than its largest frame;
    // such a length can only be garbage, and frames are never resynchronised.
    if (L < kMinFrameLength || L > kMaxFrameLength)
        return FrameParse::Hostile;
    if (fill < L)
        return FrameParse::NeedMore;

    const uint16_t w = byteorder::LoadLe16(buffer);
    const uint32_t slot = (uint32_t(w) + (uint32_t(w) >> 14)) & 3;
    PacketScrambler::Unscramble(buffer + kFrameHeaderSize, L - kFrameHeaderSize, slot);

    frameLength = L;
    const uint32_t s = buffer[kFrameHeaderSize];
    if (s == 0) {
        if (L - kMinFrameLength > kMaxMessageLength)
            return FrameParse::Hostile;
        message = buffer + kMinFrameLength;
        messageLength = L - kMinFrameLength;
        return FrameParse::Message;
    }
    // A block that does not inflate (a compressor failure that sent no payload, garbage,
    // more than the largest message) is handed on as an empty message, which the owner
    // drops; the frame length was sound, so the stream stays in step and the link stays
    // open. Whatever inflates is the message, whatever size its class named.
    message = decompression.data();
    messageLength = 0;
    if (L == kMinFrameLength)
        return FrameParse::Message;

    // No sender sends more than kMaxMessageLength: the buffer stops there.
    const uint32_t capacity = std::min<uint32_t>(s * 65536, kMaxMessageLength);
    if (decompression.size() < capacity)
        decompression.resize(capacity);
    message = decompression.data();
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(buffer + kMinFrameLength),
                                      reinterpret_cast<char*>(decompression.data()), int(L - kMinFrameLength),
                                      int(capacity));
    if (n < 0)
        return FrameParse::Message;
    messageLength = uint32_t(n);
    return FrameParse::Message;
}

uint32_t CompactBuffer(uint8_t* buffer, uint32_t fill, uint32_t consumed)
{
    if (consumed >= fill)
        return 0;
    if (consumed > 0)
        std::memmove(buffer, buffer + consumed, fill - consumed);
    return fill - consumed;
}

}  // namespace zrnet
