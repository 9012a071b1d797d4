#pragma once
// The actor service (core member 8): the actor configuration as a member
// child, one free pool of raw actor memory per kind with a live count and a
// limit, whole world ticks for the actors' per-frame step, and the frame
// times of the human moves under the server's speed mode.
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/ZRService.h"
#include "world/ZRActorConfig.h"

// The server's speed configuration as the logic hub holds it; the hub sits
// above this library and installs itself at start-up.
class IActorTimingSource {
public:
    virtual ~IActorTimingSource() = default;
    // 0 none, 1 frame times x 2/3, 2 frame times / 3.
    virtual int32_t GetMoveSpeedMode() const = 0;
    // Speed-up level of effects (1-61 effective), 0 when speed-up is off.
    virtual int32_t GetSpeedUpLevel() const = 0;
    // The speed-up switch and its attack and spell levels as the server sent them.
    virtual bool IsSpeedUpOn() const = 0;
    virtual int32_t GetAttackSpeedUpLevel() const = 0;
    virtual int32_t GetSpellSpeedUpLevel() const = 0;
};

class ZRActorObject;

// A countdown shown under an NPC's name: mode 1 counts down to the end time
// (the sum of the two values, seconds of the system clock).
struct NpcCountdown {
    uint64_t m_nNpcId = 0;
    int32_t m_nMode = 0;
    uint64_t m_nStart = 0;
    uint64_t m_nLength = 0;

    // "%02d:%02d:%02d" of the remaining seconds while counting, else empty.
    std::string RemainingText(uint64_t nowSeconds) const;
};

class ZRActor : public ZRService {
public:
    // Actor kinds (the pools): human, non-player character, monster.
    enum : int32_t { kKindHuman = 0, kKindNpc = 1, kKindMonster = 2 };
    static constexpr int32_t kPoolLimit = 48000;
    static constexpr size_t kHumanReserve = 256;
    static constexpr size_t kNpcReserve = 16;
    static constexpr size_t kMonsterReserve = 64;

    explicit ZRActor(ZRService* parent = nullptr);
    ~ZRActor() override;

    bool appDidFinishLaunch() override;
    // The children first (last to first), then the frames of every actor of
    // the scene: kept ones as asked, removed ones always released.
    void appClearResource(uint32_t now, bool full) override;

    ZRActorConfig& GetConfig() { return m_ActorConfig; }

    // Memory for an actor of `kind` (`size` bytes: its full class): the last
    // free block of the kind, else a fresh block while the live count stays
    // within the limit; null otherwise. The live count goes up by one.
    void* AcquireBlock(int32_t kind, size_t size);
    // The block of an actor destroyed in place goes back to its kind's pool
    // and the live count goes down; an unknown kind leaves the block alone.
    bool ReleaseBlock(int32_t kind, void* block);
    int32_t GetLiveCount(int32_t kind) const;
    size_t GetFreeCount(int32_t kind) const;
    size_t GetReserved(int32_t kind) const;
    void SetLimit(int32_t kind, int32_t limit);
    // The memory purge: free blocks beyond 128 human, 64 NPC and 16 monster
    // ones are released (all of them when full).
    static constexpr size_t kTrimHumans = 128;
    static constexpr size_t kTrimNpcs = 64;
    static constexpr size_t kTrimMonsters = 16;
    void TrimFreePools(bool full);

    // An actor of class T (kind `kind`) constructed in pooled memory; null
    // when the kind's limit is reached or memory is short.
    template <class T, class... Args>
    T* CreateActor(int32_t kind, Args&&... args) {
        void* block = AcquireBlock(kind, sizeof(T));
        if (!block) return nullptr;
        return new (block) T(std::forward<Args>(args)...);
    }
    // Destroys the actor in place and pools its memory by its kind; an actor
    // of an unknown kind is left untouched.
    void RecycleActor(ZRActorObject* actor);

    // Adds the countdown, replacing the entry of the same NPC.
    void SetNpcCountdown(const NpcCountdown& entry);
    const NpcCountdown* FindNpcCountdown(uint64_t npcId) const;

    // Whole ticks of the run frame time since the last call; -1 in smooth mode.
    int32_t TicksSince(uint32_t now);
    void ResetTickBase() { m_nTickBase = 0; }
    uint32_t GetTickBase() const { return m_nTickBase; }
    // Frame time (ms) of a human action message under the speed mode.
    uint16_t ActionFrameTime(int32_t messageId);

    static void SetTimingSource(const IActorTimingSource* source);
    static const IActorTimingSource* GetTimingSource();

    std::vector<uint64_t> m_LeavingIds;
    uint8_t m_bLocalMoving = 0;
    // The local player's own shift changed in this frame (its update keeps it).
    uint8_t m_bLocalShiftChanged = 0;
    uint32_t m_nTraceFirstTime = 0;
    uint32_t m_nTraceLastTime = 0;
    int32_t m_nTraceCount = 0;
    uint64_t m_nLostTargetId = 0;
    uint64_t m_nLostMagicTargetId = 0;
    uint32_t m_nTargetLostTime = 0;
    std::vector<NpcCountdown> m_NpcLabelRules;

private:
    struct Pool {
        std::vector<void*> blocks;
        int32_t count = 0;
        int32_t limit = kPoolLimit;
    };
    Pool* PoolOf(int32_t kind);
    const Pool* PoolOf(int32_t kind) const;

    ZRActorConfig m_ActorConfig;
    Pool m_HumanPool;
    Pool m_NpcPool;
    Pool m_MonsterPool;
    uint32_t m_nTickBase = 0;
};

// A duration scaled by the effect speed-up level: (62 - level) / 62 for
// levels 1-61, unchanged below 1.
int32_t ScaleBySpeedUp(int32_t duration);
