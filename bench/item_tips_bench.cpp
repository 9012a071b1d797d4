/*
 * Times the building of one item's tip markup and the text passes run on such markup, each beside
 * a bare baseline: plain formatting of as many lines, and a plain string copy. The fixtures parse
 * small attribute and suit tables from XML, put two templates in the global store and wire a
 * context to them by pointer. After the timed build, the tip is searched for its gem, attribute
 * and suit lines, so a tip that came out too short is reported as an error rather than as a fast
 * result.
 */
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

// env points at this object's own tips, so a copy would still refer to the tables of the original.
struct Tables {
    ItemTipTables tips;
    SuitTables suits;
    std::vector<tagItemAttr> attrs;
    AttrLineEnv env;

    Tables() {
        std::string xml = "<AttrsClass><Attrs id='0' dec='基础属性' color='5' color_sub='6'>";
        // The doubled braces come out of fmt as single ones: row 0 gets desc1='属性0&amp;{}-{}',
        // which leaves a pattern with two open places for the values.
        for (int i = 0; i < kAttrs; ++i)
            xml += fmt::format("<A id='{}' class='0' type='3' desc1='属性{}&amp;{{}}-{{}}'/>", 1000 + i, i);
        xml += "</Attrs><Class id='5' dec='套装' color='7'/></AttrsClass>";
        if (!tips.ParseHoverTips(xml.data(), xml.size(), "bench", {})) std::abort();
        // Two slots, and a bonus that asks for two pieces; with one piece worn the suit heading
        // reads (1/2).
        const std::string suit =
            "<S><Suit id='1' name='演示套装'><Slot name='a'/><Slot name='b'/>"
            "<Achieved count='2'><Attr type='EIAT_DC' value1='1' value2='2'/></Achieved></Suit></S>";
        if (!suits.Parse(suit.data(), suit.size())) std::abort();
        // Ids match the rows above: entry 3 is id 1003 with the values 3 and 6.
        for (int i = 0; i < kAttrs; ++i) attrs.push_back(tagItemAttr{static_cast<uint16_t>(1000 + i), i, i * 2});
        env.tables = &tips;
    }
};

// A 40-attribute item of template 'a' (a suit piece, one piece worn) with
// three inlaid gems of template 'g', and the builder's context for it.
struct BenchItem {
    // Declared first, so it is ready when the constructor copies its attributes and points ctx at
    // its tables.
    Tables t;
    CGameItem item;
    CGameItem worn;
    ItemTipContext ctx;

    BenchItem() {
        ItemTemplateStore& store = ItemTemplates();
        store.Clear();
        tagItemTemplate piece;
        piece.m_nId = 10;
        piece.m_strName = piece.m_strShowName = "a";
        tagItemTemplate gem = piece;
        gem.m_nId = 11;
        // Built by character: g++ 12 at -O3 warns falsely (-Wrestrict) on assigning a literal here.
        gem.m_strName.assign(1, 'g');
        gem.m_strShowName.assign(1, 'g');
        gem.m_strDesc = "宝石==说明";
        gem.m_vecAttrs = {t.attrs[0], t.attrs[1]};
        store.Records() = {piece, gem};
        // The records were replaced directly, so the store is rebuilt before the lookups by id
        // that follow.
        store.Rebuild();
        if (!item.SetTemplate(store.Find(10)) || !worn.SetTemplate(store.Find(10))) std::abort();
        item.m_data.m_vecAttr = t.attrs;
        item.m_data.m_vecAttr.insert(item.m_data.m_vecAttr.end(),
                                     {tagItemAttr{3072, 3, 0}, tagItemAttr{258, 10, 0}, tagItemAttr{7, 800, 5000}});
        // 11 is the id of the gem template, here three times.
        item.m_data.m_anAux = {11, 11, 11, 0, 0, 0};
        item.m_nPrice = 100;
        ctx.hasMainScreen = ctx.hasPlayer = true;
        ctx.tables = &t.tips;
        ctx.suits = &t.suits;
        // Gives the same single piece whatever the argument is. It captures this, so a BenchItem
        // must stay where it was built.
        ctx.worn = [this](int32_t) { return std::vector<const CGameItem*>{&worn}; };
    }
    // The markup lines of one tip: its closing font tags.
    static size_t Lines(const ItemTipData& tip) {
        // Searching on from at + 1 misses nothing and counts nothing twice, since the tag cannot
        // overlap itself.
        size_t n = 0;
        for (const std::string* text : {&tip.m_strName, &tip.m_strType, &tip.m_strExtra, &tip.m_strLeft,
                                        &tip.m_strRight, &tip.m_strTop, &tip.m_strDescription})
            for (size_t at = text->find("</font>"); at != std::string::npos; at = text->find("</font>", at + 1)) ++n;
        return n;
    }
};

void BM_BuildItemTips(benchmark::State& state) {
    BenchItem b;
    ItemTipData tip;
    for (auto _ : state) {
        BuildItemTips(&b.item, tip, false, false, b.ctx);
        benchmark::DoNotOptimize(tip);
    }
    // Checked once, on the last build and outside the timing; 属性39 is the last of the 40
    // attributes.
    if (tip.m_strLeft.find("[镶嵌宝石]") == std::string::npos || tip.m_strLeft.find("属性39") == std::string::npos ||
        tip.m_strLeft.find("[演示套装(1/2)]") == std::string::npos)
        state.SkipWithError("the tip lacks its gem, attribute or suit lines");
    state.counters["lines"] = static_cast<double>(BenchItem::Lines(tip));
}
BENCHMARK(BM_BuildItemTips);

// As many font elements as the tip above has, each one fmt pattern with two numbers.
void BM_BareFormatSameLines(benchmark::State& state) {
    BenchItem b;
    ItemTipData tip;
    BuildItemTips(&b.item, tip, false, false, b.ctx);
    const size_t lines = BenchItem::Lines(tip);
    // The tip has 40 attributes, so fewer lines than that would make the baseline too cheap. The
    // error also keeps the loop below from running.
    if (lines < kAttrs) state.SkipWithError("the tip has too few lines");
    for (auto _ : state) {
        std::string text;
        for (size_t i = 0; i < lines; ++i)
            text += fmt::format("<font color='{}'>属性\t{}-{}</font>", "#ffffff", i, i * 2);
        benchmark::DoNotOptimize(text);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_BareFormatSameLines);

// Answers every size query with 13 by 13 and success, so the image pass needs no image files.
class NoImages : public TipImageSource {
public:
    std::string SkinLibraryName(uint32_t index) override { return std::to_string(index); }
    bool ImageSize(const std::string&, int32_t, int32_t& w, int32_t& h) override {
        w = 13;
        h = 13;
        return true;
    }
};

// Appends whole pieces only, so no tag is cut: at 75 bytes each in UTF-8, 28 pieces make 2100
// bytes.
std::string TwoKiBTip() {
    std::string text;
    while (text.size() < 2048) text += "<font color='#ffffff'>攻击\t1-2</font><br/>DividerLine<br/><img:0:lib:0:0>";
    return text;
}

void BM_TipTextPasses(benchmark::State& state) {
    const std::string tip = TwoKiBTip();
    NoImages source;
    // Each round starts from a fresh copy and an empty entry map, so no round sees the result of
    // the one before; BM_BareCopy2KiB shows the copy's share.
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
