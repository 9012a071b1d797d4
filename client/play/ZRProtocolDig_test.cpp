// The mouse's in-place actions on a loopback peer: digging (no tool, a free
// cell in front, not ready, sent and played), butchering the corpse next to
// the cursor with its local sit-down, and the swing with the thrust mode.
#include "logic/ItemTestSupport.h"
#include "logic/ZRGlobalItems.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgActor.h"
#include "play/ProtocolTestSupport.h"
#include "tools/item-tables/ItemTables.h"

namespace {

using itemtest::RequestPeer;
using protocoltest::Actor;

constexpr int32_t kDigPick = 2101;  // a weapon that mines

void LoadDigTemplates() {
    const std::vector<itemtables::ItemDesc> items = {
        itemtest::Desc(kDigPick, "鹤嘴锄", "EIT_WEAPON", 0, {{"1047", 1, 0}}),
        itemtest::Desc(itemtest::kSword, "木剑", "EIT_WEAPON", 0, {{"7", 5000, 5000}}),
    };
    std::string bytes, error;
    ASSERT_TRUE(itemtables::WorkbookBytes({itemtables::ItemSheet(items)}, bytes, &error)) << error;
    ItemTemplateStore store;
    ASSERT_TRUE(ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store));
    ItemTemplates() = std::move(store);
}

mapwriter::MapLayout DigLayout() {
    mapwriter::MapLayout layout = protocoltest::World::DefaultLayout();
    layout.at(11, 10).backBlocked = true;  // a wall right of the player
    return layout;
}

struct Digger {
    protocoltest::World w{DigLayout()};
    ValueSystem values;
    Actor corpse{ZRActorObject::kKindMonster};

    Digger() {
        LoadDigTemplates();
        w.protocol.m_actionSettings.ActionLockSwitch = false;
        w.protocol.LastAttackTime() = 0;  // the tests' clock starts at 0, no attack before it
        g_EquipItems[1] = CGameItem(kDigPick);
        corpse.m_nObjectId = 40009;
        corpse.m_nCellX = 13;
        corpse.m_nCellY = 11;
        corpse.m_bDead = 1;
        w.world.actors.push_back(&corpse);
        g_pMouseActor = g_pFocusActor = nullptr;
    }
    ~Digger() {
        g_EquipItems[1].Clear();
        ItemTemplates().Clear();
        g_pMouseActor = g_pFocusActor = nullptr;
    }
    // The requests one call sends (a marker request ends them).
    template <typename Call>
    std::vector<zrnettest::Bytes> Sent(Call call) {
        RequestPeer peer(2, MSG_C2MS_NORMAL_WANTMINIMAP);
        call();
        SendWantMiniMap();
        std::vector<zrnettest::Bytes> got = peer.Messages();
        if (!got.empty()) got.pop_back();
        return got;
    }
};

// Digging that the server started (the dig flag of 1701032): the frame's
// option step sends the dig once the attack interval allows, and the
// interval is stamped once, by the dig itself.
TEST(ZRProtocolDig, TheFrameStepDigsWhileTheServerSaysDig) {
    Digger d;
    d.values.SetBool("CXX-基础-持久警告", false);
    d.values.SetBool("CXX-基础-自动修理", false);
    d.values.SetBool("CXX-物品-自动拾取", false);
    d.w.protocol.m_nDigDir = 2;  // toward the wall
    d.w.protocol.m_bDigging = true;
    const auto sent = d.Sent([&] { d.w.protocol.UpdateOptions(6000); });
    ASSERT_EQ(sent.size(), 1u);
    CMSG_CLIENT_ATTACK dig;
    EXPECT_EQ(RequestPeer::Decode(sent[0], dig), 1601010);
    EXPECT_EQ(dig.m_byDir, 2);
    EXPECT_EQ(d.w.protocol.LastAttackTime(), 6000u);
    d.w.protocol.m_bDigging = false;
}

