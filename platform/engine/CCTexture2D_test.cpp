// Image decoding (PNG written here with libpng, JPG with stb's writer), the
// texture cache by file name and sprites made from files, all without GL.
#include <gtest/gtest.h>

#include <png.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

using namespace cocos2d;

namespace {

namespace fs = std::filesystem;

// A uniquely named temporary folder that lives as long as the object and is removed with all its
// contents. If it can't be created the path stays empty, which ImageTest::SetUp checks for.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "zr-gfx-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer ending in a zero
        // byte.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr) _path = buf.data();
    }
    ~ScratchDir() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }
    // Only joins the names. Tests that use subfolders create them first.
    std::string file(const std::string& name) const { return _path + "/" + name; }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// A file that can't be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes a PNG with the classic libpng API: any colour type and bit depth;
// `rows` holds the raw row bytes in that format.
bool writePng(const std::string& path, int width, int height, int colorType, int bitDepth,
              const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& palette = {}) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns nonzero. A failure
    // in any later png call therefore ends in this one cleanup path.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // image data.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    // There must be as many rows as the height given above, each long enough for its format: two
    // RGBA pixels at 16 bits need 16 bytes, two grey pixels at 2 bits just one.
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// Packs a colour the way getPixelRGBA returns it, red in the top byte and alpha in the lowest:
// rgba(10, 20, 30, 40) is 0x0A141E28.
uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (static_cast<uint32_t>(r) << 24) | (static_cast<uint32_t>(g) << 16) | (static_cast<uint32_t>(b) << 8) | a;
}

// Gives each test its own folder and a new director, so that no texture cache carries over from
// one test to the next.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Director::destroyInstance();
    }
    // Search paths and cached lookups are reset because they would otherwise point into this
    // test's folder, which is deleted when the fixture is destroyed, after this method.
    void TearDown() override {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->purgeCachedEntries();
    }
    ScratchDir dir;
};

}  // namespace

