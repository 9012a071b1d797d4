// Skill casting: the MP cost and its rounding, the notices and their pacing,
// the cooldown check, aiming (self-cast, the forward step, kept targets, the
// range), the cast handed to the player with its serial, the server's spell of
// other actors and the series skill.
#include <utility>

#include "logic/ItemTestSupport.h"
#include "world/HumanServicesFake.h"
#include "logic/ZRGlobalItems.h"
#include "messages/ItemTemplate.h"
#include "logic/ZRSkill.h"
#include "messages/MsgActor.h"
#include "net/ZRMsgDispatcher.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "settings/ValueSystem.h"
#include "ui/ZRMarkup.h"
#include "world/IHumanServices.h"
#include "world/ZREffect.h"
#include "world/ZRHeroInfo.h"

namespace {

// The refusal notices reach their slot as the markup reader's rich text.
std::string Rich(const std::string& text) { return BuildRichTextFromMarkup(text, false); }

using itemtest::RequestPeer;
using protocoltest::Actor;

// The scene's show-message slot of the cast notices.
struct CastNoticeServices : HumanServicesFake {
    // One slot is handed out for every request, so its text, time and running flag carry over from
    // one notice to the next within a test.
    ShowMsgEntry slot;
    // Equals the number of notices shown, since a refusal that stays silent returns before it asks
    // for a slot.
    int acquired = 0;
    std::vector<std::string> texts;
    CastNoticeServices() { SetHumanServices(this); }
    ~CastNoticeServices() override { SetHumanServices(nullptr); }
    ShowMsgEntry* AcquireShowMsgSlot(int32_t id, int32_t type) override {
        EXPECT_EQ(id, -1);
        EXPECT_EQ(type, 6);
        ++acquired;
        return &slot;
    }
    void Note() { texts.push_back(slot.text); }
};

// A player at (10, 10) with one monster three cells to the right, another four cells along y, and
// the mouse on (12, 10). It swaps in its own protection object and zero base intervals, and puts
// the old values back when it ends, because these are globals shared by all tests.
struct Caster {
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    ZRProtection* previous = g_pProtection;
    // Intervals other tests may have left: none here, so each time below is free.
    int32_t savedSpellBase = std::exchange(g_nSpellBaseInterval, 0);
    int32_t savedAttackBase = std::exchange(g_nAttackBaseInterval, 0);
    protocoltest::World w;
    ValueSystem values;
    CastNoticeServices services;
    Actor monster{ZRActorObject::kKindMonster};
    Actor other{ZRActorObject::kKindMonster};

