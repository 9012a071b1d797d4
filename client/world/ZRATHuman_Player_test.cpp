/*
 * Exercises the player actor and the code around it (hero record, attack and spell intervals,
 * durability checks, pets) against fakes that answer from plain maps and record what they are
 * asked. A typical test builds a HumanWorld, creates actors after it, sets their fields or queues
 * wire messages, runs one step such as ProcessMsgQueue, UpdateLookImages or UpdateNameLabel, and
 * then compares public fields and recorded calls. The services, the settings, the hero record and
 * the g_ pointers are process-wide, so one world may be alive at a time and it has to exist before
 * the first actor. Tests without a HumanWorld install and clear the statics they touch themselves.
 * Expected numbers follow from the kActions frame table and the base intervals the world sets.
 */
#include "world/ZRATHuman_Player.h"
#include "world/ActorEffectsFake.h"
#include "world/HumanServicesFake.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <climits>
#include <cstring>
#include <set>

#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "messages/MessageIdConstants.h"
#include "res/ZRImagePkg.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "res/ResTestSupport.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"
#include "world/WorldTestHost.h"
#include "world/ZRActor.h"
#include "world/ZRDurability.h"
#include "world/ZRHeroInfo.h"

namespace {

// Frame tables of the "Human" set used by every test here.
const char kActions[] = R"(<Root><HumanAction id="Human">
  <Stand start="0" frame="4" skip="4" ftime="200"/>
  <Walk start="64" frame="6" skip="2" ftime="90"/>
  <Run start="128" frame="6" skip="2" ftime="100"/>
  <WarMode start="192" frame="1" skip="0" ftime="200"/>
  <Hit start="200" frame="6" skip="2" ftime="85"/>
  <HeavyHit start="264" frame="6" skip="2" ftime="90"/>
  <BigHit start="328" frame="8" skip="0" ftime="70"/>
  <Spell start="392" frame="6" skip="2" ftime="60"/>
  <Sitdown start="456" frame="2" skip="0" ftime="300"/>
  <Struck start="472" frame="3" skip="5" ftime="70"/>
  <Die start="536" frame="4" skip="4" ftime="120"/>
  <Rush2 start="600" frame="6" skip="2" ftime="80"/>
  <SmiteHit start="664" frame="8" skip="0" ftime="90"/>
</HumanAction></Root>)";

// Stands in for the game's human services: lookups are answered from the maps below, and calls
// with a visible effect are appended to vectors so that a test can compare their content and order
// exactly. Methods that are not overridden keep the behaviour of HumanServicesFake. The
// constructor registers the object globally and the destructor clears the registration, so a
// second instance alive at the same time would replace the first and then leave nothing
// registered.
struct Services : HumanServicesFake {
    std::vector<std::string> sounds;  // "id N" or file names
    std::vector<std::tuple<int32_t, int32_t, uint8_t, uint64_t>> fired;  // effect, second, level, target
    std::vector<std::pair<int32_t, uint64_t>> toward;                      // effect, target
    std::vector<std::string> triggers;
    std::map<int32_t, LayerImage> looks;  // look id -> image (kind 2)
    std::map<int32_t, LayerImage> effects;  // look id -> image (kind 4)
    // Look id -> (hides hair, hides weapon), the order in which GetEquipHides hands the two flags
    // out.
    std::map<int32_t, std::pair<bool, bool>> hides;
    // Milliseconds, returned as is by GetServerTimeMs. Tests move it by hand, also backwards, to
    // place expiries on either side of now.
    int64_t serverTime = 0;
    bool pendingSpell = false;
    bool simpleIce = false;
    bool canSend = true;
    GuildView guild;
    std::set<std::string> allies;
    bool inWarArea = false;
    std::map<std::string, int32_t> relations;
    std::string infoWindowName;
    std::map<int32_t, std::pair<int32_t, std::string>> worn;  // hero? -> slot, name
    std::vector<std::string> asked;                            // the durability questions, in order
    // Indexes the bag lookups return. -1 stands for nothing found, so by default neither the
    // player nor the hero has a repair item.
    int32_t bagNamed = -1, bagRepair = -1, heroNamed = -1, heroRepair = -1;
    std::vector<std::string> used;
    std::map<int32_t, ShowMsgEntry> entries;
    std::vector<std::tuple<bool, int32_t, std::string>> progress;
    std::map<int32_t, TitleTemplate> titleTemplates;  // item index -> template
    std::map<uint32_t, TitleRecord> titles;

    std::vector<cocos2d::Node*> statusNodes;                     // where status frames went
    std::vector<std::tuple<int32_t, int32_t, bool>> stagesAsked;  // effect, offset, every direction

    Services() { SetHumanServices(this); }
    ~Services() override { SetHumanServices(nullptr); }
    // Records the request and reports no frame, so the drawing code takes its path without an
    // image and a test can still see which effect and offset were wanted.
    bool GetStageFrame(int32_t effect, int32_t, int32_t, int32_t offset, int32_t, bool everyDirection,
                       LayerImage&) override {
        stagesAsked.emplace_back(effect, offset, everyDirection);
        return false;
    }
    // Only the target node is kept: the tests care about where a status frame would go, and false
    // keeps anything from being drawn there.
    bool DrawStatusFrame(uint32_t, int32_t, int32_t, int32_t, int32_t, cocos2d::Node* node, int32_t, int32_t,
                         LayerImage&) override {
        statusNodes.push_back(node);
        return false;
    }
    // Sex and frame are ignored, so one image serves a look in every pose. On a miss out is left
    // untouched, which means the caller's own initial value decides what is shown.
    bool GetLookImage(int32_t look, int32_t, int32_t, LayerImage& out) override {
        auto it = looks.find(look);
        if (it == looks.end()) return false;
        out = it->second;
        return true;
    }
    // The two lookups are independent: a look may have a body image and no effect image, or the
    // reverse, and the missing half keeps what the caller passed in.
    void GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& body, LayerImage& fx) override {
        GetLookImage(look, sex, frame, body);
        GetLookEffectImage(look, sex, frame, fx);
    }
    bool GetLookEffectImage(int32_t look, int32_t, int32_t, LayerImage& out) override {
        auto it = effects.find(look);
        if (it == effects.end()) return false;
        out = it->second;
        return true;
    }
    // Both flags are written even when the look is unknown, as false, so the caller cannot go on
    // with stale values after a false return.
    bool GetEquipHides(int32_t look, bool& hair, bool& weapon) override {
        auto it = hides.find(look);
        hair = it != hides.end() && it->second.first;
        weapon = it != hides.end() && it->second.second;
        return it != hides.end();
    }
    bool CanSendAction(uint32_t) override { return canSend; }
    bool HasPendingSpellRequest(uint64_t) override { return pendingSpell; }
    bool IsSimpleIceAllowed() override { return simpleIce; }
    void PlaySoundById(int32_t id) override { sounds.push_back("id " + std::to_string(id)); }
    void PlaySoundFile(const std::string& name) override { sounds.push_back(name); }
    void FireSpell(uint32_t, int32_t effect, int32_t second, uint8_t level, ZRActorObject*, uint64_t, uint64_t target,
                   int32_t, int32_t, int32_t) override {
        fired.emplace_back(effect, second, level, target);
    }
    bool PlaySkillEffectToward(uint32_t, int32_t effect, uint8_t, ZRActorObject*, int32_t, int32_t,
                               uint64_t target) override {
        toward.emplace_back(effect, target);
        return true;
    }
    int64_t GetServerTimeMs() override { return serverTime; }
    GuildView GetGuildView() override { return guild; }
    bool IsAlliance(const std::string& g) override { return allies.count(g) != 0; }
    bool IsInWarArea(const std::string&, int32_t, int32_t) override { return inWarArea; }
    int32_t GetRelationColor(const std::string& name) override {
        auto it = relations.find(name);
        return it == relations.end() ? 0 : it->second;
    }
    std::string GetInfoWindowPlayerName() override { return infoWindowName; }
    // Records the call before answering. Exactly one block name is reported as not existing, which
    // lets a single test see both the successful notice and the error log for a missing script
    // module.
    bool TriggerCustom(const std::string& block, const std::string& event) override {
        triggers.push_back(block + ":" + event);
        return block != "其他角色/名字";
    }
    int32_t FindDuraWarningSlot(bool hero, std::string& name) override {
        asked.push_back(std::string("warn ") + (hero ? "hero" : "player"));
        return FindWorn(hero, name);
    }
    int32_t FindAutoRepairSlot(bool hero, std::string& name) override {
        asked.push_back(std::string("repair ") + (hero ? "hero" : "player"));
        return FindWorn(hero, name);
    }
    // Shared by the warning and the repair question, so both see the same worn item. Key 1 is the
    // hero and key 0 the player; name is written only when a slot is returned, and -1 means that
    // nothing is worn out.
    int32_t FindWorn(bool hero, std::string& name) {
        auto it = worn.find(hero ? 1 : 0);
        if (it == worn.end()) return -1;
        name = it->second.second;
        return it->second.first;
    }
    // An empty name finds nothing, even when bagNamed is set. The hero's lookup below keeps the
    // same rule, so with an empty repair-item setting only the general repair-item lookups can
    // give an index.
    int32_t FindBagIndexByName(const std::string& name) override { return name.empty() ? -1 : bagNamed; }
    int32_t FindFirstRepairItem() override { return bagRepair; }
    int32_t FindHeroBagIndexByName(const std::string& name) override { return name.empty() ? -1 : heroNamed; }
    int32_t FindHeroRepairItem() override { return heroRepair; }
    void UseItem(int32_t index) override { used.push_back("bag " + std::to_string(index)); }
    void HeroUseItem(int32_t index) override { used.push_back("hero " + std::to_string(index)); }
    // Hands out the same entry again for a known id, so a later message with that id overwrites
    // the earlier one and its text, time and running state carry over between calls. The map does
    // not move its elements, so the pointer stays valid while other ids are added.
    ShowMsgEntry* AcquireShowMsgSlot(int32_t id, int32_t type) override {
        ShowMsgEntry& e = entries[id];
        e.id = id;
        e.type = type;
        return &e;
    }
    void ShowProgressBar(ZRActorObject*, bool show, int32_t percent, const std::string& text, int32_t,
                         int32_t) override {
        progress.emplace_back(show, percent, text);
    }
    bool GetTitleTemplate(int32_t itemIndex, TitleTemplate& out) override {
        auto it = titleTemplates.find(itemIndex);
        if (it == titleTemplates.end()) return false;
        out = it->second;
        return true;
    }
    bool FindTitle(uint32_t id, TitleRecord& out) override {
        auto it = titles.find(id);
        if (it == titles.end()) return false;
        out = it->second;
        return true;
    }
    // The title service keeps one animation per title; here a 250 ms step
    // like the service's, recorded per call.
    std::map<uint32_t, std::pair<uint32_t, int32_t>> titleAnimations;
    std::vector<std::pair<uint32_t, uint32_t>> titleSteps;
    // The bindings are references into the map, so time and frame persist between calls. A new
    // title starts at time 0 and frame 0, so the first call at 1000 already moves to frame 1
    // because 1000 - 0 > 250. A second call with the same now changes nothing, which is how
    // several actors get the same frame. The frame wraps to 0 on reaching the title's frameCount.
    int32_t StepTitleAnimation(uint32_t id, uint32_t now) override {
        titleSteps.emplace_back(id, now);
        auto& [time, frame] = titleAnimations[id];
        if (now - time > 250) {
            time = now;
            if (++frame >= titles[id].frameCount) frame = 0;
        }
        return frame;
    }
};

