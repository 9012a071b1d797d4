#include "logic/ZRExchangeShop.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "ZRShopTestSupport.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "messages/MsgTrade.h"

using namespace shoptest;

namespace {

class ExchangeHost : public TradeHost {
public:
    bool HasExchangeShopWindow() override { return exchangeWindow; }
    void HideExchangeShopWindow() override { calls.push_back("HideExchangeShop"); }
    bool SetIconFromImage(fairygui::GObject* object, int32_t) override {
        iconTags.push_back(object->getTag());
        return false;
    }
    bool exchangeWindow = true;
    std::vector<int> iconTags;
};

ExchangeShopItem ExchangeOffer(int32_t templateId, uint64_t guid, bool materials) {
    ExchangeShopItem offer;
    offer.m_item = MakeItem(templateId, guid);
    offer.m_strName = Utf8ToGbk("说明");
    if (materials) {
        offer.m_mapMaterials1[Utf8ToGbk("铜币")] = 5;
        offer.m_mapMaterials1[Utf8ToGbk("银币")] = 2;
        offer.m_mapMaterials2[Utf8ToGbk("金币")] = 1;
    }
    return offer;
}

class ExchangeTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        SetItemHost(&host);
        shop.SetID(7);
        std::vector<ExchangeShopItem> offers;
        for (int32_t i = 0; i < 25; ++i) offers.push_back(ExchangeOffer(kPlainRing, 1000 + i, i != 21));
        shop.SetOffers(offers);
    }
    ExchangeHost host;
    ZRExchangeShop shop;
};

}  // namespace

TEST_F(ExchangeTest, PagesOfTenAndTheirJson) {
    EXPECT_EQ(shop.GetAllPages(), 3u);
    nlohmann::json third = nlohmann::json::parse(shop.UpdateItem(3));
    ASSERT_EQ(third.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(third[i]["CustomData"], 20 + i);
        EXPECT_EQ(shop.m_anSlotOffer[i], 20 + i);
    }
    EXPECT_EQ(shop.m_anSlotOffer[5], -1);
    EXPECT_EQ(third[0]["itemName"], "铜戒指");
    EXPECT_EQ(third[0]["Price"], 30);
    EXPECT_EQ(third[0]["ItemCount"], 1);
    EXPECT_EQ(third[0]["ImgID"], kPlainRing + 100000);
    EXPECT_EQ(third[0]["Desc"], "说明");
    EXPECT_EQ(third[0]["Color"], 0xFFFFFFFFu);  // no colour attribute: palette 255, white
    ASSERT_EQ(third[0]["material"].size(), 2u);
    EXPECT_EQ(third[0]["material"][0]["Name"], "铜币");  // GB18030 byte order
    EXPECT_EQ(third[0]["material"][0]["Count"], 5);
    EXPECT_TRUE(third[1]["material"].is_null());  // offer 21 has none
    EXPECT_EQ(shop.UpdateItem(4), "null");
    EXPECT_EQ(shop.UpdateItem(0), "{}");
    host.exchangeWindow = false;
    EXPECT_EQ(shop.UpdateItem(1), "{}");
    EXPECT_EQ(shop.m_anSlotOffer[0], 0);  // the slots are set all the same
    // A new list clears the slot offers.
    shop.SetOffers({ExchangeOffer(kIronSword, 1, false)});
    EXPECT_EQ(shop.m_anSlotOffer[0], -1);
    EXPECT_EQ(shop.GetAllPages(), 1u);
}

TEST_F(ExchangeTest, ClicksSelectAndConfirmBoxesBuyOnlyTheSameItem) {
    shop.onItemClick(0, 3, 10, false);
    EXPECT_EQ(shop.m_nSelected, 3);
    EXPECT_TRUE(host.boxes.empty());
    shop.onItemClick(0, -1, 10, false);
    EXPECT_EQ(shop.m_nSelected, -1);
    EXPECT_TRUE(host.boxes.empty());
    shop.onItemExchangeClick();
    EXPECT_EQ(host.boxes, std::vector<std::string>{"10:请先选中一样有效商品"});
    host.boxes.clear();
    shop.onItemClick(10, 3, 10, true);  // slot outside the count
    EXPECT_EQ(shop.m_nSelected, -1);

    RequestPeer peer(2, 1602154);  // the shop's list request ends the requests
    shop.onItemClick(2, 4, 10, true);
    ASSERT_EQ(host.boxes, std::vector<std::string>{"11:是否确认购买 铜戒指？"});
    std::function<void()> firstOk = host.dialogOk;
    // The list is replaced before OK: the box sends nothing.
    std::vector<ExchangeShopItem> fresh;
    for (int32_t i = 0; i < 6; ++i) fresh.push_back(ExchangeOffer(kIronSword, 5000 + i, true));
    shop.SetOffers(fresh);
    firstOk();
    // A confirm box over the current list sends its offer.
    shop.m_nSelected = 5;
    const uint64_t expectedId = shop.m_offers[5].m_item.m_data.m_nGuid;
    shop.onItemExchangeClick();
    ASSERT_EQ(host.boxes.back(), "11:是否确认兑换 铁剑？");
    host.dialogOk();

    // A box left open while its shop goes (the services end with the game):
    // its OK reaches nothing and sends nothing.
    {
        auto gone = std::make_unique<ZRExchangeShop>();
        gone->SetOffers(fresh);
        gone->m_nSelected = 1;
        gone->onItemExchangeClick();
        ASSERT_EQ(host.boxes.back(), "11:是否确认兑换 铁剑？");
    }
    host.dialogOk();
    shop.InitShop();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_BUYEXCHANGESHOPITEM buy;
    EXPECT_EQ(RequestPeer::Decode(got[0], buy), 1602155);
    EXPECT_EQ(buy.m_nKind, 7);
    EXPECT_EQ(buy.m_nValue, 5);
    EXPECT_EQ(buy.m_nId, expectedId);
    EXPECT_EQ(RequestPeer::IdOf(got[1]), 1602154);
}