    Caster() {
        g_pProtection = protection.get();
        w.protocol.SetSkillService(&protection->m_skill);
        w.protocol.SkillService();
        w.protocol.m_actionSettings.ActionLockSwitch = false;
        // Learn sets no mana cost, so 100 MP leaves the MP check out of tests that are not about
        // it.
        w.player.m_Ability.m_nMP = 100;
        w.player.m_nDir = 2;  // facing right
        for (Actor* a : {&monster, &other}) {
            // ProcessSpellMsg treats race 0 as a human, so the monsters need another value to take
            // the copying path.
            a->m_Feature.m_wValue7 = 1;  // a monster's race
            w.world.actors.push_back(a);
        }
        monster.m_nObjectId = 40001;
        monster.m_nCellX = 13;
        monster.m_nCellY = 10;
        other.m_nObjectId = 40002;
        other.m_nCellX = 10;
        other.m_nCellY = 14;
        w.world.mouseX = 12;
        w.world.mouseY = 10;
        g_pMagicTarget = g_pMouseActor = g_pFocusActor = nullptr;
        // With the notice times at 0, a first notice needs a time above 1000; the tests therefore
        // start at 10000 or later.
        g_nSpellWait = g_nManaNoticeTime = g_nCooldownNoticeTime = 0;
    }
    ~Caster() {
        // Runs while the protection object, which holds the skill service, is still alive; members
        // are destroyed only after this body.
        w.protocol.ClearSkillLists();
        g_pProtection = previous;
        g_nSpellBaseInterval = savedSpellBase;
        g_nAttackBaseInterval = savedAttackBase;
        // These may point at the fixture's own actors, which are about to be destroyed.
        g_pMagicTarget = g_pMouseActor = g_pFocusActor = nullptr;
    }
    // A learned skill with a cast effect (id 1, effect 1, 600 ms delay) unless changed.
    MagicInfo* Learn(int32_t id, bool effect = true) {
        MagicInfo* record = w.protocol.m_poolMagicInfos.Acquire();
        record->m_config.m_wMagicId = uint16_t(id);
        std::snprintf(record->m_config.m_szName, sizeof(record->m_config.m_szName), "skill%d", id);
        // This field selects the path in UseSkill: 0 sends the spell at once, 1 queues it with a
        // record.
        record->m_config.m_wValue6 = effect ? 1 : 0;
        record->m_config.m_nSkillValue = 1;
        record->m_config.m_dwValue8 = 600;
        protection->m_skill.SetSkill(0, id, record);
        return record;
    }
    // The spell the cast handed to the player (false when none was queued).
    bool Queued(CMSG_CLIENT_SPELL& spell, uint64_t* target = nullptr) {
        if (w.player.GetQueuedCount() == 0) return false;
        ZRClientMessage message;
        // Works on a copy of the newest message, so the queue stays as it is and the same cast can
        // be read again.
        message.CopyFrom(w.player.GetQueued(w.player.GetQueuedCount() - 1));
        if (message.GetId() != 1601012) return false;
        if (target != nullptr) *target = message.GetObjectId();
        // Read starts at the current position, so the copy has to be moved to its body first.
        message.SeekToBody();
        spell.Read(message);
        return true;
    }
};

// The row with growth 5 tells the rounding modes apart: 2.5 becomes 3 and the cost 5, where
// rounding to even would give 4. MP 5 then casts and MP 4 is refused, which fixes the comparison
// as "less than".
TEST(ZRProtocolCast, ManaCostRoundsHalvesAwayFromZeroAndAnEqualMpCasts) {
    struct Row {
        int growth, maxLevel, level, base, mp;
        bool cast;
        int cost;
    };
    // 5 / 2 x 1 = 2.5 -> 3; 7 / 4 x 2 = 3.5 -> 4; 6 / 4 x 1 = 1.5 -> 2; 10 / 3 x 1 = 3.33 -> 3.
    const Row rows[] = {{5, 1, 0, 2, 5, true, 5},  {5, 1, 0, 2, 4, false, 5}, {7, 3, 1, 0, 4, true, 4},
                        {6, 3, 0, 1, 2, false, 3}, {10, 2, 0, 0, 3, true, 3}};
    for (const Row& r : rows) {
        // A new fixture for each row, so the notice pacing of one refusal cannot silence the next.
        Caster c;
        MagicInfo* skill = c.Learn(1);
        skill->m_config.m_wManaSpan = uint16_t(r.growth);
        skill->m_config.m_wMaxTrainLevel = uint16_t(r.maxLevel);
        skill->m_btLevel = uint8_t(r.level);
        skill->m_config.m_wBaseMana = uint16_t(r.base);
        EXPECT_EQ(SkillManaCost(*skill), r.cost) << r.growth << "/" << r.maxLevel;
        c.w.player.m_Ability.m_nMP = r.mp;
        EXPECT_EQ(c.w.protocol.UseSkill(10000, 0, 0, skill, false, false), r.cast) << r.growth << "/" << r.maxLevel;
        if (!r.cast) {
            EXPECT_EQ(c.services.slot.text, Rich("需要 " + std::to_string(r.cost) + " 魔法值才能释放 skill1"));
            EXPECT_EQ(c.services.slot.timeMs, 3000u);
            EXPECT_EQ(c.services.slot.colour, 0xFFFFFFFFu);
            EXPECT_EQ(c.services.slot.colour2, 0xFF000000u);
        }
    }
}

// Each step picks a time against the last stamp, so that either the pacing or an option decides,
// not both.
TEST(ZRProtocolCast, ManaNoticesComeOncePerSecondAndAutomaticOnesFollowTheirOptions) {
    Caster c;
    MagicInfo* skill = c.Learn(1);
    skill->m_config.m_wBaseMana = 50;
    c.w.player.m_Ability.m_nMP = 10;
    EXPECT_FALSE(c.w.protocol.UseSkill(10000, 0, 0, skill, false, false));
    // 900 ms after the first notice: refused again, but within the gap, so no slot is requested.
    EXPECT_FALSE(c.w.protocol.UseSkill(10900, 0, 0, skill, false, false));
    EXPECT_EQ(c.services.acquired, 1);
    // The first time past 10000 + 1000; at 11000 the notice would still be held back.
    EXPECT_FALSE(c.w.protocol.UseSkill(11001, 0, 0, skill, false, false));
    EXPECT_EQ(c.services.acquired, 2);
    EXPECT_EQ(c.services.slot.timeMs, 6000u) << "a notice already showing grows by 3000 ms";
    // Ends the showing notice by hand, as no clock runs the slot down in this test.
    c.services.slot.running = false;
    // Automatic: "CXX-技能-自动使用提示" is off by default.
    EXPECT_FALSE(c.w.protocol.UseSkill(13000, 0, 0, skill, false, true));
    EXPECT_EQ(c.services.acquired, 2);
    c.values.SetBool("CXX-技能-自动使用提示", true);
    // The silent refusal at 13000 also stamped the time, so this call has to come after 14000 to
    // be shown.
    EXPECT_FALSE(c.w.protocol.UseSkill(15000, 0, 0, skill, false, true));
    EXPECT_EQ(c.services.acquired, 3);
    c.values.SetBool("CXX-提示-自动技能蓝量不足显示", false);
    EXPECT_FALSE(c.w.protocol.UseSkill(17000, 0, 0, skill, false, true));
    EXPECT_EQ(c.services.acquired, 3);
    // A quiet skill never shows it.
    c.protection->m_skill.SetSilentSkill(1, true);
    // A manual cast, 2000 ms after the last stamp, so only the silent flag can be what holds the
    // notice back.
    EXPECT_FALSE(c.w.protocol.UseSkill(19000, 0, 0, skill, false, false));
    EXPECT_EQ(c.services.acquired, 3);
}

TEST(ZRProtocolCast, CooldownRefusesSilentlyUnderOneSecondAndCountsWholeSeconds) {
    Caster c;
    c.w.protocol.m_actionSettings.bCooldownCheck = true;
    MagicInfo* skill = c.Learn(1);
    skill->m_config.m_dwCoolDown = 5000;
    // Written straight into the map in place of a real cast: with a cooldown of 5000 the skill is
    // ready at 15000.
    c.protection->m_skill.m_mapLastCast[1] = 10000;
    EXPECT_FALSE(c.w.protocol.UseSkill(14001, 0, 0, skill, false, false));  // 999 ms left
    EXPECT_EQ(c.services.acquired, 0);
    EXPECT_FALSE(c.w.protocol.UseSkill(13500 + 1001, 0, 0, skill, false, false));  // 499 left, no notice
    EXPECT_EQ(c.services.acquired, 0);
    // Moves the last use so that 23500 falls 1500 ms before the end, well clear of the earlier
    // notice stamp. The division then shows 1 second.
    c.protection->m_skill.m_mapLastCast[1] = 20000;
    EXPECT_FALSE(c.w.protocol.UseSkill(23500, 0, 0, skill, false, false));  // 1500 ms left
    EXPECT_EQ(c.services.slot.text, Rich("[skill1] 技能冷却时间还有1秒"));
    // Without the server's check the same cast goes.
    c.w.protocol.m_actionSettings.bCooldownCheck = false;
    EXPECT_TRUE(c.w.protocol.UseSkill(30000, 0, 0, skill, false, false));
}

// Covers the three outcomes of an aim that lands on the player's own cell: a self-cast stays, an
// ordinary skill steps ahead, a listed one does not step.
TEST(ZRProtocolCast, AimsSelfCastsAtTheOwnCellAndOrdinaryOnesOneCellAhead) {
    struct Row {
        int32_t id;
        bool atOwnCell;  // the ordinary skill is cast at the player's own cell
        int16_t x, y;
    };
    const Row rows[] = {{31, false, 10, 10},   // self-cast: own cell, no step, no range limit
                        {1, true, 11, 10},     // one cell ahead in the facing direction (right)
                        {43, true, 10, 10}};   // on the no-forward-step list
    for (const Row& r : rows) {
        Caster c;
        MagicInfo* skill = c.Learn(r.id);
        // An aim taken from the mouse would be refused as too far, so a successful cast shows that
        // the mouse cell was not used.
        c.w.world.mouseX = 500;  // far outside any range
        c.w.world.mouseY = 500;
        ASSERT_TRUE(c.w.protocol.UseSkill(10000, 10, 10, skill, r.atOwnCell, false)) << r.id;
        CMSG_CLIENT_SPELL spell;
        // Starts at 1, so the later check for 0 proves that the message really named no target.
        uint64_t target = 1;
        ASSERT_TRUE(c.Queued(spell, &target)) << r.id;
        EXPECT_EQ(spell.m_nTargetX, r.x) << r.id;
        EXPECT_EQ(spell.m_nTargetY, r.y) << r.id;
        EXPECT_EQ(spell.m_byDir, 2) << r.id;
        EXPECT_EQ(target, 0u) << r.id;
        EXPECT_EQ(spell.m_wMagicId, r.id);
    }
}

// The old target and the pointed monster stand in different directions and have different ids, so
// the id and the cell in the message each show which one was chosen.
TEST(ZRProtocolCast, PointedMonsterBecomesTheTargetUnlessTheSkillKeepsTheOldOne) {
    Caster c;
    g_pMagicTarget = &c.other;
    g_pMouseActor = &c.monster;
    // 25 is on the keep-target list: the old spell target stays and is aimed at.
    ASSERT_TRUE(c.w.protocol.UseSkill(10000, 0, 0, c.Learn(25), false, false));
    EXPECT_EQ(g_pMagicTarget, &c.other);
    CMSG_CLIENT_SPELL spell;
    uint64_t target = 0;
    ASSERT_TRUE(c.Queued(spell, &target));
    EXPECT_EQ(target, 40002u);
    EXPECT_EQ(spell.m_nTargetY, 14);
    // An ordinary skill takes the pointed monster.
    c.w.player.m_MsgQueue.clear();
    ASSERT_TRUE(c.w.protocol.UseSkill(20000, 0, 0, c.Learn(1), false, false));
    EXPECT_EQ(g_pMagicTarget, &c.monster);
    ASSERT_TRUE(c.Queued(spell, &target));
    EXPECT_EQ(target, 40001u);
    EXPECT_EQ(spell.m_nTargetX, 13);
    EXPECT_EQ(spell.m_byDir, 2);
    // A non-player character is never taken.
    c.monster.m_Feature.m_wValue7 = 50;
    // Cleared, because the target chosen by the cast before would otherwise stay and be aimed at
    // again.
    g_pMagicTarget = nullptr;
    c.w.world.mouseX = 12;
    c.w.player.m_MsgQueue.clear();
    // With no target left the aim falls back to the mouse cell, two cells away and within range,
    // so the cast still goes.
    ASSERT_TRUE(c.w.protocol.UseSkill(30000, 0, 0, c.Learn(1), false, false));
    EXPECT_EQ(g_pMagicTarget, nullptr);
}

// The player is at (10, 10) and the mouse at (20, 20), so both axes are 10 apart against a range
// of 3.
TEST(ZRProtocolCast, TooFarShowsItsNoticeOncePer1001MsAndExemptSkillsGo) {
    Caster c;
    c.protection->m_skill.m_nCastDistance = 3;  // the assistant window's "施法距离"
    c.w.world.mouseX = 20;  // 10 cells away, no target
    c.w.world.mouseY = 20;
    MagicInfo* skill = c.Learn(1);
    EXPECT_FALSE(c.w.protocol.UseSkill(10000, 0, 0, skill, false, false));
    EXPECT_EQ(c.services.slot.text, Rich("目标太远了，施展魔法失败！！！"));
    // 1000 ms after the notice is one short of the gap; the call at 11001 is the first that shows
    // it again.
    EXPECT_FALSE(c.w.protocol.UseSkill(11000, 0, 0, skill, false, false));
    EXPECT_EQ(c.services.acquired, 1);
    EXPECT_FALSE(c.w.protocol.UseSkill(11001, 0, 0, skill, false, false));
    EXPECT_EQ(c.services.acquired, 2);
    // Id 17 is on the fixed exemption list, so the same far cell is accepted.
    EXPECT_TRUE(c.w.protocol.UseSkill(12000, 0, 0, c.Learn(17), false, false));  // never too far
    // The same skill 1 that was refused above now passes through the setup's list, with neither
    // range nor mouse changed.
    c.w.res.settings.m_setupJson.skill.vec_no_distance = {1};
    c.w.player.m_MsgQueue.clear();
    EXPECT_TRUE(c.w.protocol.UseSkill(13000, 0, 0, skill, false, false));  // the server's list
}

// Follows one cast through everything it leaves behind: the wait, the cast time, the last use, the
// queued message and the record its serial leads to.
TEST(ZRProtocolCast, CastRegistersASerialAndHandsTheSpellToThePlayer) {
    Caster c;
    MagicInfo* skill = c.Learn(1);
    // Level 3 and type 2 are packed as 2 * 10000 + 3, the 20003 expected in the record.
    skill->m_btLevel = 3;   // level
    skill->m_btMaxLevel = 2;    // magic type
    ASSERT_TRUE(c.w.protocol.UseSkill(10000, 12, 10, skill, true, true));
    // The 600 ms delay set by Learn plus the fixed 200.
    EXPECT_EQ(g_nSpellWait, 800u);
    EXPECT_EQ(g_nSpellCastTime, 10000u);
    EXPECT_EQ(c.w.protocol.GetSkillLastUse(1), 10000u);
    CMSG_CLIENT_SPELL spell;
    ASSERT_TRUE(c.Queued(spell));
    EXPECT_EQ(spell.m_byValue4, 1) << "the automatic flag";
    // The message carries the serial as a signed 16-bit number, while the lookup takes it
    // unsigned.
    MagicRecord* record = c.w.protocol.m_MagicRecords.Find(uint16_t(spell.m_nValue3));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nAttackSkillId, 1);
    EXPECT_EQ(record->m_nAttackMagicId, 0) << "no effect service: the effect does not exist";
    EXPECT_EQ(record->m_nMagicValue, 20003);
    EXPECT_EQ(record->m_nCasterId, 10001u);
    EXPECT_TRUE(c.w.protocol.m_MagicRecords.HasRecordOfCaster(10001));
    EXPECT_FALSE(c.w.protocol.m_MagicRecords.HasRecordOfCaster(40001));
    // Nothing went to the server yet: the deferred step sends it.
    EXPECT_EQ(c.w.protocol.LastSpellTime(), 0u);
}