// Each case writes a 2 x 2 PNG in one source format and checks that it decodes to the same 8-bit
// RGBA layout, with alpha 255 where the source has none.
TEST_F(ImageTest, DecodesPngOfEveryColourTypeToRgba) {
    struct Case {
        const char* name;
        int colorType;
        int bitDepth;
        std::vector<std::vector<uint8_t>> rows;  // 2 x 2
        std::vector<png_color> palette;
        uint32_t expected[4];  // (0,0) (1,0) (0,1) (1,1), y from the top
        bool alpha;
    };
    // 16-bit samples take two bytes, high byte first, and keep the high one. Narrow grey samples
    // are spread over the full range: of the 2-bit values 0 to 3, 1 becomes 85 (0x55) and 2
    // becomes 170 (0xAA).
    const Case cases[] = {
        {"rgba8.png", PNG_COLOR_TYPE_RGBA, 8,
         {{255, 0, 0, 255, 0, 255, 0, 128}, {0, 0, 255, 0, 10, 20, 30, 40}}, {},
         {rgba(255, 0, 0, 255), rgba(0, 255, 0, 128), rgba(0, 0, 255, 0), rgba(10, 20, 30, 40)}, true},
        {"rgb8.png", PNG_COLOR_TYPE_RGB, 8,
         {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 250, 251, 252}}, {},
         {rgba(1, 2, 3, 255), rgba(4, 5, 6, 255), rgba(7, 8, 9, 255), rgba(250, 251, 252, 255)}, false},
        {"gray8.png", PNG_COLOR_TYPE_GRAY, 8,
         {{0, 100}, {200, 255}}, {},
         {rgba(0, 0, 0, 255), rgba(100, 100, 100, 255), rgba(200, 200, 200, 255), rgba(255, 255, 255, 255)}, false},
        {"rgba16.png", PNG_COLOR_TYPE_RGBA, 16,
         {{0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, std::vector<uint8_t>(16, 0xFF)}, {},
         {rgba(255, 0, 0, 255), rgba(0, 255, 0, 0), rgba(255, 255, 255, 255), rgba(255, 255, 255, 255)}, true},
        // 16-bit samples keep their value (no gamma conversion): 0x8080 -> 0x80.
        {"rgb16.png", PNG_COLOR_TYPE_RGB, 16,
         {{0x80, 0x80, 0x40, 0x40, 0xC0, 0xC0, 0, 0, 0, 0, 0, 0}, {0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0, 0, 0, 0, 0, 0}}, {},
         {rgba(0x80, 0x40, 0xC0, 255), rgba(0, 0, 0, 255), rgba(0x10, 0x20, 0x30, 255), rgba(0, 0, 0, 255)}, false},
        {"gray2.png", PNG_COLOR_TYPE_GRAY, 2,
         {{0x70}, {0xB0}}, {},  // 01 11 / 10 11 -> 0x55 0xFF / 0xAA 0xFF
         {rgba(0x55, 0x55, 0x55, 255), rgba(255, 255, 255, 255), rgba(0xAA, 0xAA, 0xAA, 255), rgba(255, 255, 255, 255)}, false},
        {"palette.png", PNG_COLOR_TYPE_PALETTE, 8,
         {{0, 1}, {1, 0}}, {{9, 8, 7}, {60, 70, 80}},
         {rgba(9, 8, 7, 255), rgba(60, 70, 80, 255), rgba(60, 70, 80, 255), rgba(9, 8, 7, 255)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(writePng(path, 2, 2, c.colorType, c.bitDepth, c.rows, c.palette));
        Image* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(path));
        EXPECT_EQ(image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(image->getWidth(), 2);
        EXPECT_EQ(image->getHeight(), 2);
        // 2 x 2 pixels of 4 bytes, whatever the source format was.
        EXPECT_EQ(image->getDataLen(), 16);
        EXPECT_EQ(image->hasAlpha(), c.alpha);
        EXPECT_EQ(image->getPixelRGBA(0, 0), c.expected[0]);
        EXPECT_EQ(image->getPixelRGBA(1, 0), c.expected[1]);
        EXPECT_EQ(image->getPixelRGBA(0, 1), c.expected[2]);
        EXPECT_EQ(image->getPixelRGBA(1, 1), c.expected[3]);
        image->release();
    }
}

// Each damaged input has to fail cleanly: initialization returns false and the image is left
// without data and with width 0.
TEST_F(ImageTest, RefusesDamagedAndOversizedImages) {
    // A valid PNG, then cut, garbage and a header claiming 20000 x 1 pixels.
    const std::string good = dir.file("good.png");
    std::vector<std::vector<uint8_t>> rows(4, std::vector<uint8_t>(16, 0x7F));
    ASSERT_TRUE(writePng(good, 4, 4, PNG_COLOR_TYPE_RGBA, 8, rows));
    const std::string bytes = readAll(good);

    // One row of 80000 bytes. This file is a complete, valid PNG, so its width is the only reason
    // to refuse it.
    std::vector<std::vector<uint8_t>> wideRow(1, std::vector<uint8_t>(20000 * 4, 1));
    ASSERT_TRUE(writePng(dir.file("wide.png"), 20000, 1, PNG_COLOR_TYPE_RGBA, 8, wideRow));

    // A Huffman table announcing 16 x 17 = 272 symbols: more than a table holds.
    std::string hugeTable("\xFF\xD8\xFF\xC4\x01\x23\x00", 7);
    // The sixteen counts of 0x11 add up to 16 x 17 = 272. The length field 0x0123 is 291, which is
    // 2 + 1 + 16 + 272, so the segment is consistent and only the number of symbols is wrong.
    hugeTable += std::string(16, '\x11') + std::string(272, '\0') + std::string("\xFF\xD9", 2);

    // Literals containing zero bytes are given an explicit length, since a string built from a
    // plain pointer would end at the first one.
    const std::string cases[] = {
        hugeTable,
        bytes.substr(0, bytes.size() / 2),  // cut in the image data
        bytes.substr(0, 20),                // cut in the header
        std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'x'),
        std::string("\xFF\xD8\xFF", 3) + std::string(40, '\0'),  // JPG magic, no JPG
        std::string("GIF89a"),
        std::string(),
        readAll(dir.file("wide.png")),  // above the dimension limit
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Image* image = new Image();
        EXPECT_FALSE(image->initWithImageData(reinterpret_cast<const unsigned char*>(cases[i].data()),
                                              static_cast<ssize_t>(cases[i].size())));
        EXPECT_EQ(image->getData(), nullptr);
        EXPECT_EQ(image->getWidth(), 0);
        image->release();
    }
    // The path-based loader has to report a missing file in the same way, by returning false.
    Image* missing = new Image();
    EXPECT_FALSE(missing->initWithImageFile(dir.file("nope.png")));
    missing->release();
}

// JPG is lossy, so the colours are compared with a tolerance of 15 and not for equality.
TEST_F(ImageTest, DecodesJpg) {
    // 16 x 8: left half red, right half blue (block-aligned, so the colours stay clean).
    std::vector<uint8_t> rgb(16 * 8 * 3);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Three bytes per pixel, rows from the top: pixel (8, 1) starts at (16 + 8) * 3 = 72.
            uint8_t* p = &rgb[static_cast<size_t>(y * 16 + x) * 3];
            p[0] = x < 8 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 8 ? 0 : 255;
        }
    }
    const std::string path = dir.file("pic.jpg");
    ASSERT_NE(stbi_write_jpg(path.c_str(), 16, 8, 3, rgb.data(), 100), 0);
    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getFileType(), Image::Format::JPG);
    EXPECT_EQ(image->getWidth(), 16);
    EXPECT_EQ(image->getHeight(), 8);
    // Both samples lie well inside their halves, away from the colour edge at x = 8. In the packed
    // value, red is the top byte, blue is the second lowest and alpha is the lowest, which must be
    // 255 because a JPG has no alpha.
    const uint32_t left = image->getPixelRGBA(3, 4);
    const uint32_t right = image->getPixelRGBA(12, 4);
    EXPECT_GE(left >> 24, 240u);
    EXPECT_LE((left >> 8) & 0xFF, 15u);
    EXPECT_EQ(left & 0xFF, 255u);
    EXPECT_LE(right >> 24, 15u);
    EXPECT_GE((right >> 8) & 0xFF, 240u);
    image->release();
}

