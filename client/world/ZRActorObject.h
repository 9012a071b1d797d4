#pragma once
// The common base of every figure on the map (players and heroes, non-player
// characters, monsters): identity, cell and direction, the server's look and
// ability records, the current action, a private queue of the server
// messages that concern the actor, labels and bars, action sounds and the
// bookkeeping of attached effects and status animations.
//
// Actors are not made with new: the scene constructs them in memory taken
// from the actor service's pools and gives them back with
// ZRActor::RecycleActor, which runs the destructor in place.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZRHash.h"
#include "messages/CBaseMessage.h"
#include "messages/Records.h"
#include "world/AnimSlot.h"
#include "world/ZRMagicRecords.h"

class ZRActorObject;
class ZRImage;
class ZRAnimationRender;
struct AnimationConfig;
class ZRMap;
class ZRRes;
class ZRSettings;
namespace cocos2d {
class Label;
class Node;
class Sprite;
namespace ui {
class LoadingBar;
}
}  // namespace cocos2d

// What the actors ask of the gameplay services (skills, guild), which sit
// above this library; the gameplay container installs itself.
class IActorRules {
public:
    virtual ~IActorRules() = default;
    // A skill cast on the caster's own cell (it keeps the caster's facing).
    virtual bool IsSpecialCastSkill(int32_t skillId) = 0;
    // A skill governed by a lock option that is switched off: its cast turns
    // toward the cell under the cursor. (Some descriptions call this state
    // "magic-locked": it is the same test, ZRSkill::IsMagicUnlocked.)
    virtual bool IsMagicUnlocked(int32_t skillId) = 0;
    // The level byte kept with the player's learned skill, 0 when not learned.
    virtual uint8_t GetLearnedSkillByte(int32_t skillId) = 0;
    // The player's level of a skill (its learned level, 0 when not learned).
    virtual int32_t GetSkillLevel(int32_t skillId) = 0;
    // The guild's flag: while set, every decoded move recomputes name colours.
    virtual bool IsNameColourRecheck() = 0;
};

// The spell effects an actor starts (the effect service installs itself).
class IActorEffects {
public:
    virtual ~IActorEffects() = default;
    // Plays stage `stage` (0 "start", 7 "event") of an effect on the actor.
    virtual void PlayOnActor(uint32_t now, int32_t effectId, int32_t stage, int32_t level, ZRActorObject* actor,
                             int32_t dir) = 0;
    // Starts the "event" stage of an attached effect whose condition is
    // "move" at the actor's cell; false when nothing started.
    virtual bool StartMoveEffect(uint32_t now, int32_t effectId, int32_t level, ZRActorObject* actor) = 0;

    // What the overhead display and the monsters need beyond that. Players
    // are opaque handles (null: nothing started).
    // The animation record of a stage (0 start .. 8 buff) at a level, after
    // the level walk; null when the effect, stage or level is missing.
    virtual const AnimationConfig* FindStageConfig(int32_t effectId, int32_t stage, int32_t level) = 0;
    virtual bool HasEffect(int32_t effectId) = 0;
    // The definition's `fly_auto`; the stage's level-0 `no_target`.
    virtual bool IsFlyAuto(int32_t effectId) = 0;
    virtual bool IsStageNoTarget(int32_t effectId, int32_t stage) = 0;
    // One stage at a map cell for an actor, under `parent` (null: top level).
    virtual void* PlayStageAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level,
                              int32_t cellX, int32_t cellY, uint64_t actorId) = 0;
    // One stage on an actor, under `parent`.
    virtual void* PlayOnActorUnder(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level,
                                   uint64_t actorId, int32_t dir) = 0;
    // A player of the pool started at a cell and attached under `parent`,
    // while the pool has room; null when full or when it fails to start.
    virtual void* StartChildAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level,
                               int32_t cellX, int32_t cellY) = 0;
    virtual void* PlayFlight(void* parent, uint32_t now, int32_t effectId, int32_t level, uint64_t sourceId,
                             uint64_t targetId, int32_t cellX, int32_t cellY) = 0;
    // The skill chain of an effect definition (already resolved).
    virtual void PlaySkillEffect(int32_t effectId, int32_t level, uint64_t sourceId, uint64_t targetId,
                                 int32_t cellX, int32_t cellY, int32_t dir) = 0;
    // The attached effect `effectId` of the actor: its renderer in
    // actor.m_EffectRenders, started when absent, stepped and drawn.
    virtual void DrawActorEffect(uint32_t now, ZRActorObject& actor, int32_t effectId, int32_t level,
                                 cocos2d::Node* first, cocos2d::Node* second, int32_t x, int32_t y) = 0;
};

