#pragma once
// The spell-effect service (core member 7): effect definitions read from the
// two effect files plus temporary ones made by server messages, and the
// players that run their stages (start, flight, burst, hit, standing and
// attached effects), taken from a pool and advanced once per frame. Status
// frames around actors and the frames of map event objects are taken from the
// same definitions without a player.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRHash.h"
#include "core/ZRService.h"
#include "res/AnimationConfig.h"
#include "world/ZRActorObject.h"
#include "world/ZRAnimationRender.h"

class ZRImage;
class ZRMap;
class ZRRes;
namespace cocos2d {
class Node;
}

// Stage types, the index of a definition's stage tables.
enum EffectStageType : int32_t {
    kEffectStart = 0,
    kEffectFly = 1,
    kEffectFly1 = 2,
    kEffectFire = 3,
    kEffectTargetHit = 4,
    kEffectStatus = 5,
    kEffectStatusStruck = 6,
    kEffectEvent = 7,
    kEffectBuff = 8,
    kEffectStageCount = 9,
};
// "start", "fly", ... by type; -1 for another name (compared exactly, or
// without regard to case).
const char* EffectStageName(int32_t type);
int32_t EffectStageFromName(const std::string& name, bool ignoreCase);

struct EffectStageConfig : AnimationConfig {
    // The most cylinder segments a stage may ask for: the count drives a
    // segment added every 40 ms, so a larger value from a file or a server
    // is clamped here.
    static constexpr int32_t kMaxCylinder = 64;
    // Image indexes ("start", "frame", "skip", the poison starts) from a file
    // are kept within +-2^24.
    static constexpr int32_t kMaxFrameIndex = 1 << 24;

    int32_t dir = 0;  // 0 none, 8 or 16 directions
    int32_t speed = 40;
    int32_t cylinder = 0;
    uint8_t no_target = 0;
    int32_t poison1_start = 0;
    int32_t poison2_start = 0;
    int32_t rand = 0;

    int32_t FramesPerDirection() const { return frame + skip; }
    bool HasDirectionMode() const { return dir == 8 || dir == 16; }
};

class EffectStageTable {
public:
    // Stores a copy under `level` (a negative level counts as 0).
    void Store(int32_t level, const EffectStageConfig& config);
    // The stage for `level`: clamped into [lowest, highest], then the first
    // stored, not suppressed level walking down. Without an explicit list the
    // settings' suppressed levels apply.
    const EffectStageConfig* FindLevel(int32_t level) const;
    const EffectStageConfig* FindLevel(int32_t level, const std::vector<int32_t>* suppressed) const;

    FnvMap<int32_t, EffectStageConfig> m_Levels;
    int32_t m_nLowest = 0;
    int32_t m_nHighest = 0;
};

struct EffectConfig {
    int32_t id = 0;
    std::string desc;
    uint8_t fly_auto = 0;
    uint8_t poison = 0;
    int32_t screen = 0;
    uint8_t temporary = 0;
    std::unique_ptr<EffectStageTable> stages[kEffectStageCount];

    EffectStageTable* Table(int32_t type) const {
        return type >= 0 && type < kEffectStageCount ? stages[type].get() : nullptr;
    }
};

struct CylinderSegment {
    float x = 0.0f;
    float y = 0.0f;
    int32_t frame = 0;  // -1: expired
    uint32_t birth = 0;
};

class EffectPlayer {
public:
    enum : uint32_t {
        kStanding = 10,
        kAttached = 11,
        kFlyingToActor = 12,
        kFlyingFree = 13,
        kFlyingToPoint = 14,
    };
    static constexpr uint32_t kFlightLimitMs = 2500;
    static constexpr float kFirstStep = 40.0f;
    static constexpr float kStep = 48.0f;
    static constexpr uint32_t kSegmentInterval = 40;
    static constexpr uint32_t kSegmentLife = 400;
    static constexpr float kSegmentStep = 32.0f;

    // Clears every field to the state of a fresh player (new serial).
    void Clear(int32_t effectId, int32_t stageType, int32_t level);
    // Restarts the animation from a poison variant's first frame (1 or 2).
    void SetPoisonVariant(int32_t variant);
    void BeginFlight(uint32_t now);
    void StepFlight(uint32_t now);
    void BeginCylinder(uint32_t now);
    void StepCylinder(uint32_t now);
    // (Re)starts the stage's animation at direction x frames per direction.
    void RestartAnimation(uint32_t now);
    // Turns towards the destination (modes 16 and 8).
    void FaceDestination();
    bool IsFlying() const { return m_nState >= kFlyingToActor && m_nState <= kFlyingToPoint; }
    bool HasCylinder() const { return m_pStage && m_pStage->cylinder > 0; }
    // Selects the frame of one cylinder segment in the render (its image loaded).
    void SelectSegmentFrame(const CylinderSegment& segment);
    // Selects every live segment's frame in turn: the render keeps the last one.
    void SelectSegmentFrames();
    // The source and target, looked up again by id: an actor that left the
    // scene is never touched through a stale pointer.
    ZRActorObject* Source() const;
    ZRActorObject* Target() const;
    void SetSource(ZRActorObject* actor);
    void SetTarget(ZRActorObject* actor);
    // Draws the player at its position (cylinder players by their segments).
    void DrawInto(uint32_t now, cocos2d::Node* node, bool window);

