/*
 * Builds raw entries in memory, decodes them and compares the pixels or the refusal. Raw appends a
 * trailer to the given bytes, and Pixels decodes the entry and inflates the output again. An empty
 * result stands for a refusal, which is unambiguous because an accepted image has at least one
 * pixel. The tests cover pixel conversion, row order, the alpha plane, compressed streams, limits
 * on size and stride, and the PNG side output.
 */
#include "res/archive/RDDecodeImage.h"

#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "engine/CCTexture2D.h"
#include "res/archive/RDFile.h"
#include "res/archive/RDHelpers.h"
#include "testing/TempDir.h"

namespace {

// Takes stored by value and grows it by the trailer, the same layout RDFile::ReadPixels produces.
// w, h, x and y are narrowed to 16 bits without a check, so a test can hand a zero or negative
// size to the decoder.
std::vector<uint8_t> Raw(uint8_t kind, uint8_t format, uint8_t flags, int32_t stride, int w, int h,
                         std::vector<uint8_t> stored, int x = 0, int y = 0) {
    RDEntryTrailer t;
    t.kind = kind;
    t.format = format;
    t.flags = flags;
    t.stride = stride;
    t.width = static_cast<int16_t>(w);
    t.height = static_cast<int16_t>(h);
    t.x = static_cast<int16_t>(x);
    t.y = static_cast<int16_t>(y);
    const size_t n = stored.size();
    stored.resize(n + RDEntryTrailer::kSize);
    t.WriteTo(stored.data() + n);
    return stored;
}

// Decodes and inflates: the RGBA pixels, or empty on refusal.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out, rgba;
    int16_t w = 0, h = 0, x = 0, y = 0;
    if (!RDDecodeImage(raw, out, w, h, x, y, u"")) return {};
    // A success must also be consistent: the output inflates and holds width x height x 4 bytes.
    EXPECT_TRUE(RDZlibUncompress(out.data(), out.size(), rgba));
    EXPECT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
    return rgba;
}

using Px = std::vector<uint8_t>;

