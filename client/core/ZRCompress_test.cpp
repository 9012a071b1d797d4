/*
 * Checks the codecs, the checksums, the MD5 forms and ByteBufferReader. Round trips cover zlib and
 * LZO, while streams and blocks made directly with zlib and LZ4 check decoding on its own, so an
 * error shared by both directions cannot hide there. Small builders supply repeatable input, and
 * several tests aim at refusals: damaged, cut, empty or oversized data. The reader's test puts in
 * a log hook to count messages and takes it out again.
 */
#include "core/ZRCompress.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <zlib.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine/CCLog.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The fixed seed makes the same bytes on each run, so a failure can be repeated.
std::vector<uint8_t> Incompressible(size_t n) {
    std::mt19937 rng(1234);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// A complete stream written by zlib itself (with trailer).
std::vector<uint8_t> ZlibStream(const std::vector<uint8_t>& in, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, and its worst case is what lets the single
    // Z_FINISH call below write everything.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(Compress, DeflateInflateRoundTrips) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    };
    // The 30000 random bytes barely shrink, so packing them takes three or more of DeflateBuffer's
    // 10240-byte windows; the 1 MiB run packs tiny and makes InflateBuffer double its buffer from
    // 40960 up to 1310720 bytes.
    std::vector<Case> cases = {{"empty", {}},
                               {"window", std::vector<uint8_t>(10240, 'a')},
                               {"incompressible", Incompressible(30000)},
                               {"text", Bytes("hello hello hello")},
                               {"large", std::vector<uint8_t>(1 << 20, 7)}};
    for (const Case& c : cases) {
        for (int kind : {1, 2, 3}) {
            std::vector<uint8_t> packed, back;
            ASSERT_TRUE(DeflateBuffer(c.data.data(), c.data.size(), packed, kind)) << c.name << kind;
            ASSERT_TRUE(InflateBuffer(packed.data(), packed.size(), back, kind)) << c.name << kind;
            EXPECT_EQ(back, c.data) << c.name << " kind " << kind;
        }
    }
}

TEST(Compress, DeflateEndsAtFullFlushWithoutTrailer) {
    std::vector<uint8_t> packed;
    ASSERT_TRUE(DeflateBuffer(reinterpret_cast<const uint8_t*>("abc"), 3, packed, 2));
    // Has to stop the test on failure: with fewer than four bytes, end() - 4 below would point
    // before the start.
    ASSERT_GE(packed.size(), 4u);
    // An empty stored block on a byte boundary ends the stream: 00 00 FF FF.
    EXPECT_EQ(std::vector<uint8_t>(packed.end() - 4, packed.end()), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
}

TEST(Compress, KindZeroReadsZlibAndGzip) {
    const std::vector<uint8_t> data = Bytes("auto-detected header");
    for (int bits : {15, 31}) {
        std::vector<uint8_t> out;
        // Both temporary streams live until the call returns and hold equal bytes, so the pointer
        // of one fits the size of the other.
        ASSERT_TRUE(InflateBuffer(ZlibStream(data, bits).data(), ZlibStream(data, bits).size(), out, 0));
        EXPECT_EQ(out, data);
    }
}

TEST(Compress, BadInputAndBadKind) {
    // Starts non-empty to show that DeflateBuffer clears out even when it refuses the kind.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_FALSE(DeflateBuffer(reinterpret_cast<const uint8_t*>("x"), 1, out, 4));
    EXPECT_TRUE(out.empty());
    // zlib needs the first two bytes, read as one number, to be a multiple of 31; "th" is 0x7468 =
    // 29800, which leaves 9, so the header is refused.
    const std::vector<uint8_t> garbage = Bytes("this is not a zlib stream");
    EXPECT_FALSE(InflateBuffer(garbage.data(), garbage.size(), out, 2));
}

// What zlib itself inflates from the bytes in one call with room to spare.
std::vector<uint8_t> BareInflate(const std::vector<uint8_t>& packed, size_t room) {
    z_stream zs{};
    inflateInit(&zs);
    std::vector<uint8_t> out(room);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // A cut stream does not reach its end, so the return code says little and total_out is taken
    // as the result.
    inflate(&zs, Z_SYNC_FLUSH);
    out.resize(zs.total_out);
    inflateEnd(&zs);
    return out;
}

TEST(Compress, StreamCutShortGivesWhatInflatedAcrossGrowth) {
    // Mixed data (runs and noise) well beyond the first buffer sizes, cut at
    // several places; the same output vector is reused from large to small.
    std::vector<uint8_t> plain;
    const std::vector<uint8_t> noise = Incompressible(4096);
    // Every third step repeats the same noise; the others add runs of growing length: 1097 bytes
    // of value 1, then 1194 of value 2.
    for (int i = 0; plain.size() < 600000; ++i) {
        if (i % 3 == 0)
            plain.insert(plain.end(), noise.begin(), noise.end());
        else
            plain.insert(plain.end(), static_cast<size_t>(1000 + 97 * i), static_cast<uint8_t>(i));
    }
    const std::vector<uint8_t> packed = ZlibStream(plain, 15);
    std::vector<uint8_t> out;
    ASSERT_TRUE(InflateBuffer(packed.data(), packed.size(), out, 2));
    EXPECT_EQ(out, plain);
    // The first cut drops the four checksum bytes and one byte of packed data; the last keeps the
    // two-byte header and one more byte, too little for any output.
    for (size_t cut : {packed.size() - 5, packed.size() * 2 / 3, packed.size() / 7, size_t{3}}) {
        const std::vector<uint8_t> head(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
        ASSERT_TRUE(InflateBuffer(head.data(), head.size(), out, 2)) << cut;
        EXPECT_EQ(out, BareInflate(head, plain.size() + 1024)) << cut;
        EXPECT_LE(out.size(), plain.size()) << cut;
    }
}

std::vector<char> Lz4Block(const std::vector<uint8_t>& plain) {
    std::vector<char> block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    int sz = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), block.data(),
                                  static_cast<int>(plain.size()), static_cast<int>(block.size()));
    block.resize(static_cast<size_t>(sz));
    return block;
}

TEST(Compress, Lz4GrowsCapacityUntilTheBlockFits) {
    // LZ4 blocks expand at most about 255 times, so the capacities 4x (plain
    // data), 64x and 256x (long zero runs) are the ones real blocks reach.
    struct Case {
        const char* name;
        std::vector<uint8_t> plain;
        // Least plain-to-packed ratio the case has to reach. 65 proves that 64 times the block is
        // too small, so the 256 step is needed; 0 demands nothing.
        size_t minRatio;
    };
    const std::vector<Case> cases = {{"incompressible", Incompressible(5000), 0},
                                     {"text", std::vector<uint8_t>(20000, 'z'), 0},
                                     {"beyond 64x", std::vector<uint8_t>(1 << 20, 0), 65}};
    for (const Case& c : cases) {
        const std::vector<char> block = Lz4Block(c.plain);
        ASSERT_FALSE(block.empty()) << c.name;
        EXPECT_GE(c.plain.size() / block.size(), c.minRatio) << c.name;
        EXPECT_EQ(Lz4DecompressGrow(reinterpret_cast<const uint8_t*>(block.data()), block.size()), c.plain)
            << c.name;
    }
    EXPECT_TRUE(Lz4DecompressGrow(nullptr, 0).empty());
    // The first byte announces a long literal run and each further 0xFF extends its length until
    // the input ends, so no capacity helps: 20, 80, 320, 1280 and 5120 all fail.
    const std::vector<uint8_t> garbage = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(Lz4DecompressGrow(garbage.data(), garbage.size()).empty());
    // A block cut short never decodes, whatever the capacity.
    const std::vector<char> block = Lz4Block(std::vector<uint8_t>(4096, 1));
    EXPECT_TRUE(Lz4DecompressGrow(reinterpret_cast<const uint8_t*>(block.data()), block.size() - 3).empty());
}

// In the last case the header reads 0x7F000000, over two billion, while three packed bytes allow
// at most 3 * 256 + 64 = 832.
TEST(Compress, LzoRoundTripAndRefusals) {
    const std::string plain(5000, 'q');
    const std::string packed = LzoPackString(plain);
    ASSERT_GT(packed.size(), 4u);
    EXPECT_EQ(LzoUnpackString(packed), plain);
    EXPECT_EQ(LzoUnpackString("abcd"), "");
    EXPECT_EQ(LzoUnpackString(std::string("\xFF\xFF\xFF\xFF" "x", 5)), "");  // negative length
    // A length far beyond what the bytes can expand to is refused, not allocated.
    EXPECT_EQ(LzoUnpackString(std::string("\x00\x00\x00\x7F" "xyz", 7)), "");
}

TEST(Compress, Crc32) {
    const std::string s = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(s.data()), s.size()), 0xCBF43926u);
    EXPECT_EQ(Crc32OrZero(nullptr, 5), 0u);
    EXPECT_EQ(Crc32OrZero(reinterpret_cast<const uint8_t*>(s.data()), 0), 0u);
}

