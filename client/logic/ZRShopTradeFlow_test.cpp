// A whole trading round against a scripted loopback game server: the NPC shop
// lists and sells, the warehouse opens, a face-to-face trade completes, another
// player's stall is viewed and bought from, and the exchange shop lists its
// offers. The server answers each request as the demo server does; the
// conversation is printed in order ("client <id>", "peer <id>").
#include <cstdio>
#include <mutex>

#include "ZRShopTestSupport.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "logic/ZRDeal.h"
#include "logic/ZRExchangeShop.h"
#include "logic/ZRShop.h"
#include "logic/ZRStall.h"
#include "logic/ZRStorage.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgTrade.h"

using namespace shoptest;

namespace {

constexpr uint64_t kFlowSeller = 4242;
constexpr size_t kFlowClientMessages = 9;

zrnettest::Bytes FlowBytes(int32_t id, const CMsgBody* body, uint64_t objectId = 0) {
    CBaseMessage message(id);
    message.SetObjectId(objectId);
    if (body != nullptr) body->Write(message);
    return zrnettest::Bytes(message.GetData(), message.GetData() + message.GetLength());
}

// The server's answers to each request of the round.
std::vector<zrnettest::Bytes> FlowReplies(int32_t clientId) {
    std::vector<zrnettest::Bytes> out;
    switch (clientId) {
        case 1602178: {
            CMSG_MS_SHOP_INFO info;
            info.m_vecNumbers = {kSunWater, kIronSword};
            ClearShopInfo(info.m_goods);
            info.m_goods.m_nValue1 = 1;
            info.m_goods.m_vecValues1 = {5};
            info.m_nValue = 2;
            out.push_back(FlowBytes(1703291, &info));
            break;
        }
        case 1602180: {
            CMSG_MS_SHOP_OPERATOR_RET ret;
            ret.m_byOperation = 1;
            out.push_back(FlowBytes(1703293, &ret));
            CMSG_MS_OPEN_STORAGE open;  // the storage keeper is next
            open.m_nValue = 1;
            out.push_back(FlowBytes(1703258, &open));
            break;
        }
        case 1602007: {
            CMSG_MS_ITEMS items;
            for (uint64_t id = 1; id <= 3; ++id) items.m_vecItems.push_back(MakeItem(kPlainRing, 900 + id, 1, uint8_t(id)));
            out.push_back(FlowBytes(1703021, &items));
            break;
        }
        case 1602071: {
            CMSG_MS_DEALMENU menu;
            menu.m_strText = Utf8ToGbk("演示玩家");
            out.push_back(FlowBytes(1703120, &menu));
            break;
        }
        case 1602076: out.push_back(FlowBytes(1703132, nullptr)); break;
        case 1602025: {
            CMSG_MS_USERSTALL stall;
            stall.m_strStallName = Utf8ToGbk("演示摊主");
            for (uint8_t slot = 0; slot < 3; ++slot) {
                CGameItem goods = MakeItem(kIronSword, 700 + slot);
                goods.SetPrice(0, 1000 * (slot + 1));
                goods.m_bySlot = slot;
                stall.m_vecItems.push_back(goods);
            }
            out.push_back(FlowBytes(1703034, &stall, kFlowSeller));
            break;
        }
        case 1602154: {
            CMSG_MS_RESPONDEXCHANGESHOPITEM list;
            list.m_nValue = 3;
            for (int32_t i = 0; i < 3; ++i) {
                ExchangeShopItem offer;
                offer.m_item = MakeItem(kPlainRing, 0);
                offer.m_mapMaterials1[Utf8ToGbk("铜币")] = 10 * (i + 1);
                list.m_vecOffers.push_back(offer);
            }
            out.push_back(FlowBytes(1703256, &list));
            break;
        }
        default: break;
    }
    return out;
}

class ShopTradeFlow : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        values.SetInt("CXX-商店货物列表-每页数量", 7);
        values.SetBool("CXX-NPC商店-一级菜单直接购买", true);
        values.SetBool("CXX-NPC商店-过滤非本职业技能书", false);
        values.SetInt("TEMP-面对面交易-自己输入金币", 0);
        trade.frameTime = 10000;
        g_nReqGuardTime = 0;
        peer.setHandler([this](zrtest::TcpConnection& conn) {
            uint16_t counter = 0;
            // Requests sent back to back can arrive in one read: the stream keeps them.
            zrnettest::ClientMessageStream stream(conn);
            for (size_t n = 0; n < kFlowClientMessages; ++n) {
                zrnettest::Bytes got;
                if (!stream.Next(got)) return;
                const int32_t id = SplitRequest(got).id;
                Log("client " + std::to_string(id));
                for (const zrnettest::Bytes& reply : FlowReplies(id)) {
                    Log("peer " + std::to_string(SplitRequest(reply).id));
                    conn.write(zrnettest::ServerFrame(reply, counter++));
                }
            }
        });
        ASSERT_TRUE(peer.start());
        socket.SetOwner(&owner);
        socket.SetHost("127.0.0.1");
        socket.SetPort(peer.port());
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.Connect(3000));
        ASSERT_TRUE(owner.WaitFor('c'));
        SetItemRequestSocket(&socket);
    }
    void TearDown() override {
        SetItemRequestSocket(nullptr);
        socket.Close(false);
        socket.SetOwner(nullptr);
        // The handler logs into members declared after the peer: it ends first.
        peer.stop();
        stall.m_viewedSlots.Resize(0);
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        g_nReqGuardTime = 0;
        TradeFixture::TearDown();
    }
    void Log(const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        log.push_back(line);
    }
    // The n-th server message (from 1), positioned at its body.
    std::unique_ptr<CBaseMessage> Reply(size_t n) {
        EXPECT_TRUE(owner.WaitFor('r', n)) << n;
        auto message = std::make_unique<CBaseMessage>();
        const std::vector<zrnettest::RecordingOwner::Event> got = owner.Of('r');
        if (got.size() < n) return message;
        message->Assign(got[n - 1].bytes.data(), static_cast<int32_t>(got[n - 1].bytes.size()));
        message->ParseHeader();
        return message;
    }

    // The whole round may take long on a loaded machine: the peer's own
    // deadline is only the hang guard.
    zrtest::LoopbackTcpPeer peer{zrtest::LoopbackTcpPeer::Options{1, static_cast<int>(zrtest::kHangGuard.count())}};
    zrnettest::RecordingOwner owner;
    CTCPClientSocket socket;
    std::mutex logMutex;
    std::vector<std::string> log;
    ZRShop shop;
    ZRStorage storage;
    ZRDeal deal;
    ZRStall stall;
    ZRExchangeShop exchange;
};

}  // namespace