TEST(ZRProtocolDig, MiningRefusalsAndTheSentDig) {
    Digger d;
    d.w.world.mouseX = 9;  // a free cell to the left
    d.w.world.mouseY = 10;
    d.w.protocol.m_nDigDir = 7;
    EXPECT_EQ(d.w.protocol.SendMine(5000, true), -2);
    EXPECT_EQ(d.w.protocol.m_nDigDir, 7);
    d.w.world.mouseX = 12;  // toward the wall
    d.w.player.m_nCurAction = 1702010;  // busy
    EXPECT_EQ(d.w.protocol.SendMine(5000, true), -3);
    EXPECT_EQ(d.w.protocol.m_nDigDir, 2) << "the facing is kept for the next tries";
    d.w.player.m_nCurAction = 0;
    Actor target{ZRActorObject::kKindMonster};
    target.m_nObjectId = 40001;
    g_pFocusActor = &target;
    const auto sent = d.Sent([&] { EXPECT_EQ(d.w.protocol.SendMine(6000, false), 0); });
    ASSERT_EQ(sent.size(), 1u);
    CMSG_CLIENT_ATTACK dig;
    EXPECT_EQ(RequestPeer::Decode(sent[0], dig), 1601010);
    EXPECT_EQ(dig.m_byDir, 2);
    EXPECT_EQ(dig.m_nX, 10);
    EXPECT_EQ(dig.m_nTargetId, 40001u);
    ASSERT_EQ(d.w.player.GetQueuedCount(), 1u);
    EXPECT_EQ(d.w.player.GetQueued(0).GetId(), 1601010);
    // The attack interval was stamped: a second dig at once is not ready.
    EXPECT_EQ(d.w.protocol.LastAttackTime(), 6000u);
    // Without a mining tool nothing else is looked at.
    g_EquipItems[1] = CGameItem(itemtest::kSword);
    EXPECT_EQ(d.w.protocol.SendMine(9000, true), -1);
}

TEST(ZRProtocolDig, ButcherSendsTheCorpseNextToTheCursorAndSitsDown) {
    Digger d;
    d.w.world.mouseX = 12;
    d.w.world.mouseY = 10;
    const auto sent = d.Sent([&] { EXPECT_EQ(d.w.protocol.SendButch(5000, true), &d.corpse); });
    ASSERT_EQ(sent.size(), 1u);
    CMSG_CLIENT_BUTCH butch;
    EXPECT_EQ(RequestPeer::Decode(sent[0], butch), 1601025);
    CBaseMessage header;
    header.Attach(sent[0].data(), int32_t(sent[0].size()));
    EXPECT_EQ(header.GetObjectId(), 40009u);
    EXPECT_EQ(butch.m_byDir, 2);
    EXPECT_EQ(butch.m_nX, 12);
    ASSERT_EQ(d.w.player.GetQueuedCount(), 1u);
    EXPECT_EQ(d.w.player.GetQueued(0).GetId(), 1601007);
    EXPECT_EQ(d.w.protocol.m_bActionPending, 0) << "not marked pending";
    // With the check a busy player sends nothing; without it the request goes.
    d.w.player.m_nCurAction = 1702010;
    EXPECT_TRUE(d.Sent([&] { EXPECT_EQ(d.w.protocol.SendButch(6000, true), nullptr); }).empty());
    d.w.world.mouseX = 30;  // no corpse there: id 0
    EXPECT_EQ(d.Sent([&] { EXPECT_EQ(d.w.protocol.SendButch(6000, false), nullptr); }).size(), 1u);
}

TEST(ZRProtocolDig, SwingThrustsInThrustModeElsePlainOrBigHit) {
    Digger d;
    d.w.world.mouseX = 10;
    d.w.world.mouseY = 8;  // up
    d.w.protocol.m_bLongHit = 1;
    auto sent = d.Sent([&] { EXPECT_TRUE(d.w.protocol.SendHit(5000)); });
    ASSERT_EQ(sent.size(), 1u);
    CMSG_CLIENT_ATTACK hit;
    EXPECT_EQ(RequestPeer::Decode(sent[0], hit), 1601014);
    EXPECT_EQ(hit.m_byDir, 0);
    EXPECT_EQ(hit.m_wSkillId, 12);
    // The interval holds the next swing.
    EXPECT_TRUE(d.Sent([&] { EXPECT_FALSE(d.w.protocol.SendHit(5001)); }).empty());
    d.w.protocol.m_bLongHit = 0;
    d.w.player.m_MsgQueue.clear();
    int plain = 0, big = 0;
    for (uint32_t now = 10000; now < 10000 + 60 * 2000; now += 2000) {
        sent = d.Sent([&] { EXPECT_TRUE(d.w.protocol.SendHit(now)); });
        ASSERT_EQ(sent.size(), 1u);
        const int32_t id = RequestPeer::Decode(sent[0], hit);
        plain += id == 1601009;
        big += id == 1601011;
        d.w.player.m_MsgQueue.clear();
    }
    EXPECT_EQ(plain + big, 60);
    EXPECT_GT(plain, 0);
    EXPECT_GT(big, 0);
}

}  // namespace
