/*
 * Keeps the record of the player's own hero, reports and triggers the joint skill, and works out
 * the attack and spell intervals. The record is created once and then refreshed from the live
 * actor found through the world host. The joint skill functions share the global energy and charge
 * values, and pass attacks on to the registered hero rules. Both interval functions start from a
 * global base, apply the speed-up level, then the actor's speed points. Small string helpers close
 * the file.
 */
#include "world/ZRHeroInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

HeroInfo* g_pHeroInfo = nullptr;

int32_t g_nHeroEnergyKind = 0;
int32_t g_nHeroEnergy = 0;
int32_t g_nHeroEnergyMax = 0;
uint8_t g_bJointCharging = 0;
uint32_t g_nJointChargeStart = 0;
uint8_t g_bSeriesSkillFired = 0;

int32_t g_nAttackBaseInterval = 1400;
int32_t g_nSpellBaseInterval = 500;
// Percent of speed gained or lost per speed point.
int32_t g_nSpeedStep = 10;

namespace {
// Owns the record so that it is released when the process ends.
std::unique_ptr<HeroInfo> s_heroInfo;
// Not owned, and may be null, so each use tests it first.
IHeroRules* s_heroRules = nullptr;
ZRActor* s_intervalActors = nullptr;
// The "Spell" frame time as first seen, and whether it was taken yet.
int16_t s_spellFtime = 0;
bool s_spellFtimeKnown = false;

// Level 1-61 of an enabled speed-up shortens by (62 - level) / 62.
int32_t ScaleBySpeedUpLevel(int32_t value, int32_t level) {
    // Values outside the level range come back unchanged. The product is taken in 64 bits so it
    // cannot overflow: 1400 at level 31 gives 1400 * 31 / 62 = 700.
    if (value == 0 || level < 1 || level > 61) return value;
    return static_cast<int32_t>(static_cast<int64_t>(value) * (62 - level) / 62);
}
}  // namespace

HeroInfo::HeroInfo() {
    m_Ability.Clear();
    m_Feature.Init();
}

// Later calls return the same record with its contents kept.
HeroInfo* InitHeroInfo() {
    if (!s_heroInfo) s_heroInfo = std::make_unique<HeroInfo>();
    g_pHeroInfo = s_heroInfo.get();
    return g_pHeroInfo;
}

// Id 0 means no hero is set, so an actor with id 0 never matches.
bool IsOwnHero(const ZRActorObject& actor) {
    return g_pHeroInfo != nullptr && g_pHeroInfo->m_nHeroId != 0 && g_pHeroInfo->m_nHeroId == actor.m_nObjectId;
}

void SetHeroRules(IHeroRules* rules) { s_heroRules = rules; }
IHeroRules* GetHeroRules() { return s_heroRules; }

// Without a host, a hero id or a matching actor the record is left as it was, so callers then read
// the last known values.
void RefreshHeroInfo(HeroInfo& info) {
    IWorldHost* host = GetWorldHost();
    if (!host || info.m_nHeroId == 0) return;
    ZRActorObject* hero = host->FindActorById(static_cast<int64_t>(info.m_nHeroId));
    if (!hero) return;
    info.m_nGender = hero->m_nSex;
    info.m_strName = hero->m_strName;
    info.m_nNameColor = hero->m_nNameColor;
    info.m_nHeroInternalPower = hero->m_nInternalPower;
    info.m_nAttackSpeedPoints = hero->m_nAttackSpeedPoints;
    info.m_nTitleIndex = hero->m_nCurTitle;
    info.m_Ability.m_nLevel = hero->m_Ability.m_nLevel;
    info.m_Ability.m_nHP = hero->m_Ability.m_nHP;
    info.m_Ability.m_nMaxHP = hero->m_Ability.m_nMaxHP;
    info.m_Ability.m_nMP = hero->m_Ability.m_nMP;
    info.m_Ability.m_nMaxMP = hero->m_Ability.m_nMaxMP;
    info.m_bDead = hero->m_bDead;
    info.m_Feature.CopyFrom(hero->m_Feature);
}