    uint32_t m_nSerial = 0;
    int32_t m_nEffectId = 0;
    int32_t m_nPlayId = 0;
    int32_t m_nStageType = 0;
    uint32_t m_nDrawOrder = 0x100000;
    int32_t m_nLevel = 0;
    uint8_t m_bFinished = 0;
    uint8_t m_bSoundPlayed = 0;
    int32_t m_nDir = 0;
    float m_fVecX = 0.0f, m_fVecY = 0.0f;
    ZRActorObject* m_pSource = nullptr;
    ZRActorObject* m_pTarget = nullptr;
    uint64_t m_nSourceId = 0;
    uint64_t m_nTargetId = 0;
    float m_fX = 0.0f, m_fY = 0.0f;
    float m_fDestX = 0.0f, m_fDestY = 0.0f;
    uint32_t m_nFlightStart = 0;
    uint32_t m_nNextStep = 0;
    uint32_t m_nStepInterval = 0;
    std::vector<CylinderSegment> m_Segments;
    uint32_t m_nNextSegment = 0;
    uint32_t m_nSegmentInterval = 0;
    uint32_t m_nState = kStanding;
    std::vector<EffectPlayer*> m_Children;
    const EffectConfig* m_pConfig = nullptr;
    const EffectStageTable* m_pTable = nullptr;
    const EffectStageConfig* m_pStage = nullptr;
    int32_t m_nFramesPerDir = 0;
    ZRAnimationRender m_Render;
    int32_t m_nOffsetX = 0, m_nOffsetY = 0;
    int32_t m_nPoison = 0;

    // The process-wide serial counter (starts at 1, skips 0 on wrap).
    static uint32_t NextSerial();
    static void SetNextSerial(uint32_t value);
};

class EffectPool {
public:
    static constexpr int32_t kLiveLimit = 48000;
    static constexpr size_t kReserve = 1024;
    static constexpr size_t kPurgeKeep = 128;

    EffectPool() = default;
    ~EffectPool();
    EffectPool(const EffectPool&) = delete;
    EffectPool& operator=(const EffectPool&) = delete;

    // A cleared player, or null at the live limit.
    EffectPlayer* Acquire(int32_t effectId, int32_t stageType, int32_t level);
    // Back to the free list (children are not touched).
    void Release(EffectPlayer* player);
    // Frees the free list down to `keep` players.
    void Trim(size_t keep);

    std::vector<EffectPlayer*> m_Free;
    int32_t m_nLive = 0;
    int32_t m_nLimit = kLiveLimit;
};

// A full-window or map-wide picture the server starts and stops.
struct ScreenEffectEntry {
    int32_t kind = 0;
    int32_t loops = 0;        // 0: until removed
    int32_t startTime = -1;   // -1: never expires
    uint8_t window = 1;       // drawn by the window's top layer, else by the map layer
    std::string name;         // the server's name of a map animation (UTF-8); empty on the screen
    int32_t x = 0, y = 0;
    AnimationConfig config;
    ZRAnimationRender render;
    int32_t offsetX = 0, offsetY = 0;
};

class ZREffect : public ZRService, public IActorEffects {
public:
    static constexpr size_t kActiveLimit = 512;
    static constexpr int32_t kPlayIdWrap = 10000000;
    static constexpr int32_t kFirstScreenKey = 1000000;

    explicit ZREffect(ZRService* parent = nullptr);
    ~ZREffect() override;

    // ---- service slots ----
    bool appDidFinishLaunch() override;
    void appWillTerminate() override;
    void appClearResource(uint32_t timeMs, bool full) override;
    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;

    // ---- definitions ----
    // Reads one effect file's text into the definition table; false on a
    // parse error or a duplicate id (reported in a message box).
    bool ParseEffectsXml(const char* text, size_t size);
    bool LoadEffectsFile(const std::string& path);
    void ClearConfigs();
    const EffectConfig* GetEffectConfig(int32_t id);
    const EffectStageConfig* FindStage(int32_t id, int32_t stageType, int32_t level,
                                       const EffectConfig** outConfig = nullptr,
                                       const EffectStageTable** outTable = nullptr);
    const EffectConfig* ResolveConfig(int32_t idA, int32_t idB);
    // Stores a temporary definition under a free id of 1000000.. and returns
    // the id (0 when the table is full).
    int32_t AddTemporaryConfig(std::unique_ptr<EffectConfig> config);
    void RemoveTemporaryConfig(int32_t id);

