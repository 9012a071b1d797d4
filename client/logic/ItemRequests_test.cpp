// The plain item requests on a real connection: a loopback game peer takes the
// frames apart (frame format of net/FrameConstants.h) and the message classes
// read the bodies back.
#include "ItemTestSupport.h"
#include "core/ZRText.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"

namespace {

using namespace itemtest;
using Entry = CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry;

using ItemRequests = ItemFixture;

// Runs the three index senders through one table of cases and compares the decoded container and
// pairs with the expected ones, order included.
TEST_F(ItemRequests, CellIndexesForBagStorageAndHeroBag) {
    struct Case {
        const char* what;
        std::function<void()> send;
        int32_t container;
        std::vector<Entry> entries;
    };
    // The order of the cases matters: they share the fixture's bag, so the last one expects items
    // 30 and 31 from the case before it as well as its own item 32.
    std::vector<Case> cases = {
        {"bag, one pair", [] { SendUpdateItemIndex(1, 0x1122334455667788ull, 45); }, 1, {{0x1122334455667788ull, 45}}},
        {"storage, one pair", [] { SendUpdateItemIndex(2, 7, 149); }, 2, {{7, 149}}},
        {"hero bag, a list", [] { SendUpdateItemIndexList(3, {{1, 0}, {2, 39}}); }, 3, {{1, 0}, {2, 39}}},
        {"the whole bag renumbered",
         [this] {
             // The asked slot 200 differs from index 3, so a sender that passed on the old slot
             // byte would fail.
             bag->m_items[3] = MakeItem(kHpPotion, 30, 1, 200);
             bag->m_items[20] = MakeItem(kSword, 31, 1, 7);
             SendBagItemIndexes(*bag);
         },
         1,
         {{30, 3}, {31, 20}}},
        {"an item of an unloaded template is renumbered too",
         [this] {
             bag->m_items[25] = MakeUnloadedItem(32, 9);
             SendBagItemIndexes(*bag);
         },
         1,
         {{30, 3}, {31, 20}, {32, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created before the send, because its constructor installs the socket the senders use; a
        // fresh peer per case keeps the messages apart.
        RequestPeer peer(1);
        c.send();
        const auto& got = peer.Messages();
        ASSERT_EQ(got.size(), 1u);
        CMSG_CLIENT_UPDATE_ITEM_INDEX body;
        EXPECT_EQ(RequestPeer::Decode(got[0], body), 1602008);
        EXPECT_EQ(body.m_nContainer, c.container);
        EXPECT_EQ(body.m_vecEntries, c.entries);
    }
    EXPECT_EQ(bag->m_items[3].m_bySlot, 3);  // numbered afresh
    EXPECT_EQ(bag->m_items[25].m_bySlot, 25);
}

TEST_F(ItemRequests, ItemNamesAreTheTemplateKeyInGb18030OrEmpty) {
    RequestPeer peer(2);
    // The stack holds 9 but 3 is sent: the count comes from the argument, not from the item.
    SendDropItem(3, MakeItem(kHpPotion, 5, 9));
    CGameItem unknown;
    // No test template has this id, so the name lookup finds nothing and the wear request carries
    // an empty name.
    unknown.m_nTemplateIndex = 123456;
    unknown.m_data.m_nGuid = 6;
    SendWearItem(1, unknown);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_DROPITEM drop;
    EXPECT_EQ(RequestPeer::Decode(got[0], drop), 1602014);
    EXPECT_EQ(drop.m_nCount, 3);
    EXPECT_EQ(drop.m_strItemName, Utf8ToGbk("金创药"));
    EXPECT_EQ(drop.m_nItemId, 5u);
    EXPECT_TRUE(items->IsDropping(5));
    CMSG_CLIENT_TAKEITEM wear;
    EXPECT_EQ(RequestPeer::Decode(got[1], wear), 1602018);
    EXPECT_EQ(wear.m_nSlot, 1);
    EXPECT_EQ(wear.m_strItemName, "");
    EXPECT_EQ(wear.m_nItemId, 6u);
}

TEST_F(ItemRequests, NothingIsSentWithoutASocket) {
    // The null body is never reached, since the socket is checked first.
    EXPECT_FALSE(SendGameMessage(1602008, nullptr, nullptr));
    SendUpdateItemIndex(1, 1, 1);  // no crash, nothing to send to
}

}  // namespace
