// The six skill lists as the server's list messages build and edit them:
// placement by kind, id and job, the joint list's limit and order, the
// registration with the skill service and the records' way back to the pool.
#include <gtest/gtest.h>

#include "logic/ZRSkill.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgSkill.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRSkillLists.h"
#include "testing/LogCapture.h"
#include "ui/ZRBlock.h"
#include "world/ZRHeroInfo.h"

namespace {

// Drives the protocol's skill handlers with written messages and checks three places that must
// agree: the global player and hero skill lists, the lookups of the skill service, and the number
// of records taken from the protocol's pool. The fixture's senders write a body into a message,
// set the read position behind the header and call the matching handler. The host notes each
// script call as its name and text, so a test can also see when the scripts are told nothing. The
// lists are globals, so the fixture empties them before its protocol, and the pool with it, goes
// away.
struct LuaHost : protocoltest::RecordingHost {
    std::vector<std::string> calls;
    void CallLuaFunction(const std::string& name, const std::string& text) override {
        calls.push_back(name + " " + text);
    }
};

// Builds a skill record from a few numbers; key goes into the first m_awNeedLevel entry, the value
// by which the joint list is ordered.
MagicInfo Skill(int32_t id, int32_t kind = 0, int32_t job = 0, uint16_t key = 0, uint8_t level = 1) {
    MagicInfo info;
    info.m_config.m_wMagicId = uint16_t(id);
    info.m_config.m_nType = kind;
    info.m_config.m_btJob = uint8_t(job);
    info.m_config.m_awNeedLevel[0] = key;
    info.m_btLevel = level;
    return info;
}

struct Fixture {
    LuaHost host;
    protocoltest::Actor player;
    ZRSkill skill;
    ZRBlock block;
    ZRProtocol protocol;
    zrtest::LogCapture log;

    Fixture() {
        // The player has job 1 and the hero job 2, so a joint skill of job 1 is kept in the
        // player's list and dropped from the hero's, and the other way round.
        player.m_nJob = 1;
        g_pLocalPlayer = &player;
        InitHeroInfo()->m_nJob = 2;
        // The service must be set before the first list arrives, or the lookups in the tests would
        // have nothing registered to find.
        protocol.SetSkillService(&skill);
        block.appDidFinishLaunch();
    }
    ~Fixture() {
        // The global lists point to records of this protocol's pool, so they are emptied while the
        // members are still alive; the next test then starts with empty lists.
        protocol.ClearSkillLists();
        g_pLocalPlayer = nullptr;
    }