    // ---- playing ----
    EffectPlayer* PlayStage(EffectPlayer* parent, uint32_t now, int32_t id, int32_t stageType, int32_t level,
                            int32_t cellX, int32_t cellY, uint64_t actorId, const char* condition);
    EffectPlayer* PlayOnActor(EffectPlayer* parent, uint32_t now, int32_t id, int32_t stageType, int32_t level,
                              uint64_t actorId, int32_t dir);
    EffectPlayer* PlayFlight(EffectPlayer* parent, uint32_t now, int32_t id, int32_t level, uint64_t sourceId,
                             uint64_t targetId, int32_t cellX, int32_t cellY);
    void PlaySkillEffect(const EffectConfig* config, int8_t level, uint32_t serial, uint64_t sourceId,
                         uint64_t targetId, int32_t cellX, int32_t cellY, int32_t dir);
    int32_t PlayByStageName(uint32_t now, int32_t id, int32_t level, float x, float y, float destX, float destY,
                            const std::string& stageName);
    EffectPlayer* FindPlayerByPlayId(int32_t playId) const;
    EffectPlayer* AttachPlayer(EffectPlayer* parent, EffectPlayer* player);
    void ReleaseAll();
    void Update(uint32_t now);

    // ---- drawing ----
    // Map players ("screen" 0, play id 0) into the map layer's effect node.
    void DrawMapEffects(uint32_t now, cocos2d::Node* node);
    // Window players ("screen" 1..9, play id 0) into the top layer.
    void DrawWindowEffects(uint32_t now, cocos2d::Node* node);
    // Players of one window preview.
    void DrawPreview(uint32_t now, int32_t playId, cocos2d::Node* node);
    // Screen-effect entries with the window flag set into `node`; the map
    // layer draws the others with DrawMapScreenEffects.
    void DrawScreenEffects(uint32_t now, cocos2d::Node* node);
    void DrawMapScreenEffects(uint32_t now, cocos2d::Node* node);
    // Adds a screen-effect entry under the next key; returns the key.
    int32_t AddScreenEffect(std::unique_ptr<ScreenEffectEntry> entry, uint32_t now);
    // The same under a key of the caller's (an entry there is replaced); key
    // -1 takes the next key. Returns the key.
    int32_t PutScreenEffect(int32_t key, std::unique_ptr<ScreenEffectEntry> entry, uint32_t now);
    // Removes the entries of `kind`.
    void RemoveScreenEffects(int32_t kind);
    void ClearScreenEffects();

    // ---- status and event frames ----
    ZRImage* DrawStatusFrame(uint32_t now, cocos2d::Node* node, int32_t effectId, int32_t statusFrame,
                             int32_t struckFrame, int32_t x, int32_t y, int32_t level, int32_t& outOffsetX,
                             int32_t& outOffsetY);
    ZRImage* GetEventImage(int32_t effectId, int32_t frame);
    ZRImage* GetEventFrame(int32_t effectId, int32_t frame, int32_t level, int32_t& outOffsetX, int32_t& outOffsetY,
                           bool& outBlended, const EffectStageConfig** outStage);

    // ---- IActorEffects ----
    void PlayOnActor(uint32_t now, int32_t effectId, int32_t stage, int32_t level, ZRActorObject* actor,
                     int32_t dir) override;
    bool StartMoveEffect(uint32_t now, int32_t effectId, int32_t level, ZRActorObject* actor) override;
    const AnimationConfig* FindStageConfig(int32_t effectId, int32_t stage, int32_t level) override;
    bool HasEffect(int32_t effectId) override;
    bool IsFlyAuto(int32_t effectId) override;
    bool IsStageNoTarget(int32_t effectId, int32_t stage) override;
    void* PlayStageAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level, int32_t cellX,
                      int32_t cellY, uint64_t actorId) override;
    void* PlayOnActorUnder(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level,
                           uint64_t actorId, int32_t dir) override;
    void* StartChildAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level, int32_t cellX,
                       int32_t cellY) override;
    // A bare nullptr parent picks the typed form.
    EffectPlayer* PlayFlight(std::nullptr_t, uint32_t now, int32_t effectId, int32_t level, uint64_t sourceId,
                             uint64_t targetId, int32_t cellX, int32_t cellY) {
        return PlayFlight(static_cast<EffectPlayer*>(nullptr), now, effectId, level, sourceId, targetId, cellX, cellY);
    }
    void* PlayFlight(void* parent, uint32_t now, int32_t effectId, int32_t level, uint64_t sourceId,
                     uint64_t targetId, int32_t cellX, int32_t cellY) override;
    // The chain joins the newest unfinished start stage of the source actor.
    void PlaySkillEffect(int32_t effectId, int32_t level, uint64_t sourceId, uint64_t targetId, int32_t cellX,
                         int32_t cellY, int32_t dir) override;
    void DrawActorEffect(uint32_t now, ZRActorObject& actor, int32_t effectId, int32_t level, cocos2d::Node* first,
                         cocos2d::Node* second, int32_t x, int32_t y) override;

    // Where images, sounds and the map come from (default: the engine's).
    static void SetServices(ZRRes* res, ZRMap* map);
    // The window size used by "screen" anchors (default: the director's).
    static void SetWindowSizeForTests(float width, float height);

    // ---- fields, in order ----
    std::string m_strEffectsFile = "Config/Effects.xml";
    std::string m_strEffectsOtherFile = "Config/EffectsOther.xml";
    size_t m_nActiveLimit = kActiveLimit;
    FnvMap<int32_t, EffectConfig> m_Configs;
    FnvMap<int32_t, std::unique_ptr<EffectConfig>> m_TempConfigs;
    std::vector<EffectPlayer*> m_Active;
    int32_t m_nCachedId = -1;
    const EffectConfig* m_pCachedConfig = nullptr;
    int32_t m_nLastPlayId = 0;
    EffectPool m_Pool;
    int32_t m_nNextScreenKey = kFirstScreenKey;
    FnvMap<int32_t, std::unique_ptr<ScreenEffectEntry>> m_ScreenEffects;
    int32_t m_nNextTempId = 1000000;