// Both casts use the same skill; only atCell differs, and with it whether PrepareSpellCharm runs
// or the stored kind is read.
TEST(ZRProtocolCast, TheProtectionPreparesTheCharmUnlessTheCastAimsAtACell) {
    Caster c;
    ItemTemplateStore store;
    tagItemTemplate amulet;
    // Must match the id the worn item is created with below, since that ties the item to this
    // template.
    amulet.m_nId = 31;
    amulet.m_strName = "护身符";
    amulet.m_wType = 25;
    amulet.m_vecAttrs = {tagItemAttr{1539, 1, 0}};
    store.Records() = {amulet};
    store.Rebuild();
    // The store and the equipment slot are globals, so both are emptied again at the end of the
    // test.
    ItemTemplates() = std::move(store);
    CGameItem worn(31);
    worn.m_data.m_nGuid = 7;
    worn.m_data.m_vecAttr = {tagItemAttr{8, 4, 100}};
    g_EquipItems[9] = worn;
    // Casts skill 14 and returns the charm kind noted in the record its serial leads to, or -1
    // when no spell or no record is found. Earlier requests are removed first, so the spell read
    // is the one just cast.
    auto castCharm = [&](uint32_t now, bool atCell) {
        CMSG_CLIENT_SPELL spell;
        c.w.player.RemoveQueuedRequests();
        EXPECT_TRUE(c.w.protocol.UseSkill(now, 12, 10, c.Learn(14), atCell, true));
        if (!c.Queued(spell)) return -1;
        const MagicRecord* record = c.w.protocol.m_MagicRecords.Find(uint16_t(spell.m_nValue3));
        return record != nullptr ? record->m_nCharm : -1;
    };
    // Aimed at a cell: the kind last prepared (none yet) travels with the spell.
    EXPECT_EQ(castCharm(10000, true), 0);
    // Otherwise the shield (an amulet skill) finds the worn amulet: kind 3.
    EXPECT_EQ(castCharm(20000, false), 3);
    // The prepared kind is also stored, which is what a later cast aimed at a cell would carry.
    EXPECT_EQ(c.protection->m_nWornCharmKind, 3);
    g_EquipItems[9].Clear();
    ItemTemplates().Clear();
}

