/*
 * Times the check whether a bag item beats the worn equipment, over a bag of 126 items, against a
 * plain sum over the same items' attributes. Both benchmarks share one world, built on first use,
 * which fills the global template table, the settings, the local player and the worn slots that
 * the check depends on. Rates are reported per item, so the two results can be divided directly.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "logic/ZREquipBetter.h"
#include "logic/ZRGlobalItems.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {

constexpr int kBagItems = 126;

struct BenchPlayer : ZRActorObject {
    BenchPlayer() : ZRActorObject(kKindHuman) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

struct EquipWorld {
    ZRSettings settings;
    BenchPlayer player;
    std::vector<CGameItem> bag;

    EquipWorld() {
        // Templates of every wearable type 9..30; each bag item carries the scored attributes.
        ItemTemplateStore& table = ItemTemplates();
        // Records are indexed by type, so 31 entries cover 0 to 30; entries 0 to 8 keep their
        // defaults. Rebuild() is called once all are filled in.
        table.Records().resize(31);
        for (int16_t type = 9; type <= 30; ++type) {
            tagItemTemplate& t = table.Records()[static_cast<size_t>(type)];
            t.m_nId = type;
            t.m_strName = t.m_strShowName = "装备" + std::to_string(type);
            t.m_wType = type;
        }
        table.Rebuild();
        // The globals keep pointers to members of this object, so it must stay in place for as
        // long as they are used; the static in TheEquipWorld() ensures that.
        SetBetterEquipSettings(&settings);
        g_pLocalPlayer = &player;
        for (int i = 0; i < kBagItems; ++i) {
            // Cycles through types 9 to 30: item 21 has type 30 and item 22 starts again at 9.
            CGameItem item(9 + i % 22);
            item.m_data.m_nGuid = 1000 + static_cast<uint64_t>(i);
            // Values vary by item and code: item 20 with code 771 gets 20 % 17 + 771 % 5 = 3 + 1 =
            // 4 and 20 % 3 = 2.
            for (uint16_t code : {768, 771, 772, 773, 774, 775, 776, 777, 779, 791, 792})
                item.m_data.m_vecAttr.push_back(tagItemAttr{code, i % 17 + code % 5, i % 3});
            bag.push_back(item);
        }
        // The first 30 bag items double as the worn ones, so kBagItems must not fall below 30.
        for (int slot = 0; slot < 30; ++slot) g_EquipItems[slot] = bag[static_cast<size_t>(slot)];
    }
};

EquipWorld& TheEquipWorld() {
    static EquipWorld world;
    return world;
}

void BM_IsBetterThanWornFullBag(benchmark::State& state) {
    EquipWorld& w = TheEquipWorld();
    for (auto _ : state) {
        int better = 0;
        for (const CGameItem& item : w.bag) {
            // Passed by reference, so it starts from -1 again for each item.
            int32_t slot = -1;
            better += IsBetterThanWorn(item, slot) ? 1 : 0;
        }
        benchmark::DoNotOptimize(better);
    }
    state.SetItemsProcessed(state.iterations() * kBagItems);
}
BENCHMARK(BM_IsBetterThanWornFullBag);

// Baseline: the same attribute totals summed bare, one pass per item.
void BM_BareAttributeSums(benchmark::State& state) {
    EquipWorld& w = TheEquipWorld();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const CGameItem& item : w.bag)
            for (const tagItemAttr& a : item.m_data.m_vecAttr) sum += a.m_nValue1 + a.m_nValue2;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBagItems);
}
BENCHMARK(BM_BareAttributeSums);

}  // namespace