private:
    // Pool acquire + definition/stage lookup shared by every start.
    EffectPlayer* Prepare(uint32_t now, int32_t id, int32_t stageType, int32_t level);
    // Positions a prepared player at a cell (or the window anchor); false
    // when it cannot start.
    bool StartAtCell(EffectPlayer* player, uint32_t now, int32_t cellX, int32_t cellY, uint64_t actorId);
    bool StartAtCellFor(EffectPlayer* player, uint32_t now, int32_t cellX, int32_t cellY, ZRActorObject* source);
    EffectPlayer* PlayOnActorFor(EffectPlayer* parent, uint32_t now, int32_t id, int32_t stageType, int32_t level,
                                 ZRActorObject* actor, int32_t dir);
    bool IsConfigInUse(const EffectConfig* config) const;
    EffectPlayer* PreparePreview(uint32_t now, int32_t id, int32_t stageType, int32_t level, float x, float y,
                                 float destX, float destY, int32_t playId);
    void ReleaseTree(EffectPlayer* player);
    // With `deferred`, a temporary definition is only noted for removal.
    void ReleaseOne(EffectPlayer* player, std::vector<int32_t>* deferred = nullptr);
    EffectPlayer* FindUnfinished(int32_t stageType, uint64_t sourceId, uint32_t serial) const;
};

// The skill fields of an attack or swing request.
struct AttackMagicInfo {
    uint16_t skillId = 0;
    uint16_t level = 0;
    int32_t magicCode = 0;
    int32_t value = 0;  // the pending magic record's value, 0 without one
};

// What the skill fields are taken from: the skill service's pending magic
// records, its skill table and the hero's skill list, and the protocol
// service's value for skill 66 (the gameplay layer installs it).
class IEffectSkillSource {
public:
    virtual ~IEffectSkillSource() = default;
    // Takes the pending record of the skill out (true when there was one).
    virtual bool TakePendingMagic(int32_t skillId, int16_t& kind, int32_t& value, int32_t& override) = 0;
    // The skill table's level and magic code of a skill.
    virtual bool FindSkill(int32_t skillId, uint8_t& level, int32_t& magicCode) = 0;
    // The hero skill list's last entry of the skill.
    virtual bool FindHeroSkill(int32_t skillId, uint8_t& level, int32_t& magicCode) = 0;
    // The magic code an attack with skill 66 sends in place of its own (0: none).
    virtual int32_t GetLongHitMagicCode() = 0;
};
void SetEffectSkillSource(IEffectSkillSource* source);
IEffectSkillSource* GetEffectSkillSource();
// The level and magic code of a skill for an actor: the hero's list first for
// an actor with the hero flag, then the skill table; 0 when found in neither
// or for a null actor.
uint8_t GetSkillLevel(const ZRActorObject* actor, int32_t skillId);
int32_t GetSkillMagicCode(const ZRActorObject* actor, int32_t skillId);
// Fills the skill fields of the local player's attack request.
void FillAttackMagicInfo(AttackMagicInfo& request, int32_t skillId);

// direction x frames per direction, kept inside a quarter of the 32-bit range.
int32_t EffectBlockBase(int32_t dir, int32_t framesPerDir);

// Sixteen directions from (x1, y1) to (x2, y2) in map-layer points (y up).
int32_t Direction16FromPoints(float x1, float y1, float x2, float y2);
