// The effects the server only asks to show: fixed kinds at a cell, other kinds
// as effect ids on their target or at the cell, an actor's listed effects.
#include <gtest/gtest.h>

#include <cstring>

#include "play/ProtocolTestSupport.h"
#include "world/ZREffect.h"

namespace {

const char* const kEffects = R"(<Effects>
  <Effect id="4043"><Config type="target_hit" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2031"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="12"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2046"><Config type="event" pkg="fx" frame="2" ftime="50"/></Effect>
  <Effect id="2032"><Config type="start" pkg="fx" frame="2" ftime="50"/></Effect>
</Effects>)";

struct Shows {
    protocoltest::World w;
    ZREffect effects;
    protocoltest::Actor monster{ZRActorObject::kKindMonster};
    Shows() {
        effects.appDidFinishLaunch();
        EXPECT_TRUE(effects.ParseEffectsXml(kEffects, std::strlen(kEffects)));
        w.protocol.SetEffectService(&effects);
        monster.m_nObjectId = 40001;
        monster.m_nCellX = monster.m_nCellY = 12;
        w.world.actors.push_back(&monster);
        w.world.byId[40001] = &monster;
    }
    // The configuration of the one running effect, or null.
    const EffectConfig* Running() const {
        return effects.m_Active.size() == 1 ? effects.m_Active[0]->m_pConfig : nullptr;
    }
};

TEST(ZRProtocolEffects, MagicKindsMapToEffects) {
    const uint64_t target = 40001;
    const struct {
        int32_t kind;
        bool withTarget;
        int32_t effect;  // 0: nothing runs
    } cases[] = {{0, true, 0},      {1, false, 4043},  {5, true, 2031}, {12, false, 12},
                 {12, true, 12},    {6, false, 0},     {13, false, 0}};  // 2032 has no event stage; 13 none
    for (const auto& c : cases) {
        Shows s;
        s.w.protocol.PlayMagicEffect(100, c.kind, 3, 4, c.withTarget ? &target : nullptr);
        if (c.effect == 0) {
            EXPECT_TRUE(s.effects.m_Active.empty()) << c.kind;
        } else {
            EXPECT_EQ(s.Running(), s.effects.GetEffectConfig(c.effect)) << c.kind;
        }
    }
}

TEST(ZRProtocolEffects, ActorKindsShowOnlyTheirEffects) {
    Shows s;
    const uint64_t id = 40001, missing = 7;
    s.w.protocol.PlayActorEffect(&id, 12, 0);
    EXPECT_TRUE(s.effects.m_Active.empty());
    s.w.protocol.PlayActorEffect(&missing, 9, 0);
    EXPECT_TRUE(s.effects.m_Active.empty());
    s.w.protocol.PlayActorEffect(&id, 9, 0);
    EXPECT_EQ(s.Running(), s.effects.GetEffectConfig(2046));
}

}  // namespace