// The spell goes out directly, so it is read from the peer and the player's queue must stay empty.
TEST(ZRProtocolCast, SkillWithoutEffectIsSentAtOnceWithoutTarget) {
    Caster c;
    // Set up before the cast, because this path sends within UseSkill itself.
    RequestPeer peer(1);
    MagicInfo* skill = c.Learn(27, false);
    // A leftover wait, to show that the immediate path clears it.
    g_nSpellWait = 500;
    // A cell is given, yet the message carries 0 for it: this path returns before the cell is
    // looked at. Only the facing, 2, is sent.
    ASSERT_TRUE(c.w.protocol.UseSkill(10000, 12, 10, skill, true, false));
    EXPECT_EQ(g_nSpellWait, 0u);
    EXPECT_EQ(c.w.player.GetQueuedCount(), 0u);
    CMSG_CLIENT_SPELL spell;
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(RequestPeer::Decode(got[0], spell), 1601012);
    EXPECT_EQ(spell.m_wMagicId, 27);
    EXPECT_EQ(spell.m_nTargetX, 0);
    EXPECT_EQ(spell.m_byDir, 2);
    EXPECT_EQ(g_nKeyHoldTime, 10000u);  // the wait for the rush's answer
    // The fixture does not reset this global, so the test does.
    g_nKeyHoldTime = 0;
    // Within the spell interval only the rush (27) goes; another skill waits.
    EXPECT_FALSE(c.w.protocol.UseSkill(10001, 0, 0, c.Learn(9, false), false, false));
}