    template <typename Body>
    void Deliver(int32_t id, const Body& body, void (ZRProtocol::*handler)(CBaseMessage&)) {
        CBaseMessage message(id);
        body.Write(message);
        // Writing has moved past the body, and a handler expects to start at the body, so the
        // position goes right behind the header.
        message.SetReadPos(CBaseMessage::kHeaderLength);
        (protocol.*handler)(message);
    }
    // The hero flag switches the message id and the handler together, so the two cannot get out of
    // step.
    void List(std::vector<MagicInfo> skills, bool hero = false) {
        CMSG_MS_MAGICS body;
        body.m_vecMagics = std::move(skills);
        Deliver(hero ? 1703200 : 1703028, body, hero ? &ZRProtocol::OnHeroMagics : &ZRProtocol::OnMyMagics);
    }
    void Add(const MagicInfo& skill, bool hero = false) {
        CMSG_MS_ADDMAGIC body;
        body.m_magic = skill;
        Deliver(hero ? 1703209 : 1703027, body, hero ? &ZRProtocol::OnHeroAddMagic : &ZRProtocol::OnAddMagic);
    }
    // The message names a kind and an id but no job or joint mark; a joint skill is therefore
    // deleted with kind 0.
    void Del(int16_t kind, uint16_t id, bool hero = false) {
        CMSG_MS_DELMAGIC body;
        body.m_nList = kind;
        body.m_wSkillId = id;
        Deliver(hero ? 1703030 : 1703029, body, hero ? &ZRProtocol::OnHeroDelMagic : &ZRProtocol::OnDelMagic);
    }
    // The old kind and id name the record to leave, while the new one travels as a complete
    // encoded image. The target key is taken from the same record, so both give the same new id.
    void Convert(int16_t oldKind, uint16_t oldId, int16_t newKind, const MagicInfo& skill, bool hero = false) {
        CMSG_MS_CONVERTMAGIC body;
        body.m_nSourceList = oldKind;
        body.m_wSkillId = oldId;
        body.m_nTargetList = newKind;
        body.m_wTargetKey = skill.m_config.m_wMagicId;
        EncodeMagicImage(skill, body.m_image);
        Deliver(hero ? 1703032 : 1703031, body,
                hero ? &ZRProtocol::OnHeroConvertMagic : &ZRProtocol::OnConvertMagic);
    }
    // Counts the records out of the pool; it should equal the sum of the list sizes, and a higher
    // number means that a record was not given back.
    int32_t Used() const { return protocol.m_poolMagicInfos.GetUsed(); }
    // No page module is loaded here, so a refresh shows itself as the log line about the missing
    // module; counting that line counts the refreshes.
    size_t PageRefreshes(const char* page) const {
        return log.count(std::string("TriggerUpdateCxx 模块不存在，但尝试调用：") + page);
    }
};

// Keeps the list order, so one comparison checks both which skills are listed and how they are
// sorted.
std::vector<int32_t> Ids(const SkillList& list) {
    std::vector<int32_t> ids;
    for (const MagicInfo* info : list) ids.push_back(SkillIdOf(*info));
    return ids;
}

TEST(ZRProtocolSkills, FullListPlacesByKindIdAndJob) {
    Fixture f;
    // Ids 100 to 105 are the joint candidates, all of kind 0. The key 0x0100 has a low byte of 0,
    // so an order by that byte alone would wrongly put 103 in front of 102.
    f.List({Skill(5), Skill(3), Skill(103, 0, 1, 0x0100), Skill(100, 0, 1, 4), Skill(101, 0, 1, 7),
            Skill(102, 0, 1, 1), Skill(104, 0, 1, 0), Skill(105, 0, 2, 0), Skill(7, 1), Skill(9, 3), Skill(8, 2)});
    EXPECT_TRUE(f.log.contains("Classes/ZR/Client/ZRProtocol("));
    EXPECT_TRUE(f.log.contains("ZR>>SKILL>> 更新技能列表(共11个)"));
    // The one message belongs to skill 9 with the unknown kind 3; the dropped joint skills 104 and
    // 105 do not log it.
    EXPECT_EQ(f.log.count("错误的技能设置"), 1u);
    EXPECT_EQ(Ids(g_PlayerSkillLists.skills), (std::vector<int32_t>{3, 5}));
    // The fifth joint skill of the job and the one of another job are dropped;
    // the four kept ones are ordered by the whole first u16 value (0x0100 last).
    EXPECT_EQ(Ids(g_PlayerSkillLists.joint), (std::vector<int32_t>{102, 100, 101, 103}));
    // Kinds 1 and 2 share the extra list and are sorted by id there.
    EXPECT_EQ(Ids(g_PlayerSkillLists.extra), (std::vector<int32_t>{7, 8}));
    // Eleven records were sent and 104, 105 and 9 dropped, so eight stay in use: two skills, four
    // joint and two extra.
    EXPECT_EQ(f.Used(), 8);
    // The service must know exactly the records that were kept: 100 is found under kind 0, the
    // surplus 104 is not.
    EXPECT_NE(f.skill.FindSkillOfType(0, 100), nullptr);
    EXPECT_EQ(f.skill.FindSkillOfType(0, 104), nullptr);
    EXPECT_NE(f.skill.FindSkillOfType(1, 7), nullptr);
    EXPECT_NE(f.skill.FindSkillOfType(2, 8), nullptr);
    ASSERT_NE(f.skill.FindSkill(3), nullptr);
    // One list message causes one page refresh, however many skills it carries.
    EXPECT_EQ(f.PageRefreshes("角色/技能页码"), 1u);

    // A second list replaces everything; the old records go back to the pool.
    f.List({Skill(6)});
    EXPECT_EQ(Ids(g_PlayerSkillLists.skills), (std::vector<int32_t>{6}));
    EXPECT_TRUE(g_PlayerSkillLists.joint.empty());
    EXPECT_TRUE(g_PlayerSkillLists.extra.empty());
    EXPECT_EQ(f.Used(), 1);
    // The old registration must go with its record, or the lookup would return one that is back in
    // the pool.
    EXPECT_EQ(f.skill.FindSkill(3), nullptr);
}

TEST(ZRProtocolSkills, DuplicateInAListLeavesNoPooledRecordListed) {
    Fixture f;
    // The same kind and id come twice, with levels 1 and 2; the later record wins.
    f.List({Skill(5, 0, 0, 0, 1), Skill(5, 0, 0, 0, 2)});
    ASSERT_EQ(g_PlayerSkillLists.skills.size(), 1u);
    // Compares the pointers, not the ids: the list and the service must name the same record, and
    // the first copy must be back in the pool.
    EXPECT_EQ(g_PlayerSkillLists.skills[0], f.skill.FindSkillOfType(0, 5));
    EXPECT_EQ(g_PlayerSkillLists.skills[0]->m_btLevel, 2);
    EXPECT_EQ(f.Used(), 1);
}

TEST(ZRProtocolSkills, AddedSkillReplacesAndTellsTheScripts) {
    Fixture f;
    f.List({Skill(5, 0, 0, 0, 1), Skill(102, 0, 1, 3)});
    f.Add(Skill(5, 0, 0, 0, 3));
    ASSERT_EQ(Ids(g_PlayerSkillLists.skills), (std::vector<int32_t>{5}));
    EXPECT_EQ(g_PlayerSkillLists.skills[0]->m_btLevel, 3);
    EXPECT_EQ(f.skill.FindSkillOfType(0, 5), g_PlayerSkillLists.skills[0]);
    EXPECT_EQ(f.Used(), 2);
    // Exactly one call is expected, so the full list sent before did not tell the scripts about
    // its skills.
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"Cb_AddSkill {\"magicID\":5}"}));

    f.Add(Skill(102, 0, 1, 3, 4));  // a joint skill again: replaced in place
    EXPECT_EQ(Ids(g_PlayerSkillLists.joint), (std::vector<int32_t>{102}));
    EXPECT_EQ(f.Used(), 2);
    f.Add(Skill(4));
    // A skill of a new id is put at its sorted place, 4 before 5, and not at the end.
    EXPECT_EQ(Ids(g_PlayerSkillLists.skills), (std::vector<int32_t>{4, 5}));

    f.log.clear();
    f.Add(Skill(6, 3));
    EXPECT_EQ(f.log.count("错误的技能设置"), 1u);
    // The skills 4 and 5 and the joint skill 102 make three; the refused kind 3 keeps no record.
    EXPECT_EQ(f.Used(), 3);
    // The adds of 5, 102 and 4 each made a call, the refused one made none.
    EXPECT_EQ(f.host.calls.size(), 3u);
}

