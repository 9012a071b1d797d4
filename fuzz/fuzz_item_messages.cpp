// Item messages with any bodies, read by their message classes and applied to
// the bag, the storage, the hero bag and the ground items (a fake host stands
// in for the layers above): no crash, no read or write outside a table, the
// tables keep their sizes and the ground list stays bounded.
//
// Input: a switch byte (bits 0-1 the storage page, bit 2 notices on), then
// records of a kind byte ((bits 0-6) mod 7 the message, bit 7 a variant), a 16-bit little-endian length and the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ItemTables.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/CBaseMessage.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgItem.h"
#include "logic/ItemHostFake.h"

namespace {

struct Host : ItemHostFake {
    uint32_t GetFrameTime() override { return now; }
    bool HasLocalPlayer() override { return true; }
    bool HasMainModule() override { return true; }
    bool GetPlayerCell(int32_t& x, int32_t& y) override {
        x = 300;
        y = 300;
        return true;
    }
    bool HasBagView() override { return true; }
    bool IsBagShow() override { return true; }
    int32_t GetStorageCurrentPage() override { return page; }
    int32_t GetStorageMaxPage() override { return 3; }
    bool IsAuxiliaryTipName(const std::string& name) override { return !name.empty(); }
    uint32_t now = 0;
    int32_t page = 0;
};

void LoadTemplatesOnce() {
    static const bool loaded = [] {
        std::string bytes, error;
        if (!itemtables::WorkbookBytes({itemtables::ItemSheet(itemtables::DemoItems())}, bytes, &error)) std::abort();
        ItemTemplateStore store;
        if (!ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store))
            std::abort();
        ItemTemplates() = std::move(store);
        return true;
    }();
    (void)loaded;
}

constexpr int32_t kIds[7] = {1703018, 1703020, 1703021, 1703198, 1703236, 1703056, 1703134};

// Reads the body the way the dispatcher does: a stream error ends this message.
template <class Body>
bool ReadBody(const uint8_t* data, size_t length, int32_t id, Body& body) {
    CBaseMessage message(id);
    message.WriteBytes(data, static_cast<int32_t>(length));
    message.SetReadPos(CBaseMessage::kHeaderLength);
    try {
        body.Read(message);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    LoadTemplatesOnce();
    for (CGameItem& c : g_ItemList) c.Clear();
    for (CGameItem& c : g_HeroItems) c.Clear();
    Host host;
    host.page = data[0] & 3;
    SetItemHost(&host);
    {
        ZRItem items;
        ZRBag bag;
        bag.SetNum(6, 40, 20);
        bag.SetExtendPageMax(2);
        bag.SetExtendPage(data[0] >> 4);
        size_t pos = 1;
        while (pos + 3 <= size) {
            const uint8_t kind = data[pos];
            size_t length = static_cast<size_t>(data[pos + 1]) | (static_cast<size_t>(data[pos + 2]) << 8);
            pos += 3;
            if (length > size - pos) length = size - pos;
            const uint8_t* body = data + pos;
            pos += length;
            const int32_t which = (kind & 0x7F) % 7;  // bit 7: prune after a ground item, hero deletions
            const int32_t id = kIds[which];
            host.now += 16;
            switch (which) {
                case 0: {
                    CMSG_MS_ADDITEM m;
                    if (ReadBody(body, length, id, m)) items.OnBagItemArrived(m);
                    break;
                }
                case 1:
                case 2:
                case 3: {
                    CMSG_MS_ITEMS m;
                    if (!ReadBody(body, length, id, m)) break;
                    if (which == 1)
                        items.OnBagItemsMessage(m);
                    else if (which == 2)
                        items.OnStorageItemsMessage(m);
                    else
                        items.OnHeroBagItemsMessage(m);
                    break;
                }
                case 4: {
                    CMSG_MS_COUNTERITEMCHANGE m;
                    if (ReadBody(body, length, id, m)) items.OnBagCountChanged(m);
                    break;
                }
                case 5: {
                    CMSG_MS_ITEMSHOW m;
                    if (ReadBody(body, length, id, m)) items.OnItemShow(m, host.now);
                    if (kind & 0x80) items.PruneGroundItems(host.now);
                    break;
                }
                default: {
                    CMSG_MS_DELITEMLIST m;
                    if (ReadBody(body, length, id, m)) items.OnItemsDeleted(m, (kind & 0x80) != 0);
                    break;
                }
            }
            if (bag.GetIndexMaxAll() != 46 || bag.GetMaxIndexUsable() > 46) std::abort();
            if (items.GetGroundItems().size() > ZRItem::kMaxGroundItems) std::abort();
        }
        // Every placed cell still answers the lookups it is found by.
        for (int32_t i = 0; i < bag.GetIndexMaxAll(); ++i) {
            const CGameItem& cell = bag.m_items[static_cast<size_t>(i)];
            if (cell.IsValid() && cell.m_data.m_nGuid != 0 && bag.FindItemById(cell.m_data.m_nGuid) == nullptr)
                std::abort();
        }
    }
    SetItemHost(nullptr);
    return 0;
}