// The same kind of message goes to both actors; the race decides whether it is passed on as it is
// or rebuilt around a record.
TEST(ZRProtocolCast, ServerSpellOfAMonsterIsCopiedAndOfAHumanRewrittenWithASerial) {
    Caster c;
    Actor human;
    human.m_nObjectId = 20001;
    human.m_nCellX = 5;
    human.m_nCellY = 5;
    human.m_nDir = 6;
    human.m_Feature.m_wValue7 = 0;
    // With the low byte 0, skill 62 takes the shifted effect id, while the record must still name
    // 62.
    human.m_Feature.m_nValue0 = 0x100;  // look variant (low byte) 0
    // ProcessSpellMsg finds its actor by id, so being in the scene's actor list would not be
    // enough.
    c.w.world.byId[40001] = &c.monster;
    c.w.world.byId[20001] = &human;
    auto spellMessage = [](uint64_t id, int32_t skill) {
        CMSG_MS_SPELL spell;
        spell.m_nTargetX = 8;
        spell.m_nTargetY = 5;
        spell.m_nValue1 = skill;
        spell.m_bySkillLevel = 2;
        // A serial chosen by the sender; the rewritten message must carry another.
        spell.m_nMagicId = 77;
        auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1702016);
        message->SetObjectId(id);
        spell.Write(*message);
        // ProcessSpellMsg reads the body from the current position, so the message is handed over
        // already placed there.
        message->SeekToBody();
        return message;
    };
    // Frame time 4000 and arrival time 3990 differ, so a mix-up of the two would show in the
    // checks below.
    tagMsgStatus status{0, 4000, 3990};
    c.w.protocol.ProcessSpellMsg(*spellMessage(40001, 5), status);
    ASSERT_EQ(c.monster.GetQueuedCount(), 1u);
    EXPECT_EQ(c.monster.GetQueued(0).GetId(), 1702016);
    EXPECT_EQ(c.monster.GetQueued(0).m_nFrameTime, 4000);
    // The monster's spell passes through without registering a record.
    EXPECT_EQ(c.w.protocol.m_MagicRecords.GetCount(), 0u);

    c.w.protocol.ProcessSpellMsg(*spellMessage(20001, 62), status);
    ASSERT_EQ(human.GetQueuedCount(), 1u);
    ZRClientMessage queued;
    queued.CopyFrom(human.GetQueued(0));
    EXPECT_EQ(queued.GetId(), 1702016);
    EXPECT_EQ(queued.GetObjectId(), 20001u);
    EXPECT_EQ(human.GetQueued(0).m_nArrivalTime, 3990);
    queued.SeekToBody();
    CMSG_MS_SPELL rewritten;
    rewritten.Read(queued);
    EXPECT_NE(rewritten.m_nMagicId, 77);
    MagicRecord* record = c.w.protocol.m_MagicRecords.Find(uint16_t(rewritten.m_nMagicId));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_nAttackSkillId, 62);
    EXPECT_EQ(record->m_nCasterId, 20001u);
    // The record takes the frame time of the message, not its arrival time.
    EXPECT_EQ(record->m_nTime, 4000u);
    // An unknown actor: nothing.
    c.w.protocol.ProcessSpellMsg(*spellMessage(99, 5), status);
    // Still the single record of the human's spell.
    EXPECT_EQ(c.w.protocol.m_MagicRecords.GetCount(), 1u);
}