TEST(ZRProtocolSkills, DeleteAndConvertMoveRecordsBetweenLists) {
    Fixture f;
    f.List({Skill(5), Skill(3), Skill(7, 1), Skill(101, 0, 1)});
    f.Del(0, 3);
    EXPECT_EQ(Ids(g_PlayerSkillLists.skills), (std::vector<int32_t>{5}));
    EXPECT_EQ(f.skill.FindSkillOfType(0, 3), nullptr);
    EXPECT_EQ(f.Used(), 3);
    f.Del(1, 7);
    EXPECT_TRUE(g_PlayerSkillLists.extra.empty());
    EXPECT_EQ(f.Used(), 2);
    // The message says kind 0, yet the record must leave the joint list, so the id has to be
    // looked at as well as the kind.
    f.Del(0, 101);
    EXPECT_TRUE(g_PlayerSkillLists.joint.empty());
    EXPECT_EQ(f.Used(), 1);

    // Kind 0 to kind 1: from the skills list to the extra list, registered anew.
    MagicInfo converted = Skill(5, 1, 0, 0, 9);
    f.Convert(0, 5, 1, converted);
    EXPECT_TRUE(g_PlayerSkillLists.skills.empty());
    ASSERT_EQ(Ids(g_PlayerSkillLists.extra), (std::vector<int32_t>{5}));
    EXPECT_EQ(g_PlayerSkillLists.extra[0]->m_btLevel, 9);
    // A registration left under kind 0 would name a record that now belongs to kind 1.
    EXPECT_EQ(f.skill.FindSkillOfType(0, 5), nullptr);
    EXPECT_EQ(f.skill.FindSkillOfType(1, 5), g_PlayerSkillLists.extra[0]);
    EXPECT_EQ(f.Used(), 1);

    // Same kind, new id: the registration follows the id.
    f.Convert(1, 5, 1, Skill(6, 1));
    EXPECT_EQ(f.skill.FindSkillOfType(1, 5), nullptr);
    EXPECT_EQ(f.skill.FindSkillOfType(1, 6), g_PlayerSkillLists.extra[0]);
    EXPECT_EQ(f.Used(), 1);

    f.log.clear();
    // An unknown kind is refused with the log line even though id 6 exists under kind 1, and that
    // record stays.
    f.Del(3, 6);
    EXPECT_EQ(f.log.count("错误的技能设置"), 1u);
    EXPECT_EQ(f.Used(), 1);
}