TEST_F(ExchangeTest, OfferDetailsAndTheRequests) {
    shop.onItemRollOver(0, 2, 10);
    nlohmann::json details = nlohmann::json::parse(values.GetString("TEMP-兑换商店物品显示信息"));
    ASSERT_EQ(details.size(), 2u);
    EXPECT_EQ(details[0]["material"][0]["Name"], "金币");
    EXPECT_EQ(details[0]["material"][0]["FirstC"], static_cast<int>(static_cast<signed char>(Utf8ToGbk("金币")[0])));
    EXPECT_EQ(details[1]["material"].size(), 2u);
    EXPECT_TRUE(host.Called("Custom 兑换商店/兑换商店窗口 ShowItemInfo "));
    EXPECT_EQ(ZRExchangeShop::ReplaceString("$p_铁剑$P_$p_"), "铁剑$P_");

    RequestPeer peer(1);
    host.localPlayer = false;
    shop.InitShop();  // no player: nothing sent
    EXPECT_TRUE(shop.m_offers.empty());
    host.localPlayer = true;
    shop.InitShop();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_REQUESTEXCHANGESHOPITEM ask;
    EXPECT_EQ(RequestPeer::Decode(got[0], ask), 1602154);
    EXPECT_EQ(ask.m_nPage, 7);

    // The list body through netMessage.
    CMSG_MS_RESPONDEXCHANGESHOPITEM list;
    list.m_nValue = 7;
    list.m_vecOffers = {ExchangeOffer(kSunWater, 77, true)};
    CBTArray body;
    list.Write(body);
    shop.netMessage(body);
    ASSERT_EQ(shop.m_offers.size(), 1u);
    EXPECT_EQ(shop.m_offers[0].m_item.GetTemplateId(), kSunWater);
    EXPECT_TRUE(host.Called("Trigger 兑换商店/兑换商店窗口"));
}

// The window script's close hides the main screen's window, once a call.
TEST_F(ExchangeTest, TheScriptCloseHidesTheWindow) {
    shop.HideExchangeShopWnd();
    shop.HideExchangeShopWnd();
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "HideExchangeShop"), 2);
}

// A log-out releases the script window and its slot objects while the shop
// stays: the icon pass finds no slot object.
TEST_F(ExchangeTest, SlotObjectsReleasedWithTheirWindowAreForgotten) {
    shop.UpdateItem(1);
    {
        cocos2d::AutoreleasePool frame;
        fairygui::GObject* slot = fairygui::GButton::create();
        slot->setTag(3);
        shop.CreateItemComp(slot, 0);
        shop.UpdateItemComp(0.1f);
        EXPECT_EQ(host.iconTags, (std::vector<int>{3}));
    }
    shop.UpdateItemComp(0.1f);
    EXPECT_EQ(host.iconTags, (std::vector<int>{3}));
}

// The window's script makes the slots again each time it opens: a slot made
// again answers the pointer once (the offer's details are shown once), and the
// listener the window gave the object itself stays, also when a shop that
// made the slot before goes.
TEST_F(ExchangeTest, ASlotMadeAgainAnswersOnceAndKeepsItsOwnListener) {
    shop.UpdateItem(1);
    auto* slot = fairygui::GButton::create();
    slot->retain();
    slot->setTag(0);
    slot->setCustomData(cocos2d::Value(3));
    int own = 0;
    slot->addEventListener(fairygui::UIEventType::RollOver, [&own](fairygui::EventContext*) { ++own; });
    {
        ZRExchangeShop gone;
        gone.CreateItemComp(slot, 0);
    }
    for (int i = 0; i < 3; ++i) shop.CreateItemComp(slot, 0);
    host.calls.clear();
    slot->dispatchEvent(fairygui::UIEventType::RollOver);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Custom 兑换商店/兑换商店窗口 ShowItemInfo "), 1);
    EXPECT_EQ(own, 1) << "the window's own listener stays";
    slot->release();
}
