/*
 * Reads PCM WAV data into interleaved 16-bit samples and encodes such samples as Ogg Vorbis.
 * ReadWav loads a file of limited size into memory and passes it to ReadWavBytes, which walks the
 * chunks until it has a format and then the data. WriteOgg feeds the samples to libvorbis block by
 * block; the packets that come out are gathered into pages by libogg and written to the file.
 * Failure is reported by returning false, and a file whose pages could not be written is removed.
 */
#include "engine/CCAudioLoader.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace cocos2d {

namespace {

// Putting the value together byte by byte works for unaligned data and on hosts of either byte
// order. The bytes 01 02 00 00 give 1 + 2 * 256 = 513.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Bounded so that one malformed file cannot make the reader allocate without limit.
constexpr size_t kMaxWavBytes = size_t(512) * 1024 * 1024;

}  // namespace

bool ReadWavBytes(const uint8_t* bytes, size_t count, PcmData& out) {
    // Cleared first and filled just before success, so a caller that gets false has an empty
    // result.
    out = PcmData();
    if (bytes == nullptr || count < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    size_t pos = 12;
    bool haveFormat = false;
    int32_t channels = 0, rate = 0, bits = 0;
    while (pos + 8 <= count) {
        const uint8_t* chunk = bytes + pos;
        const size_t size = Le32(chunk + 4);
        // The loop condition ensures that count - pos is at least 8, so this subtraction cannot
        // wrap, while adding size to pos could on a 32-bit size_t.
        if (size > count - pos - 8) return false;  // chunk runs past the file
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The PCM fields end with the bit depth at offset 14, so 16 bytes are needed. A longer
            // chunk is accepted and its extra bytes are skipped.
            if (size < 16) return false;
            const uint16_t format = Le16(body);
            channels = Le16(body + 2);
            // A rate too large for int32_t turns negative here and is refused by the check below.
            rate = int32_t(Le32(body + 4));
            bits = Le16(body + 14);
            if (format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate <= 0)
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without the format the frame size is unknown, so data that comes first is refused.
            if (!haveFormat) return false;
            const size_t frameBytes = size_t(channels) * size_t(bits / 8);
            // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame,
            // give 2 frames.
            const size_t frames = size / frameBytes;
            out.channels = channels;
            out.sampleRate = rate;
            out.bitsPerSample = bits;
            out.samples.resize(frames * size_t(channels));
            for (size_t i = 0; i < out.samples.size(); ++i) {
                // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128
                // becomes 0 and 255 becomes 32512.
                if (bits == 16)
                    out.samples[i] = int16_t(Le16(body + 2 * i));
                else
                    out.samples[i] = int16_t((int(body[i]) - 128) << 8);
            }
            return true;
        }
        // A chunk of size 3 takes 8 + 3 + 1 = 12 bytes. If the last pad byte is absent, pos ends
        // up one past count and the loop stops.
        pos += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    return false;
}

bool ReadWav(const std::string& path, PcmData& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so this refuses that case along with empty files.
    if (size <= 0 || size_t(size) > kMaxWavBytes) return false;
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
    return ReadWavBytes(bytes.data(), bytes.size(), out);
}

bool WriteOgg(const std::string& path, const PcmData& pcm) {
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.sampleRate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The file holds a single stream, so a fixed serial number is enough.
    ogg_stream_init(&os, 1);

    bool ok = true;
    auto writePage = [&](const ogg_page& og) {
        if (std::fwrite(og.header, 1, size_t(og.header_len), file.get()) != size_t(og.header_len) ||
            std::fwrite(og.body, 1, size_t(og.body_len), file.get()) != size_t(og.body_len))
            ok = false;
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    // The three header packets are flushed to pages before any audio goes in, because Vorbis audio
    // has to begin on a fresh page.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);

    const size_t frames = pcm.frames();
    const size_t kBlock = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos && ok) {
        // 2500 frames are fed as 1024, 1024 and 452. The next round has n = 0, which tells the
        // encoder that the input has ended and brings out its last blocks.
        const size_t n = std::min(kBlock, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            // libvorbis wants one float array per channel, so the interleaved samples are split
            // and scaled to the range from -1 to just below 1.
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = float(pcm.samples[(done + i) * size_t(pcm.channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is flushed once the end-of-stream page has been written.
            while (ogg_stream_flush(&os, &og) != 0) {
                writePage(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            // Ends the loop after the final round even if no page carried the end mark.
            eos = true;
        }
    }

    // vi goes last because the encoder state was set up from it and refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Flushing here brings out write errors still held back by buffering, such as a full disk,
    // while ok can still change.
    if (std::fflush(file.get()) != 0) ok = false;
    if (!ok) {
        // Closed before removal, since Windows does not delete a file that is open in this way.
        file.reset();
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace cocos2d