TEST(ZRProtocolSkills, HeroListsKeepTheirOwnRecords) {
    Fixture f;
    // Skill 101 is of job 1 and the hero of job 2, so four of the five records are kept.
    f.List({Skill(12), Skill(10), Skill(100, 0, 2, 5), Skill(101, 0, 1), Skill(30, 1)}, true);
    EXPECT_EQ(Ids(g_HeroSkillLists.skills), (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(Ids(g_HeroSkillLists.joint), (std::vector<int32_t>{100}));
    EXPECT_EQ(Ids(g_HeroSkillLists.extra), (std::vector<int32_t>{30}));
    EXPECT_EQ(f.Used(), 4);
    EXPECT_EQ(f.skill.FindSkill(10), nullptr);  // hero skills are not registered
    EXPECT_EQ(f.PageRefreshes("英雄/技能页码"), 1u);

    f.Add(Skill(12, 0, 0, 0, 5), true);
    EXPECT_EQ(Ids(g_HeroSkillLists.skills), (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(f.Used(), 4);
    // Adding to the hero's list makes no script call, unlike adding to the player's.
    EXPECT_TRUE(f.host.calls.empty());
    f.Del(0, 10, true);
    EXPECT_EQ(f.Used(), 3);
    f.Convert(1, 30, 0, Skill(31), true);
    EXPECT_EQ(Ids(g_HeroSkillLists.skills), (std::vector<int32_t>{12, 31}));
    EXPECT_TRUE(g_HeroSkillLists.extra.empty());
    // Deleting skill 10 brought the count from four to three, and converting 30 to 31 leaves it
    // there: 12, 31 and the joint 100.
    EXPECT_EQ(f.Used(), 3);
}

}  // namespace

namespace {

// The refresh empties all six lists (the joint ones too, so none names a
// record the skill service gives back) and the box and attack state.
TEST(ZRProtocolSkills, RefreshEmptiesEveryListAndTheBoxState) {
    Fixture f;
    f.List({Skill(5), Skill(101, 0, 1), Skill(7, 1)});
    f.List({Skill(12), Skill(100, 0, 2)}, true);
    // Both joint lists must be filled first, or finding them empty after the refresh would prove
    // nothing.
    ASSERT_EQ(g_PlayerSkillLists.joint.size(), 1u);
    ASSERT_EQ(g_HeroSkillLists.joint.size(), 1u);
    f.protocol.m_bWideHit = 1;
    g_bSmiteWideHit2 = true;
    f.protocol.ResetOnRefresh();
    for (const SkillList* list : {&g_PlayerSkillLists.skills, &g_PlayerSkillLists.joint, &g_PlayerSkillLists.extra,
                                  &g_HeroSkillLists.skills, &g_HeroSkillLists.joint, &g_HeroSkillLists.extra})
        EXPECT_TRUE(list->empty());
    // All five records, three of the player and two of the hero, are back in the pool.
    EXPECT_EQ(f.Used(), 0);
    EXPECT_EQ(f.skill.FindSkill(5), nullptr);
    EXPECT_EQ(f.protocol.m_bWideHit, 0);
    EXPECT_FALSE(g_bSmiteWideHit2);
}

}  // namespace