// The pixels include low and zero alpha values on purpose. Multiplying colour by alpha on the way
// would turn (1, 2, 3, 4) into zeros, and the byte comparison at the end would fail.
TEST_F(ImageTest, SaveToFileRoundTrips) {
    std::vector<uint8_t> px = {1, 2, 3, 4, 250, 251, 252, 253, 0, 0, 0, 0, 128, 64, 32, 255, 9, 9, 9, 9, 7, 7, 7, 7};
    Image* image = new Image();
    ASSERT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 3, 2));
    // 3 x 2 pixels need 24 bytes, so 23 are refused. The image is then loaded again, so that the
    // save doesn't depend on what a failed call leaves behind.
    EXPECT_FALSE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()) - 1, 3, 2));
    ASSERT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 3, 2));
    const std::string path = dir.file("out.png");
    ASSERT_TRUE(image->saveToFile(path));
    Image* back = new Image();
    ASSERT_TRUE(back->initWithImageFile(path));
    ASSERT_EQ(back->getDataLen(), static_cast<ssize_t>(px.size()));
    EXPECT_EQ(0, std::memcmp(back->getData(), px.data(), px.size()));
    image->release();
    back->release();
}

// The length must fit the format and size: 2 x 1 pixels in RGB888 take 6 bytes, so 5 are too few.
// A zero width and null data are refused as well.
TEST_F(ImageTest, TextureFromPixelsChecksItsInput) {
    const uint8_t rgb[6] = {10, 20, 30, 40, 50, 60};
    Texture2D* t = new Texture2D();
    EXPECT_TRUE(t->initWithData(rgb, 6, Texture2D::PixelFormat::RGB888, 2, 1, Size(2, 1)));
    EXPECT_EQ(t->getPixelsWide(), 2);
    EXPECT_EQ(t->getPixelsHigh(), 1);
    EXPECT_FALSE(t->initWithData(rgb, 5, Texture2D::PixelFormat::RGB888, 2, 1, Size(2, 1)));
    EXPECT_FALSE(t->initWithData(rgb, 6, Texture2D::PixelFormat::RGBA8888, 0, 1, Size(0, 1)));
    EXPECT_FALSE(t->initWithData(nullptr, 0, Texture2D::PixelFormat::A8, 1, 1, Size(1, 1)));
    // Pixels are accepted without a GL context; the texture simply has no GL name.
    EXPECT_FALSE(t->isUploaded());
    EXPECT_EQ(t->getName(), 0u);  // no GL context in this test
    t->release();
}

