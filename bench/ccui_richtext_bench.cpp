// Rich text layout: a 200-character text with 10 tags laid out in a wrapping
// width, against the same characters in one label laid out in the same width
// (the baseline, counter "ratio" on the rich text row).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/CCLabel.h"
#include "engine/ui/UIRichText.h"

namespace {

constexpr float kRichBenchWidth = 300.f;

// 20 runs of 10 characters, every other one inside one of 10 tags.
std::string RichBenchPlain() {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "abcde 你好fg";  // 10 characters
    return text;
}

std::string RichBenchXml() {
    static const char* const kTags[10][2] = {
        {"<b>", "</b>"}, {"<i>", "</i>"}, {"<u>", "</u>"}, {"<del>", "</del>"},
        {"<font color='#ff0000'>", "</font>"}, {"<font size='20'>", "</font>"},
        {"<a href='https://example.org'>", "</a>"}, {"<outline color='#00ff00' size='1'>", "</outline>"},
        {"<shadow>", "</shadow>"}, {"<glow color='#0000ff'>", "</glow>"}};
    std::string xml;
    for (int i = 0; i < 20; ++i) {
        if (i % 2 == 1) xml += kTags[i / 2][0];
        xml += "abcde 你好fg";
        if (i % 2 == 1) xml += kTags[i / 2][1];
    }
    return xml;
}

double g_richBenchLabelNs = 0;

void BM_CcuiLabelLayout200(benchmark::State& state) {
    cocos2d::Label* label = cocos2d::Label::createWithSystemFont(RichBenchPlain(), "", 16);
    label->retain();
    label->setMaxLineWidth(kRichBenchWidth);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        label->updateContent();
        benchmark::DoNotOptimize(label->getContentSize().height);
    }
    g_richBenchLabelNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(state.iterations());
    label->release();
}
BENCHMARK(BM_CcuiLabelLayout200);

void BM_CcuiRichTextLayout200With10Tags(benchmark::State& state) {
    cocos2d::ui::RichText* rich = cocos2d::ui::RichText::createWithXML(RichBenchXml());
    rich->retain();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(cocos2d::Size(kRichBenchWidth, 0));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rich->formatText();
        benchmark::DoNotOptimize(rich->getContentSize().height);
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    if (g_richBenchLabelNs > 0) state.counters["ratio"] = ns / g_richBenchLabelNs;
    rich->release();
}
BENCHMARK(BM_CcuiRichTextLayout200With10Tags);

}  // namespace
