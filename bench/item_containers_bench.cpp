/*
 * Times a refresh of the bag from an item list and a prune of the ground items, each beside a bare
 * loop over plain data of the same size. The first benchmark to ask for the shared world builds
 * it: item templates first, then the host, the bag and the listed items. Later ones reuse it, so a
 * benchmark that fills the ground list also empties it at the end.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ItemTables.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"
#include "logic/ItemHostFake.h"

namespace {

constexpr int kListed = 200;
constexpr int kGround = 2000;

// The player stands fixed at cell (500, 500), the point around which Fill and the bare baseline
// place their entries.
struct Host : ItemHostFake {
    bool HasLocalPlayer() override { return true; }
    bool HasMainModule() override { return true; }
    bool GetPlayerCell(int32_t& x, int32_t& y) override {
        x = 500;
        y = 500;
        return true;
    }
};

struct World {
    Host host;
    ZRItem items;
    ZRBag bag;
    std::vector<CGameItem> list;

    World() {
        std::string bytes, error;
        if (!itemtables::WorkbookBytes({itemtables::ItemSheet(itemtables::DemoItems())}, bytes, &error)) std::abort();
        ItemTemplateStore store;
        if (!ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store))
            std::abort();
        // The global table must be filled before the loop below, which constructs each item from a
        // template id.
        ItemTemplates() = std::move(store);
        SetItemHost(&host);
        // Q 6, B 40, four pages of 20 open: 126 usable cells.
        bag.SetNum(6, 40, 20);
        // 6 + 40 + 4 * 20 = 126, the same number the slot formula below wraps at.
        bag.m_items.resize(126);
        bag.SetExtendPageMax(4);
        bag.SetExtendPage(4);
        const std::vector<itemtables::ItemDesc> demo = itemtables::DemoItems();
        // Items 3 and 21 both ask for cell 21 (3 * 7, and 147 % 126), while items 127 and 128 ask
        // for cells past the last one, 125.
        for (int i = 0; i < kListed; ++i) {
            CGameItem item(demo[static_cast<size_t>(i) % demo.size()].id);
            item.m_data.m_nGuid = 1000 + static_cast<uint64_t>(i);
            // Every third item asks a cell another one has: the overflow path runs too.
            item.m_bySlot = static_cast<uint8_t>(i % 3 == 0 ? (i * 7) % 126 : i % 130);
            list.push_back(item);
        }
    }
    // The body runs before the members are destroyed, so the global host pointer is cleared while
    // host still exists.
    ~World() { SetItemHost(nullptr); }
};

// Built on the first call and kept until the program ends; callers fetch it before their timed
// loop, so the setup is not measured.
World& TheWorld() {
    static World w;
    return w;
}

void BM_RefreshBagItems(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        ZRItem::RefreshBagItems(w.list);
        benchmark::DoNotOptimize(w.bag.m_items.data());
    }
    state.SetItemsProcessed(state.iterations() * kListed);
}
BENCHMARK(BM_RefreshBagItems);

// Baseline: the same items copied into a bare vector.
void BM_BareItemCopy(benchmark::State& state) {
    World& w = TheWorld();
    std::vector<CGameItem> cells(kListed);
    for (auto _ : state) {
        for (size_t i = 0; i < w.list.size(); ++i) cells[i].CopyFrom(&w.list[i]);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * kListed);
}
BENCHMARK(BM_BareItemCopy);

// Half of the entries lie beyond 45 cells or are past their time.
void Fill(ZRItem& items) {
    items.ClearGroundItems();
    for (int i = 0; i < kGround; ++i) {
        GroundItem* e = items.AllocGroundItem();
        e->m_nId = static_cast<uint64_t>(i) + 1;
        // Entry 4 lands at x 560, 60 cells away; entry 5 is near but expires at 10, before the
        // prune time of 1000; entry 6, at (506, 494) with expiry 100000, is neither.
        e->m_nX = 500 + (i % 4 == 0 ? 60 : i % 40);
        e->m_nY = 500 - (i % 30);
        e->m_nExpiry = i % 4 == 1 ? 10 : 100000;
    }
}

void BM_PruneGroundItems(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // Pruning uses up the entries, so each round needs a refill, which is kept out of the
        // timing.
        state.PauseTiming();
        Fill(w.items);
        state.ResumeTiming();
        w.items.PruneGroundItems(1000);
        benchmark::DoNotOptimize(w.items.GetGroundItems().size());
    }
    w.items.ClearGroundItems();
    state.SetItemsProcessed(state.iterations() * kGround);
}
BENCHMARK(BM_PruneGroundItems);

// Baseline: the same test as a bare erase-if over plain records.
struct Plain {
    int32_t x, y;
    int64_t expiry;
};

void BM_BareEraseIf(benchmark::State& state) {
    std::vector<Plain> source;
    for (int i = 0; i < kGround; ++i)
        source.push_back({500 + (i % 4 == 0 ? 60 : i % 40), 500 - (i % 30), i % 4 == 1 ? 10 : 100000});
    std::vector<Plain> v;
    for (auto _ : state) {
        state.PauseTiming();
        v = source;
        state.ResumeTiming();
        // Uses the player cell and the time 1000 of the benchmark above; entries with i % 4 of 2
        // or 3 pass, so 1000 of the 2000 stay.
        std::erase_if(v, [](const Plain& p) {
            return std::abs(p.x - 500) > 45 || std::abs(p.y - 500) > 45 || p.expiry < 1000;
        });
        benchmark::DoNotOptimize(v.size());
    }
    state.SetItemsProcessed(state.iterations() * kGround);
}
BENCHMARK(BM_BareEraseIf);

}  // namespace