class ZRActorObject {
public:
    // Kinds, fixed by the subclass.
    enum : int32_t { kKindHuman = 0, kKindNpc = 1, kKindMonster = 2 };
    // Most messages an actor keeps queued; beyond it the queue is trimmed to
    // its newest state changes (TrimFloodedQueue).
    static constexpr size_t kMaxQueued = 1024;
    // Races of the look record.
    static constexpr int32_t kRaceHuman = 0;
    static constexpr int32_t kRaceNpc = 50;

    explicit ZRActorObject(int32_t kind);
    virtual ~ZRActorObject();
    ZRActorObject(const ZRActorObject&) = delete;
    ZRActorObject& operator=(const ZRActorObject&) = delete;

    // ---- virtual operations, in table order ----
    virtual const std::string& GetTitle();
    virtual void LoadLook() = 0;
    virtual void ProcessMsgQueue(uint32_t now);
    virtual void UpdateAction(uint32_t now, int32_t ticks);
    virtual void ProcessInstantMsgs(uint32_t now);
    virtual void BeginAction(uint32_t now, int32_t argument);
    virtual void EndAction(uint32_t now);
    // The body into the row layer `node` (`overlay` is the row layer above
    // all rows) with its draw cell's corner at (x, y); `half` draws it
    // see-through (the hover copy), `full` with everything around it.
    virtual void DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y, bool half,
                          bool full) = 0;
    virtual void DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x, int32_t y);
    virtual void RemoveOverhead();
    virtual void ReleaseFrames(uint32_t now, bool release);
    virtual void ApplyFeature();
    // The honour levels, the two valued lines and the green point of an
    // appearance record (a spawn and a feature change both take them).
    void TakeAppearanceExtras(const ActorFeature& feature);
    virtual void DecodeActionMsg(uint32_t now, ZRClientMessage& message);
    // The look and action tables were loaded again: every pointer into the old
    // ones is dropped and the new ones are fetched (default: LoadLook).
    virtual void ReloadLooks(uint32_t now);
    virtual void PlayActionSound();
    virtual std::pair<int32_t, int32_t> GetBodySize();
    virtual bool HitTest(int32_t x, int32_t y);
    virtual void PushMsg(ZRClientMessage& message);

    // ---- queue ----
    // Replaces queued messages of the same id (and, on the local player, its
    // own pending requests) by this one, appended at the end.
    void RemoveQueuedMsg(ZRClientMessage& message);
    void RemoveQueuedRequests();
    // The shared taking rule: while no action runs, the first due message
    // leaves the queue and, for 1702xxx and 1601xxx ids, is decoded.
    void TakeDueMessages(uint32_t now);
    // Index of the first queued message due at `now`, -1 when none.
    int32_t FindDueMsg(uint32_t now) const;
    size_t GetQueuedCount() const { return m_MsgQueue.size(); }
    const ZRClientMessage& GetQueued(size_t index) const { return *m_MsgQueue[index]; }

    // ---- state ----
    bool IsLocalPlayer() const;
    bool IsActionIdle() const;
    bool IsMoving() const;
    int32_t CellDistance(const ZRActorObject& other) const;
    void SetStateFlags(uint32_t flags);
    int32_t GetNameColorIndex() const;
    int32_t GetBodyDrawMode() const;
    // The corpse is hidden by the option (never a human's).
    bool IsCorpseHidden() const;
    void SpawnMoveEffects();
    void ClearBuffIcons();
    // The map-layer point from which the actor is drawn.
    std::pair<float, float> GetDrawPoint() const;
    int32_t GetRace() const { return m_Feature.m_wValue7; }
    // An NPC whose feature value after the look id (presence bit 9) is not 0
    // takes no click request; the scene, the quest walk and the scripts' click
    // all ask here.
    bool TakesClicks() const { return m_Feature.m_nValue9 == 0; }
    // A monster with an owner (a summoned pet) carries a marker: the target
    // search passes it by, attacking it needs Shift, the pet trace follows it.
    bool CarriesMarker() const { return m_nKind == kKindMonster && !GetOwnerName().empty(); }
    // The footstep sound for the ground under the local player (before the
    // run bonus): the cell's ground key against the sound tables.
    static int32_t FootstepSoundFor(int32_t groundKey, int32_t middleTile, int32_t objectTile);

    // Where labels, bars and sounds come from, which map the actors stand on
    // and whose cooldowns they use (default: the engine's services).
    static void SetServices(ZRRes* res, ZRMap* map, ZRSettings* settings = nullptr);
    static void SetRules(IActorRules* rules);
    static IActorRules* GetRules();
    static void SetEffects(IActorEffects* effects);
    static IActorEffects* GetEffects();
    // The services given to SetServices (else the engine's).
    static ZRRes* ServiceRes();
    static ZRMap* ServiceMap();
    static ZRSettings* ServiceSettings();

    // ---- overhead display and drawing helpers ----
    // "cur/max" (or percent, or short units as the options say).
    std::string FormatHealthText(bool withExtra) const;
    // The bubble text: the text runs of the marked-up text; shown 5000 ms.
    void SetChatText(uint32_t now, const std::string& text, uint8_t colour);
    // A marked name near the local player; announced once per stay in range.
    bool IsMarkedInRange();
    bool DrawMarker(uint32_t now, int32_t effectId, cocos2d::Node* node, int32_t x, int32_t y);
    void DrawStatusEffects(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y);
    void DrawDecorations(uint32_t now, cocos2d::Node* first, cocos2d::Node* second, int32_t x, int32_t y);
    // colour: 0 keeps the sprite's colour (or the timed colour), else 0xRRGGBB.
    void DrawBodyFrame(uint32_t now, cocos2d::Node* node, ZRImage* image, int32_t x, int32_t y, bool blend,
                       int32_t mode, int32_t order, float scale, float opacity, uint32_t colour);
    void DrawLayerFrame(cocos2d::Node* node, cocos2d::Sprite* sprite, int32_t x, int32_t y, bool blend, int32_t mode);
    // The owner's name of a monster (empty for other kinds).
    virtual const std::string& GetOwnerName() const;
    // The server's plain attack actions (the hit family an actor plays as an attack).
    static bool IsPlainAttackId(int32_t id);

    // ---- fields, in declaration order ----
    uint64_t m_nObjectId = 0;
    int32_t m_nKind;
    uint8_t m_bMarkAnnounced = 0;
    std::string m_strTitle;
    std::string m_strName;
    std::string m_strName2;
    uint8_t m_nNameColor = 255;
    uint8_t m_bNameColorDirty = 1;
    uint8_t m_nNameColorMode = 0;
    int32_t m_nCellX = 0, m_nCellY = 0;
    int32_t m_nDir = 4;
    int32_t m_nShiftX = 0, m_nShiftY = 0;
    int32_t m_nDrawCellX = 0, m_nDrawCellY = 0;
    int32_t m_nPrevCellX = 0, m_nPrevCellY = 0;
    int32_t m_nSex = 0;
    int32_t m_nFeatureWord = 0;
    int32_t m_nJob = 0;
    ActorFeature m_Feature;
    uint32_t m_nStateFlags = 0;
    uint8_t m_bDead = 0;
    uint8_t m_bCorpseGone = 0;
    uint8_t m_bRemoveNow = 0;
    PlayerAbility m_Ability;
    int64_t m_Currencies[11] = {};
    int16_t m_nSpellSpeedPoints = 0;
    int16_t m_nSpeedPoints3 = 0;
    int16_t m_nAttackSpeedPoints = 0;
    uint8_t m_bSelectable = 1;
    uint8_t m_bHidden = 0;
    uint32_t m_nCampId = 0;
    uint8_t m_nMapByte = 0;
    uint8_t m_bGreenPoint = 0;
    int32_t m_nCurTitle = 0;
    int32_t m_nTitleExtra = 0;
    std::vector<cocos2d::Sprite*> m_BuffIcons;
    int32_t m_nHonourLevel1 = 0, m_nHonourLevel2 = 0, m_nHonourLevel3 = 0;
    int32_t m_nLineValue1 = 0, m_nLineValue2 = 0;
    int32_t m_nInternalPower = -1;
    int32_t m_nSeriesEnergy = 0;
    // The player's rebirth level, which an item's rebirth condition is held
    // against. No message the server sends carries it, so it stays 0.
    int32_t m_nRebirthLevel = 0;
    uint64_t m_nIpExp = 0;
    uint32_t m_nNameQueryTime = 0;
    uint32_t m_nAfterImageQueryTime = 0;  // no after-image query before it
    uint32_t m_nRemoveTime = 0;
    uint32_t m_nLastNumberTime = 0;
    int32_t m_nNumberStack = 0;
    int32_t m_nLastNumberX = 0;
    uint32_t m_nShadowStart = 0;
    // Set by a server-driven position move, cleared when its turn is taken.
    uint8_t m_bPositionMove = 0;
    // The name base colour the server sets.
    uint8_t m_nNameBaseColor = 0;
    int32_t m_nCurAction = 0;
    int32_t m_nLastAction = 0;
    int32_t m_nActionStartId = 0;
    int32_t m_nActionTime = 0;
    uint64_t m_nStruckById = 0;
    uint64_t m_nTransformId = 0;
    uint8_t m_bSpellAction = 0;
    int32_t m_nAttackAction = 0;
    MagicRecord m_Magic;
    uint8_t m_bHealthNumberOn = 0;
    uint8_t m_bTimedHealthNumber = 0;
    uint32_t m_nTimedHealthStart = 0;
    int32_t m_nTimedHealthMs = 0;
    uint8_t m_nRushCells = 0;
    uint8_t m_nSpellMode = 0;
    uint8_t m_bHealthNumberShown = 0;
    uint32_t m_nLastWalkTime = 0;
    uint32_t m_nMinWalkInterval = 0;
    ZRImage* m_pBodyFrame = nullptr;
    int32_t m_nBodyX = 0, m_nBodyY = 0;
    ZRImage* m_pWingsImage = nullptr;
    int32_t m_nWingsX = 0, m_nWingsY = 0;
    int32_t m_bWingsBlend = 1;
    std::string m_strChatText;
    uint8_t m_nChatColor = 0;
    uint32_t m_nChatTime = 0;
    int32_t m_nScreenX = 0, m_nScreenY = 0;
    uint8_t m_bHero = 0;
    std::vector<UserStateEntry> m_Statuses;
    std::vector<std::pair<int32_t, int32_t>> m_StatusTimes;
    std::map<uint16_t, std::pair<int32_t, uint32_t>> m_StatusAnim;
    ActorFeature m_TransformFeature;
    uint32_t m_nTransformStateFlags = 0;
    std::vector<UserStateEntry> m_PendingStatuses;
    int32_t m_nFrame = -1, m_nFirstFrame = -1, m_nLastFrame = -1;
    int32_t m_nFrameCount = 10;
    double m_fProgress = 0.0;
    int32_t m_nStepCells = 1;
    int32_t m_nStruckHold = 80;
    uint8_t m_bSoundPending = 0;
    int32_t m_nStruckKind = -1;
    int32_t m_nStruckSound = 72;
    int32_t m_nStepSound = -1;
    int32_t m_nSwingSound = -1;
    int32_t m_nStruckVoice = -1;
    int32_t m_nDeathVoice = -1;
    uint8_t m_bHeavyHitEffect = 0;
    uint8_t m_nLabelColor = 255;
    ZRClientMessage m_CurMsg;
    // Entries live behind pointers (a message stream cannot be copied by
    // value); the vector keeps their order.
    std::vector<std::unique_ptr<ZRClientMessage>> m_MsgQueue;
    ZRClientMessage m_OwnRequest;
    cocos2d::Label* m_pNameLabel = nullptr;
    cocos2d::Label* m_pCampLabel = nullptr;
    cocos2d::Label* m_pChatLabel = nullptr;
    cocos2d::Sprite* m_pHpBarBack = nullptr;
    cocos2d::ui::LoadingBar* m_pHpBar = nullptr;
    cocos2d::Label* m_pExtraLabel = nullptr;
    FnvMap<uint32_t, std::unique_ptr<ZRAnimationRender>> m_EffectRenders;
    std::vector<AnimSlot> m_TitleSlots;

protected:
    // A flooded queue keeps, in their order, only the newest message of each
    // kind that changes the actor for good: its life (death, skeleton,
    // revival), its being in the ground (dig down, dig up) and its look and
    // place (a move); everything else queued goes.
    void TrimFloodedQueue();
    // The request rewriting of the local player; false drops the request.
    bool RewriteOwnRequest(ZRClientMessage& message);
    // The footstep sound of the local player's cell.
    void ChooseStepSound();

private:
    void ReleaseLabels();
};
