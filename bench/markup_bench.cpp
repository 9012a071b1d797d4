// The game markup conversion of one chat line (about 200 bytes, two item
// links, coloured records, a line break) against two baselines measured in
// the same run: copying the line, and the toolkit's parse of the converted
// text that every rich text field does next; a 2 KiB line against a copy of
// its bytes with "<" and ">" escaped. Adversarial inputs (runs of
// openers, backslashes, bars) at growing sizes show the time stays linear.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "fairygui/HtmlElement.h"
#include "fairygui/HtmlParser.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRMarkup.h"

namespace {

// The chat's linked-item grid: two items on row 7.
struct TwoItems : zrtest::TestUiHost {
    TwoItems() { linkedItems = {{{7, 0}, "#ff8000"}, {{7, 1}, "#00ff00"}}; }
};

TwoItems g_items;
const int32_t kRow = 7;

const std::string& ChatLine() {
    static const std::string line =
        "<[世界]|251><剑客|250:0:-1:1:250>: 出售 <屠龙宝刀/I0> 和 <倚天剑/I1>, 价格 <面议|56:0:1>, 有意者 "
        "<密我/S剑客>\\<在线等|7:0:0> 比奇城安全区 东门 见 不见不散!!";
    return line;
}

void BM_CopyLine(benchmark::State& state) {
    const std::string& line = ChatLine();
    std::vector<char> buffer(line.size());
    for (auto _ : state) {
        std::memcpy(buffer.data(), line.data(), line.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_CopyLine);

void BM_ConvertChatLine(benchmark::State& state) {
    SetUiHost(&g_items);
    const std::string& line = ChatLine();
    for (auto _ : state) {
        std::string html = BuildRichTextFromMarkup(line, false, &kRow);
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ConvertChatLine);

void BM_ToolkitParseOfConvertedLine(benchmark::State& state) {
    SetUiHost(&g_items);
    const std::string html = BuildRichTextFromMarkup(ChatLine(), false, &kRow);
    std::vector<fairygui::HtmlElement*> elements;
    for (auto _ : state) {
        fairygui::HtmlParser::defaultParser().parse(html, fairygui::TextFormat(), elements, fairygui::HtmlLinkStyle{});
        for (fairygui::HtmlElement* e : elements) delete e;
        elements.clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_ToolkitParseOfConvertedLine);

void Adversarial(benchmark::State& state, const std::string& unit, bool scriptForm) {
    SetUiHost(&g_items);
    std::string text;
    const size_t n = static_cast<size_t>(state.range(0));
    while (text.size() < n) text += unit;
    text.resize(n);
    for (auto _ : state) {
        std::string html = BuildRichTextFromMarkup(text, scriptForm, &kRow);
        benchmark::DoNotOptimize(html.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

// A 2 KiB chat line (the demo line repeated): the conversion against the bare
// work every display needs anyway, a copy of its bytes with "<" and ">" escaped.
const std::string& LongChatLine() {
    static const std::string line = [] {
        std::string text;
        while (text.size() < 2048) text += ChatLine();
        text.resize(2048);
        return text;
    }();
    return line;
}

void BM_EscapedCopy2K(benchmark::State& state) {
    const std::string& line = LongChatLine();
    for (auto _ : state) {
        std::string out;
        out.reserve(line.size() + line.size() / 2);
        for (char c : line) {
            if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else
                out += c;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_EscapedCopy2K);

void BM_ConvertChatLine2K(benchmark::State& state) {
    SetUiHost(&g_items);
    const std::string& line = LongChatLine();
    for (auto _ : state) {
        std::string html = BuildRichTextFromMarkup(line, false, &kRow);
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ConvertChatLine2K);

void BM_Openers(benchmark::State& state) { Adversarial(state, "<", false); }
void BM_Backslashes(benchmark::State& state) { Adversarial(state, "\\", true); }
void BM_RecordBars(benchmark::State& state) { Adversarial(state, "<a|1:2:0>|", false); }
void BM_CommandBraces(benchmark::State& state) { Adversarial(state, "<{{/@x", true); }
BENCHMARK(BM_Openers)->RangeMultiplier(10)->Range(2000, 200000)->Complexity(benchmark::oN);
BENCHMARK(BM_Backslashes)->RangeMultiplier(10)->Range(2000, 200000)->Complexity(benchmark::oN);
BENCHMARK(BM_RecordBars)->RangeMultiplier(10)->Range(2000, 200000)->Complexity(benchmark::oN);
BENCHMARK(BM_CommandBraces)->RangeMultiplier(10)->Range(2000, 200000)->Complexity(benchmark::oN);

}  // namespace
