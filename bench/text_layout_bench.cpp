// A 200-character label of mixed Chinese and Latin text: layout with a cold
// glyph cache (the atlas is dropped every time, so every glyph is loaded,
// rendered and packed again), layout with a warm cache (glyphs reused), and
// the baseline of bare FreeType loading and rendering the same characters.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCFont.h"
#include "engine/CCLabel.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr float kSize = 16.f;

// 200 characters: runs of Chinese and Latin words with spaces.
std::string MixedText() {
    const std::u32string pieces[] = {U"欢迎来到游戏世界", U" hello ", U"战士法师道士", U" level 42 ",
                                     U"背包装备任务", U" guild chat ", U"今天天气很好", U" ok "};
    std::u32string text;
    for (size_t i = 0; text.size() < 200; ++i) text += pieces[i % 8];
    text.resize(200);
    std::string utf8;
    for (char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

void LabelCold(benchmark::State& state) {
    const std::string text = MixedText();
    for (auto _ : state) {
        cocos2d::AutoreleasePool pool;
        cocos2d::Label* label = cocos2d::Label::createWithTTF(text, kFont, kSize, cocos2d::Size(300, 0));
        benchmark::DoNotOptimize(label->getContentSize());
        pool.clear();
        cocos2d::FontAtlasCache::purgeCachedData();
    }
}
BENCHMARK(LabelCold)->Unit(benchmark::kMicrosecond);

void LabelWarm(benchmark::State& state) {
    const std::string texts[2] = {MixedText(), MixedText() + "!"};
    cocos2d::AutoreleasePool pool;
    cocos2d::Label* label = cocos2d::Label::createWithTTF(texts[1], kFont, kSize, cocos2d::Size(300, 0));
    size_t i = 0;
    for (auto _ : state) {
        label->setString(texts[i++ & 1]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    pool.clear();
    cocos2d::FontAtlasCache::purgeCachedData();
}
BENCHMARK(LabelWarm)->Unit(benchmark::kMicrosecond);

// Baseline: the face is open; every character is loaded and rendered.
void BareFreeType(benchmark::State& state) {
    std::ifstream in(kFont, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0 ||
        FT_New_Memory_Face(lib, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0) {
        state.SkipWithError("font not available");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kSize));
    std::u32string chars;
    cocos2d::UTF8ToUTF32(MixedText(), chars);
    for (auto _ : state) {
        long ink = 0;
        for (char32_t c : chars) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) == 0) ink += face->glyph->bitmap.rows;
        }
        benchmark::DoNotOptimize(ink);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
BENCHMARK(BareFreeType)->Unit(benchmark::kMicrosecond);

}  // namespace