// Supplies the speed-up levels and the joint charge time, and records attacks and sent requests.
// Like Services it registers itself for its own lifetime only. With speedUp false by default, a
// test has to switch it on before a level can matter.
struct HeroRules : IHeroRules {
    bool speedUp = false;
    int32_t attackLevel = 0, spellLevel = 0;
    uint32_t chargeTime = 5000;
    int sent = 0;
    std::vector<ZRActorObject*> attacked;
    HeroRules() { SetHeroRules(this); }
    ~HeroRules() override { SetHeroRules(nullptr); }
    bool IsSpeedUpOn() override { return speedUp; }
    int32_t GetAttackSpeedUpLevel() override { return attackLevel; }
    int32_t GetSpellSpeedUpLevel() override { return spellLevel; }
    uint32_t GetJointChargeTime() override { return chargeTime; }
    void AttackTarget(uint32_t, ZRActorObject* target) override { attacked.push_back(target); }
    // Reports success every time, so a cast is never held back by the sending itself; the counter
    // tells how often it was reached.
    bool SendJointAttack() override {
        ++sent;
        return true;
    }
};

// The common setting of these tests. Services and rules register themselves as members, and the
// constructor then installs the actor service and the display settings and puts the shared globals
// at known values. Members are destroyed after the destructor body, so the static pointers to
// actors and display are cleared while both still exist.
struct HumanWorld {
    ValueSystem values;
    worldtest::FakeHost host;
    ZRActor actors;
    HumanDisplaySettings display;
    Services services;
    HeroRules rules;
    HumanWorld() {
        // Every switch the actor code may read is set explicitly to off, so a test only has to
        // turn on what it is about and no value depends on a default.
        for (const char* name :
             {"CXX-基础-平滑模式", "CXX-基础-玩家简装", "CXX-基础-隐藏斗笠", "CXX-RAIN-武器简装", "CXX-基础-隐藏翅膀",
              "CXX-基础-隐藏武器效果", "CXX-基础-冰咆哮简化", "CXX-基础-玩家显示名字", "CXX-基础-全名显示",
              "CXX-基础-显示称号", "CXX-基础-显示封号", "CXX-基础-数字显血", "CXX-基础-玩家显示等级",
              "CXX-基础-百分比显示血值", "CXX-RAIN-开启仇人变色", "CXX-基础-隐藏尸体"})
            values.SetBool(name, false);
        values.SetBool("CXX-基础-玩家显示名字", true);
        values.SetInt("CXX-基础-持久警告-百分比", 10);
        values.SetInt("CXX-基础-自动修理-百分比", 10);
        values.SetString("CXX-RAIN-维修物品", "");
        // sizeof counts the literal's terminating zero, which is not part of the XML, hence the
        // minus one. The parse has to come before an actor is created, since the player takes its
        // action set when it is constructed.
        EXPECT_TRUE(actors.GetConfig().ParseActions(kActions, sizeof(kActions) - 1));
        ZRATHuman_Player::SetActorService(&actors);
        ZRATHuman_Player::SetDisplaySettings(&display);
        // The record has to exist before it can be reset through the pointer on the next line. The
        // reset drops whatever hero an earlier test left behind.
        InitHeroInfo();
        *g_pHeroInfo = HeroInfo();
        // The expected values below are worked out from these three: 1400 ms between attacks, 500
        // ms between spells and 10 ms per spell speed point.
        g_nAttackBaseInterval = 1400;
        g_nSpellBaseInterval = 500;
        g_nSpeedStep = 10;
        g_nHeroEnergy = g_nHeroEnergyMax = 0;
        g_bJointCharging = g_bSeriesSkillFired = 0;
        g_nShadowTime = -1;
        // GetSpellInterval remembers the spell frame time it replaced. Forgetting it here keeps a
        // value from an earlier world's table from being written into this one.
        ResetSpellIntervalMemory();
    }
    ~HumanWorld() {
        // Tests point these at actors on their own stack, declared after the world and so already
        // destroyed by now. Clearing them keeps the next test from following a dead pointer.
        g_pLocalPlayer = g_pMouseActor = g_pFocusActor = g_pMagicTarget = nullptr;
        ZRATHuman_Player::SetActorService(nullptr);
        ZRATHuman_Player::SetDisplaySettings(nullptr);
    }
    void Smooth(bool on) { values.SetBool("CXX-基础-平滑模式", on); }
};

// Builds a move as it would arrive from the server. The casts are those of the wire fields: one
// byte for the direction and 16 bits for a cell, so larger arguments would be cut. due is the
// first constructor argument and becomes the message's due time.
std::unique_ptr<ZRClientMessage> MoveMsg(int32_t id, int dir, int x, int y, int32_t due = 0) {
    auto m = std::make_unique<ZRClientMessage>(due, 0, 0, id);
    CMSG_MS_MOVE move;
    move.m_byDir = static_cast<uint8_t>(dir);
    move.m_nX = static_cast<int16_t>(x);
    move.m_nY = static_cast<int16_t>(y);
    move.Write(*m);
    return m;
}

// The fixed m_nValue3 of 2 and skill level of 3 let a test check how both are packed into the one
// level handed to FireSpell: 2 * 16 + 3 = 35. object is the id the message is addressed to, while
// target is the one the spell is aimed at.
std::unique_ptr<ZRClientMessage> FireMsg(int32_t type, int32_t effect, uint64_t target, uint64_t object = 0) {
    auto m = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_NORMAL_MAGICFIRE);
    m->SetObjectId(object);
    CMSG_MS_MAGICFIRE fire;
    fire.m_nMagicEffect = type;
    fire.m_nValue2 = effect;
    fire.m_nTargetId = target;
    fire.m_nValue3 = 2;
    fire.m_bySkillLevel = 3;
    fire.Write(*m);
    return m;
}

// The message dies when this returns, so the tests rely on the queue not keeping a pointer to it.
void Push(ZRATHuman_Player& p, std::unique_ptr<ZRClientMessage> m) { p.PushMsg(*m); }

}  // namespace

// ---------------------------------------------------------------- hero record, joint skill, intervals

TEST(HeroInfo, RecordStartsAsTheTableSaysAndCopiesTheHeroActor) {
    // GetHeroName does more than return a string: it first refreshes the global record from the
    // actor the host finds under m_nHeroId. Hence the other fields are checked only after it was
    // called, and the job, set directly on the record, must survive the copy.
    HumanWorld w;
    EXPECT_EQ(g_pHeroInfo->m_nJob, -9999999);
    EXPECT_EQ(g_pHeroInfo->m_nHeroId, 0u);
    ZRATHuman_Player hero;
    hero.m_nObjectId = 77;
    hero.m_strName = "阿福";
    hero.m_nSex = 1;
    hero.m_nCurTitle = 12;
    hero.m_Ability.m_nLevel = 33;
    hero.m_Ability.m_nHP = 50;
    hero.m_bDead = 1;
    w.host.byId[77] = &hero;
    EXPECT_EQ(GetHeroName(), "");  // no hero id yet: nothing copied
    g_pHeroInfo->m_nHeroId = 77;
    g_pHeroInfo->m_nJob = 2;
    EXPECT_EQ(GetHeroName(), "阿福");
    EXPECT_EQ(g_pHeroInfo->m_nGender, 1);
    EXPECT_EQ(g_pHeroInfo->m_nTitleIndex, 12);
    EXPECT_EQ(g_pHeroInfo->m_Ability.m_nLevel, 33);
    EXPECT_EQ(g_pHeroInfo->m_bDead, 1);
    EXPECT_EQ(g_pHeroInfo->m_nJob, 2);  // kept by the hero messages
    w.host.byId.clear();
    hero.m_strName = "other";
    EXPECT_EQ(GetHeroName(), "阿福");  // out of view: the last known name
}

