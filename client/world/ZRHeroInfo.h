#pragma once
// The hero record (what the client knows of the player's hero even while it
// is out of view), the joint skill of player and hero, the attack and spell
// intervals, and a few small text helpers of the label code.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "messages/Records.h"

class ZRActorObject;

struct HeroInfo {
    uint64_t m_nHeroId = 0;
    uint8_t m_bHeroExists = 0;
    PlayerAbility m_Ability;
    ActorFeature m_Feature;
    float m_fLoyalty = 0.0f;
    int32_t m_nHeroInternalPower = 0;
    int32_t m_nJob = -9999999;
    int32_t m_nGender = 0;
    std::string m_strName;
    uint8_t m_nNameColor = 0;
    uint8_t m_bDead = 0;
    int16_t m_nAttackSpeedPoints = 0;
    int32_t m_nTitleIndex = 0;

    HeroInfo();
};
// The older name of the record.
using ZRHeroInfo = HeroInfo;

// Null until the gameplay container creates it; stays valid to the end of the run.
extern HeroInfo* g_pHeroInfo;

// Creates the record when there is none yet and returns it. The record lives to
// the end of the process (the gameplay container does not destroy it).
HeroInfo* InitHeroInfo();
// The actor is the player's own hero (the record's hero id), not any actor
// that carries the hero flag.
bool IsOwnHero(const ZRActorObject& actor);

// Copies the hero actor's data into the record; nothing without a scene or
// while the hero is not on the map.
void RefreshHeroInfo(HeroInfo& info);
// The record refreshed, then a copy of the hero's name.
std::string GetHeroName();

// Joint skill (main thread only).
extern int32_t g_nHeroEnergyKind;  // the kind of the server's last power-up message
extern int32_t g_nHeroEnergy;
extern int32_t g_nHeroEnergyMax;
extern uint8_t g_bJointCharging;
extern uint32_t g_nJointChargeStart;
extern uint8_t g_bSeriesSkillFired;

// Timing settings sent by the server.
extern int32_t g_nAttackBaseInterval;
extern int32_t g_nSpellBaseInterval;
extern int32_t g_nSpeedStep;

// What the hero, joint-skill and interval code asks of the gameplay services
// above this library (the logic hub and the player actions install it).
class IHeroRules {
public:
    virtual ~IHeroRules() = default;
    // The logic service's speed-up switch and its two levels.
    virtual bool IsSpeedUpOn() = 0;
    virtual int32_t GetAttackSpeedUpLevel() = 0;
    virtual int32_t GetSpellSpeedUpLevel() = 0;
    // Length of the joint-skill charging (ms).
    virtual uint32_t GetJointChargeTime() = 0;
    // The player actions' attack on an actor.
    virtual void AttackTarget(uint32_t now, ZRActorObject* target) = 0;
    // Sends the joint attack request; false without a game connection.
    virtual bool SendJointAttack() = 0;
};
void SetHeroRules(IHeroRules* rules);
IHeroRules* GetHeroRules();

// The request id of the joint attack (empty body).
constexpr int32_t kJointAttackRequestId = 1602145;

// 0-100: a countdown while charging, else the energy ratio.
float JointSkillChargePercent(uint32_t now);
void CastJointSkill(uint32_t now);
// |dx| and |dy| each 0 or 2, not both 0.
bool IsTwoStepsInLine(int32_t dx, int32_t dy);

void ScaleBySpeedPercent(int32_t& interval, int16_t points);
uint32_t GetAttackInterval(const ZRActorObject& actor);
// For the local player; changes the shared "Spell" frame time as needed.
uint32_t GetSpellInterval();
// Where the "Human" action set is found (default: the engine's actor service).
class ZRActor;
void SetIntervalActorService(ZRActor* actors);
// Forgets the remembered "Spell" frame time (a new configuration loaded).
void ResetSpellIntervalMemory();

// Text helpers.
void ToLowerInPlace(std::string& text);
bool EndsWith(bool ignoreCase, const std::string& text, const std::string& suffix);
void RemoveSuffix(std::string& text, const std::string& suffix);
std::pair<std::string, std::string> SplitTrailingDigits(const std::string& text);
bool StringVectorContains(const std::vector<std::string>& list, const std::string& text);
std::string StringPlusString(const std::string& a, const std::string& b);

// A rich text as the label code keeps it: the text and the runs it was split into.
struct RichTextRecord {
    std::string m_strText;
    std::vector<std::string> m_Runs;
};
// Empties the record's run list and its text.
void ClearTextAndRuns(RichTextRecord& record);
