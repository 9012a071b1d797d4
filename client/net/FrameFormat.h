#pragma once
// One frame carries one complete message (header and body of a CBaseMessage):
//   u16 frame word   bits 0-13 frame counter, bits 14-15 key selector
//   u32 frame length the whole frame, these 6 bytes included
//   u8  size class   0 plain; s > 0: one LZ4 block of a message shorter than s * 65536
//   payload
// Bytes 6.. (size class and payload) are scrambled; the 6 header bytes never are.
#include <cstdint>
#include <vector>

#include "net/FrameConstants.h"

namespace zrnet {

// Appends one finished frame of the message to `frame` (which is cleared first).
// Refuses (false, nothing changed, counter kept) a null pointer, an empty message
// or one longer than maxLength. `selector` is the random key selector 0..3.
bool EncodeFrame(const uint8_t* bytes, uint32_t length, uint32_t selector, uint16_t& frameCounter,
                 std::vector<uint8_t>& compressionScratch, std::vector<uint8_t>& frame,
                 uint32_t maxLength = kMaxMessageLength);

enum class FrameParse {
    NeedMore,  // no complete frame at the front of the buffer yet
    Message,   // one frame taken apart: message and frameLength are set
    Hostile,   // the bytes cannot come from a sender of this format: close the link
};

// Takes apart the frame at the front of buffer[0, fill): unscrambles it in place and,
// for a compressed frame, inflates it into `decompression` (grown as needed, at most
// kMaxMessageLength). `message` points into buffer or decompression and is valid until
// either changes. Every size in the frame is checked before it is used.
FrameParse ParseFrame(uint8_t* buffer, uint32_t fill, std::vector<uint8_t>& decompression,
                      const uint8_t*& message, uint32_t& messageLength, uint32_t& frameLength);

enum class FrameDecodeStatus {
    Ok,       // every complete frame was handed on; a partial frame may remain
    Hostile,  // a frame broke the format
    Refused,  // the sink refused a message
};

// Hands every complete frame of buffer[0, fill) to sink(const uint8_t*, uint32_t) -> bool
// in order, then moves the unused rest to the front and updates fill. On Hostile or
// Refused the buffer is left as it is (the caller closes the connection).
template <class Sink>
FrameDecodeStatus DecodeFrames(uint8_t* buffer, uint32_t& fill, std::vector<uint8_t>& decompression,
                               Sink&& sink);

// ---------------------------------------------------------------------------------------

uint32_t CompactBuffer(uint8_t* buffer, uint32_t fill, uint32_t consumed);

template <class Sink>
FrameDecodeStatus DecodeFrames(uint8_t* buffer, uint32_t& fill, std::vector<uint8_t>& decompression,
                               Sink&& sink)
{
    uint32_t consumed = 0;
    for (;;) {
        const uint8_t* message = nullptr;
        uint32_t messageLength = 0;
        uint32_t frameLength = 0;
        const FrameParse r =
            ParseFrame(buffer + consumed, fill - consumed, decompression, message, messageLength, frameLength);
        if (r == FrameParse::NeedMore)
            break;
        if (r == FrameParse::Hostile)
            return FrameDecodeStatus::Hostile;
        if (!sink(message, messageLength))
            return FrameDecodeStatus::Refused;
        consumed += frameLength;
    }
    fill = CompactBuffer(buffer, fill, consumed);
    return FrameDecodeStatus::Ok;
}

}  // namespace zrnet
