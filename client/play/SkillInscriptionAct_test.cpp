// The inscription action (1701034): the body read a second time as skill id
// and two values, kept by the skill service until one attack request takes it.
#include <gtest/gtest.h>

#include <vector>

#include "logic/ZRSkill.h"
#include "messages/CBaseMessage.h"
#include "play/ZRProtocol.h"

namespace {

// A 1701034-family message of hand-written little-endian body bytes.
void DeliverInscriptionAct(ZRProtocol& protocol, int32_t id, const std::vector<uint8_t>& body) {
    CBaseMessage message(id);
    for (uint8_t b : body) message.WriteUInt8(b);
    message.SetReadPos(CBaseMessage::kHeaderLength);
    protocol.ProcessActMsg(0, message);
}

struct InscriptionActWorld {
    ZRSkill skill;
    ZRProtocol protocol;
    InscriptionActWorld() { protocol.SetSkillService(&skill); }
    ~InscriptionActWorld() { protocol.ClearSkillLists(); }
};

}  // namespace

TEST(SkillInscriptionAct, StoredUnderTheSkillIdUntilTakenOnce) {
    InscriptionActWorld w;
    // u16 skill 300, i32 7, i32 -2
    DeliverInscriptionAct(w.protocol, 1701034, {0x2C, 0x01, 7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(w.skill.m_mapInscriptions.count(300), 1u);
    SkillInscription got;
    ASSERT_TRUE(w.skill.TakeInscription(300, got));
    EXPECT_EQ(got.wSkillId, 300);
    EXPECT_EQ(got.nValue1, 7);
    EXPECT_EQ(got.nValue2, -2);
    EXPECT_FALSE(w.skill.TakeInscription(300, got));  // one request only
}

TEST(SkillInscriptionAct, LaterActivationReplacesAndOtherActsLeaveTheTable) {
    InscriptionActWorld w;
    DeliverInscriptionAct(w.protocol, 1701034, {0x0D, 0x00, 1, 0, 0, 0, 2, 0, 0, 0});
    DeliverInscriptionAct(w.protocol, 1701034, {0x0D, 0x00, 5, 0, 0, 0, 6, 0, 0, 0});
    DeliverInscriptionAct(w.protocol, 1701034, {0x0E, 0x00, 9, 0, 0, 0, 9, 0, 0, 0});
    // The on/off act and an attack act carry the same kind of body but are
    // not inscriptions.
    DeliverInscriptionAct(w.protocol, 1701033, {0x0F, 0x00, 1, 0, 0, 0, 1, 0, 0, 0});
    DeliverInscriptionAct(w.protocol, 1701002, {0x10, 0x00, 1, 0, 0, 0, 1, 0, 0, 0});
    ASSERT_EQ(w.skill.m_mapInscriptions.size(), 2u);
    EXPECT_EQ(w.skill.m_mapInscriptions.at(13).nValue1, 5);
    EXPECT_EQ(w.skill.m_mapInscriptions.at(13).nValue2, 6);
    EXPECT_EQ(w.skill.m_mapInscriptions.at(14).nValue1, 9);
}

TEST(SkillInscriptionAct, ShortBodyReadsMissingValuesAsZero) {
    InscriptionActWorld w;
    // Only the eight bytes of the plain action value: the second i32 is cut.
    DeliverInscriptionAct(w.protocol, 1701034, {0x21, 0x00, 4, 0, 0, 0, 0x55, 0x66});
    ASSERT_EQ(w.skill.m_mapInscriptions.count(33), 1u);
    EXPECT_EQ(w.skill.m_mapInscriptions.at(33).nValue1, 4);
    EXPECT_EQ(w.skill.m_mapInscriptions.at(33).nValue2, 0);
    // An empty body names skill 0 with zeros; nothing breaks.
    DeliverInscriptionAct(w.protocol, 1701034, {});
    EXPECT_EQ(w.skill.m_mapInscriptions.count(0), 1u);
}
