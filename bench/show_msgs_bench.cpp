// One frame of on-screen messages: nine running lines of each stacked type
// (0, 1, 5, 6, 7, 8) and ten marquees on their own rows, expired-entry
// clean-up, remaining-time texts, drawing and area placement by
// UpdateShowMsgs; the baseline gives as many bare rich text nodes their text
// and a position.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/ZREngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCGeometry.h"
#include "fairygui/FUIRichText.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"

namespace {

constexpr int kPerType = 9;
constexpr int kMarquees = 10;
const int kStackedTypes[] = {0, 1, 5, 6, 7, 8};

struct FixedScene : ZRScene_Game {
    cocos2d::Size ShowMsgViewSize() const override { return cocos2d::Size(1280, 720); }
};

void BM_UpdateShowMsgs(benchmark::State& state) {
    ValueSystem values;
    ZREngine engine;
    g_pEngine = &engine;
    auto* scene = new FixedScene();
    scene->LayoutShowMsgAreas();
    int id = 1;
    for (int type : kStackedTypes)
        for (int i = 0; i < kPerType; ++i)
            scene->AddShowMsg(id++, type, "第" + std::to_string(i) + "行 还剩%d秒", 0xFFFFFF00u, 0xFF000000u, 600000,
                              0, 0, 0, 0, 0);
    for (int i = 0; i < kMarquees; ++i)
        scene->AddShowMsg(id++, 3, "走马灯公告 " + std::to_string(i), 0xFFFFFFFFu, 0xFF000000u, 100, 0, 0, i * 30, 0,
                          0);
    uint32_t now = 1000;
    scene->UpdateShowMsgs(now, 0.016f);
    for (auto _ : state) {
        now += 16;
        scene->UpdateShowMsgs(now, 0.016f);
    }
    scene->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    g_pEngine = nullptr;
}
BENCHMARK(BM_UpdateShowMsgs)->Unit(benchmark::kMicrosecond);

// Baseline: the same number of nodes, each given its text and a position.
void BM_BareRichTextNodes(benchmark::State& state) {
    const int count = int(std::size(kStackedTypes)) * kPerType + kMarquees;
    std::vector<fairygui::FUIRichText*> nodes;
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        fairygui::FUIRichText* node = fairygui::FUIRichText::create();
        node->retain();
        nodes.push_back(node);
        texts.push_back("第" + std::to_string(i) + "行 还剩" + std::to_string(i) + "秒");
        node->setText(texts.back());
    }
    float x = 0;
    for (auto _ : state) {
        x += 1.0f;
        for (int i = 0; i < count; ++i) {
            if (nodes[size_t(i)]->getText() != texts[size_t(i)]) nodes[size_t(i)]->setText(texts[size_t(i)]);
            nodes[size_t(i)]->setPosition(x, float(i * 20));
            benchmark::DoNotOptimize(nodes[size_t(i)]->getContentSize().width);
        }
    }
    for (fairygui::FUIRichText* node : nodes) node->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}
BENCHMARK(BM_BareRichTextNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
