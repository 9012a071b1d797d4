/*
 * Tests WAV reading on files built in memory, and Ogg writing by opening the result with
 * libvorbisfile. Wav and its helper Put assemble a small RIFF file whose format fields can also be
 * given values that the reader must refuse. The refused cases either use such fields or damage a
 * good file by cutting or changing bytes near its end.
 */
#include "engine/CCAudioLoader.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include "testing/TempDir.h"

using cocos2d::PcmData;
using Bytes = std::vector<uint8_t>;

namespace {

void Put(Bytes& b, uint32_t v, int n)
{
    // Lowest byte first, as RIFF stores numbers: 8000 with n = 4 appends 40 1F 00 00.
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A WAV file with an extra chunk before the data, so chunk walking is exercised.
Bytes Wav(int channels, int rate, int bits, const Bytes& data, uint16_t format = 1)
{
    Bytes b{'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: the WAVE mark, the format chunk, the padded LIST
    // chunk, and the data chunk with its header. That is 48 bytes plus the data.
    Put(b, uint32_t(4 + 8 + 16 + 8 + 3 + 1 + 8 + data.size()), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(b, 16, 4);
    Put(b, format, 2);
    Put(b, uint32_t(channels), 2);
    Put(b, uint32_t(rate), 4);
    // Bytes per second, then bytes per frame. The reader works out the frame size itself and does
    // not look at either.
    Put(b, uint32_t(rate * channels * bits / 8), 4);
    Put(b, uint32_t(channels * bits / 8), 2);
    Put(b, uint32_t(bits), 2);
    b.insert(b.end(), {'L', 'I', 'S', 'T'});
    Put(b, 3, 4);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, one pad byte
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put(b, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

}  // namespace

TEST(CCAudioLoader, ReadsPcmWav)
{
    PcmData pcm;
    // Two stereo frames with the low byte first. 00 80 and FF 7F are the smallest and the largest
    // 16-bit values.
    ASSERT_TRUE(cocos2d::ReadWavBytes(Wav(2, 8000, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}).data(),
                                      Wav(2, 8000, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}).size(), pcm));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sampleRate, 8000);
    EXPECT_EQ(pcm.frames(), 2u);
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, -1, -32768, 32767}));

    const Bytes eight = Wav(1, 11025, 8, {0, 128, 255});
    // The same pcm is used again, so samples left over from the first read would show up.
    ASSERT_TRUE(cocos2d::ReadWavBytes(eight.data(), eight.size(), pcm));
    EXPECT_EQ(pcm.samples, (std::vector<int16_t>{-32768, 0, 127 << 8}));
}

TEST(CCAudioLoader, RefusesWhatIsNotPlainPcm)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes runsPast = Wav(1, 8000, 16, {1, 0, 2, 0});
    // The data is 4 bytes long, so the eighth byte from the end is the low byte of the size field.
    // The chunk now claims 255 bytes.
    runsPast[runsPast.size() - 8] = 0xFF;  // data size beyond the file
    Bytes noData = Wav(1, 8000, 16, {});
    // With no data the file ends in the 8-byte header of the data chunk, and cutting that off
    // leaves the format and LIST chunks.
    noData.resize(noData.size() - 8);
    const Case cases[] = {
        {"empty", {}},
        {"not riff", Bytes(44, 0)},
        {"float format", Wav(1, 8000, 16, {0, 0}, 3)},
        {"three channels", Wav(3, 8000, 16, {0, 0, 0, 0, 0, 0})},
        {"24 bit", Wav(1, 8000, 24, {0, 0, 0})},
        {"chunk runs past the file", runsPast},
        {"no data chunk", noData},
    };
    for (const Case& c : cases) {
        PcmData pcm;
        EXPECT_FALSE(cocos2d::ReadWavBytes(c.bytes.data(), c.bytes.size(), pcm)) << c.name;
    }
    PcmData pcm;
    EXPECT_FALSE(cocos2d::ReadWav("/no/such/file.wav", pcm));
}

TEST(CCAudioLoader, WrittenOggDecodesToTheSameShape)
{
    zrtest::TempDir dir;
    for (int channels : {1, 2}) {
        PcmData pcm;
        pcm.channels = channels;
        pcm.sampleRate = 22050;
        pcm.bitsPerSample = 16;
        // Not a multiple of the writer's 1024-frame block: ten full blocks leave 785 frames, so a
        // short last block is covered too.
        const size_t frames = 11025;
        for (size_t i = 0; i < frames * size_t(channels); ++i) pcm.samples.push_back(int16_t((i * 91) % 16000 - 8000));
        const std::string path = dir.file("out" + std::to_string(channels) + ".ogg");
        ASSERT_TRUE(cocos2d::WriteOgg(path, pcm));

        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
        const vorbis_info* vi = ov_info(&vf, -1);
        EXPECT_EQ(vi->channels, channels);
        EXPECT_EQ(vi->rate, 22050);
        // Vorbis is lossy, so the length is compared and not the samples. It must match exactly,
        // with no padding from the last block.
        EXPECT_EQ(ov_pcm_total(&vf, -1), ogg_int64_t(frames));
        ov_clear(&vf);
    }
    // A default PcmData has 0 channels and is refused before the file is created. The next case
    // has good samples but a folder that does not exist.
    PcmData none;
    EXPECT_FALSE(cocos2d::WriteOgg(dir.file("none.ogg"), none));
    PcmData one;
    one.channels = 1;
    one.sampleRate = 8000;
    one.samples = {1, 2, 3};
    EXPECT_FALSE(cocos2d::WriteOgg(dir.file("no/such/folder/x.ogg"), one));
}
