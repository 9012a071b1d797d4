/*
 * Times the loading of a 20,000-row item workbook and the lookups by id and by name in the loaded
 * store. Each has a bare counterpart: a walk over the cells, a vector index and an unordered_map
 * find. The workbook is made in memory once and shared by the load benchmarks and the lookup
 * fixture, which loads it one more time and derives its plain containers from the store's records,
 * so both sides of a comparison search the same data.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "ItemTables.h"
#include "core/XLWorkbook.h"
#include "logic/ZRItem.h"
#include "messages/ItemTemplate.h"

namespace {

constexpr int kRows = 20000;

// The static string is filled on the first call and then left unchanged, so the pointer from
// Data() stays valid until the program ends.
const std::string& Workbook() {
    static const std::string bytes = [] {
        std::vector<itemtables::ItemDesc> items;
        items.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            itemtables::ItemDesc d;
            // Ids run from 0 to 19999 without gaps, which lets the lookup benchmarks use them as
            // vector positions too.
            d.id = i;
            d.name = "物品" + std::to_string(i);
            d.showName = d.name;
            d.desc = "描述文字";
            d.type = "EIT_WEAPON";
            d.weight = i % 50;
            d.icon = 1000 + i;
            d.attrs = {{"EIAT_DURA", 5000, 5000}, {"EIAT_DC", 1, 5}, {"EIAT_ZODIAC_3", 1, 0}};
            items.push_back(std::move(d));
        }
        std::string out, error;
        if (!itemtables::WorkbookBytes({itemtables::ItemSheet(items)}, out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

const uint8_t* Data() { return reinterpret_cast<const uint8_t*>(Workbook().data()); }

void BM_ItemTableLoad(benchmark::State& state) {
    Workbook();  // written once, outside the timing
    for (auto _ : state) {
        // A new store each round, so every load starts empty and the store's destruction is timed
        // as well.
        ItemTemplateStore store;
        if (!ZRItem::ReadItemTemplates(Data(), Workbook().size(), store)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store.IdTableSize());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ItemTableLoad)->Unit(benchmark::kMillisecond);

// Baseline: the workbook opened and every stored cell visited, nothing converted.
void BM_WorkbookBareRead(benchmark::State& state) {
    Workbook();
    for (auto _ : state) {
        XLWorkbook book;
        if (!book.OpenMemory(Data(), Workbook().size())) state.SkipWithError("open failed");
        const XLWorksheet* sheet = book.sheet("Sheet1");
        size_t cells = 0;
        // Rows and columns count from 1 and include the last one; a missing sheet ends the loop at
        // once with no cells.
        for (uint32_t row = 1; sheet && row <= sheet->lastRow(); ++row)
            for (uint16_t c = 1; c <= sheet->lastColumn(row); ++c) cells += sheet->cell(row, c).type() != XLValueType::Empty;
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WorkbookBareRead)->Unit(benchmark::kMillisecond);

// byIndex holds pointers into the store's records, so the store must not change, nor this object
// be copied, after construction.
struct Lookups {
    ItemTemplateStore store;
    std::vector<std::string> names;
    std::vector<const tagItemTemplate*> byIndex;
    std::unordered_map<std::string, int32_t> byName;
    Lookups() {
        if (!ZRItem::ReadItemTemplates(Data(), Workbook().size(), store)) std::abort();
        for (const tagItemTemplate& t : store.Records()) {
            names.push_back(t.m_strName);
            byIndex.push_back(&t);
            byName.emplace(t.m_strName, t.m_nId);
        }
    }
};

// Loaded on first use; the callers take their reference before the timed loop.
Lookups& Tables() {
    static Lookups l;
    return l;
}

void BM_FindById(benchmark::State& state) {
    const ItemTemplateStore& s = Tables().store;
    int32_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Find(id));
        // 7919 shares no factor with 20000, so all ids come up once before any repeats, in jumps:
        // 0, 7919, 15838, 3757. The bare loop takes the same path.
        id = (id + 7919) % kRows;
    }
}
BENCHMARK(BM_FindById);

void BM_BareVectorIndex(benchmark::State& state) {
    const auto& v = Tables().byIndex;
    int32_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(v[static_cast<size_t>(id)]);
        id = (id + 7919) % kRows;
    }
}
BENCHMARK(BM_BareVectorIndex);

void BM_FindByName(benchmark::State& state) {
    const Lookups& l = Tables();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(l.store.FindByName(l.names[i]));
        // The same stride, wrapped at the number of names so that the index stays in range; the
        // names must not be empty.
        i = (i + 7919) % l.names.size();
    }
}
BENCHMARK(BM_FindByName);

void BM_BareUnorderedMapFind(benchmark::State& state) {
    const Lookups& l = Tables();
    size_t i = 0;
    for (auto _ : state) {
        // Searches with the same strings in the same order as BM_FindByName, so only the container
        // differs.
        benchmark::DoNotOptimize(l.byName.find(l.names[i]));
        i = (i + 7919) % l.names.size();
    }
}
BENCHMARK(BM_BareUnorderedMapFind);

}  // namespace

BENCHMARK_MAIN();
