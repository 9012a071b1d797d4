#pragma once
// The automatic hunting controller, a plain record of the gameplay container
// (not a service): it chooses targets, walks to them, fights them with the
// configured skills, picks up loot, patrols hunt points or wanders, and reacts
// to danger, all through the requests a player would make by hand. Main
// thread only.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "world/AStar.h"
#include "world/ZRMapInfo.h"

class ZRActorObject;
class ZRMap;
class ZRProtocol;
class ZRSettings;
struct GroundItem;

// A map cell (x, y); the world map's hunt-point markers read the same type.
using HuntCell = MapPoint;

class ZRAutoHunt {
public:
    ZRAutoHunt();
    ~ZRAutoHunt();
    ZRAutoHunt(const ZRAutoHunt&) = delete;
    ZRAutoHunt& operator=(const ZRAutoHunt&) = delete;

    // ---- controller ----
    void SetHunting(bool on, bool notifyServer, const std::string& reason);
    // Asks the server to start or stop (1607001 / 1607002, the player's id as
    // object id); nothing is sent without a game connection.
    void SendHuntState(bool start);
    void Update(uint32_t now);
    void Reset();
    void LoadOptions(int32_t group);
    void LoadAttackSkills();
    void LoadSelfSkill();
    void CheckHero(uint32_t now);
    // The script's restart request: only while hunting runs or one is pending.
    // `stoppedForSwitch`: the map switch has just stopped a hunt that was running.
    // True when a restart is pending now.
    bool SetNeedContinue(uint32_t now, bool stoppedForSwitch = false);
    // The game scene's switch to another map, after it stopped a running hunt:
    // hunt points emptied, a restart scheduled by "MapChanges", else the
    // server told of the stop when one was running.
    void OnMapChanged(const std::string& newMapName, uint32_t now, bool wasHunting);
    uint32_t GetReplanInterval() const;
    static int32_t RandomIndex(int32_t n);

    // ---- target choice and filter ----
    void ChooseTarget(uint32_t now);
    bool IsValidTarget(const ZRActorObject* actor) const;
    bool IsTrusted(const ZRActorObject* actor) const;
    int32_t CountTargetsAround(int32_t x, int32_t y, int32_t radius) const;
    ZRActorObject* FindPlayerNear(int32_t radius) const;
    std::vector<std::string> GetNearbyMonsterNames(HuntCell cell, int32_t radius) const;
    std::vector<std::string> GetNearbyPlayerNames(HuntCell cell, int32_t radius) const;

    // ---- loot ----
    bool TryPickUp();
    const GroundItem* ChooseGroundItem() const;
    bool IsAutoPickUpMap() const;
    bool IsNoAutoPickUpItem(const std::string& name) const;
    void GoToGroundItem(uint32_t now);

    // ---- fight ----
    void Fight(uint32_t now);
    bool CastRotation(uint32_t now, ZRActorObject* target);
    bool ShieldAndJointStep(uint32_t now);
    bool TaoistStep(uint32_t now, ZRActorObject* target);
    bool SupportStep(uint32_t now, int32_t amulets);
    bool EquipAmuletStep(uint32_t now, int32_t minCount);
    bool EquipPoisonStep(uint32_t now, int32_t kind);
    bool CastSkillOn(uint32_t now, int32_t skillId, ZRActorObject* actor, int32_t x, int32_t y);
    bool CastBuffOn(uint32_t now, int32_t skillId, ZRActorObject* actor, uint32_t statusMask);
    bool IsAttackIntervalPassed(uint32_t now) const;

    // ---- hunt points, patrol, wandering ----
    void AddHuntPoint(int32_t x, int32_t y);
    std::string GetHuntPointsText() const;
    void Wander(uint32_t now);
    void WalkPatrolPath(uint32_t now);

    // ---- safety ----
    bool CheckSafety(uint32_t now);
    bool UseReturnItem();
    void Flee(uint32_t now);
    void OnStruck(uint64_t attackerId);