// Each case is a 1 x 1 image with stride 4, so the four stored bytes are one padded row, of which
// formats 3, 5, 6 and 7 use the first 1, 2, 3 and 4.
TEST(RDDecodeImage, SinglePixelConversions) {
    struct {
        const char* name;
        uint8_t kind, format, flags;
        std::vector<uint8_t> stored;
        Px expect;
    } cases[] = {
        {"palette 0", 1, 3, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"palette 255", 2, 3, 0, {255, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"palette 249", 5, 3, 0, {249, 0, 0, 0}, {0xFF, 0, 0, 0xFF}},
        {"palette 8", 1, 3, 0, {8, 0, 0, 0}, {0x55, 0x80, 0x97, 0xFF}},
        {"565 black", 1, 5, 0, {0x00, 0x00, 0, 0}, {0, 0, 0, 0}},
        {"565 green step", 2, 5, 0, {0x20, 0x00, 0, 0}, {0, 4, 0, 128}},
        {"565 blue step", 1, 5, 0, {0x01, 0x00, 0, 0}, {0, 0, 8, 255}},
        {"565 red", 6, 5, 0, {0x00, 0xF8, 0, 0}, {0xF8, 0, 0, 255}},
        {"565 white", 1, 5, 0, {0xFF, 0xFF, 0, 0}, {0xF8, 0xFC, 0xF8, 255}},
        {"bgr dark", 1, 6, 0, {3, 2, 1, 0}, {1, 2, 3, 0}},
        {"bgr blue", 5, 6, 0, {0x10, 0, 0, 0}, {0, 0, 0x10, 255}},
        {"bgr half", 1, 6, 0, {4, 0, 0, 0}, {0, 0, 4, 128}},
        {"bgra own alpha", 6, 7, 2, {0x10, 0x20, 0x30, 0x44}, {0x30, 0x20, 0x10, 0x44}},
        {"bgra dark key", 6, 7, 0, {0x10, 0x20, 0x30, 0x44}, {0x30, 0x20, 0x10, 0xFF}},
        {"bgra dark key black", 5, 7, 0, {1, 2, 3, 0x44}, {3, 2, 1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pixels(Raw(c.kind, c.format, c.flags, 4, 1, 1, c.stored)), c.expect) << c.name;
}

// Stride 4 and four bytes fit a 1 x 1 image in formats 3, 5, 6 and 7 alike, so there only the pair
// of kind and format decides the outcome.
TEST(RDDecodeImage, KindFormatMatrix) {
    struct {
        uint8_t kind, format;
        bool ok;
    } cases[] = {
        {1, 3, true},  {1, 5, true},  {1, 6, true},  {1, 7, false}, {2, 3, true},  {2, 5, true},
        {2, 6, false}, {2, 7, false}, {5, 7, true},  {6, 6, true},  {3, 3, false}, {5, 4, false},
        {0, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!Pixels(Raw(c.kind, c.format, 0, 4, 1, 1, {9, 9, 9, 9})).empty(), c.ok)
            << int(c.kind) << "/" << int(c.format);
}

TEST(RDDecodeImage, RowsAreFlippedAndAlphaPlaneIsReadUnreversed) {
    // Two rows of two BGR pixels, stride 8; stored bottom row first.
    std::vector<uint8_t> stored = {
        0x10, 0, 0, 0x20, 0, 0, 0, 0,  // stored row 0 = bottom: blue 0x10, 0x20
        0, 0x30, 0, 0, 0x40, 0, 0, 0,  // stored row 1 = top: green 0x30, 0x40
    };
    // There is no plane yet, so alpha comes from the dark key; each pixel has a channel of at
    // least 0x10 and turns out opaque.
    EXPECT_EQ(Pixels(Raw(1, 6, 0, 8, 2, 2, stored)),
              (Px{0, 0x30, 0, 255, 0, 0x40, 0, 255, 0, 0, 0x10, 255, 0, 0, 0x20, 255}));
    // Alpha plane rows of 4 bytes: stored row 0 then row 1.
    std::vector<uint8_t> withPlane = stored;
    // Width 2 pads to 4 bytes per alpha row, 8 for the plane. A0 A1 belong to stored row 0 and so
    // come out in the bottom row.
    withPlane.insert(withPlane.end(), {0xA0, 0xA1, 0, 0, 0xB0, 0xB1, 0, 0});
    EXPECT_EQ(Pixels(Raw(5, 6, 0, 8, 2, 2, withPlane)),
              (Px{0, 0x30, 0, 0xB0, 0, 0x40, 0, 0xB1, 0, 0, 0x10, 0xA0, 0, 0, 0x20, 0xA1}));
    // An incomplete plane is refused; bytes beyond a complete one are ignored.
    std::vector<uint8_t> partial = stored;
    // 19 bytes: more than the 16 of colour, fewer than the 24 with a plane.
    partial.insert(partial.end(), {1, 2, 3});
    EXPECT_TRUE(Pixels(Raw(5, 6, 0, 8, 2, 2, partial)).empty());
    std::vector<uint8_t> longer = withPlane;
    longer.push_back(9);
    EXPECT_EQ(Pixels(Raw(5, 6, 0, 8, 2, 2, longer)), Pixels(Raw(5, 6, 0, 8, 2, 2, withPlane)));
}

// A zlib entry must decode like the same bytes stored plain, and one vector may serve as input and
// output at once. The image is 2 x 3 BGRA, 24 bytes.
TEST(RDDecodeImage, CompressedEntriesAndSameVector) {
    std::vector<uint8_t> stored(8 * 3);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 9 + 1);
    const auto plain = Raw(6, 7, 2, 8, 2, 3, stored, -5, 7);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(RDZlibCompress(stored.data(), stored.size(), packed));
    // Flags 3 instead of 2: only the zlib bit differs, and the stride still describes the inflated
    // rows.
    const auto compressed = Raw(6, 7, 3, 8, 2, 3, packed, -5, 7);
    const Px expect = Pixels(plain);
    ASSERT_FALSE(expect.empty());
    EXPECT_EQ(Pixels(compressed), expect);

    std::vector<uint8_t> separate, same = compressed;
    int16_t w = 0, h = 0, x = 0, y = 0, w2 = 0, h2 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(RDDecodeImage(compressed, separate, w, h, x, y, u""));
    // raw and out are the same vector here, so the input must be read to its end before it is
    // replaced.
    ASSERT_TRUE(RDDecodeImage(same, same, w2, h2, x2, y2, u""));
    EXPECT_EQ(same, separate);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(w2, 2);
    EXPECT_EQ(y2, 7);
}

// A stream longer than the rows (a .pak entry with the alpha flag carries its
// plane in every format; any longer stream alike) gives its first stride × height
// bytes, as the same bytes stored plain do; a damaged tail is still a damaged stream.
TEST(RDDecodeImage, CompressedStreamsLongerThanTheRows) {
    // extra counts the bytes after the rows: 8 is one plane for 3 x 2, two rows of 4. The BGR case
    // puts 5 more behind a full plane, and the last case has 16 bytes of rows followed by 16384
    // others.
    struct {
        const char* name;
        uint8_t kind, format, flags;
        int32_t stride;
        int w, h;
        size_t extra;
    } cases[] = {
        {"palette with plane", 1, 3, 1, 4, 3, 2, 8},
        {"565 with plane", 2, 5, 1, 8, 3, 2, 8},
        {"bgra with plane", 6, 7, 3, 12, 3, 2, 8},
        {"bgr with plane and more", 5, 6, 1, 12, 3, 2, 8 + 5},
        {"palette, far longer", 5, 3, 1, 4, 4, 4, 64 * 64 * 4},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes(static_cast<size_t>(c.stride) * c.h + c.extra);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<uint8_t> packed;
        ASSERT_TRUE(RDZlibCompress(bytes.data(), bytes.size(), packed));
        // The reference is the same bytes stored plain: flags & 2 drops the zlib bit and keeps the
        // alpha bit.
        const Px expect = Pixels(Raw(c.kind, c.format, c.flags & 2, c.stride, c.w, c.h, bytes));
        ASSERT_FALSE(expect.empty()) << c.name;
        EXPECT_EQ(Pixels(Raw(c.kind, c.format, c.flags, c.stride, c.w, c.h, packed)), expect) << c.name;
        // The pixel bytes can still be inflated from the cut stream, but inflate never reports its
        // end, and that alone makes RDZlibUncompressHead fail.
        std::vector<uint8_t> cut = packed;
        cut.resize(cut.size() - 4);  // the stream's check value gone
        EXPECT_TRUE(Pixels(Raw(c.kind, c.format, c.flags, c.stride, c.w, c.h, cut)).empty()) << c.name;
    }
}

// Entries that must be turned down. The short one is 15 bytes, a trailer's length with no pixel
// byte before it; 565 at 2 wide needs 4 bytes a row but claims stride 2; the palette image 2 high
// needs 4 x 2 = 8 bytes and has 4.
TEST(RDDecodeImage, Refusals) {
    // 64 x 64 BGRA of one repeated byte, 16384 bytes, packs into a very small stream; the ratio
    // case claims 16384 x 16384 for that same stream, 1 GiB of pixels.
    std::vector<uint8_t> big(64 * 64 * 4, 0x11), bigPacked;
    ASSERT_TRUE(RDZlibCompress(big.data(), big.size(), bigPacked));
    std::vector<uint8_t> damaged = bigPacked;
    damaged.resize(damaged.size() / 2);
    struct {
        const char* name;
        std::vector<uint8_t> raw;
    } cases[] = {
        {"short", std::vector<uint8_t>(15, 0)},
        {"empty data", Raw(1, 3, 0, 4, 1, 1, {})},
        {"stride below width", Raw(1, 5, 0, 2, 2, 1, {1, 2, 3, 4})},
        {"data below stride x height", Raw(1, 3, 0, 4, 1, 2, {1, 2, 3, 4})},
        {"zero height", Raw(1, 3, 0, 4, 1, 0, {1, 2, 3, 4})},
        {"negative width", Raw(1, 3, 0, 4, -1, 1, {1, 2, 3, 4})},
        {"zero stride", Raw(1, 3, 0, 0, 1, 1, {1, 2, 3, 4})},
        {"above max side", Raw(1, 3, 0, 16388, 16385, 1, std::vector<uint8_t>(16388, 1))},
        {"damaged stream", Raw(6, 7, 1, 256, 64, 64, damaged)},
        // A huge side from a tiny stream is refused before inflating.
        {"ratio", Raw(6, 7, 1, 16384 * 4, 16384, 16384, bigPacked)},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out{7};
        int16_t w = 1, h = 2, x = 3, y = 4;
        EXPECT_FALSE(RDDecodeImage(c.raw, out, w, h, x, y, u"")) << c.name;
    }
    // The values set beforehand show that a refused entry leaves the output vector, width and y
    // untouched.
    std::vector<uint8_t> out{7};
    int16_t w = 1, h = 2, x = 3, y = 4;
    EXPECT_FALSE(RDDecodeImage(std::vector<uint8_t>(15, 0), out, w, h, x, y, u""));
    EXPECT_EQ(out, std::vector<uint8_t>{7});
    EXPECT_EQ(w, 1);
    EXPECT_EQ(y, 4);
    // 16384 itself is accepted.
    EXPECT_FALSE(Pixels(Raw(1, 3, 0, 16384, 16384, 1, std::vector<uint8_t>(16384, 249))).empty());
}

// The stride is the row padded to 4 bytes, no more: a longer one read from a
// downloaded entry would let a small stream inflate far past the image.
TEST(RDDecodeImage, StrideIsBoundByThePaddedRow) {
    std::vector<uint8_t> zeros(1024 * 64, 0), packed;
    ASSERT_TRUE(RDZlibCompress(zeros.data(), zeros.size(), packed));
    struct {
        const char* name;
        uint8_t format;
        int32_t stride;
        int width;
        bool accepted;
    } cases[] = {
        {"palette 5 wide, padded to 8", 3, 8, 5, true},
        {"palette 5 wide, 4 bytes more", 3, 12, 5, false},
        {"565 3 wide, padded to 8", 5, 8, 3, true},
        {"565 3 wide, 8 bytes more", 5, 16, 3, false},
        {"BGR 2 wide, padded to 8", 6, 8, 2, true},
        {"BGRA 2 wide, exactly 8", 7, 8, 2, true},
        {"BGRA 2 wide, 4 bytes more", 7, 12, 2, false},
        {"palette 4 wide, a 1 KiB stride", 3, 1024, 4, false},
    };
    for (const auto& c : cases) {
        const int height = 64;
        // Sized by the stride, so there is enough data in each case and a refusal can come only
        // from the stride itself.
        std::vector<uint8_t> plain(static_cast<size_t>(c.stride) * height, 0x21);
        EXPECT_EQ(!Pixels(Raw(6, c.format, 0, c.stride, c.width, height, plain)).empty(), c.accepted) << c.name;
    }
    // 64 KiB of rows from a stream of a few hundred bytes for a 4 x 64 image.
    EXPECT_TRUE(Pixels(Raw(6, 3, 1, 1024, 4, 64, packed)).empty());
}

// The PNG and the compressed output must hold the same pixels. A stored row is 3 indices and a
// padding byte; 249, 250 and 252 give red, green and blue, and as the second stored row they come
// out on top.
TEST(RDDecodeImage, PngReadsBackThroughEngineImage) {
    zrtest::TempDir dir("rd-decode");
    // 3 × 2 palette image: top row red, green, blue; bottom row transparent, white, yellow.
    std::vector<uint8_t> stored = {0, 255, 251, 0, 249, 250, 252, 0};
    std::vector<uint8_t> out;
    int16_t w = 0, h = 0, x = 0, y = 0;
    const std::string png = dir.file("out.png");
    ASSERT_TRUE(RDDecodeImage(Raw(1, 3, 0, 4, 3, 2, stored), out, w, h, x, y, Utf8ToWide(png)));
    const std::string bytes = dir.read("out.png");
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<ssize_t>(bytes.size())));
    ASSERT_EQ(image.getWidth(), 3);
    ASSERT_EQ(image.getHeight(), 2);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(RDZlibUncompress(out.data(), out.size(), rgba));
    ASSERT_EQ(image.getDataLen(), static_cast<ssize_t>(rgba.size()));
    // Alpha is 255 or, with black, 0, so this comparison would hold even for a loader that
    // multiplies colour by alpha.
    EXPECT_EQ(std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen()), rgba);
    EXPECT_EQ(Px(rgba.begin(), rgba.begin() + 12), (Px{0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(Px(rgba.begin() + 12, rgba.end()), (Px{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF}));

    // A PNG path that cannot be written does not fail the decode.
    EXPECT_TRUE(RDDecodeImage(Raw(1, 3, 0, 4, 3, 2, stored), out, w, h, x, y, Utf8ToWide(dir.file("no/such/dir/x.png"))));
}

}  // namespace