TEST(ZRProtocolCast, CastEffectsThatAskForACharmPlayTheCastersCharm) {
    // Effect 1 asks for a charm, effect 2 does not: the own cast gives effect
    // 1 the worn charm kind, another player's spell the charm its message names.
    Caster c;
    // Local to the test and destroyed before the fixture, so the protocol has to let go of it at
    // the end.
    ZREffect effects;
    effects.appDidFinishLaunch();
    const std::string xml = R"(<Effects>
  <Effect id="1" poison="true"><Config type="start" pkg="fx" start="0" frame="2" ftime="50" poison1_start="40" poison2_start="60"/></Effect>
  <Effect id="2"><Config type="start" pkg="fx" start="0" frame="2" ftime="50" poison1_start="40" poison2_start="60"/></Effect>
</Effects>)";
    ASSERT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
    c.w.protocol.SetEffectService(&effects);
    // The effect is played on an object id, so the caster must be known to the world by that id.
    c.w.world.byId[int64_t(c.w.player.m_nObjectId)] = &c.w.player;
    Actor human;
    human.m_nObjectId = 20001;
    human.m_nCellX = human.m_nCellY = 5;
    c.w.world.actors.push_back(&human);
    c.w.world.byId[20001] = &human;

    // The cast below is aimed at a cell, so this kind is used as it stands and nothing is
    // prepared.
    c.protection->m_nWornCharmKind = 2;
    ASSERT_TRUE(c.w.protocol.UseSkill(10000, 12, 10, c.Learn(1), true, false));
    ASSERT_FALSE(effects.m_Active.empty());
    EXPECT_EQ(effects.m_Active.back()->m_nPoison, 2);

    // Effect 1 follows the charm in the message, 0 included; effect 2 has no poison mark, so charm
    // 2 leaves it at 0.
    const struct {
        int32_t effect;
        uint8_t charm;
        int32_t poison;
    } rows[] = {{1, 1, 1}, {1, 2, 2}, {1, 0, 0}, {2, 2, 0}};
    for (const auto& row : rows) {
        CMSG_MS_SPELL spell;
        spell.m_nTargetX = 8;
        spell.m_nTargetY = 5;
        spell.m_nValue1 = row.effect;
        spell.m_byValue4 = row.charm;
        auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1702016);
        message->SetObjectId(20001);
        spell.Write(*message);
        message->SeekToBody();
        // A growth of exactly one proves that the last active effect belongs to this message and
        // not to an earlier row.
        const size_t before = effects.m_Active.size();
        c.w.protocol.ProcessSpellMsg(*message, tagMsgStatus{0, 11000, 10990});
        ASSERT_EQ(effects.m_Active.size(), before + 1) << row.effect << " " << int(row.charm);
        EXPECT_EQ(effects.m_Active.back()->m_nPoison, row.poison) << row.effect << " " << int(row.charm);
    }
    c.w.protocol.SetEffectService(nullptr);
}