TEST(HeroInfo, JointSkillChargesAndAttacksWithinReach) {
    // Covers the cast itself, its reach and the charge display. Energy equal to the maximum is the
    // condition for a cast, and the mouse actor is the target.
    HumanWorld w;
    g_pHeroInfo->m_bHeroExists = 1;
    g_nHeroEnergy = g_nHeroEnergyMax = 100;
    ZRATHuman_Player me, target;
    g_pLocalPlayer = &me;
    me.m_nJob = 0;
    me.m_nCellX = me.m_nCellY = 10;
    g_pMouseActor = &target;
    // The target is hit on a neighbouring cell or exactly two cells away along a row, column or
    // diagonal. (2, 1) is near enough but lies on no such line, and (3, 0) is on a line but too
    // far.
    struct Case {
        int dx, dy;
        bool attacks;
    } cases[] = {{1, 1, true}, {2, 2, true}, {0, -2, true}, {2, 1, false}, {3, 0, false}};
    uint32_t now = 1000;
    for (const Case& c : cases) {
        w.rules.attacked.clear();
        target.m_nCellX = 10 + c.dx;
        target.m_nCellY = 10 + c.dy;
        CastJointSkill(now);
        EXPECT_EQ(w.rules.attacked.size(), c.attacks ? 1u : 0u) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(w.rules.sent, 5);  // each cast sends the request again
    EXPECT_EQ(g_nJointChargeStart, 1000u);  // charging started once
    // While charging, the percentage runs down over the 5000 ms charge time: 1250 ms in, (5000 -
    // 1250) / 5000 leaves 75. A time before the start or after the end gives 0 and not a negative
    // or wrapped value.
    EXPECT_FLOAT_EQ(JointSkillChargePercent(1000 + 1250), 75.0f);
    EXPECT_FLOAT_EQ(JointSkillChargePercent(999), 0.0f);
    EXPECT_FLOAT_EQ(JointSkillChargePercent(1000 + 6000), 0.0f);
    // Without a running charge the display shows the stored energy instead, 40 of 100, whatever
    // time is passed in.
    g_bJointCharging = 0;
    g_nHeroEnergy = 40;
    EXPECT_FLOAT_EQ(JointSkillChargePercent(0), 40.0f);
    CastJointSkill(now);  // not full: nothing
    EXPECT_EQ(w.rules.sent, 5);
    g_nHeroEnergy = 100;
    // With a series skill fired the cast sends no request, yet it still marks the joint skill as
    // charging. The flag was cleared above, so the last check can only pass if this cast set it.
    g_bSeriesSkillFired = 1;
    CastJointSkill(now);
    EXPECT_EQ(w.rules.sent, 5);
    EXPECT_TRUE(g_bJointCharging);
}

TEST(HeroInfo, IntervalsFollowTheSpeedSettings) {
    HumanWorld w;
    // The results fit a division by 1 + points / 10: 1400 / 2 = 700 and 1400 / 1.5 = 933, cut to a
    // whole number. At -10 points that divisor would be zero and the result is 2000. Small results
    // are raised to 60, as 100 / 2 = 50 and an interval of 0 show.
    struct Case {
        int32_t interval;
        int16_t points;
        int32_t expected;
    } cases[] = {{1400, 10, 700}, {1400, -10, 2000}, {0, 5, 60}, {100, 10, 60}, {1000, 0, 1000}, {1400, 5, 933}};
    for (const Case& c : cases) {
        int32_t v = c.interval;
        ScaleBySpeedPercent(v, c.points);
        EXPECT_EQ(v, c.expected) << c.interval << " " << c.points;
    }
    // The level shortens the 1400 ms base, but not in proportion: level 10 takes off 40 ms, while
    // level 50 takes off 120 and not 200.
    ZRATHuman_Player a;
    a.m_Ability.m_nLevel = 50;
    EXPECT_EQ(GetAttackInterval(a), 1280u);
    a.m_Ability.m_nLevel = 10;
    EXPECT_EQ(GetAttackInterval(a), 1360u);
    // The speed-up works on the interval already shortened by the level: 1360 * 31 / 62 = 680.
    w.rules.speedUp = true;
    w.rules.attackLevel = 31;  // x 31 / 62
    EXPECT_EQ(GetAttackInterval(a), 680u);
    w.rules.attackLevel = 62;  // out of range: unchanged
    EXPECT_EQ(GetAttackInterval(a), 1360u);
}

TEST(HeroInfo, SpellIntervalChangesAndRestoresTheSharedSpellFrameTime) {
    // The interval and the animation have to fit together, so asking for the interval may rewrite
    // the frame time in the action set, which all human actors of this world share. spell is a
    // reference into that set and shows the change at once.
    HumanWorld w;
    ZRATHuman_Player me;
    g_pLocalPlayer = &me;
    HumanActionSet* human = w.actors.GetConfig().FindHumanActions("Human");
    ASSERT_NE(human, nullptr);
    ActionTiming& spell = human->timings[HumanActionSet::kSpell];
    spell.frame = 8;
    spell.ftime = 100;
    EXPECT_EQ(GetSpellInterval(), 500u);
    // Ten frame times are compared with the interval although the entry has 8 frames. 500 is less
    // than 100 * 10, so the frame time becomes 500 / 10 = 50.
    EXPECT_EQ(spell.ftime, 50);  // 500 < 100 x 10
    g_nSpellBaseInterval = 1200;  // 1200 > 50 x 10 + 100: the first value back
    EXPECT_EQ(GetSpellInterval(), 1200u);
    EXPECT_EQ(spell.ftime, 100);
}

TEST(HeroInfo, TextHelpers) {
    // At most three digits are split off, so the 1 in abc1234 stays with the text. The first
    // argument of EndsWith turns case folding on. An empty suffix matches a non-empty text but not
    // an empty one, and a suffix longer than the text is simply no match. RemoveSuffix compares
    // case exactly and leaves the text alone when it does not fit.
    EXPECT_EQ(SplitTrailingDigits("abc1234"), std::make_pair(std::string("abc1"), std::string("234")));
    EXPECT_EQ(SplitTrailingDigits(""), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(SplitTrailingDigits("ab"), std::make_pair(std::string("ab"), std::string()));
    EXPECT_TRUE(EndsWith(true, "Name.PNG", ".png"));
    EXPECT_FALSE(EndsWith(false, "Name.PNG", ".png"));
    EXPECT_FALSE(EndsWith(true, "", ""));
    EXPECT_TRUE(EndsWith(false, "a", ""));
    EXPECT_FALSE(EndsWith(false, "a", "ab"));
    std::string t = "File.TXT";
    RemoveSuffix(t, ".txt");
    EXPECT_EQ(t, "File.TXT");
    RemoveSuffix(t, ".TXT");
    EXPECT_EQ(t, "File");
    ToLowerInPlace(t);
    EXPECT_EQ(t, "file");
    EXPECT_TRUE(StringVectorContains({"a", "b"}, "b"));
    EXPECT_FALSE(StringVectorContains({"a", "b"}, "B"));
    EXPECT_EQ(StringPlusString("a", "b"), "ab");
    RichTextRecord rich{"<font>甲</font>乙", {"甲", "乙"}};
    ClearTextAndRuns(rich);
    EXPECT_TRUE(rich.m_strText.empty());
    EXPECT_TRUE(rich.m_Runs.empty());
    ClearTextAndRuns(rich);  // an empty record stays empty
    EXPECT_TRUE(rich.m_strText.empty() && rich.m_Runs.empty());
}

// ---------------------------------------------------------------- action timing

TEST(HumanTiming, MissingActionSetShowsTheBox) {
    // Set up by hand without a HumanWorld, because the point is an actor service whose
    // configuration was never parsed. The recorder must exist before the player, since the box is
    // raised while the player is being constructed; afterwards the player exists with a null
    // action set.
    ValueSystem values;
    ZRActor actors;
    ZRATHuman_Player::SetActorService(&actors);
    zrtest::MessageBoxRecorder boxes;
    {
        ZRATHuman_Player p;
        EXPECT_EQ(p.m_pActions, nullptr);
    }
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "必要配置下载失败，请检查网关配置！");
    EXPECT_EQ(boxes.last().title, "提示");
    ZRATHuman_Player::SetActorService(nullptr);
}

TEST(HumanTiming, SetActionFramesTakesTheIntervalWhenShorter) {
    HumanWorld w;
    ZRATHuman_Player p;
    // A direction's first frame is start + direction * (frame + skip): 200 + 2 * (6 + 2) = 216,
    // and the last is 216 + 6 - 1 = 221. The mode picks the interval to compare with: 0 none, 1
    // attack, 2 spell. If the whole animation takes longer than the interval, the returned frame
    // time is the interval divided by the frame count.
    p.m_nDir = 2;
    p.m_Ability.m_nLevel = 50;  // attack interval 1280
    struct Case {
        ActionTiming t;
        int32_t mode;
        int32_t first, last, count, result;
    } cases[] = {
        {{200, 6, 2, 85}, 0, 216, 221, 6, 85},
        {{200, 6, 2, 85}, 1, 216, 221, 6, 85},     // 1280 > 510
        {{200, 6, 2, 300}, 1, 216, 221, 6, 213},   // 1280 < 1800: 1280 / 6
        {{392, 6, 2, 100}, 2, 408, 413, 6, 83},    // spell 500 < 600
        {{10, 0, 3, 40}, 1, 16, 15, 0, 40},        // no frames: ftime
    };
    for (const Case& c : cases) {
        const int32_t r = p.SetActionFrames(c.t, c.mode);
        EXPECT_EQ(p.m_nFirstFrame, c.first);
        EXPECT_EQ(p.m_nLastFrame, c.last);
        EXPECT_EQ(p.m_nFrameCount, c.count);
        EXPECT_EQ(r, c.result) << c.t.start << " mode " << c.mode;
    }
}

TEST(HumanTiming, BeginActionTable) {
    struct Case {
        int32_t id;
        int32_t first;     // first frame in direction 1
        uint32_t frameTime;
        int32_t stepCells;
        bool war;
        int32_t attackAction;
    } cases[] = {
        {MSG_MS2C_ACT_WALK, 72, 100, 1, false, 0},       // not smooth: a move plays at the run frame time
        {MSG_MS2C_ACT_RUN, 136, 100, 2, false, 0},       // not smooth: the run frame time again
        {MSG_MS2C_ACT_HORSERUN, 136, 100, 3, false, 0},
        {MSG_MS2C_ACT_HIT, 208, 85, 1, true, MSG_MS2C_ACT_HIT},
        {MSG_MS2C_ACT_BIGHIT, 336, 70, 1, true, 0},
        {MSG_MS2C_ACT_SMITEHIT, 672, 90, 1, true, 0},
        {MSG_MS2C_ACT_SITDOWN, 458, 300, 1, false, 0},
        {MSG_MS2C_ACT_SPELL, 400, 60, 1, true, 0},
        {MSG_MS2C_ACT_STRUCK_EX, 480, 80, 1, false, 0},  // the struck hold
        {MSG_MS2C_ACT_DEATH, 544, 120, 1, false, 0},
        {MSG_MS2C_ACT_SKELETON, 0, 5, 1, false, 0},      // no entry: frame time 0 raised to 5
    };
    for (const Case& c : cases) {
        // A new world per case, so that nothing an earlier action left in the shared globals or
        // the action set reaches the next one.
        HumanWorld w;
        ZRATHuman_Player p;
        // Direction 1 adds one block of frame + skip to the table's start, for example 64 + 8 = 72
        // for a walk and 456 + 2 = 458 for sitting down. A wrong block size would therefore show
        // in the first frame.
        p.m_nDir = 1;
        p.m_nCurAction = c.id;
        p.BeginAction(1000, 0);
        // 0 in the table means that the first frame is not checked, as for the skeleton, which has
        // no entry in kActions.
        if (c.first) {
            EXPECT_EQ(p.m_nFirstFrame, c.first) << c.id;
        }
        EXPECT_EQ(p.m_nFrameTime, c.frameTime) << c.id;
        EXPECT_EQ(p.m_nStepCells, c.stepCells) << c.id;
        // The action begins at 1000 and not at 0, so that a stored start time can be told from the
        // unset value 0.
        EXPECT_EQ(p.m_nWarModeSince != 0, c.war) << c.id;
        EXPECT_EQ(p.m_nAttackAction, c.attackAction) << c.id;
        EXPECT_EQ(p.m_nActionTotal, p.m_nFrameTime * static_cast<uint32_t>(p.m_nFrameCount)) << c.id;
    }
}

TEST(HumanTiming, SpellAndSpeedUpsShortenTheFrameTime) {
    HumanWorld w;
    ZRATHuman_Player p;
    p.m_nCurAction = MSG_MS2C_ACT_SPELL;
    p.m_nSpellSpeedPoints = 2;  // 2 x 10 = 20 ms off
    p.BeginAction(1000, 0);
    EXPECT_EQ(p.m_nFrameTime, 40u);
    EXPECT_EQ(p.m_nFrameCount, 8);  // a non-hero plays 8 spell frames
    EXPECT_TRUE(p.m_bSpellAction);
    // Here the level is taken off the frame time as milliseconds, while GetAttackInterval scales
    // the whole interval by it.
    w.rules.speedUp = true;
    w.rules.attackLevel = 30;
    p.m_nCurAction = MSG_MS2C_ACT_HIT;
    p.BeginAction(2000, 0);
    EXPECT_EQ(p.m_nFrameTime, 55u);  // 85 - 30
    w.rules.attackLevel = 200;
    p.m_nCurAction = MSG_MS2C_ACT_HIT;
    p.BeginAction(3000, 0);
    EXPECT_EQ(p.m_nFrameTime, 5u);  // level above the frame time: 0, played at 5
}

TEST(HumanTiming, TurnLeavesNoActionAndTheNextMessageFollows) {
    // A turn changes the actor's direction and cell but does not become the current action, so a
    // single ProcessMsgQueue call goes straight on to the walk behind it and leaves the queue
    // empty.
    HumanWorld w;
    ZRATHuman_Player p;
    Push(p, MoveMsg(MSG_MS2C_ACT_TURN, 2, 5, 5));
    Push(p, MoveMsg(MSG_MS2C_ACT_WALK, 2, 6, 5));
    p.ProcessMsgQueue(100);
    EXPECT_EQ(p.m_nCurAction, MSG_MS2C_ACT_WALK);
    EXPECT_EQ(p.GetQueuedCount(), 0u);
    EXPECT_EQ(p.m_nCellX, 6);
}

TEST(HumanTiming, MovesWithoutAndWithSmoothMode) {
    for (bool smooth : {false, true}) {
        HumanWorld w;
        w.Smooth(smooth);
        ZRATHuman_Player p;
        // The walk goes one cell in direction 2, from the drawn cell (5, 5) to (6, 5).
        Push(p, MoveMsg(MSG_MS2C_ACT_WALK, 2, 6, 5));
        p.m_nDrawCellX = 5;
        p.m_nDrawCellY = 5;
        p.ProcessMsgQueue(0);
        ASSERT_EQ(p.m_nCurAction, MSG_MS2C_ACT_WALK);
        const uint32_t ft = p.m_nFrameTime;
        EXPECT_EQ(ft, smooth ? 90u : 100u);
        std::vector<int32_t> frames;
        // Half a frame time per step samples every frame twice, so both a frame that comes late
        // and one that is skipped would be noticed. In smooth mode the frame is simply the elapsed
        // time divided by the frame time, added to the first frame.
        for (uint32_t t = 0; t < p.m_nActionTotal; t += ft / 2) {
            p.AdvanceFrame(t);
            frames.push_back(p.m_nFrame);
            EXPECT_LE(p.m_nFrame, p.m_nLastFrame);
            if (smooth) {
                EXPECT_EQ(p.m_nFrame, p.m_nFirstFrame + static_cast<int32_t>(t / ft));
            }
        }
        if (!smooth) {
            EXPECT_NE(frames.front(), p.m_nFirstFrame) << "a non-smooth move never shows its first frame at 0";
            // Without smooth mode the shift is kept to even pixels; MoveShiftsByDirection traces
            // the rounding.
            EXPECT_EQ(p.m_nShiftX % 2, 0);
        }
    }
}

TEST(HumanTiming, RemoteWalkHoldsTwoFrameTimesThenEnds) {
    // Another player's walk stays current on its last frame for two more frame times, which gives
    // the next move time to arrive before the actor would fall back to standing. At 100 ms per
    // frame it is still walking 199 ms after its total and has ended at 200, when the drawn cell
    // is the target cell and the shift is back to 0.
    HumanWorld w;
    ZRATHuman_Player p;
    Push(p, MoveMsg(MSG_MS2C_ACT_WALK, 4, 5, 6));
    p.ProcessMsgQueue(0);
    const uint32_t total = p.m_nActionTotal, ft = p.m_nFrameTime;
    p.AdvanceFrame(total);
    EXPECT_EQ(p.m_nCurAction, MSG_MS2C_ACT_WALK);
    p.AdvanceFrame(total + 2 * ft - 1);
    EXPECT_EQ(p.m_nCurAction, MSG_MS2C_ACT_WALK);
    p.AdvanceFrame(total + 2 * ft);
    EXPECT_EQ(p.m_nCurAction, 0);
    EXPECT_EQ(p.m_nFrame, p.m_nLastFrame);
    EXPECT_EQ(p.m_nDrawCellY, 6);
    EXPECT_EQ(p.m_nShiftY, 0);
}

TEST(HumanTiming, FrameTimeBelowFiveIsPlayedAtFive) {
    // The table is changed for this world only. The total is built from the raised frame time: 2
    // frames * 5 ms = 10, not 2 * 2.
    HumanWorld w;
    HumanActionSet* human = w.actors.GetConfig().FindHumanActions("Human");
    human->timings[HumanActionSet::kSitdown].ftime = 2;
    ZRATHuman_Player p;
    p.m_nCurAction = MSG_MS2C_ACT_SITDOWN;
    p.BeginAction(0, 0);
    EXPECT_EQ(p.m_nFrameTime, 5u);
    EXPECT_EQ(p.m_nActionTotal, 10u);
}

TEST(HumanTiming, HeroWithTwoQueuedMovesPlaysTheNextAtEightyPercent) {
    HumanWorld w;
    w.Smooth(true);
    ZRATHuman_Player hero;
    hero.m_bHero = 1;
    zrtest::LogCapture log;
    // Four moves are queued and the first is taken at once, which leaves three waiting. That first
    // walk still runs at the table's 90 ms; the shorter time shows on the walk that follows it.
    for (int x = 6; x <= 9; ++x) Push(hero, MoveMsg(MSG_MS2C_ACT_WALK, 2, x, 5));
    hero.ProcessMsgQueue(0);
    EXPECT_EQ(hero.m_nOverlapCount, 3);
    EXPECT_EQ(hero.m_nFrameTime, 90u);
    EXPECT_TRUE(log.contains("Classes/ZR/Actor/Human/ZRATHuman_Player(444): ZR>>PLAYER>> 玩家（英雄）移动（攻击）消息重叠：3"));
    EXPECT_EQ(log.countPrefix("0, "), 3u);  // one line per queued message: due time, description
    // The walk ends; the next begins with two queued behind it.
    hero.UpdateAction(hero.m_nActionTotal + 1000, 0);
    ASSERT_EQ(hero.m_nCurAction, MSG_MS2C_ACT_WALK);
    EXPECT_EQ(hero.m_nCellX, 7);
    EXPECT_EQ(hero.m_nOverlapCount, 2);
    EXPECT_EQ(hero.m_nFrameTime, 72u);  // 90 x 0.8
    EXPECT_TRUE(log.contains("加速状态：帧时间72、原始帧时间90、总时间432"));
    // A remote player's RUN in smooth mode keeps its 2 ms cut.
    ZRATHuman_Player other;
    // The action is set directly here instead of through the queue, so there are no waiting
    // messages and the 100 ms of the table lose only the 2 ms.
    other.m_nCurAction = MSG_MS2C_ACT_RUN;
    other.BeginAction(0, 0);
    EXPECT_EQ(other.m_nFrameTime, 98u);
}

TEST(HumanTiming, MoveShiftsByDirection) {
    HumanWorld w;
    w.Smooth(true);
    // Half the progress gives half a cell, so a full cell is 48 wide and 32 high: 24 and 16. A
    // positive y shift belongs to direction 0 and a negative one to direction 4. Diagonals carry
    // both parts in full, and a backstep turns the sign of the shift around while the actor keeps
    // facing the same way.
    struct Case {
        int dir;
        int sx, sy;
    } cases[] = {{0, 0, 16}, {1, 24, 16}, {2, 24, 0}, {3, 24, -16}, {4, 0, -16}, {5, -24, -16}, {6, -24, 0}, {7, -24, 16}};
    for (const Case& c : cases) {
        ZRATHuman_Player p;
        p.m_nCurAction = MSG_MS2C_ACT_WALK;
        p.m_nDir = c.dir;
        p.m_fProgress = 0.5;
        p.UpdateMoveShift();
        EXPECT_EQ(p.m_nShiftX, c.sx) << c.dir;
        EXPECT_EQ(p.m_nShiftY, c.sy) << c.dir;
        p.m_nCurAction = MSG_MS2C_ACT_BACKSTEP;  // walks backwards
        p.UpdateMoveShift();
        EXPECT_EQ(p.m_nShiftX, -c.sx) << c.dir;
    }
    w.Smooth(false);
    ZRATHuman_Player p;
    p.m_nCurAction = MSG_MS2C_ACT_WALK;
    p.m_nDir = 5;
    p.m_fProgress = 0.1;  // 4.8, 3.2 → 4 and 3 → rounded toward 0 to even: -4, -2
    p.UpdateMoveShift();
    EXPECT_EQ(p.m_nShiftX, -4);
    EXPECT_EQ(p.m_nShiftY, -2);
}

TEST(HumanTiming, SpellFireRules) {
    // fired says whether the spell action has already reached the point of release. Without it the
    // message waits, except for the local player with no request pending, whose spell may start at
    // once. hero and local are separate conditions, and the last column is the effect id that
    // reaches FireSpell.
    struct Case {
        const char* what;
        int32_t type, effect;
        uint64_t target;
        bool hero, local, pending, fired;
        bool fires;
        int32_t effectPlayed;
    } cases[] = {
        {"fired spell", 1, 10, 5, false, false, false, true, true, 10},
        {"not fired yet, remote", 1, 10, 5, false, false, false, false, false, 0},
        {"own, no pending request", 1, 10, 5, false, true, false, false, true, 10},
        {"own, pending request", 1, 10, 5, false, true, true, false, false, 0},
        {"type 6 without target", 6, 10, 0, false, false, false, true, false, 0},
        {"ids 60-65 for a non-hero", 1, 63, 5, false, false, false, true, true, 10063},
        {"ids 60-65 for a hero", 1, 63, 5, true, false, false, true, true, 63},
        {"type 33 simplified", 33, 50, 5, false, false, false, true, true, 904},
    };
    for (const Case& c : cases) {
        HumanWorld w;
        // Both the operator's switch and the player's option are on in every case, so the table
        // also shows that only type 33 is replaced by effect 904.
        w.services.simpleIce = true;
        w.values.SetBool("CXX-基础-冰咆哮简化", true);
        ZRATHuman_Player p;
        p.m_nObjectId = 9;
        p.m_bHero = c.hero;
        if (c.local) g_pLocalPlayer = &p;
        w.services.pendingSpell = c.pending;
        // -1 marks a released spell. After the effect has started the field reads 255, and a later
        // failure message sets it back to 0.
        p.m_Magic.m_nSpellFired = c.fired ? -1 : 0;
        Push(p, FireMsg(c.type, c.effect, c.target, 9));
        p.ProcessInstantMsgs(100);
        // A message that may not fire yet stays in the queue to be tried again on a later call;
        // one that fires is removed. Type 6 without a target is likewise kept and not dropped.
        EXPECT_EQ(p.GetQueuedCount(), c.fires ? 0u : 1u) << c.what;
        EXPECT_EQ(w.services.fired.size(), c.fires ? 1u : 0u) << c.what;
        if (c.fires && !w.services.fired.empty()) {
            EXPECT_EQ(std::get<0>(w.services.fired[0]), c.effectPlayed) << c.what;
            EXPECT_EQ(std::get<2>(w.services.fired[0]), 2 * 16 + 3) << c.what;
            EXPECT_EQ(p.m_Magic.m_nSpellFired, 255);
        }
    }
    {
        // The player's option alone does not simplify: the operator's switch is off.
        HumanWorld w;
        w.values.SetBool("CXX-基础-冰咆哮简化", true);
        ZRATHuman_Player p;
        p.m_nObjectId = 9;
        p.m_Magic.m_nSpellFired = -1;
        Push(p, FireMsg(33, 50, 5, 9));
        p.ProcessInstantMsgs(100);
        ASSERT_EQ(w.services.fired.size(), 1u);
        EXPECT_EQ(std::get<0>(w.services.fired[0]), 50);
    }
    HumanWorld w;
    ZRATHuman_Player p;
    auto fail = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_NORMAL_MAGICFIRE_FAIL);
    p.PushMsg(*fail);
    p.ProcessInstantMsgs(0);
    EXPECT_EQ(p.GetQueuedCount(), 1u);  // no fired spell: it stays
    // A failure message is consumed only when there is a fired spell to cancel. Until then it
    // waits, so arriving early does not lose it.
    p.m_Magic.m_nSpellFired = 255;
    p.ProcessInstantMsgs(0);
    EXPECT_EQ(p.GetQueuedCount(), 0u);
    EXPECT_EQ(p.m_Magic.m_nSpellFired, 0);
}

