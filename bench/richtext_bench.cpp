// A 2 KiB chat text with colours, links and two images: parsed and laid out
// by a rich text node (labels, word breaks, rows), against two baselines
// measured in the same run: a bare tinyxml2 parse of the same markup and one
// plain label showing its characters. "x_xml" and "x_label" are the ratios.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <string>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCLabel.h"
#include "fairygui/FUILabel.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/HtmlObject.h"

namespace {

// Lines of a busy chat window, repeated to 2 KiB, with two images.
const std::string& ChatText() {
    static const std::string text = [] {
        const std::string lines[] = {
            "<font color=\"#ffff00\">[世界]</font><a href=\"event:player/1001\">剑客</a>：有人组队去<a href=\"event:map/12\">比奇城</a>吗？<br/>",
            "<font color=\"#00ff00\">[队伍]</font><a href=\"event:player/1002\">Mage</a>: need heal, going to the "
            "<font bgcolor=\"#303030\" color=\"#ff8000\">dungeon</font> now<br/>",
            "<font color=\"#80c0ff\">[系统]</font>恭喜获得<a href=\"event:item/99\"><font color=\"#ff00ff\">屠龙宝刀</font></a><br/>",
        };
        std::string s;
        for (int i = 0; s.size() < 2048; ++i) {
            s += lines[i % 3];
            if (i == 2) s += "<img src=\"ui://chat/face1\" width=\"20\" height=\"20\"/>";
            if (i == 7) s += "<img src=\"ui://chat/face2\" width=\"20\" height=\"20\"/>";
        }
        return s;
    }();
    return text;
}

// The characters of the text without its tags.
std::string PlainCharacters(const std::string& html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) out += c;
    }
    return out;
}

double g_xmlNs = 0;
double g_labelNs = 0;

double NsPerIteration(benchmark::State& state, std::chrono::steady_clock::duration total) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(total).count()) /
           static_cast<double>(state.iterations());
}

void BM_BareTinyxml2Parse(benchmark::State& state) {
    const std::string source = "<dummy>" + ChatText() + "</dummy>";
    auto total = std::chrono::steady_clock::duration::zero();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        benchmark::DoNotOptimize(doc.Parse(source.data(), source.size()));
        total += std::chrono::steady_clock::now() - start;
    }
    g_xmlNs = NsPerIteration(state, total);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_BareTinyxml2Parse)->Unit(benchmark::kMicrosecond);

void BM_PlainLabel(benchmark::State& state) {
    const std::string plain = PlainCharacters(ChatText());
    cocos2d::AutoreleasePool pool;
    fairygui::FUILabel* label = fairygui::FUILabel::create();
    label->retain();
    label->setDimensions(300, 0);
    label->setText(plain);
    // Two texts in turn, so that every set lays the glyphs out again.
    const std::string texts[2] = {plain, plain + " "};
    size_t turn = 0;
    auto total = std::chrono::steady_clock::duration::zero();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        label->setString(texts[++turn & 1]);
        benchmark::DoNotOptimize(label->getContentSize());
        total += std::chrono::steady_clock::now() - start;
    }
    g_labelNs = NsPerIteration(state, total);
    label->release();
}
BENCHMARK(BM_PlainLabel)->Unit(benchmark::kMicrosecond);

void BM_RichTextParseAndLayout(benchmark::State& state) {
    cocos2d::AutoreleasePool pool;
    fairygui::FUIRichText* node = fairygui::FUIRichText::create();
    node->retain();
    node->setOverflow(3);
    node->setDimensions(300, 0);
    auto total = std::chrono::steady_clock::duration::zero();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        node->setText(ChatText());
        benchmark::DoNotOptimize(node->getContentSize());
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        pool.clear();  // the labels a layout let go of
        state.ResumeTiming();
    }
    const double ns = NsPerIteration(state, total);
    if (g_xmlNs > 0) state.counters["x_xml"] = ns / g_xmlNs;
    if (g_labelNs > 0) state.counters["x_label"] = ns / g_labelNs;
    state.counters["rows"] = node->getLineCount();
    node->release();
    pool.clear();
    fairygui::HtmlObject::clearPools();
}
BENCHMARK(BM_RichTextParseAndLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