// Effect 1 is defined in the XML and effect 9 is not, so each path is run once with a known effect
// and once with an unknown one.
TEST(ZRProtocolCast, TheSpellRecordNamesTheEffectOnlyWhenItExists) {
    // Both paths, the own cast and another player's spell, record the effect
    // id the actor later plays, or 0 when the effect service does not know it.
    struct Row {
        bool own;
        int32_t effect;
        int32_t recorded;
    };
    const Row rows[] = {{true, 1, 1}, {true, 9, 0}, {false, 1, 1}, {false, 9, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.own ? "own cast" : "other's spell") << " effect " << row.effect);
        Caster c;
        ZREffect effects;
        effects.appDidFinishLaunch();
        const std::string xml =
            R"(<Effects><Effect id="1"><Config type="start" pkg="fx" start="0" frame="2" ftime="50"/></Effect></Effects>)";
        ASSERT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
        c.w.protocol.SetEffectService(&effects);
        c.w.world.byId[int64_t(c.w.player.m_nObjectId)] = &c.w.player;
        Actor human;
        human.m_nObjectId = 20001;
        human.m_nCellX = human.m_nCellY = 5;
        c.w.world.actors.push_back(&human);
        c.w.world.byId[20001] = &human;
        int32_t serial = 0;
        if (row.own) {
            MagicInfo* skill = c.Learn(1);
            // Only the effect id changes while the skill id stays 1, so the record cannot pass by
            // storing the skill id instead.
            skill->m_config.m_nSkillValue = row.effect;
            ASSERT_TRUE(c.w.protocol.UseSkill(10000, 12, 10, skill, true, false));
            CMSG_CLIENT_SPELL spell;
            ASSERT_TRUE(c.Queued(spell));
            // The two messages keep the serial in different fields: m_nValue3 in the player's own
            // spell, m_nMagicId in the rewritten one.
            serial = spell.m_nValue3;
        } else {
            CMSG_MS_SPELL spell;
            spell.m_nTargetX = 8;
            spell.m_nTargetY = 5;
            // In the server's message this one number serves as both the skill id and the effect
            // id.
            spell.m_nValue1 = row.effect;
            auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1702016);
            message->SetObjectId(20001);
            spell.Write(*message);
            message->SeekToBody();
            c.w.protocol.ProcessSpellMsg(*message, tagMsgStatus{0, 11000, 10990});
            ZRClientMessage queued;
            queued.CopyFrom(human.GetQueued(0));
            queued.SeekToBody();
            CMSG_MS_SPELL rewritten;
            rewritten.Read(queued);
            serial = rewritten.m_nMagicId;
        }
        MagicRecord* record = c.w.protocol.m_MagicRecords.Find(uint16_t(serial));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_nAttackMagicId, row.recorded);
        c.w.protocol.SetEffectService(nullptr);
    }
}

// Two joint skills, 100 and 101, are held in each row. For job 1 a need of 2 casts and 3 does not,
// and neither does zero power or the unknown id 105. Job 0 is refused id 100 but casts 101 even
// with a need of 9.
TEST(ZRProtocolCast, SeriesSkillNeedsItsJointSkillsAndCastsOnce) {
    struct Row {
        int32_t job;
        uint16_t id;
        int32_t need;
        int32_t power;
        bool cast;
    };
    const Row rows[] = {{1, 101, 2, 10, true},  {1, 101, 3, 10, false}, {1, 101, 2, 0, false},
                        {0, 100, 0, 10, false}, {0, 101, 9, 10, true},  {1, 105, 1, 10, false}};
    for (const Row& r : rows) {
        Caster c;
        c.w.player.m_nJob = r.job;
        c.w.player.m_nInternalPower = r.power;
        for (int32_t id : {100, 101}) {
            MagicInfo* joint = c.w.protocol.m_poolMagicInfos.Acquire();
            joint->m_config.m_wMagicId = uint16_t(id);
            // Marks the skill as having a cast effect, so a successful cast shows up as a queued
            // message.
            joint->m_config.m_wValue6 = 1;
            g_PlayerSkillLists.joint.push_back(joint);
        }
        g_bSeriesSkillFired = 0;
        c.w.protocol.CastSeriesSkill(10000, r.id, r.need);
        EXPECT_EQ(c.w.player.GetQueuedCount(), r.cast ? 1u : 0u) << r.job << " " << r.id << " " << r.need;
        // Only jobs other than 0 raise the flag, so job 0's successful cast must leave it at 0.
        EXPECT_EQ(g_bSeriesSkillFired, r.job != 0 && r.cast ? 1 : 0);
        if (r.cast && r.job != 0) {
            // Emptied so that a second cast could not hide behind the first one's message; the
            // raised flag has to stop it.
            c.w.player.m_MsgQueue.clear();
            c.w.protocol.CastSeriesSkill(20000, r.id, r.need);  // already started
            EXPECT_EQ(c.w.player.GetQueuedCount(), 0u);
        }
        // The global list holds plain pointers into this fixture's pool, so the records go back
        // and the list is emptied before the pool is gone.
        for (MagicInfo* joint : g_PlayerSkillLists.joint) c.w.protocol.m_poolMagicInfos.Release(joint);
        g_PlayerSkillLists.joint.clear();
        g_bSeriesSkillFired = 0;
    }
}

}  // namespace