TEST(HumanTiming, FrameSoundsByOffset) {
    struct Case {
        int32_t action;
        int sex;
        std::vector<int> offsets;
        std::vector<std::string> sounds;
    } cases[] = {
        {MSG_MS2C_ACT_WALK, 0, {0, 1, 2, 3, 4, 5}, {"id 7", "id 8"}},
        {MSG_MS2C_ACT_HIT, 0, {1, 2, 3}, {"id 57"}},
        {MSG_MS2C_ACT_POWERHIT, 1, {2}, {"id 57", "id 131"}},
        {MSG_MS2C_ACT_SMITEHIT, 1, {2}, {"id 57", "cbozs1_start_w.wav"}},
        {MSG_MS2C_ACT_TWNHIT, 0, {1, 2}, {"id 57", "id 141"}},
        {MSG_MS2C_ACT_WSJATTACK, 0, {2, 2}, {"id 123", "id 123"}},  // the swing twice, once
        {MSG_MS2C_ACT_WWJATTACK, 0, {1, 2, 5, 6}, {"id 122", "id 122", "id 10512", "id 122"}},
        {MSG_MS2C_ACT_RUSHEX, 0, {1, 1}, {"cbozs2_start.wav"}},
    };
    for (const Case& c : cases) {
        HumanWorld w;
        ZRATHuman_Player p;
        p.m_nSex = c.sex;
        p.m_nCurAction = c.action;
        p.PlayActionSound();
        // Set after PlayActionSound, so that the frame sounds are checked against this id whatever
        // the start of the action chose.
        p.m_nStepSound = 7;
        for (int offset : c.offsets) p.PlayFrameSound(0, offset);
        EXPECT_EQ(w.services.sounds, c.sounds) << c.action;
    }
}

