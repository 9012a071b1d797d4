// RefreshView of a grid of 100 item slots (each showing a valid item: count
// title, binding mark, star text, frame attribute), against the least a
// redraw costs: 100 draw nodes emptied and given one new bare sprite each,
// measured in the same run. No image service is installed, so the slots draw
// no pictures (icon and effects are skipped) and neither side loads any.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSprite.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GBasicTextField.h"
#include "core/ZREngine.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/UiTestSupport.h"

namespace {

constexpr int kSlots = 100;

struct Grid {
    zrtest::TestUiHost host;
    ZREngine engine;
    ZRSettings settings;
    ZREngine* previousEngine = nullptr;
    std::vector<UIItemComp*> slots;
    std::vector<CGameItem> items;

    Grid() : items(kSlots) {
        ItemTemplateStore& table = ItemTemplates();
        table.Records().resize(1);
        table.Records()[0].m_nId = 1;
        table.Records()[0].m_strName = "金创药";
        table.Records()[0].m_wType = 0;
        table.Rebuild();
        // Stars show from display level 2 on: the slots read it from the settings.
        settings.m_setupJson.item_comp.show_star = 2;
        engine.m_pSettings = &settings;
        previousEngine = g_pEngine;
        g_pEngine = &engine;
        for (int i = 0; i < kSlots; ++i) {
            fairygui::GButton* button = fairygui::GButton::create();
            button->setSize(60, 60);
            fairygui::GGraph* drawNode = fairygui::GGraph::create();
            drawNode->name = "DrawNode";
            drawNode->setSize(60, 60);
            button->addChild(drawNode);
            fairygui::GBasicTextField* star = fairygui::GBasicTextField::create();
            star->name = "star_info";
            button->addChild(star);
            fairygui::GImage* binding = fairygui::GImage::create();
            binding->name = "binding";
            button->addChild(binding);
            UIItemComp* slot = UIItemComp::create(button, 0);
            slot->retain();
            CGameItem& item = items[static_cast<size_t>(i)];
            item.m_nTemplateIndex = 1;
            item.m_data.m_nCount = 1 + i * 137;
            item.m_data.m_vecAttr = {{4, 1, 0}, {4872, 3, 0}, {6144, 1 + i % 9, 0}};
            UIItemComp::SetItem(slot, &item, -1);
            slots.push_back(slot);
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~Grid() {
        g_pEngine = previousEngine;
        for (UIItemComp* slot : slots) slot->release();
        ItemTemplates().Clear();
    }
};

void BM_RefreshViewOf100Slots(benchmark::State& state) {
    Grid grid;
    for (auto _ : state) {
        for (UIItemComp* slot : grid.slots) slot->RefreshView();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_RefreshViewOf100Slots);

void BM_Remake100BareSprites(benchmark::State& state) {
    std::vector<cocos2d::DrawNode*> nodes;
    for (int i = 0; i < kSlots; ++i) {
        cocos2d::DrawNode* node = cocos2d::DrawNode::create();
        node->retain();
        nodes.push_back(node);
    }
    for (auto _ : state) {
        for (cocos2d::DrawNode* node : nodes) {
            node->clear();
            node->removeAllChildren();
            cocos2d::Sprite* sprite = cocos2d::Sprite::create();
            sprite->setPosition(30, 30);
            node->addChild(sprite);
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
    for (cocos2d::DrawNode* node : nodes) node->release();
}
BENCHMARK(BM_Remake100BareSprites);

}  // namespace
