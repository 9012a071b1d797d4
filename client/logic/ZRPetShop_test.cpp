/*
 * Tests the pet shop against a recording host, from the text record to the purchase request. The
 * first test feeds short, repeated and valid records and then reads the JSON back. The second
 * checks that frames reach the host only after an animation has started, and that purchases go out
 * only for existing pets.
 */
#include "logic/ZRPetShop.h"

#include <nlohmann/json.hpp>

#include "ZRShopTestSupport.h"
#include "core/ZRText.h"
#include "messages/MsgUI.h"
#include "testing/LogCapture.h"

using namespace shoptest;

namespace {

// Records the pet animation calls; avatar 5 has no action 4.
class PetHost : public TradeHost {
public:
    bool StartPetAnimation(int32_t avatarId, uint32_t tick, int32_t& ox, int32_t& oy) override {
        if (avatarId == 5) return false;
        // The entry joins avatar and tick, so avatar 3 started at 777 is recorded as "3@777".
        started.push_back(std::to_string(avatarId) + "@" + std::to_string(tick));
        ox = -3;
        oy = 4;
        return true;
    }
    void AdvancePetAnimation(uint32_t time, int32_t& ox, int32_t&) override {
        advanced.push_back(time);
        ++ox;
    }
    std::vector<std::string> started;
    std::vector<uint32_t> advanced;
};

class PetShopTest : public TradeFixture {
protected:
    // The base fixture runs first because it provides items; SetItemHost then puts the recording
    // host in place before a test touches the shop.
    void SetUp() override {
        TradeFixture::SetUp();
        SetItemHost(&host);
        // A name other than the default 元宝 shows that the price text really passes through the
        // currency replacement.
        items->SetCurrencyName(1, "钻石");
    }
    PetHost host;
    ZRPetShop shop;
};

}  // namespace

TEST_F(PetShopTest, RecordsNeedEightFieldsAndNewIndices) {
    zrtest::LogCapture log;
    // Seven fields, one short of the minimum.
    shop.AddMonsterInfo("0|狗|1|100|3|1.5|10");
    EXPECT_EQ(shop.GetPetCount(), 0);
    EXPECT_TRUE(log.hasLine("UIPetShopWnd ShowInfo data error！！"));
    shop.AddMonsterInfo("0|" + Utf8ToGbk("小狗") + "|12|300.9|3|1.5|10|-20");
    shop.AddMonsterInfo("0|" + Utf8ToGbk("重复") + "|1|1|9|1|1|1");  // a repeated index: dropped
    shop.AddMonsterInfo("1|" + Utf8ToGbk("小猫") + "|3|50|5|2|0|0");
    ASSERT_EQ(shop.GetPetCount(), 2);
    EXPECT_EQ(shop.m_pets[0].m_nPrice, 300);  // read as a number, truncated
    EXPECT_EQ(shop.m_pets[0].m_nY, -20);
    EXPECT_FLOAT_EQ(shop.m_pets[0].m_fScale, 1.5f);
    EXPECT_EQ(shop.m_mapPets.size(), 2u);
    // Avatar 9 came only with the dropped record, so it must not have reached the map either.
    EXPECT_EQ(shop.m_mapPets.count(9), 0u);

    nlohmann::json pet = nlohmann::json::parse(shop.GetPetData(0));
    EXPECT_EQ(pet["name"], "小狗");
    EXPECT_EQ(pet["level"], "12");
    EXPECT_EQ(pet["needGold"], "300钻石");
    EXPECT_EQ(pet["HP"], "0");
    EXPECT_EQ(shop.GetPetData(2), "");
    EXPECT_EQ(shop.GetPetData(-1), "");
    // A name that is no valid text still gives JSON.
    shop.AddMonsterInfo("2|\xFF\xFE|1|1|3|1|1|1");
    EXPECT_TRUE(nlohmann::json::accept(shop.GetPetData(2)));
}

TEST_F(PetShopTest, FramesNeedASelectedActionAndBuyingNeedsAPet) {
    // With no pets, the index check alone stops the call.
    shop.RunFrame(100, 0);
    EXPECT_TRUE(host.advanced.empty());
    shop.AddMonsterInfo("0|a|1|1|3|1|1|1");
    shop.AddMonsterInfo("1|b|1|1|5|1|1|1");
    shop.RunFrame(100, 0);  // no action yet
    EXPECT_TRUE(host.advanced.empty());
    host.frameTime = 777;
    // Index 9 falls back to pet 0, whose avatar is 3, at the host's frame time 777.
    shop.ChangeFrame(9);  // out of range: pet 0
    EXPECT_EQ(host.started, std::vector<std::string>{"3@777"});
    EXPECT_EQ(shop.m_mapPets[3].m_nOffsetX, -3);
    shop.ChangeFrame(1);  // avatar 5 has no action 4: the running one stays
    EXPECT_EQ(shop.m_nCurrentAvatar, 3);
    shop.RunFrame(800, 0);
    shop.RunFrame(800, 2);  // outside
    // Of the two calls after the start only index 0 gets through, since index 2 equals the pet
    // count.
    EXPECT_EQ(host.advanced, std::vector<uint32_t>{800});

    RequestPeer peer(2);
    // There are two pets, so this sends nothing and the peer sees two messages from three calls.
    shop.OnBuy(2);
    shop.OnBuy(0);
    shop.OnBuy(1, 7);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 2u);
    CMSG_CLIENT_CUSTOMBTN buy;
    EXPECT_EQ(RequestPeer::Decode(got[0], buy), 1602173);
    // The call for pet 0 gave no value, so the default 100 is sent as the button.
    EXPECT_EQ(buy.m_nButton, 100);
    EXPECT_EQ(buy.m_vecParams, std::vector<std::string>{"a"});
    RequestPeer::Decode(got[1], buy);
    EXPECT_EQ(buy.m_nButton, 7);
    EXPECT_EQ(buy.m_vecParams, std::vector<std::string>{"b"});
}
