// The bag list message (1703020) with 150 items through the game scene's
// handler: the varint read, the full bag refresh and the redraw questions;
// the baseline reads the same 150 items from the same bytes with CBTArray.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ItemTables.h"
#include "core/ZREngine.h"
#include "logic/ItemHost.h"
#include "logic/ItemHostFake.h"
#include "messages/CBaseMessage.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgItem.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"

namespace {

// Measures what placing a received item list in the bag costs beyond reading it. World loads item
// templates, points the globals at its own engine, container and host, and serialises one list
// message that both benchmarks reread from its body start. One benchmark passes it straight to the
// scene's handler, without the queue; the other reads the fields by hand and discards the items.
constexpr int kItems = 150;

struct World {
    ValueSystem values;
    ZREngine engine;
    ZRProtection container;
    ItemHostFake host;
    CBaseMessage message{1703020};
    int32_t bodyStart = 0;

    World() {
        std::string bytes, error;
        // A failure here aborts the process, since timings taken without item templates would mean
        // nothing.
        if (!itemtables::WorkbookBytes({itemtables::ItemSheet(itemtables::DemoItems())}, bytes, &error)) std::abort();
        ItemTemplateStore store;
        if (!ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store))
            std::abort();
        ItemTemplates() = std::move(store);
        g_pEngine = &engine;
        g_pProtection = &container;
        SetItemHost(&host);
        container.m_bag.SetNum(6, 40, 20);
        container.m_bag.SetExtendPage(5);
        CMSG_MS_ITEMS list;
        for (int i = 0; i < kItems; ++i) {
            // Cycles through eight template ids, 100 to 107, while each guid and slot is used
            // once: i = 149 gives template 105, guid 10149 and slot 149. The slot is a single
            // byte, so kItems must not exceed 256.
            CGameItem item(100 + i % 8);
            item.m_data.m_nGuid = uint64_t(10000 + i);
            item.m_data.m_nCount = 1;
            item.m_bySlot = uint8_t(i);
            list.m_vecItems.push_back(item);
        }
        list.Write(message);
        message.SeekToBody();
        // Remembers where the body begins, because every read moves the position and each
        // iteration has to start from the same place.
        bodyStart = message.GetReadPos();
    }
    ~World() {
        SetItemHost(nullptr);
        g_pProtection = nullptr;
        g_pEngine = nullptr;
    }
};

void BM_BagListThroughHandler(benchmark::State& state) {
    World world;
    auto* scene = new ZRScene_Game();
    // The handler is looked up once, outside the loop, so the timing covers the call and not the
    // search for it.
    const ZRScene_Game::MsgHandler handler = ZRScene_Game::HandlerFor(1703020);
    tagMsgStatus status;
    for (auto _ : state) {
        // Without this rewind the second pass would start at the end of the message. From that
        // pass on, the handler refreshes a bag that already holds the same items.
        world.message.SetReadPos(world.bodyStart);
        (scene->*handler)(world.message, status);
    }
    benchmark::DoNotOptimize(world.container.m_bag.m_items.data());
    // The scene goes before World does, so the globals are still set while it is released.
    scene->release();
}
BENCHMARK(BM_BagListThroughHandler)->Unit(benchmark::kMicrosecond);

// Baseline: the same items read from the same bytes, nothing placed.
void BM_BareItemReads(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.message.SetReadPos(world.bodyStart);
        world.message.SetMode(1);
        const uint8_t mask = world.message.ReadUInt8();
        // Each mask bit says whether an optional field precedes the count. The fields must be
        // consumed in this order or the count is read from the wrong bytes: a mask of 5 reads the
        // byte and the 16-bit value and skips the 32-bit one.
        if (mask & 1) world.message.ReadUInt8();
        if (mask & 2) world.message.ReadInt32();
        if (mask & 4) world.message.ReadUInt16();
        const int16_t count = world.message.ReadInt16();
        // A negative count becomes an empty list; cast directly to size_t it would ask for an
        // enormous vector.
        std::vector<CGameItem> items(size_t(count > 0 ? count : 0));
        for (CGameItem& item : items) item.ReadWire(world.message);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_BareItemReads)->Unit(benchmark::kMicrosecond);

}  // namespace