// Refreshes the whole record, not just the name.
std::string GetHeroName() {
    if (!g_pHeroInfo) return {};
    RefreshHeroInfo(*g_pHeroInfo);
    return g_pHeroInfo->m_strName;
}

// While charging, this counts down from 100 to 0: with a charge time of 5000 and 1250 elapsed it
// returns 75. Otherwise it returns how full the energy is.
float JointSkillChargePercent(uint32_t now) {
    if (g_bJointCharging) {
        const uint32_t chargeTime = s_heroRules ? s_heroRules->GetJointChargeTime() : 5000;
        // The subtraction below is unsigned, so a time before the start would wrap to a huge
        // value.
        if (now < g_nJointChargeStart || chargeTime == 0) return 0.0f;
        const float x = (static_cast<float>(chargeTime) - static_cast<float>(now - g_nJointChargeStart)) /
                        static_cast<float>(chargeTime);
        if (x < 0.0f) return 0.0f;
        return std::min(x, 1.0f) * 100.0f;
    }
    if (g_nHeroEnergyMax == 0) return 0.0f;
    return static_cast<float>(g_nHeroEnergy) * 100.0f / static_cast<float>(g_nHeroEnergyMax);
}

// Accepts the eight cells exactly two steps away, straight or diagonal: (2, 0) and (2, -2) pass,
// while (2, 1), (1, 1) and (0, 0) fail.
bool IsTwoStepsInLine(int32_t dx, int32_t dy) {
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    return (ax == 0 || ax == 2) && (ay == 0 || ay == 2) && !(ax == 0 && ay == 0);
}