// ---------------------------------------------------------------- look

TEST(HumanLook, WeaponOrderTable) {
    // The frames sit on both sides of the points where the order changes, such as 7 and 8 or 31
    // and 32. At 192 the answer depends on the sex alone. Frames outside the table, -1 and 600,
    // count as not in front.
    struct Case {
        int frame, sex;
        bool front;
    } cases[] = {{7, 0, false}, {8, 0, true},    {31, 0, true},   {32, 0, false}, {111, 0, true}, {112, 0, false},
                 {192, 0, false}, {192, 1, true}, {599, 0, true}, {599, 1, true}, {600, 0, false}, {600, 1, false},
                 {-1, 0, false}, {595, 1, true}, {594, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(WeaponOrderTable::IsFront(c.frame, c.sex), c.front) << c.frame << "/" << c.sex;
}

TEST(HumanLook, LayerSelectionRules) {
    // The images stay empty, because only their addresses are compared to see which look ended up
    // in which layer.
    ZRImage body, hat, hair, helmet, weapon, simpleWeapon, simpleDress;
    // In the simple style the hat of look 9000 replaces hair and helmet. Forced, it also replaces
    // the dress and supplies a weapon where there is none. Not forced, dress 3 keeps its own image
    // and a missing weapon stays missing. Look 600 has no image here, so simpleDress can only have
    // come from look 500.
    struct Case {
        const char* what;
        bool simple, force, hideHelmet;
        int32_t dressId, weaponId;
        ZRImage *body, *hat, *weapon;
    } cases[] = {
        {"normal", false, false, false, 3, 4, &body, &helmet, &weapon},
        {"hide helmet", false, false, true, 3, 4, &body, &hair, &weapon},
        {"simple forced, no weapon", true, true, false, 3, 0, &simpleDress, &hat, &simpleWeapon},
        {"simple, own dress below, no weapon", true, false, false, 3, 0, &body, &hat, nullptr},
        {"simple, dress above, weapon", true, false, false, 600, 4, &simpleDress, &hat, &simpleWeapon},
    };
    for (const Case& c : cases) {
        HumanWorld w;
        for (auto [id, image] : std::initializer_list<std::pair<int32_t, ZRImage*>>{
                 {3, &body}, {1, &hair}, {2, &helmet}, {4, &weapon}, {9000, &hat}, {500, &simpleDress}, {501, &simpleWeapon}})
            w.services.looks[id].image = image;
        w.display.m_SimpleLooks[0] = {500, 501};
        w.display.m_bSimpleLookForce = c.force;
        w.values.SetBool("CXX-基础-玩家简装", c.simple);
        w.values.SetBool("CXX-基础-隐藏斗笠", c.hideHelmet);
        ZRATHuman_Player p;
        // These four feature values are look ids for hair, helmet, dress and weapon, in that
        // order, matching ids 1 to 4 in the map above.
        p.m_Feature.m_nValue0 = 1;
        p.m_Feature.m_nValue1 = 2;
        p.m_Feature.m_nValue2 = c.dressId;
        p.m_Feature.m_nValue3 = c.weaponId;
        p.UpdateLookImages(0);
        EXPECT_EQ(p.m_pBodyFrame, c.body) << c.what;
        EXPECT_EQ(p.m_pHatImage, c.hat) << c.what;
        EXPECT_EQ(p.m_pWeaponImage, c.weapon) << c.what;
    }
    // A dress that hides hair with the helmet hidden shows neither.
    HumanWorld w;
    w.services.looks[3].image = &body;
    w.services.looks[1].image = &hair;
    w.services.looks[2].image = &helmet;
    // Hiding the helmet would normally bring the hair back, but this dress hides hair, so the
    // layer must end up empty.
    w.services.hides[3] = {true, false};
    w.values.SetBool("CXX-基础-隐藏斗笠", true);
    ZRATHuman_Player p;
    p.m_Feature.m_nValue0 = 1;
    p.m_Feature.m_nValue1 = 2;
    p.m_Feature.m_nValue2 = 3;
    p.UpdateLookImages(0);
    EXPECT_EQ(p.m_pHatImage, nullptr);
    // A timed look past its expiry is cleared for good.
    p.m_Feature.m_nValue25 = 77;
    // The expiry equals the server time, and equal already counts as expired. The look id itself
    // is set to 0, which is why turning the server time back afterwards does not bring the look
    // back.
    p.m_Feature.m_nValue26 = 1000;
    w.services.serverTime = 1000;
    p.UpdateLookImages(0);
    EXPECT_EQ(p.m_Feature.m_nValue25, 0);
    EXPECT_EQ(p.m_pBodyFrame, &body);
    w.services.serverTime = 0;
    p.UpdateLookImages(0);
    EXPECT_EQ(p.m_pBodyFrame, &body);
}

// The scaled copy lasts while the server time (ms) is below the scale
// expiry (seconds, from the server); expiries at the ends of the 64-bit
// range compare without overflow.
TEST(HumanLook, ScaledCopyWhileTheScaleLasts) {
    // A real one-pixel texture is needed because sprites are created from the image and counted.
    // The server time is 2000 ms: an expiry of 3 s gives a copy, while 2 s is exactly now and
    // gives none. Multiplying the extreme expiries by 1000 would overflow, so these cases tell
    // whether the units are compared some other way. A percentage of 0 gives no copy whatever the
    // expiry.
    ZRImage body;
    body.m_texture = new cocos2d::Texture2D();
    const unsigned char pixel[4] = {255, 255, 255, 255};
    body.m_texture->initWithData(pixel, 4, cocos2d::Texture2D::PixelFormat::RGBA8888, 1, 1, cocos2d::Size(1, 1));
    const struct {
        int32_t percent;
        int64_t expiry;
        size_t copies;
    } cases[] = {{150, 3, 1}, {150, 2, 0}, {0, 3, 0}, {150, INT64_MAX, 1}, {150, INT64_MAX / 1000 + 1, 1},
                 {150, INT64_MIN, 0}, {150, INT64_MIN / 1000 - 1, 0}};
    for (const auto& c : cases) {
        HumanWorld w;
        w.services.looks[3].image = &body;
        w.services.serverTime = 2000;
        cocos2d::Node* overlay = cocos2d::Node::create();
        cocos2d::Node* row = cocos2d::Node::create();
        // The enlarged copy goes to the host's overhead node and the normal body to the row, so
        // counting children keeps them apart. The body is drawn once in every case.
        w.host.overheadNode = overlay;
        {
            ZRATHuman_Player p;
            p.m_Feature.m_nValue2 = 3;
            p.m_Feature.m_nValue27 = c.percent;
            p.m_Feature.m_nValue28 = 255;
            p.m_Feature.m_nValue29 = c.expiry;
            p.UpdateLookImages(0);
            p.DrawBody(0, row, row, 10, 10, false, false);
            EXPECT_EQ(overlay->getChildrenCount(), c.copies) << c.percent << " " << c.expiry;
            EXPECT_EQ(row->getChildrenCount(), 1u);
            // The sprites are taken off their parents before the next case draws with the same
            // image, because a cocos2d node can have only one parent.
            overlay->removeAllChildren();
            row->removeAllChildren();
        }
        w.host.overheadNode = nullptr;
    }
    // The image holds a reference to each sprite it made, so the test gives those up before
    // releasing the texture.
    for (cocos2d::Sprite* s : body.m_sprites) s->release();
    body.m_sprites.clear();
    body.m_texture->release();
}

TEST(HumanLook, AfterimagesFadeOverEightHundredMs) {
    HumanWorld w;
    ZRATHuman_Player p;
    ZRImage image;
    image.m_texture = new cocos2d::Texture2D();
    const unsigned char pixel[4] = {255, 255, 255, 255};
    image.m_texture->initWithData(pixel, 4, cocos2d::Texture2D::PixelFormat::RGBA8888, 1, 1, cocos2d::Size(1, 1));
    // The same call is made twice and only the current action differs: walking adds nothing,
    // running adds one entry.
    p.m_nCurAction = MSG_MS2C_ACT_WALK;
    p.AddAfterimage(1000, 0, 0, 0, &image, false, false, 0, kLayerBody);
    EXPECT_TRUE(p.m_Afterimages.empty());  // only while running or rushing
    p.m_nCurAction = MSG_MS2C_ACT_RUN;
    p.AddAfterimage(1000, 0, 0, 0, &image, false, false, 0, kLayerBody);
    ASSERT_EQ(p.m_Afterimages.size(), 1u);
    // Opacity falls in a straight line over 800 ms: at age 400 it is 255 * 400 / 800 = 127.5, cut
    // to 127. At age 799 it is already 0 but the entry is still listed; it is removed at exactly
    // 800.
    struct Step {
        uint32_t now;
        int opacity;
    } steps[] = {{1000, 255}, {1400, 127}, {1799, 0}};
    for (const Step& s : steps) {
        p.DrawAfterimages(s.now, nullptr);
        ASSERT_EQ(p.m_Afterimages.size(), 1u);
        EXPECT_EQ(p.m_Afterimages[0].sprite->getOpacity(), s.opacity) << s.now;
    }
    p.DrawAfterimages(1800, nullptr);
    EXPECT_TRUE(p.m_Afterimages.empty());
    image.m_texture->release();
}

// Status frames and the weapon-break flash go into the effect node the map
// layer passes; the flash's frame is always taken per direction.
TEST(HumanLook, StatusFramesAndTheFlashGoIntoTheEffectNode) {
    HumanWorld w;
    cocos2d::Node* body = cocos2d::Node::create();
    cocos2d::Node* effect = cocos2d::Node::create();
    ZRATHuman_Player p;
    // Each of the two state flags asks for one status frame, hence two recorded nodes. The blink
    // adds a single stage request with the blink step as its offset. Body and effect are different
    // nodes here, so drawing into the wrong one would show.
    p.m_nStateFlags = 0x1000 | 0x2000;
    p.m_bBlink = 1;
    p.m_nBlinkStep = 2;
    p.DrawBody(0, body, effect, 10, 10, false, false);
    EXPECT_EQ(w.services.statusNodes, (std::vector<cocos2d::Node*>{effect, effect}));
    ASSERT_EQ(w.services.stagesAsked.size(), 1u);
    EXPECT_EQ(w.services.stagesAsked[0], std::make_tuple(2008, 2, true));
}

// A kind-1 afterimage is drawn as a layer frame of the actor: a glowing
// player's afterimage glows too.
TEST(HumanLook, LayerAfterimagesAreDrawnAsLayerFrames) {
    HumanWorld w;
    ZRATHuman_Player p;
    ZRImage image;
    image.m_texture = new cocos2d::Texture2D();
    const unsigned char pixel[4] = {255, 255, 255, 255};
    image.m_texture->initWithData(pixel, 4, cocos2d::Texture2D::PixelFormat::RGBA8888, 1, 1, cocos2d::Size(1, 1));
    p.m_nCurAction = MSG_MS2C_ACT_RUN;
    p.m_nStateFlags = 0x4000;  // glowing
    // The second argument is the kind. Kind 1 goes through the actor's layer drawing and so picks
    // up its state flags, while kind 0 in the test above is a plain fading sprite.
    p.AddAfterimage(1000, 1, 0, 0, &image, false, false, 0, kLayerBody);
    ASSERT_EQ(p.m_Afterimages.size(), 1u);
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    p.DrawAfterimages(1000, node);
    EXPECT_EQ(node->getChildrenCount(), 2u);  // the copy and its glow
    node->removeAllChildren();
    node->release();
    // 1000 ms after it was added the afterimage has run out, so this call empties the list before
    // the texture is released.
    p.DrawAfterimages(2000, nullptr);
    image.m_texture->release();
}

TEST(HumanLook, SellerFacingUpTurnsToFive) {
    HumanWorld w;
    ZRATHuman_Player p;
    p.m_nDir = 0;
    // Only an open stall combined with direction 0 changes the direction: 3 stays with the stall
    // open, and 0 stays once it is closed. The null node shows that the turn does not depend on
    // anything being drawn.
    p.m_bStallOpen = 1;
    p.m_Stall.name = "小摊";
    p.DrawStallLook(0, nullptr, 0, 0);
    EXPECT_EQ(p.m_nDir, 5);
    p.m_nDir = 3;
    p.DrawStallLook(0, nullptr, 0, 0);
    EXPECT_EQ(p.m_nDir, 3);
    p.m_bStallOpen = 0;
    p.m_nDir = 0;
    p.DrawStallLook(0, nullptr, 0, 0);
    EXPECT_EQ(p.m_nDir, 0);
}

// ---------------------------------------------------------------- labels

TEST(HumanLabels, InfoLines) {
    // Each source adds its own line with a newline at the end, and empty sources add nothing. In
    // the top text a run of backslashes of any length is one line break, and the %s placeholder
    // alone is no line. The sex chooses between wife and husband, and any other value shows the
    // bare name. A hero leaves the master line out.
    struct Case {
        const char* what;
        std::string top, extra, guild, castle, master, spouse;
        bool hero, isMaster;
        int sex;
        std::string expected;
    } cases[] = {
        {"top %s only", "%s", "", "", "", "", "", false, false, 0, ""},
        {"top %s\\ only", "%s\\", "", "", "", "", "", false, false, 0, ""},
        {"two words, double backslash", "甲\\\\乙", "", "", "", "", "", false, false, 0, "甲\n乙\n"},
        {"ends in backslash", "甲\\", "", "", "", "", "", false, false, 0, "甲\n"},
        {"long run", "a\\\\\\\\\\b", "", "", "", "", "", false, false, 0, "a\nb\n"},
        {"guild with castle", "", "", "行会", "沙城", "", "", false, false, 0, "(沙城)行会\n"},
        {"extra line first", "", "额外", "行会", "", "", "", false, false, 0, "额外\n行会\n"},
        {"apprentice", "", "", "", "", "师父", "", false, false, 0, "师父的徒弟\n"},
        {"master", "", "", "", "", "徒儿", "", false, true, 0, "徒儿的师傅\n"},
        {"hero has no master line", "", "", "", "", "主人", "", true, false, 0, ""},
        {"wife", "", "", "", "", "", "阿郎", false, false, 1, "阿郎的老婆\n"},
        {"husband", "", "", "", "", "", "阿妹", false, false, 0, "阿妹的老公\n"},
        {"other sex", "", "", "", "", "", "某人", false, false, 5, "某人\n"},
    };
    for (const Case& c : cases) {
        HumanWorld w;
        ZRATHuman_Player p;
        p.m_strTopText = c.top;
        p.m_strExtraLine = c.extra;
        p.m_strGuildName = c.guild;
        p.m_strCastleTitle = c.castle;
        p.m_strMaster = c.master;
        p.m_strSpouse = c.spouse;
        p.m_bHero = c.hero;
        p.m_bIsMaster = c.isMaster;
        p.m_nSex = c.sex;
        EXPECT_EQ(p.BuildInfoLines(), c.expected) << c.what;
    }
    HumanWorld w;
    ZRATHuman_Player p;
    p.m_strGuildName = "G";
    p.m_strGuildExtra = "x";
    w.display.m_bGuildPattern = 1;
    // The pattern wraps only the extra guild text, which is then appended to the guild name. A
    // pattern asking for two values when one is given loses the extra part, but the guild name is
    // still shown.
    w.display.m_strGuildPattern = "<{}>";
    EXPECT_EQ(p.BuildInfoLines(), "G<x>\n");
    w.display.m_strGuildPattern = "{} {}";  // refused by the formatter: nothing added
    EXPECT_EQ(p.BuildInfoLines(), "G\n");
    // A long run of backslashes is handled in one pass.
    p.m_strGuildName.clear();
    p.m_strTopText = "a" + std::string(200000, '\\') + "b";
    EXPECT_EQ(p.BuildInfoLines(), "a\nb\n");
}

TEST(HumanLabels, NameColourRules) {
    // The order of the rules is what matters here. A pk level of 2 wins over the own-guild colour,
    // and a negative level is treated like the high ones. The war list makes enemies even with the
    // war switched off, whereas the war area needs warOn and a guild of one's own to show 254.
    struct Case {
        const char* what;
        int32_t pk;
        bool gray, inWar, warOn;
        std::string guild, localGuild;
        std::vector<std::string> warList;
        uint8_t flash;
        int expected;
    } cases[] = {
        {"pk 2 red in own guild", 2, false, false, false, "G", "G", {"E"}, 0, 249},
        {"own guild in war list", 0, false, false, false, "G", "G", {"E"}, 0, 250},
        {"enemy guild", 0, false, false, false, "E", "G", {"E"}, 0, 254},
        {"war area, other guild", 0, false, true, true, "X", "G", {}, 0, 254},
        {"war area, no guild", 0, false, true, true, "", "G", {}, 0, 255},
        {"gray", 0, true, false, false, "", "", {}, 0, 248},
        {"pk 1", 1, false, false, false, "", "", {}, 0, 251},
        {"negative pk", -1, false, false, false, "", "", {}, 0, 249},
        {"pk 3 after war checks", 3, false, false, false, "", "", {}, 0, 249},
        {"flash 2", 0, false, false, false, "", "", {}, 2, 255},
        {"own colour", 0, false, false, false, "", "", {}, 0, 17},
    };
    for (const Case& c : cases) {
        HumanWorld w;
        w.services.guild.localGuild = c.localGuild;
        w.services.guild.warOn = c.warOn;
        w.services.guild.warList = c.warList;
        w.services.inWarArea = c.inWar;
        ZRATHuman_Player p;
        // 17 is a colour no rule produces, so getting it back proves that none of them applied.
        p.m_nNameColor = 17;
        p.m_nPkLevel = c.pk;
        p.m_bGrayName = c.gray;
        p.m_bFlashName = c.flash;
        p.m_strGuildName = c.guild;
        EXPECT_EQ(p.ComputeNameColor(), c.expected) << c.what;
    }
}

TEST(HumanLabels, LabelTextAndPlacement) {
    HumanWorld w;
    ZRATHuman_Player p;
    p.m_strName = "张三";
    p.UpdateNameLabel(0, nullptr, nullptr, 100, 50);
    EXPECT_EQ(p.GetLabelText(), "张三");
    EXPECT_EQ(p.GetLabelZ(), 2);
    // Kept for comparison with the three-line label below, whose anchor ends 12 lower for its two
    // additional lines.
    const int32_t oneLineY = p.GetLabelAnchorY();
    // Title with "%s", shown with the full-name option.
    w.values.SetBool("CXX-基础-全名显示", true);
    // Blank lines are dropped wherever they stand, and %s is the place of the name, so the name
    // becomes the last line here.
    p.m_strTitle = "\n\n甲\n\n乙\n%s";
    p.UpdateNameLabel(0, nullptr, nullptr, 100, 50);
    EXPECT_EQ(p.GetLabelText(), "甲\n乙\n张三");
    EXPECT_EQ(p.GetLabelAnchorY(), oneLineY - 12);
    // Honour lines with default texts and a valued line.
    w.display.m_bHonourLines = 1;
    // Level 3 of the first honour has no text of its own and falls back to the built-in one with
    // the number filled in. Level 1 of the second uses the text given here. Neither ends in a
    // newline, so the name follows directly, while the valued line brings its own newline from the
    // pattern.
    w.display.m_HonourTexts[1] = {"", "神力一"};
    w.display.m_bValuedLine1 = 1;
    w.display.m_strValuedPattern1 = "值{}\n";
    p.m_nLineValue1 = 7;
    p.m_nHonourLevel1 = 3;
    p.m_nHonourLevel2 = 1;
    p.m_strTitle.clear();
    p.UpdateNameLabel(0, nullptr, nullptr, 100, 50);
    EXPECT_EQ(p.GetLabelText(), "值7\n火龙金身3层神力一张三");
    // Without the full-name and title options: only the name.
    w.values.SetBool("CXX-基础-全名显示", false);
    p.m_strTitle = "城主%s";
    p.UpdateNameLabel(0, nullptr, nullptr, 100, 50);
    EXPECT_EQ(p.GetLabelText(), "张三");
    // Hovered: full and drawn above the others.
    g_pMouseActor = &p;
    p.UpdateNameLabel(0, nullptr, nullptr, 100, 50);
    EXPECT_EQ(p.GetLabelZ(), 0xf00000);
    EXPECT_EQ(p.GetLabelText(), "值7\n火龙金身3层神力一城主张三");
    g_pMouseActor = nullptr;
}

TEST(HumanLabels, DisplayNameOverrideIsBoundedAndShownAsValidText) {
    HumanWorld w;
    ZRATHuman_Player p;
    p.m_strName = "x";
    // 40 bytes without a terminator: at most its own 40 bytes are read.
    std::memset(p.m_Feature.m_szText, 'A', sizeof(p.m_Feature.m_szText));
    p.UpdateNameLabel(0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(p.GetLabelText(), std::string(40, 'A'));
    // GB18030 "中" converts; a byte that is no text becomes U+FFFD.
    std::memset(p.m_Feature.m_szText, 0, sizeof(p.m_Feature.m_szText));
    const char gb[] = "\xD6\xD0";
    std::memcpy(p.m_Feature.m_szText, gb, 2);
    p.UpdateNameLabel(0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(p.GetLabelText(), "中");
    p.m_Feature.m_szText[0] = '\xFF';
    p.m_Feature.m_szText[1] = 0;
    p.UpdateNameLabel(0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(p.GetLabelText(), "\xEF\xBF\xBD");
    // A lead byte with nothing after it becomes one replacement character. The next line encodes a
    // surrogate, which is not valid UTF-8, and each of its three bytes is replaced separately.
    EXPECT_EQ(ZRATHuman_Player::SafeLabelText("a\xC3"), "a\xEF\xBF\xBD");
    EXPECT_EQ(ZRATHuman_Player::SafeLabelText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Two animated titles of different lengths: each actor draws the frame the
// title service steps for that title, the same frame for every actor showing it.
TEST(HumanLabels, AnimatedTitlesDrawTheTitleServicesSharedFrame) {
    HumanWorld w;
    restest::Fixture res;
    // Ten separate images under one package name, so that the frame an actor shows can be told
    // from the texture of its sprite.
    for (int32_t i = 0; i < 10; ++i) res.cloud().StoreDecodedImage(restest::Ready("title", i, 8, 4));
    ZRATHuman_Player::SetResources(&res.res);
    w.services.titleTemplates[5] = {"", true, 700};
    w.services.titleTemplates[6] = {"", true, 800};
    w.services.titles[700] = {"title", 0, 3};  // images 0-2
    w.services.titles[800] = {"title", 4, 5};  // images 4-8
    ZRImagePkg* pkg = res.res.GetImagePkg("title", 1);
    ASSERT_NE(pkg, nullptr);
    // Turns a sprite back into its image number by comparing textures; -1 means that the sprite
    // shows none of the ten.
    auto imageOf = [&](cocos2d::Sprite* sprite) {
        for (int32_t i = 0; i < 10; ++i)
            if (ZRImage* image = pkg->GetImage(i); image && image->m_texture == sprite->getTexture()) return i;
        return -1;
    };
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    {
        ZRATHuman_Player p, q;
        p.m_pTitleNode = node;
        q.m_pTitleNode = node;
        std::vector<int32_t> first, second, other;
        for (uint32_t step = 0; step < 8; ++step) {
            // 260 ms per step is just over the 250 the fake service waits, so each title moves one
            // frame per step. The second actor's request for title 700 comes at the same time and
            // does not move it again.
            w.host.frameTime = 1000 + step * 260;
            std::string text;
            p.AppendTitleEntry(5, text);
            p.AppendTitleEntry(6, text);
            q.AppendTitleEntry(5, text);
            ASSERT_EQ(p.m_BuffIcons.size(), 2u) << step;
            ASSERT_EQ(q.m_BuffIcons.size(), 1u) << step;
            first.push_back(imageOf(p.m_BuffIcons[0]));
            second.push_back(imageOf(p.m_BuffIcons[1]));
            other.push_back(imageOf(q.m_BuffIcons[0]));
            p.ClearBuffIcons();
            q.ClearBuffIcons();
        }
        // The first step already shows frame 1, since a new animation starts at time 0. Title 700
        // has frames 0 to 2 and wraps after image 2; title 800 begins at image 4, so its five
        // frames run up to 8 and return to 4.
        EXPECT_EQ(first, (std::vector<int32_t>{1, 2, 0, 1, 2, 0, 1, 2}));
        EXPECT_EQ(second, (std::vector<int32_t>{5, 6, 7, 8, 4, 5, 6, 7}));
        EXPECT_EQ(other, first);  // the second actor shows the same frame, not one of its own
        // 8 steps with three titles drawn in each: every draw asks the service, also when the
        // frame stays the same.
        ASSERT_EQ(w.services.titleSteps.size(), 24u);
        EXPECT_EQ(w.services.titleSteps[0], (std::pair<uint32_t, uint32_t>{700, 1000}));
        p.m_pTitleNode = nullptr;
        q.m_pTitleNode = nullptr;
    }
    node->release();
    ZRATHuman_Player::SetResources(nullptr);
}

// The map layer empties the title node at the start of every frame; the next
// clear (next frame, removal, destruction) must still find live sprites.
TEST(HumanLabels, TitleImagesOutliveTheFrameThatEmptiesTheirNode) {
    HumanWorld w;
    restest::Fixture res;
    res.cloud().StoreDecodedImage(restest::Ready("title", 0, 8, 4));
    ZRATHuman_Player::SetResources(&res.res);
    w.services.titleTemplates[5] = {"", true, 700};
    w.services.titles[700] = {"title", 0, 1};
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    {
        ZRATHuman_Player p;
        {
            // A pool of its own plays the part of one frame: when it ends, the reference cocos2d
            // keeps for freshly created objects is gone. Without it the sprite would survive for
            // the wrong reason and the count below would not be 1.
            cocos2d::AutoreleasePool frame;
            p.m_pTitleNode = node;
            std::string text;
            p.AppendTitleEntry(5, text);
            ASSERT_EQ(p.m_BuffIcons.size(), 1u);
        }  // the frame ends: only the node and the list hold the sprite
        node->removeAllChildrenWithCleanup(false);  // the next frame's clear
        ASSERT_EQ(p.m_BuffIcons.size(), 1u);
        EXPECT_EQ(p.m_BuffIcons[0]->getParent(), nullptr);
        // The one remaining reference is the list's own. If the list held a bare pointer, emptying
        // the node would have destroyed the sprite and the next clear would touch freed memory.
        EXPECT_EQ(p.m_BuffIcons[0]->getReferenceCount(), 1u);
        p.ClearBuffIcons();
        EXPECT_TRUE(p.m_BuffIcons.empty());
        // Once more, left listed for the destructor to clear.
        {
            cocos2d::AutoreleasePool frame;
            std::string text;
            p.AppendTitleEntry(5, text);
        }
        node->removeAllChildrenWithCleanup(false);
        // The destructor now has to clear a listed sprite that has no parent, from an actor that
        // no longer knows a title node.
        p.m_pTitleNode = nullptr;
    }
    node->release();
    ZRATHuman_Player::SetResources(nullptr);
}

TEST(HumanLabels, ColourNotifiesTheScripts) {
    HumanWorld w;
    ZRATHuman_Player me, other;
    g_pLocalPlayer = &me;
    me.m_strName = "我";
    // The local player's colour is published under its own script block, before the log capture
    // below starts.
    me.UpdateNameLabel(0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(w.values.GetInt("TEMP-名字颜色"), 255);
    other.m_strName = "他";
    // Another player's colour is of interest to the scripts while the info window shows that
    // player, so the names have to match. The fake reports this second block as missing, which
    // produces the error log checked below.
    w.services.infoWindowName = "他";
    w.services.relations["他"] = 2;
    zrtest::LogCapture log;
    other.UpdateNameLabel(0, nullptr, nullptr, 0, 0);
    EXPECT_EQ(other.m_nLabelColor, 70);  // relation 2 → palette 70
    EXPECT_EQ(w.values.GetInt("TEMP-名字颜色"), 70);
    EXPECT_EQ(w.services.triggers,
              (std::vector<std::string>{"角色/名字:OnUpdateTextColor", "其他角色/名字:OnUpdateTextColor"}));
    EXPECT_TRUE(log.contains("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：其他角色/名字 OnUpdateTextColor"));
    other.UpdateNameLabel(0, nullptr, nullptr, 0, 0);  // not dirty: no second notice
    EXPECT_EQ(w.services.triggers.size(), 2u);
}

TEST(HumanLabels, ProgressBarAtTenAndAHalfOfTenSeconds) {
    HumanWorld w;
    ZRATHuman_Player p;
    p.m_nProgressStart = 1000;
    p.m_nProgressSeconds = 10;
    // 5000 of 10000 ms is 50 percent, shown with a default text while none is set. At 10500 the
    // value would be 105 and is held at 100, so the full bar stays visible for a moment; at 10600
    // the bar is switched off, the percentage reads -1 and the last recorded call has show set to
    // false.
    p.UpdateProgressBar(1000 + 5000);
    EXPECT_EQ(p.GetProgressPercent(), 50);
    EXPECT_EQ(p.GetProgressShownText(), "50%");
    p.m_strProgressText = "采集中%d/100";
    p.UpdateProgressBar(1000 + 10500);
    EXPECT_EQ(p.GetProgressPercent(), 100);
    EXPECT_EQ(p.GetProgressShownText(), "采集中100/100");
    p.UpdateProgressBar(1000 + 10600);
    EXPECT_EQ(p.GetProgressPercent(), -1);
    ASSERT_EQ(w.services.progress.size(), 3u);
    EXPECT_FALSE(std::get<0>(w.services.progress[2]));
}

// ---------------------------------------------------------------- durability

TEST(HumanDurability, WarningsAndRepairs) {
    HumanWorld w;
    ZRATHuman_Player me;
    g_pLocalPlayer = &me;
    // Key 0 is the player's worn-out item and key 1 the hero's. Both warnings use message slot 4,
    // and since the hero is asked second, the hero's text is the one left. The two together still
    // give 10000 ms, because the entry is not running yet.
    w.services.worn[0] = {3, "铁剑"};
    w.services.worn[1] = {5, "战甲"};
    CheckDurabilityWarning();
    EXPECT_EQ(w.services.asked, (std::vector<std::string>{"warn player", "warn hero"}));
    ASSERT_EQ(w.services.entries.count(4), 1u);
    const ShowMsgEntry& e = w.services.entries[4];
    EXPECT_EQ(e.type, 5);
    EXPECT_EQ(e.text, "(英雄) 你的[战甲]持久已到底限，请及时修理！");  // the hero's replaces the player's
    EXPECT_EQ(e.timeMs, 10000u);
    EXPECT_EQ(e.colour, 0xFF00FF00u);
    EXPECT_EQ(e.colour2, 0xFF000000u);
    // For a message that is already running the time is extended instead of set anew: 10000 +
    // 10000 = 20000. The text is replaced all the same.
    w.services.entries[4].running = true;
    w.services.worn.erase(1);
    CheckDurabilityWarning();
    EXPECT_EQ(w.services.entries[4].timeMs, 20000u);
    EXPECT_EQ(w.services.entries[4].text, "你的[铁剑]持久已到底限，请及时修理！");

    // Named repair item: used, and the hero waits for the next check.
    w.services.worn[1] = {5, "战甲"};
    w.values.SetString("CXX-RAIN-维修物品", "修复油");
    w.services.bagNamed = 7;
    // The hero has a repair item ready from the start, so the missing hero question below comes
    // from the order of the steps and not from an empty bag. After the player's item is used the
    // call ends.
    w.services.heroRepair = 9;
    w.services.asked.clear();
    AutoRepairEquipment();
    EXPECT_EQ(w.services.used, std::vector<std::string>{"bag 7"});
    EXPECT_EQ(w.services.asked, std::vector<std::string>{"repair player"});
    // Nothing in the bag: the supply warning, and the hero step still runs.
    w.services.used.clear();
    w.services.bagNamed = -1;
    AutoRepairEquipment();
    EXPECT_EQ(w.services.used, std::vector<std::string>{"hero 9"});
    EXPECT_EQ(w.services.entries[2].text, "你的[修复神水]已经用完，请及时补充！");
    // A dead hero is never warned about nor repaired.
    w.services.used.clear();
    w.services.entries.clear();
    ZRATHuman_Player hero;
    hero.m_nObjectId = 42;
    hero.m_bDead = 1;
    w.host.byId[42] = &hero;
    g_pHeroInfo->m_nHeroId = 42;
    // With the player's item gone, any entry or use recorded from here on could only come from the
    // hero, whose record is now refreshed from the dead actor with id 42.
    w.services.worn.erase(0);
    CheckDurabilityWarning();
    AutoRepairEquipment();
    EXPECT_TRUE(w.services.entries.empty());
    EXPECT_TRUE(w.services.used.empty());
}

// The magic id of a special attack comes from the server: a non-hero's
// offset of 10000 is added without overflow, and an id it pushes past the
// 32-bit range names no effect.
TEST(HumanEffects, SpecialAttackMagicIdsAtTheTopOfTheRange) {
    using Toward = std::vector<std::pair<int32_t, uint64_t>>;
    const struct {
        bool hero;
        int32_t magic;
        Toward toward;
    } cases[] = {
        {false, 60, {{10060, 0}}},
        {true, 60, {{60, 0}}},
        {false, INT32_MAX - 10000, {{INT32_MAX, 0}}},
        {false, INT32_MAX - 9999, {}},
        {false, INT32_MAX, {}},
        {true, INT32_MAX, {{INT32_MAX, 0}}},
    };
    for (const auto& c : cases) {
        HumanWorld w;
        ZRATHuman_Player p;
        p.m_bHero = c.hero ? 1 : 0;
        auto m = std::make_unique<ZRClientMessage>(0, 0, 0, MSG_MS2C_ACT_WWJATTACK);
        CMSG_MS_ATTACK hit;
        hit.m_byDir = 2;
        hit.m_nX = 7;
        hit.m_nY = 8;
        hit.m_nValue1 = c.magic;
        hit.Write(*m);
        Push(p, std::move(m));
        p.ProcessMsgQueue(0);
        // The attack itself is played in every case; an id without an effect costs only the
        // effect.
        EXPECT_EQ(p.m_nCurAction, MSG_MS2C_ACT_WWJATTACK) << c.magic;
        EXPECT_EQ(w.services.toward, c.toward) << c.hero << " " << c.magic;
    }
}

TEST(HumanEffects, NeutralServicesHandSpellsToTheEffectService) {
    // Registers itself as the effect service of all actor objects until the end of the test. Only
    // effects 10 and 20 exist, which is what the choice between a first and a second id depends
    // on. It is declared before the player and so outlives it.
    struct Effects : ActorEffectsFake {
        std::vector<std::pair<int32_t, uint64_t>> chains;  // effect, target
        std::vector<int32_t> stages;
        Effects() { ZRActorObject::SetEffects(this); }
        ~Effects() override { ZRActorObject::SetEffects(nullptr); }
        void PlayOnActor(uint32_t, int32_t, int32_t, int32_t, ZRActorObject*, int32_t) override {}
        bool StartMoveEffect(uint32_t, int32_t, int32_t, ZRActorObject*) override { return false; }
        bool HasEffect(int32_t id) override { return id == 10 || id == 20; }
        void* PlayStageAt(void*, uint32_t, int32_t, int32_t stage, int32_t, int32_t, int32_t, uint64_t) override {
            stages.push_back(stage);
            // The return value only has to be non-null, which the callers take as a stage that
            // started.
            return this;
        }
        void PlaySkillEffect(int32_t id, int32_t, uint64_t, uint64_t target, int32_t, int32_t, int32_t) override {
            chains.emplace_back(id, target);
        }
    } effects;
    HumanServicesFake neutral;
    zrtest::MessageBoxRecorder boxes;  // no action set: its box is recorded
    ZRATHuman_Player::SetActorService(nullptr);
    ZRATHuman_Player p;
    neutral.FireSpell(0, 10, 20, 0, &p, 1, 7, 0, 0, 0);  // both exist: the second
    neutral.FireSpell(0, 10, 99, 0, &p, 1, 8, 0, 0, 0);  // second missing: the first
    neutral.FireSpell(0, 55, 0, 0, &p, 1, 9, 0, 0, 0);   // none: nothing
    EXPECT_EQ(effects.chains, (std::vector<std::pair<int32_t, uint64_t>>{{20, 7}, {10, 8}}));
    // The second argument, 30003, arrives at the effect service as stage 3. Effect 11 does not
    // exist, so that call returns false and leaves no stage behind, and the call toward a target
    // adds stage 0.
    EXPECT_TRUE(neutral.PlayMagicAhead(0, 10, 30003, 1, 1, 5));
    EXPECT_FALSE(neutral.PlayMagicAhead(0, 11, 0, 1, 1, 5));
    EXPECT_TRUE(neutral.PlaySkillEffectToward(0, 20, 0, &p, 3, 3, 4));
    EXPECT_EQ(effects.stages, (std::vector<int32_t>{3, 0}));
}

TEST(HumanPets, IsPlayerSummonComparesTheLocalPlayersOwnCreatures) {
    // No HumanWorld clears the pointer here, so the old value is kept and put back at the end;
    // otherwise it would point at a destroyed player.
    ZRActorObject* previous = g_pLocalPlayer;
    ZRATHuman_Player me;
    ZRATHuman_Player pet, stranger;  // only the identity counts
    g_pLocalPlayer = nullptr;
    EXPECT_FALSE(IsPlayerSummon(&pet));  // no player yet
    g_pLocalPlayer = &me;
    EXPECT_FALSE(IsPlayerSummon(&pet));
    // Membership is decided by the pointer itself: the pet counts only once it is in the local
    // player's list, while an equal but different object and a null pointer do not.
    me.m_Pets.push_back(&pet);
    EXPECT_TRUE(IsPlayerSummon(&pet));
    EXPECT_FALSE(IsPlayerSummon(&stranger));
    EXPECT_FALSE(IsPlayerSummon(nullptr));
    g_pLocalPlayer = previous;
}
