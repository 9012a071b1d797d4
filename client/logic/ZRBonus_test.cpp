/*
 * Tests how bonus points are allotted, shown in the window and sent. The calls go to
 * ZRAdjustAbility, which works on the ZRBonus found through GetInstance. Each test sets points and
 * tables directly on the fixture's bonus, then reads the result from that object, from the stored
 * JSON text or from the message a peer received. SetUp installs the fake host, and TearDown resets
 * the globals so that nothing leaks into the next test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ItemTestSupport.h"
#include "fairygui/GButton.h"
#include "logic/ZRAdjustAbility.h"
#include "logic/ZRBonus.h"
#include "logic/ZRPlayer.h"
#include "messages/CBaseMessage.h"
#include "settings/ValueSystem.h"
#include "testing/MessageBoxRecorder.h"
#include "ui/ZRBlock.h"
#include "logic/ItemHostFake.h"

namespace {

using itemtest::ItemTestActor;
using itemtest::RequestPeer;

// Stands in for the game's interface: the window flag decides whether the bonus window exists, and
// each triggered update is recorded by key.
class BonusWindowHost : public ItemHostFake {
public:
    bool window = true;
    std::vector<std::string> calls;
    bool HasBlockWindow(const std::string& name) override { return window && name == "属性加点"; }
    void TriggerUpdateCxx(const std::string& key) override { calls.push_back(key); }
};

class BonusTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetItemHost(&host);
        SetItemRequestSocket(nullptr);
        // The code under test finds its data through the singleton, so the checks mean nothing
        // unless it is this object.
        ASSERT_EQ(ZRBonus::GetInstance(), &bonus);
    }
    void TearDown() override {
        // The player is a local of the test body and is already destroyed here, so the global
        // pointer must not outlive it.
        g_pLocalPlayer = nullptr;
        g_PlayerSubAbility = CMSG_MS_SUBABILITY{};
        SetItemHost(nullptr);
    }
    // Takes the array index, not the script kind: points allotted to kind 0 are read at index 2.
    int64_t Pending(int32_t index) const { return bonus.m_records[2].m_anValues[static_cast<size_t>(index)]; }

    BonusWindowHost host;
    ValueSystem values;
    ZRBonus bonus;
    ZRAdjustAbility adjust;
};

}  // namespace

TEST_F(BonusTest, AllotAndTakeBack) {
    // Kinds name the attributes in their own order.
    const int32_t indexes[] = {2, 3, 4, 0, 1, 5, 6, 7, 8};
    for (int32_t kind = 0; kind < 9; ++kind) EXPECT_EQ(ZRBonus::KindIndex(kind), indexes[kind]);
    EXPECT_EQ(ZRBonus::KindIndex(-1), -1);
    EXPECT_EQ(ZRBonus::KindIndex(9), -1);

    bonus.m_nPoints = 0;
    EXPECT_FALSE(adjust.GetPointInc(0, 1));  // nothing to allot
    bonus.m_nPoints = 3;
    EXPECT_FALSE(adjust.GetPointInc(9, 1));
    // Asks for more than the 3 points left, the path that hands out everything. The unknown kind
    // must be refused before any point is taken.
    EXPECT_FALSE(adjust.GetPointInc(9, 5));
    EXPECT_EQ(bonus.m_nPoints, 3);
    EXPECT_TRUE(adjust.GetPointInc(0, 5));  // more than left: all of it
    EXPECT_EQ(bonus.m_nPoints, 0);
    EXPECT_EQ(Pending(2), 3);
    bonus.m_nPoints = 10;
    // Kind 3 is index 0. Of 10 points, 4 go here and 2 to kind 8, which leaves 4.
    EXPECT_TRUE(adjust.GetPointInc(3, 4));
    EXPECT_TRUE(adjust.GetPointInc(8, 2));
    EXPECT_EQ(bonus.m_nPoints, 4);
    EXPECT_EQ(Pending(0), 4);
    EXPECT_TRUE(adjust.GetPointDec(3, 10));  // more than pending: all of it
    EXPECT_EQ(Pending(0), 0);
    // Only the 4 that were pending come back, not the 10 asked for: 4 + 4 = 8.
    EXPECT_EQ(bonus.m_nPoints, 8);
    EXPECT_TRUE(adjust.GetPointDec(3, 1));  // nothing pending: still true
    EXPECT_EQ(bonus.m_nPoints, 8);
    EXPECT_TRUE(adjust.GetPointDec(0, 1));
    EXPECT_EQ(Pending(2), 2);
    EXPECT_EQ(bonus.m_nPoints, 9);
    EXPECT_FALSE(adjust.GetPointDec(-3, 1));
    // Returns what is still pending to the unspent points: 9 + 2 from index 2 + 2 from index 8 =
    // 13.
    adjust.onBackData();
    EXPECT_EQ(bonus.m_nPoints, 13);  // 3 of the first grant and 10 of the second
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(Pending(i), 0);
    // The 32-bit sum wraps instead of overflowing.
    bonus.m_nPoints = INT32_MAX;
    bonus.m_records[2].m_anValues[1] = 1;
    adjust.onBackData();
    EXPECT_EQ(bonus.m_nPoints, INT32_MIN);
    // A server message discards what is pending.
    bonus.m_records[2].m_anValues[4] = 6;
    CMSG_MS_ADJUST_BONUS message;
    message.m_nPoints = 5;
    message.m_divisors.m_anValues[0] = 2;
    bonus.SetFromServer(message);
    EXPECT_EQ(bonus.m_nPoints, 5);
    EXPECT_EQ(bonus.m_records[0], message.m_divisors);
    EXPECT_EQ(bonus.m_records[2], BonusTable{});
}

TEST_F(BonusTest, WindowTextAndDivisorCheck) {
    zrtest::MessageBoxRecorder boxes;
    // The window's confirm button, off as a sent distribution leaves it.
    ZRBlock block;
    block.appDidFinishLaunch();
    block.AddBlockModule("属性加点/加点确定", "");
    fairygui::GButton* confirm = fairygui::GButton::create();
    // create() returns an autoreleased object, so the test takes its own reference and gives it up
    // at the end.
    confirm->retain();
    confirm->setFunctionName("属性加点/加点确定");
    // Registering under the function name is what lets UpdateToUI reach this button.
    block.RegisterObjToBlock(confirm);
    confirm->setEnabled(false);
    const auto enabled = [confirm] { return confirm->isTouchable() && !confirm->isGrayed(); };
    const auto disabled = [confirm] { return !confirm->isTouchable() && confirm->isGrayed(); };
    values.SetString("TEMP-属性加点信息", "", 0);
    adjust.UpdateToUI(true);  // no player: nothing
    EXPECT_EQ(values.GetString("TEMP-属性加点信息"), "");
    EXPECT_TRUE(host.calls.empty());
    ItemTestActor player;
    g_pLocalPlayer = &player;
    PlayerAbility& a = player.m_Ability;
    a.m_nValue1 = 1, a.m_nValue2 = 2, a.m_nValue3 = 3, a.m_nValue4 = 4, a.m_nValue5 = 5, a.m_nValue6 = 6;
    a.m_nValue7 = 7, a.m_nValue8 = 8, a.m_nValue9 = 9, a.m_nValue10 = 10;
    // Larger than 32 bits can hold, so the text is right only if the value stays 64-bit
    // throughout.
    a.m_nMaxHP = 5000000000LL;
    a.m_nMaxMP = 30;
    g_PlayerSubAbility.m_nHitPoint = 11;
    g_PlayerSubAbility.m_nSpeedPoint = 12;
    for (int64_t& d : bonus.m_records[0].m_anValues) d = 5;
    bonus.m_records[0].m_anValues[8] = -1;
    bonus.m_records[1].m_anValues[2] = 12;  // DC: 12 mod 5 = 2, plus 2 pending
    bonus.m_records[2].m_anValues[2] = 2;
    bonus.m_records[1].m_anValues[3] = 15;  // MC: 0/5
    // C++ division truncates toward zero, so -7 mod 5 is -2 and the text reads -2/5.
    bonus.m_records[1].m_anValues[0] = -7;  // AC: the dividend's sign
    // The quotient of INT64_MIN and -1 does not fit in 64 bits, which makes even the remainder
    // undefined in C++; this divisor needs its own case.
    bonus.m_records[1].m_anValues[8] = INT64_MIN;  // over -1: 0, no trap
    bonus.m_nPoints = 4;
    adjust.UpdateToUI(false);
    const nlohmann::json o = nlohmann::json::parse(values.GetString("TEMP-属性加点信息"));
    EXPECT_EQ(o["DC"], "4/5");
    EXPECT_EQ(o["MC"], "0/5");
    EXPECT_EQ(o["AC"], "-2/5");
    EXPECT_EQ(o["Speed"], "0/-1");
    EXPECT_EQ(o["CurAC"], "1-2");
    EXPECT_EQ(o["CurMAC"], "3-4");
    EXPECT_EQ(o["CurDC"], "5-6");
    EXPECT_EQ(o["CurSC"], "9-10");
    EXPECT_EQ(o["CurHP"], "5000000000");
    EXPECT_EQ(o["CurMP"], "30");
    EXPECT_EQ(o["CurHitPoint"], "11");
    EXPECT_EQ(o["CurSpeedPoint"], "12");
    EXPECT_EQ(o["HasPoint"], "4");
    // Nine fractions, nine current values and HasPoint.
    EXPECT_EQ(o.size(), 19u);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"属性加点/属性加点窗口"}));
    EXPECT_TRUE(disabled());  // false leaves the button alone

    // A zero divisor: the box, and the text still stored.
    bonus.m_records[0].m_anValues[6] = 0;
    // Emptied first, so that a text found afterwards must come from the call with the zero
    // divisor.
    values.SetString("TEMP-属性加点信息", "", 0);
    adjust.UpdateToUI(true);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "加点数据除数错误！");
    EXPECT_EQ(boxes.boxes()[0].title, "提示");
    EXPECT_NE(values.GetString("TEMP-属性加点信息"), "");
    EXPECT_TRUE(enabled());  // true enables it again
    // Without the window nothing is refreshed.
    host.window = false;
    host.calls.clear();
    // Switched off again, since the call before enabled it; otherwise a wrong enabling would go
    // unnoticed.
    confirm->setEnabled(false);
    adjust.UpdateToUI(true);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(disabled());
    // Unregistered before the last reference is released, so the block keeps no pointer to a freed
    // button.
    block.UnRegisterObjToBlock(confirm);
    confirm->release();
}

TEST_F(BonusTest, SendsTheDistribution) {
    bonus.m_nPoints = 7;
    bonus.m_records[2].m_anValues[0] = 1;
    // A negative value makes the byte order visible: -2 is stored as FE followed by seven FF
    // bytes.
    bonus.m_records[2].m_anValues[8] = -2;
    // The points follow the stream's integer mode; the 72 bytes are raw in both.
    CMSG_CLIENT_ADJUST_BONUS body;
    // 300 is 0x012C, so fixed mode writes 2C 01 00 00. Varint mode writes the zigzag value 600 as
    // D8 04.
    body.m_nPoints = 300;
    body.m_added = bonus.m_records[2];
    for (uint8_t mode : {CBTArray::kModeFixed, CBTArray::kModeVarint}) {
        CBTArray s;
        s.SetMode(mode);
        body.Write(s);
        const std::vector<uint8_t> bytes(s.GetData(), s.GetData() + s.GetLength());
        const std::vector<uint8_t> points = mode == CBTArray::kModeFixed ? std::vector<uint8_t>{0x2C, 0x01, 0, 0}
                                                                         : std::vector<uint8_t>{0xD8, 0x04};
        // Nine attributes of eight bytes each make 72, so index 8 starts at byte 64 after the
        // points.
        ASSERT_EQ(bytes.size(), points.size() + 72) << int(mode);
        EXPECT_TRUE(std::equal(points.begin(), points.end(), bytes.begin())) << int(mode);
        EXPECT_EQ(bytes[points.size()], 1);
        EXPECT_EQ(bytes[points.size() + 64], 0xFE);
        EXPECT_EQ(bytes.back(), 0xFF);
    }
    RequestPeer peer(1);
    adjust.SendAdjustBonus();
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CBaseMessage m;
    m.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
    EXPECT_EQ(m.GetId(), 1602111);
    EXPECT_EQ(m.GetObjectId(), 0u);
    CMSG_CLIENT_ADJUST_BONUS read;
    read.Read(m);
    EXPECT_EQ(read.m_nPoints, 7);
    // The message carries the pending table, not the server's divisors or counted points.
    EXPECT_EQ(read.m_added, bonus.m_records[2]);
    EXPECT_EQ(bonus.m_nPoints, 7);  // kept until the server answers
}
