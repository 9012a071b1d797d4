#pragma once
// Monsters: decode their own action messages, play body and overlay
// animations, pace their walk to the rate the server moves them, play their
// look's sounds and spell effects, block cells while they are obstacles, and
// show a name, a health number and an animated rank badge.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "res/AnimationConfig.h"
#include "world/ZRActorObject.h"
#include "world/ZRAnimationRender.h"

struct AvatarConfig;
class ZRActor;

class ZRATMonster : public ZRActorObject {
public:
    // Ranks of the badge (0 none).
    enum : int32_t { kRankNone = 0, kRankElite = 1, kRankBoss = 2, kRankLegend = 3, kRankEpic = 4 };
    // Obstacle kinds by look: 900 a large block of nine cells, 901-906 one cell.
    enum : int32_t { kBlockNone = 0, kBlockLarge = 1, kBlockCell = 2 };
    static constexpr int32_t kFallbackLook = 27;
    static constexpr int32_t kBodyZ = 5242880;
    static constexpr int32_t kOverlayZ = 6291456;
    static constexpr int32_t kBadgeFrames = 16;
    static constexpr uint32_t kBadgeFrameMs = 50;
    static constexpr int32_t kAttackFloor = 40;

    explicit ZRATMonster(AvatarConfig* look);
    ~ZRATMonster() override;

    // ---- replaced operations ----
    const std::string& GetTitle() override;
    const std::string& GetOwnerName() const override { return m_strOwnerName; }
    void LoadLook() override;
    // The body and overlay animations restart from the new look.
    void ReloadLooks(uint32_t now) override;
    void ProcessMsgQueue(uint32_t now) override;
    void UpdateAction(uint32_t now, int32_t ticks) override;
    void DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y, bool half,
                  bool full) override;
    void DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x, int32_t y) override;
    void ReleaseFrames(uint32_t now, bool release) override;
    bool HitTest(int32_t x, int32_t y) override;
    void PushMsg(ZRClientMessage& message) override;

    // ---- own operations ----
    bool IsActionDone(uint32_t now, bool check);
    void _proc_msg(uint32_t now, ZRClientMessage& message);
    void StartAction(uint32_t now, int32_t id, int32_t variant);
    void StartSpell(uint32_t now, int32_t variant);
    bool StartBodyAnimation(uint32_t now, int32_t id, int32_t variant);
    void UpdateMoveShift(uint32_t now);
    void PlayMonsterSound(int32_t variant);
    void PlaySlotSound(int32_t slot, int32_t k);
    int32_t GetSpellEffectId(int32_t variant);
    AvatarConfig* GetCurrentLook();
    void UpdateBlockingCell();
    void UpdateLargeBlock(int32_t state);
    void DrawNameLabel(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y);
    void DrawHealthNumber(cocos2d::Node* node, int32_t x, int32_t y);
    void DrawRankBadge(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y);

    // The run frame time R (the human run of the speed mode).
    static int32_t RunFrameTime();
    // The interval of walk frame p for a walk of W ms at run time R when the
    // actor's smallest walk interval is I (n frames of the walk play at R/2).
    static int32_t WalkFrameInterval(int32_t R, int32_t W, int32_t I, bool movesWaiting, int32_t p);
    // The hold of the last walk frame (ms) and the hold kind (1 = 2R, 2 = 3R,
    // 0 = unchanged) for a smallest walk interval I.
    static int32_t WalkEndHold(int32_t R, int32_t W, int32_t I, int32_t& holdKind);
    // Where the actor service, the sound player and the clock come from.
    static void SetActorService(ZRActor* actors);

    // ---- fields, in declaration order ----
    AvatarConfig* m_pLook;
    std::string m_strExtraName;
    ZRAnimationRender m_BodyRender;
    ZRAnimationRender m_OverlayRender;
    int32_t m_nAction = 0;
    int32_t m_nBlockKind = kBlockNone;
    uint8_t m_bMovesWaiting = 0;
    int32_t m_nWalkHold = 2;
    uint32_t m_nLastAttackTime = 0;
    int32_t m_nRank = kRankNone;
    cocos2d::Sprite* m_pRankBadge = nullptr;
    uint32_t m_nBadgeTime = 0;
    int32_t m_nBadgeFrame = 0;
    std::string m_strOwnerName;
    // Copy of the name text of the appearance record of the last turn, walk or
    // run message (RecordTextCopy); empty before the first.
    std::string m_strMoveText;
    int32_t m_nNameColorNo = 0;
    uint32_t m_nColorCycleStart = 0;
    int32_t m_nColorCyclePeriod = 100;
    std::vector<std::pair<AnimationSound, int32_t>> m_PendingSounds;

    // Offsets of the current images of the two players.
    int32_t m_nBodyOfsX = 0, m_nBodyOfsY = 0;
    int32_t m_nOverlayOfsX = 0, m_nOverlayOfsY = 0;

private:
    // The action slot record of m_nAction for the current direction.
    AnimationConfig* ActionRecord(int32_t slotOrMessage, bool bySlot);
    void PlayAttackEffect(uint32_t now, ZRClientMessage& message);
    void PlayFlyEffect(uint32_t now, ZRClientMessage& message);
    void PlayLightingEffect(uint32_t now, ZRClientMessage& message);
    void PlayMagicFireEffect(uint32_t now, ZRClientMessage& message);
    // Decodes due queue entries after a chaining action ends.
    void ChainDueMessages(uint32_t now);
    void PlaySoundFile(const std::string& name);
    // Past 1024 queued messages: logged, the queue and the action dropped.
    void DropOverfullQueue();
};