void CastJointSkill(uint32_t now) {
    if (!g_pHeroInfo || !g_pHeroInfo->m_bHeroExists) return;
    // The first test also stops a cast when both energy and its maximum are 0.
    if (g_nHeroEnergy < 1 || g_nHeroEnergy < g_nHeroEnergyMax) return;
    // The start time is set only once per charge, so repeated calls do not restart the countdown.
    if (!g_bJointCharging) {
        g_bJointCharging = 1;
        g_nJointChargeStart = now;
    }
    if (g_pLocalPlayer && g_pLocalPlayer->m_nJob == 0 && g_pMouseActor && g_pMouseActor != g_pLocalPlayer) {
        // Widened before subtracting so that distant cells cannot overflow. The range test for
        // inLine then runs before the narrowing casts.
        const int64_t dx = static_cast<int64_t>(g_pMouseActor->m_nCellX) - g_pLocalPlayer->m_nCellX;
        const int64_t dy = static_cast<int64_t>(g_pMouseActor->m_nCellY) - g_pLocalPlayer->m_nCellY;
        const bool near = std::llabs(dx) <= 1 && std::llabs(dy) <= 1;
        const bool inLine = std::llabs(dx) <= 2 && std::llabs(dy) <= 2 &&
                            IsTwoStepsInLine(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
        if ((near || inLine) && s_heroRules) s_heroRules->AttackTarget(now, g_pMouseActor);
    }
    // Sent even when no target was in reach.
    if (!g_bSeriesSkillFired && s_heroRules) s_heroRules->SendJointAttack();
}

// Positive points divide and negative ones multiply. With a step of 10, 5 points turn 1500 into
// 1500 / 1.5 = 1000, and -5 points turn 1000 into 1500.
void ScaleBySpeedPercent(int32_t& interval, int16_t points) {
    if (interval != 0) {
        const float c = static_cast<float>(points) * static_cast<float>(g_nSpeedStep) / 100.0f;
        // The result is clamped below, so a huge product is cut before the cast.
        double v = static_cast<double>(interval);
        if (c > 0.0f)
            v = v / (static_cast<double>(c) + 1.0);
        else if (c < 0.0f)
            v = (1.0 - static_cast<double>(c)) * v;
        interval = static_cast<int32_t>(std::clamp(v, -1.0e9, 1.0e9));
    }
    // Applies to a zero interval too, which becomes 60.
    interval = std::clamp(interval, 60, 2000);
}

// Level 10 takes 40 off 1400, leaving 1360; an enabled speed-up of level 31 halves that to 680,
// and 5 speed points at step 10 give 453.
uint32_t GetAttackInterval(const ZRActorObject& actor) {
    const int32_t level = actor.m_Ability.m_nLevel;
    const int32_t bonus = level >= 0 && level <= 30 ? level * 4 : 120;
    int32_t d = bonus < g_nAttackBaseInterval ? g_nAttackBaseInterval - bonus : 0;
    if (d != 0 && s_heroRules && s_heroRules->IsSpeedUpOn())
        d = ScaleBySpeedUpLevel(d, s_heroRules->GetAttackSpeedUpLevel());
    ScaleBySpeedPercent(d, actor.m_nAttackSpeedPoints);
    return static_cast<uint32_t>(d);
}

void SetIntervalActorService(ZRActor* actors) { s_intervalActors = actors; }

// The next GetSpellInterval call takes the frame time then in the table as the original, so a
// reset after shortening would keep the shortened value.
void ResetSpellIntervalMemory() {
    s_spellFtimeKnown = false;
    s_spellFtime = 0;
}

// Besides returning the interval, this rewrites the shared "Spell" frame time so the animation
// fits it.
uint32_t GetSpellInterval() {
    int32_t a = g_nSpellBaseInterval;
    if (a != 0 && s_heroRules && s_heroRules->IsSpeedUpOn())
        a = ScaleBySpeedUpLevel(a, s_heroRules->GetSpellSpeedUpLevel());
    ZRActor* actors = s_intervalActors ? s_intervalActors : g_pEngine ? g_pEngine->getActor() : nullptr;
    HumanActionSet* human = actors ? actors->GetConfig().FindHumanActions("Human") : nullptr;
    if (human) {
        ActionTiming& spell = human->timings[HumanActionSet::kSpell];
        // Must happen before the writes below, or the original frame time would be lost.
        if (!s_spellFtimeKnown) {
            s_spellFtime = spell.ftime;
            s_spellFtimeKnown = true;
        }
        const int64_t n = static_cast<int64_t>(spell.frame) + 2;
        // With frame 6 and ftime 80 the span is 80 * 8 = 640, so an interval of 500 shortens ftime
        // to 62. The span is then 496, and the original 80 returns only once the interval exceeds
        // 596.
        const int64_t span = static_cast<int64_t>(spell.ftime) * n;
        if (a < span && n > 0)
            spell.ftime = static_cast<int16_t>(a / n);
        else if (a > span + 100)
            spell.ftime = s_spellFtime;
    }
    // Applied last, so speed points change the returned interval but not the frame time.
    ScaleBySpeedPercent(a, g_pLocalPlayer ? g_pLocalPlayer->m_nSpellSpeedPoints : 0);
    return static_cast<uint32_t>(a);
}

void ToLowerInPlace(std::string& text) {
    // The cast matters because std::tolower is undefined for negative char values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EndsWith(bool ignoreCase, const std::string& text, const std::string& suffix) {
    // Empty text fails even against an empty suffix, so this test must come first.
    if (text.empty()) return false;
    if (suffix.empty()) return true;
    if (suffix.size() > text.size()) return false;
    const size_t at = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(text[at + i]);
        unsigned char b = static_cast<unsigned char>(suffix[i]);
        if (ignoreCase) {
            a = static_cast<unsigned char>(std::tolower(a));
            b = static_cast<unsigned char>(std::tolower(b));
        }
        if (a != b) return false;
    }
    return true;
}

void RemoveSuffix(std::string& text, const std::string& suffix) {
    if (!suffix.empty() && EndsWith(false, text, suffix)) text.resize(text.size() - suffix.size());
}

// Splits off at most three digits: "ab1234" gives "ab1" and "234", and text without trailing
// digits gives an empty second part.
std::pair<std::string, std::string> SplitTrailingDigits(const std::string& text) {
    size_t cut = text.size();
    while (cut > 0 && text.size() - cut < 3 && std::isdigit(static_cast<unsigned char>(text[cut - 1]))) --cut;
    return {text.substr(0, cut), text.substr(cut)};
}

bool StringVectorContains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

std::string StringPlusString(const std::string& a, const std::string& b) { return a + b; }

void ClearTextAndRuns(RichTextRecord& record) {
    record.m_Runs.clear();
    record.m_strText.clear();
}
