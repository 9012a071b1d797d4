#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "logic/ZRAttrLines.h"
#include "logic/ZRItemTipBuild.h"
#include "logic/ZRItemTipTables.h"
#include "logic/ZRSuits.h"
#include "logic/ZRTipTextPasses.h"
#include "messages/ItemTemplate.h"

namespace {

constexpr int kAttrs = 40;

struct Tables {
    ItemTipTables tips;
    SuitTables suits;
    std::vector<tagItemAttr> attrs;
    AttrLineEnv env;

    Tables() {
        std::string xml = "<AttrsClass><Attrs id='0' color='5' color_sub='6'>";
        for (int i = 0; i < kAttrs; ++i)
            xml += fmt::format("<A id='{}' class='0' type='3' desc1='属性{}&amp;{{}}-{{}}'/>", 1000 + i, i);
        xml += "</Attrs></AttrsClass>";
        if (!tips.ParseHoverTips(xml.data(), xml.size(), "bench", {})) std::abort();
        const std::string suit =
            "<S><Suit id='1' name='演示套装'><Slot name='a'/><Slot name='b'/>"
            "<Achieved count='2'><Attr type='EIAT_DC' value1='1' value2='2'/></Achieved></Suit></S>";
        if (!suits.Parse(suit.data(), suit.size())) std::abort();
        for (int i = 0; i < kAttrs; ++i) attrs.push_back(tagItemAttr{static_cast<uint16_t>(1000 + i), i, i * 2});
        env.tables = &tips;
    }
};

// A 40-attribute item of template 'a' (a suit piece) with three inlaid gems of
// template 'g', through the whole tooltip builder.
void BM_BuildItemTips(benchmark::State& state) {
    Tables t;
    ItemTemplateStore& store = ItemTemplates();
    store.Clear();
    tagItemTemplate piece;
    piece.m_nId = 10;
    piece.m_strName = piece.m_strShowName = "a";
    tagItemTemplate gem = piece;
    gem.m_nId = 11;
    gem.m_strName = gem.m_strShowName = "g";
    gem.m_strDesc = "宝石==说明";
    gem.m_vecAttrs = {t.attrs[0], t.attrs[1]};
    store.Records() = {piece, gem};
    store.Rebuild();
    CGameItem item(10);
    item.m_data.m_vecTplAttr = t.attrs;
    item.m_data.m_vecAttr = {tagItemAttr{3072, 3, 0}, tagItemAttr{258, 10, 0}, tagItemAttr{7, 800, 5000}};
    item.m_data.m_anAux = {11, 11, 11, 0, 0, 0};
    item.m_nPrice = 100;
    CGameItem worn(10);
    ItemTipContext ctx;
    ctx.hasMainScreen = ctx.hasPlayer = true;
    ctx.tables = &t.tips;
    ctx.suits = &t.suits;
    ctx.worn = [&worn](int32_t) { return std::vector<const CGameItem*>{&worn}; };
    ItemTipData tip;
    for (auto _ : state) {
        BuildItemTips(&item, tip, false, false, ctx);
        benchmark::DoNotOptimize(tip);
    }
    if (tip.m_strLeft.find("[镶嵌宝石]") == std::string::npos || tip.m_strLeft.find("属性39") == std::string::npos)
        state.SkipWithError("the tip lacks its gem or attribute lines");
}
BENCHMARK(BM_BuildItemTips);

void BM_BareFormatSameLines(benchmark::State& state) {
    Tables t;
    for (auto _ : state) {
        std::string text;
        for (const tagItemAttr& a : t.attrs)
            text += fmt::format("<font color='{}'>属性</font><font color='{}'>\t{}-{}</font>", "#ffffff", "#ffffff",
                                a.m_nValue1, a.m_nValue2);
        for (int i = 0; i < 5; ++i) text += fmt::format("<font color='{}'>{}</font><br/>", "#ffffff", i);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BareFormatSameLines);

class NoImages : public TipImageSource {
public:
    std::string SkinLibraryName(uint32_t index) override { return std::to_string(index); }
    bool ImageSize(const std::string&, int32_t, int32_t& w, int32_t& h) override {
        w = 13;
        h = 13;
        return true;
    }
};

std::string TwoKiBTip() {
    std::string text;
    while (text.size() < 2048) text += "<font color='#ffffff'>攻击\t1-2</font><br/>DividerLine<br/><img:0:lib:0:0>";
    return text;
}

void BM_TipTextPasses(benchmark::State& state) {
    const std::string tip = TwoKiBTip();
    NoImages source;
    for (auto _ : state) {
        std::string text = tip;
        std::map<std::string, TipImageEntry> entries;
        TipImagePassState pass;
        pass.entries = &entries;
        TipDividerAndMarginPass(text);
        TipInlineImagePass(text, 0, 0, pass, source);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TipTextPasses);

void BM_BareCopy2KiB(benchmark::State& state) {
    const std::string tip = TwoKiBTip();
    for (auto _ : state) {
        std::string text = tip;
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BareCopy2KiB);

}  // namespace

BENCHMARK_MAIN();