TEST_F(ShopTradeFlow, ShopWarehouseTradeStallAndExchangeShopInOneRound) {
    // The merchant's shop-mode dialog opens the shop; the list arrives.
    trade.dialogNpc = 9001;
    shop.SetShopMode(9001);
    shop.QueryGood();
    auto info = Reply(1);
    ASSERT_EQ(info->GetId(), 1703291);
    shop.OnNetMessage(info->GetId(), *info);
    ASSERT_EQ(shop.m_goods.size(), 2u);
    EXPECT_TRUE(shop.IsItemCanSell(MakeItem(kIronSword, 1)));
    // A consumable on the first level is bought at once.
    shop.SetSelectGoodInfo(0);
    EXPECT_EQ(shop.BuyConfirm(), 0);
    auto result = Reply(2);
    shop.OnNetMessage(result->GetId(), *result);
    EXPECT_EQ(trade.shopResults, std::vector<std::string>{"9001:0"});

    // The storage keeper: not protected, the items are asked for at once.
    auto open = Reply(3);
    ASSERT_EQ(open->GetId(), 1703258);
    CMSG_MS_OPEN_STORAGE openBody;
    openBody.Read(*open);
    storage.m_bAutoClose = openBody.m_nValue < 1;
    ASSERT_EQ(openBody.m_byFlag, 0);
    SendQueryStorageItems(storage.m_strPassword);
    auto stored = Reply(4);
    CMSG_MS_ITEMS storedBody;
    storedBody.Read(*stored);
    items->OnStorageItemsMessage(storedBody);
    EXPECT_TRUE(storage.OpenStorageWindow());
    storage.AcceptPendingPassword();
    EXPECT_TRUE(trade.Called("Show 仓库 1"));
    EXPECT_EQ(g_ItemList[2].m_data.m_nGuid, 902u);

    // Face to face: the request, the menu, one item, the confirmation, success.
    ASSERT_TRUE(deal.SendRequest("演示玩家"));
    auto menu = Reply(5);
    CMSG_MS_DEALMENU menuBody;
    menuBody.Read(*menu);
    deal.OnDealMenu(menuBody.m_strText);
    EXPECT_EQ(values.GetString("TEMP-面对面交易-对方名字"), "演示玩家");
    bag->m_items[10] = MakeItem(kPlainRing, 55);
    CGameItem carried = bag->m_items[10];
    trade.carried = &carried;
    trade.carriedSource = 0;
    trade.carriedIndex = 10;
    deal.OnSlotClick(10);
    deal.SendDealOk();
    auto done = Reply(6);
    ASSERT_EQ(done->GetId(), 1703132);
    deal.OnDealSuccess();
    EXPECT_EQ(deal.m_bLocked, 1);

    // Another player's stall: its sign clicked, its goods shown, one bought.
    stall.OnServerConfig(20);
    for (int32_t i = 0; i < 3; ++i) stall.CreateOtherItemBox(fairygui::GButton::create(), i);
    stall.ClickStallOwner(kFlowSeller);
    auto goods = Reply(7);
    CMSG_MS_USERSTALL goodsBody;
    goodsBody.Read(*goods);
    stall.OnUserStall(goods->GetObjectId(), goodsBody);
    EXPECT_EQ(values.GetString("TEMP-摆摊-他人摊位名字"), "演示摊主");
    EXPECT_EQ(stall.m_viewedGoods[2].m_nPrice, 3000);
    stall.OnOtherSlotClick(1);
    items->SetCurrencyName(2, "金币");
    ASSERT_EQ(stall.BuySelectedItem(), 0);
    EXPECT_EQ(trade.boxes.back(), "11:你将以2000金币购买[铁剑]，确定吗？");
    trade.dialogOk();

    // The exchange shop lists its offers.
    exchange.SetID(3);
    exchange.InitShop();
    auto offers = Reply(8);
    exchange.netMessage(*offers);
    EXPECT_EQ(exchange.GetAllPages(), 1u);
    EXPECT_EQ(exchange.m_offers.size(), 3u);

    EXPECT_TRUE(peer.waitDone(static_cast<int>(zrtest::kHangGuard.count())));
    const std::vector<std::string> expected = {
        "client 1602178", "peer 1703291", "client 1602180", "peer 1703293", "peer 1703258", "client 1602007",
        "peer 1703021",   "client 1602071", "peer 1703120", "client 1602072", "client 1602076", "peer 1703132",
        "client 1602025", "peer 1703034", "client 1602123", "client 1602154", "peer 1703256"};
    std::lock_guard<std::mutex> lock(logMutex);
    for (const std::string& line : log) std::printf("%s\n", line.c_str());
    EXPECT_EQ(log, expected);
}
