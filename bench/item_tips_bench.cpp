#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "logic/ZRAttrLines.h"
#include "logic/ZRItemTipTables.h"
#include "logic/ZRSuits.h"
#include "logic/ZRTipTextPasses.h"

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

void BM_AttrLinesWithSuit(benchmark::State& state) {
    Tables t;
    const SuitConfig* suit = t.suits.FindSuit(1);
    const SuitLook look;
    auto lines = [&](const std::vector<tagItemAttr>& list, const std::string& colour) {
        return BuildAttrListText(list, colour, t.env);
    };
    for (auto _ : state) {
        std::string text = BuildAttrListText(t.attrs, "", t.env);
        text += BuildSuitSection(*suit, 1, 0, look, t.suits, t.tips, lines);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_AttrLinesWithSuit);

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