TEST(Compress, Md5Rfc1321Vectors) {
    struct Case {
        std::string text, digest;
    };
    const std::vector<Case> cases = {
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Md5HexString(c.text, false), c.digest);
        std::string lower = c.digest;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(Md5HexString(c.text, true), lower);
        // Copied into a string at once, because the next call overwrites the shared buffer.
        EXPECT_EQ(std::string(Md5HexStatic(c.text.c_str())), c.digest);
        char buf[33];
        EXPECT_EQ(std::string(Md5HexOfText(buf, c.text.c_str())), c.digest);
    }
    // Empty text is where the forms part: Md5HexString gives no digits, Md5Hex gives the digest of
    // zero bytes.
    EXPECT_EQ(Md5HexString("", false), "");
    char buf[33];
    EXPECT_EQ(std::string(Md5Hex(nullptr, 0, buf)), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Compress, ByteBufferReader) {
    std::vector<std::string> lines;
    // The hook refers to the local lines, so it has to be removed before this test returns.
    cocos2d::setLogHook([&](const std::string& l) { lines.push_back(l); });
    ByteBufferReader r;
    const uint8_t src[5] = {1, 2, 3, 4, 5};
    r.Assign(src, 5);
    uint8_t dst[8] = {};
    EXPECT_TRUE(r.Read(dst, 2));
    EXPECT_TRUE(r.Read(dst, 3));
    EXPECT_EQ(dst[2], 5);
    EXPECT_TRUE(lines.empty());
    r.Assign(src, 5);
    EXPECT_FALSE(r.Read(dst, 6));
    EXPECT_EQ(r.GetPosition(), 5u);
    EXPECT_FALSE(r.Read(dst, 1));
    // Reading nothing at the end succeeds and logs nothing, since 5 + 0 is not beyond 5. This is
    // why two lines are expected, not three.
    EXPECT_TRUE(r.Read(dst, 0));
    // Comes before the ASSERT, which leaves the function at once when it fails.
    cocos2d::setLogHook(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Read超出了buffer大小！");
}

}  // namespace

namespace {
TEST(Compress, InflateRefusesOutputBeyondItsBound) {
    // 300 MiB of zeros deflate to about 300 KiB.
    std::vector<uint8_t> packed;
    {
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        std::vector<uint8_t> zeros(1 << 20, 0);
        std::vector<uint8_t> buf(1 << 16);
        // One 1 MiB block is fed 300 times, so the test itself does not hold 300 MiB of plain
        // data.
        for (int i = 0; i < 300; ++i) {
            zs.next_in = zeros.data();
            zs.avail_in = static_cast<uInt>(zeros.size());
            do {
                zs.next_out = buf.data();
                zs.avail_out = static_cast<uInt>(buf.size());
                deflate(&zs, i == 299 ? Z_FINISH : Z_NO_FLUSH);
                packed.insert(packed.end(), buf.data(), buf.data() + (buf.size() - zs.avail_out));
            } while (zs.avail_out == 0);
        }
        deflateEnd(&zs);
    }
    std::vector<uint8_t> out;
    // Fails once 268435457 bytes are inflated, one beyond the bound, well before the 300 MiB are
    // out.
    EXPECT_FALSE(InflateBuffer(packed.data(), packed.size(), out, 2));
}
}  // namespace