namespace {

// A 1701xxx action with its u64 value (and any bytes after it).
std::unique_ptr<ZRClientMessage> ActMessage(int32_t id, uint64_t value) {
    auto message = std::make_unique<ZRClientMessage>(0, 0, 0, id);
    CMSG_MS_ACT act;
    act.m_nValue = value;
    act.Write(*message);
    // The action handler reads from the current position, so the message is returned ready at its
    // body.
    message->SeekToBody();
    return message;
}

// The pending flag is raised again before the repeated value, so that a wrongly repeated clear
// would be noticed.
TEST(ZRProtocolActions, ScriptsSeeEveryActionAndGdClearsPendingOncePerNewValue) {
    Caster c;
    auto run = [&](int32_t id, uint64_t value) { c.w.protocol.ProcessActMsg(1000, *ActMessage(id, value)); };
    c.w.protocol.m_bActionPending = 1;
    // More than 32 bits wide on purpose: the script text must show only the low part, 5.
    run(1701001, 0x100000005ull);
    EXPECT_EQ(c.w.protocol.m_bActionPending, 0);
    ASSERT_EQ(c.w.host.actScripts.size(), 1u);
    EXPECT_EQ(c.w.host.actScripts[0].substr(0, 10), "1701001 5 ") << "the value's low 32 bits";
    EXPECT_NE(c.w.host.actScripts[0].find("MSG_MS2C_BASEACT_GD"), std::string::npos);
    c.w.protocol.m_bActionPending = 1;
    run(1701001, 0x100000005ull);  // the same value again
    EXPECT_EQ(c.w.protocol.m_bActionPending, 1);
    run(1701001, 0);  // zero never clears
    EXPECT_EQ(c.w.protocol.m_bActionPending, 1);
    // Differs from the value that last cleared the flag, so it clears it again.
    run(1701001, 6);
    EXPECT_EQ(c.w.protocol.m_bActionPending, 0);
    run(1701033, 1);  // nothing beyond the script call
    // Four calls with 1701001 and one with 1701033: each of them reached the scripts, whether it
    // cleared the flag or not.
    EXPECT_EQ(c.w.host.actScripts.size(), 5u);
}

TEST(ZRProtocolActions, OnOffPairsSwitchTheirFlags) {
    Caster c;
    // Maps a pair's position to its flag, in the order of the message ids; some flags belong to
    // the protocol and some are globals.
    auto flag = [&](int32_t which) -> bool {
        ZRProtocol& p = c.w.protocol;
        switch (which) {
            case 0: return p.m_bFireHit;
            case 1: return g_bHeroLongHit2;
            case 2: return p.m_bPursueHit;
            case 3: return g_bSmiteLongHit2;
            case 4: return g_bSmiteLongHit3;
            case 5: return g_bSmiteWideHit2;
            case 6: return g_bSmiteHitArmed;
            case 7: return g_bSmiteLongHitArmed;
            case 8: return g_bSmiteWideHitArmed;
            case 9: return p.m_bLongHit;
            case 10: return p.m_bWideHit;
            case 11: return p.m_bCrsHit;
            case 12: return p.m_bSquHit;
            default: return p.m_bTwinHit;
        }
    };
    for (int32_t k = 0; k < 14; ++k) {
        // Each pair takes two ids, on then off: k = 0 gives 1701002 and 1701003, k = 13 gives
        // 1701028 and 1701029.
        const int32_t on = 1701002 + 2 * k;
        c.w.protocol.ProcessActMsg(1000, *ActMessage(on, 77));
        EXPECT_TRUE(flag(k)) << on;
        c.w.protocol.ProcessActMsg(1000, *ActMessage(on + 1, 0));
        EXPECT_FALSE(flag(k)) << on + 1;
    }
    // The upper half is all ones, so the expected 0x42 shows that only the low 32 bits are kept.
    c.w.protocol.ProcessActMsg(1000, *ActMessage(1701004, 0xFFFFFFFF00000042ull));
    EXPECT_EQ(c.w.protocol.m_nHeroLongHitParam, 0x42);
    // These two are sent with the value 0 and still set their flags.
    c.w.protocol.ProcessActMsg(1000, *ActMessage(1701030, 0));
    EXPECT_EQ(c.w.protocol.m_bPowerHit, 1);
    c.w.protocol.ProcessActMsg(1000, *ActMessage(1701032, 0));
    EXPECT_TRUE(c.w.protocol.m_bDigging);
    // The fixture leaves these globals alone, and the message 1701004 above has set one of them
    // again.
    g_bSmiteHitArmed = g_bSmiteLongHitArmed = g_bSmiteWideHitArmed = false;
    g_bSmiteLongHit2 = g_bSmiteLongHit3 = g_bSmiteWideHit2 = g_bHeroLongHit2 = false;
}

TEST(ZRProtocolActions, AmplifierIsReadFromTheStartOfTheBody) {
    Caster c;
    // Ten bytes: u16 skill 0x0102, i32 7, i32 -1 (the u64 was read over the first eight).
    auto message = std::make_unique<ZRClientMessage>(0, 0, 0, 1701034);
    // Three different values, one of them negative, so a read that starts at the wrong byte cannot
    // give the expected result.
    CMSG_MS_AMPLIFIER_ACTIVE active;
    active.m_wSkillId = 0x0102;
    active.m_nValue1 = 7;
    active.m_nValue2 = -1;
    active.Write(*message);
    message->SeekToBody();
    c.w.protocol.ProcessActMsg(1000, *message);
    auto& inscriptions = c.protection->m_skill.m_mapInscriptions;
    ASSERT_EQ(inscriptions.count(0x0102), 1u);
    EXPECT_EQ(inscriptions[0x0102].nValue1, 7);
    EXPECT_EQ(inscriptions[0x0102].nValue2, -1);
    inscriptions.clear();
}

}  // namespace