    // The services it drives (default: the engine's).
    void SetServices(ZRProtocol* protocol, ZRMap* map, ZRSettings* settings) {
        m_pProtocol = protocol;
        m_pMap = map;
        m_pSettings = settings;
    }
    ZRProtocol* Protocol() const;
    ZRMap* Map() const;
    ZRSettings* Settings() const;

    // ---- record, in declaration order ----
    uint8_t m_bPointsChanged = 0;
    uint8_t m_bAutoPlayOpened = 0;
    int32_t m_nState = 0;
    uint8_t m_bHunting = 0;
    uint8_t m_bAllowed = 0;
    uint64_t m_nItemTargetId = 0;
    uint64_t m_nTargetId = 0;
    uint64_t m_nForcedTargetId = 0;
    uint32_t m_tLastStep = 0;
    uint32_t m_tLastCellChange = 0;
    uint32_t m_tWaitUntil = 0;
    int32_t m_lastCellX = 0, m_lastCellY = 0;
    std::vector<HuntCell> m_huntPoints;
    int32_t m_nHuntPointIndex = 0;
    std::vector<HuntCell> m_patrolPath;
    uint32_t m_tLastPlan = 0;
    AStar::Path m_path;
    uint32_t m_tLastAction = 0;
    uint8_t m_bRestartPending = 0;
    uint32_t m_tRestartRequested = 0;
    std::string m_sHuntMap;
    uint32_t m_tNextSummonCheck = 0;
    int32_t m_nSummonInterval = 8000;
    uint32_t m_tNextSupport = 0;
    int32_t m_nSupportInterval = 1000;
    uint32_t m_tNextPoison = 0;
    int32_t m_nPoisonInterval = 1000;
    uint32_t m_tNextEquip = 0;
    int32_t m_nEquipInterval = 2000;
    uint32_t m_tNextSafety = 0;
    int32_t m_nSafetyInterval = 1000;
    std::list<HuntCell> m_wanderCandidates;
    int32_t m_wanderGoalX = 0, m_wanderGoalY = 0;
    int32_t m_nMainSkill = 0;
    uint32_t m_tMainSkill = 0;
    int32_t m_nSecondSkill = 0;
    int32_t m_nSecondCountdown = 999;
    int32_t m_nSecond2Skill = 0;
    uint32_t m_tSecond2Skill = 0;
    int32_t m_nLineSkill = 0;
    uint32_t m_tLineSkill = 0;
    int32_t m_nAreaSkill = 0;
    uint32_t m_tAreaSkill = 0;
    int32_t m_nSpecialSkill = 0;
    uint32_t m_tSpecialSkill = 0;
    int32_t m_nSelfSkill = 0;
    uint32_t m_tSelfSkill = 0;
    uint32_t m_tNearPlayerItem = 0;
    uint32_t m_tStruckItem = 0;
    uint8_t m_bFirstCast = 1;
    std::vector<std::string> m_specialMonsters;
    std::vector<std::string> m_priorityPlayers;
    std::vector<std::string> m_trustedOthers;
    std::vector<std::string> m_attackMonsters;

    // The cast distance of the fight and the rotation: the skill service's
    // (8 without one).
    int32_t CastDistance() const;
    // The time of the last hero joint skill.
    uint32_t m_tLastJointSkill = 0;

private:
    // One step along m_path (drops the cells already passed); false when none can be taken.
    bool StepAlongPath();
    bool PlanPath(HuntCell from, HuntCell to, bool nearOk, bool wholeMap, bool acceptPartial, size_t minPartial);
    bool IsReady(uint32_t now, bool freeLock) const;
    ZRActorObject* FindActor(uint64_t id) const;
    void AddHuntChat(const std::string& text, int r, int g, int b);

    ZRProtocol* m_pProtocol = nullptr;
    ZRMap* m_pMap = nullptr;
    ZRSettings* m_pSettings = nullptr;
};