// Follows one texture through its life in the cache: loaded by name, found under other spellings,
// shared with a sprite, kept while in use and dropped after.
TEST_F(ImageTest, TextureCacheSharesTexturesByResolvedPath) {
    std::vector<std::vector<uint8_t>> rows(2, std::vector<uint8_t>(12, 200));
    fs::create_directories(dir.file("res/UI"));
    ASSERT_TRUE(writePng(dir.file("res/UI/Button.png"), 3, 2, PNG_COLOR_TYPE_RGBA, 8, rows));
    // Names such as "UI/Button.png" are relative to this folder, while the texture's path is the
    // full one.
    FileUtils::getInstance()->setSearchPaths({dir.file("res")});

    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* a = cache->addImage("UI/Button.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 3);
    EXPECT_EQ(a->getPath(), dir.file("res/UI/Button.png"));
    // Another spelling of the same file (separators, letter case) is the same texture.
    EXPECT_EQ(cache->addImage("ui\\button.PNG"), a);
    EXPECT_EQ(cache->getTextureForKey("UI/Button.png"), a);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->addImage("UI/Missing.png"), nullptr);

    // The sprite has to receive the texture already cached, not a second copy, and takes its
    // content size from it.
    Sprite* sprite = Sprite::create("UI/Button.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), a);
    EXPECT_EQ(sprite->getContentSize(), Size(3, 2));
    EXPECT_EQ(Sprite::create("UI/Missing.png"), nullptr);
    // The rectangle runs from x = 2 to 4, but the texture is 3 wide.
    EXPECT_EQ(Sprite::create("UI/Button.png", Rect(2, 0, 2, 2)), nullptr);  // outside the texture

    // Held by the sprite: survives a purge; dropped once nothing uses it.
    sprite->retain();
    // The pool is emptied first so that the retain above is the only thing keeping the sprite, and
    // through it the texture. The purge then keeps the texture, and the one after release() drops
    // it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    sprite->release();
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(cache->getTextureCount(), 0u);

    // A damaged file is refused, not cached.
    writeAll(dir.file("res/UI/Broken.png"), "\x89PNG\r\n\x1a\n-broken-");
    // The file exists and starts with the PNG signature, so the name resolves and the failure
    // comes from decoding. The count shows that no entry was left behind.
    EXPECT_EQ(cache->addImage("UI/Broken.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

// A texture the client read from outside the folders is cached under its full
// path; a script call's lookup by that path resolves first, under the rule,
// and so reaches nothing: not got, removed or renamed. The script's own keys
// and the files inside the folders work as before.
TEST_F(ImageTest, TextureCacheKeysResolveUnderTheScriptRule) {
    std::vector<std::vector<uint8_t>> rows(2, std::vector<uint8_t>(12, 200));
    fs::create_directories(dir.file("res"));
    fs::create_directories(dir.file("outside"));
    ASSERT_TRUE(writePng(dir.file("res/in.png"), 3, 2, PNG_COLOR_TYPE_RGBA, 8, rows));
    ASSERT_TRUE(writePng(dir.file("outside/out.png"), 3, 2, PNG_COLOR_TYPE_RGBA, 8, rows));
    FileUtils::getInstance()->setSearchPaths({dir.file("res")});
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::string outside = dir.file("outside/out.png");
    // Loaded before the confinement begins, which is why a path outside the search folder is
    // accepted here.
    Texture2D* clients = cache->addImage(outside);
    ASSERT_NE(clients, nullptr);
    Texture2D* inside = cache->addImage("in.png");
    ASSERT_NE(inside, nullptr);
    {
        // The confinement lasts until the end of this block. The lookups after it run without the
        // rule.
        FileUtils::ScriptConfinement script(true);
        Image* image = new Image();
        ASSERT_TRUE(image->initWithImageFile(dir.file("res/in.png")));
        // "k" is a key chosen by the caller and not a file name, so it has to be found without
        // resolving to a file.
        Texture2D* own = cache->addImage(image, "k");
        image->release();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(cache->getTextureForKey(outside), nullptr);
        // Neither call returns a result that is checked here. The lookup of "stolen" shows that
        // the rename did nothing, and the lookup after the block shows that the texture was not
        // removed.
        cache->removeTextureForKey(outside);
        cache->renameTextureWithKey(outside, "stolen");
        EXPECT_EQ(cache->getTextureForKey("stolen"), nullptr);
        EXPECT_EQ(cache->getTextureForKey("in.png"), inside);
        // A full path is not refused as such: one inside the search folder reaches the same
        // texture as the short name.
        EXPECT_EQ(cache->getTextureForKey(dir.file("res/in.png")), inside);
        EXPECT_EQ(cache->getTextureForKey("k"), own);
        cache->renameTextureWithKey("k", "k2");
        EXPECT_EQ(cache->getTextureForKey("k2"), own);
        EXPECT_EQ(cache->reloadTexture(outside), false);
    }
    // The same lookup that gave null inside the block now finds the texture, so it was out of
    // reach but never gone.
    EXPECT_EQ(cache->getTextureForKey(outside), clients);
    EXPECT_EQ(clients->getPath(), outside);
    // The outside texture, the inside one and the script's own. Renaming "k" to "k2" moved an
    // entry and added none.
    EXPECT_EQ(cache->getTextureCount(), 3u);
    cache->removeAllTextures();
}

// Works on memory alone, so it needs neither the scratch folder nor the director of ImageTest.
TEST(ImageWebpTest, DecodesLosslessAndRefusesDamage) {
    // 6 x 4: top rows half-transparent green, bottom rows opaque red.
    std::vector<uint8_t> rgba(6 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>(y * 6 + x) * 4];
            p[0] = y < 2 ? 0 : 255;
            p[1] = y < 2 ? 255 : 0;
            p[2] = 0;
            p[3] = y < 2 ? 128 : 255;
        }
    uint8_t* encoded = nullptr;
    // The fourth argument is the row length in bytes, 6 pixels of 4. Lossless coding is what
    // allows the exact comparison below. No pixel is fully transparent, because the encoder may
    // change the colour of those.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), 6, 4, 6 * 4, &encoded);
    // The damaged header case below copies the first 12 bytes, so there must be more than that.
    ASSERT_GT(size, 12u);
    // The bytes are copied so that the encoder's buffer can be returned at once, through WebPFree,
    // which is the library's own release call.
    const std::vector<unsigned char> bytes(encoded, encoded + size);
    WebPFree(encoded);

    cocos2d::Image* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size())));
    EXPECT_EQ(image->getFileType(), cocos2d::Image::Format::WEBP);
    EXPECT_EQ(image->getWidth(), 6);
    EXPECT_EQ(image->getHeight(), 4);
    ASSERT_NE(image->getData(), nullptr);
    EXPECT_EQ(std::memcmp(image->getData(), rgba.data(), rgba.size()), 0);
    image->release();

    // One input stops halfway through the file, the other has only the 12 bytes of the container
    // header and no image data. Both must fail and leave no pixels.
    const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    const std::vector<unsigned char> header(bytes.begin(), bytes.begin() + 12);
    for (const std::vector<unsigned char>* damaged : {&cut, &header}) {
        cocos2d::Image* bad = new cocos2d::Image();
        EXPECT_FALSE(bad->initWithImageData(damaged->data(), static_cast<ssize_t>(damaged->size())));
        EXPECT_EQ(bad->getData(), nullptr);
        bad->release();
    }
}
