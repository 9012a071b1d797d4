/*
 * Keeps actor memory in one free list per kind, turns elapsed time into whole movement ticks, and
 * holds the NPC countdowns. AcquireBlock hands out a block, RecycleActor brings it back, and a
 * returned block is reused before new memory is allocated; the live count covers blocks in use,
 * not free ones. Frame times come from the human action configuration and from the speed mode of
 * an installed timing source, which all instances share.
 */
#include "world/ZRActor.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/ZRDirection.h"
#include "messages/MessageIdConstants.h"
#include "settings/ValueSystem.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

namespace {
const IActorTimingSource* g_pTimingSource = nullptr;

// A run frame time of 0 would never end a tick: one millisecond at least.
constexpr uint32_t kMinTickMs = 1;
}  // namespace

ZRActor::ZRActor(ZRService* parent) : ZRService(parent), m_ActorConfig(this) {}

ZRActor::~ZRActor() {
    // The lists hold free blocks alone. Memory of actors still alive is not reached here, so they
    // have to be recycled before the service goes.
    for (Pool* pool : {&m_HumanPool, &m_NpcPool, &m_MonsterPool})
        for (void* block : pool->blocks) std::free(block);
}

void ZRActor::SetTimingSource(const IActorTimingSource* source) { g_pTimingSource = source; }
const IActorTimingSource* ZRActor::GetTimingSource() { return g_pTimingSource; }

bool ZRActor::appDidFinishLaunch() {
    if (m_HumanPool.blocks.capacity() < kHumanReserve) m_HumanPool.blocks.reserve(kHumanReserve);
    if (m_NpcPool.blocks.capacity() < kNpcReserve) m_NpcPool.blocks.reserve(kNpcReserve);
    if (m_MonsterPool.blocks.capacity() < kMonsterReserve) m_MonsterPool.blocks.reserve(kMonsterReserve);
    return ZRService::appDidFinishLaunch();
}

ZRActor::Pool* ZRActor::PoolOf(int32_t kind) {
    switch (kind) {
        case kKindHuman: return &m_HumanPool;
        case kKindNpc: return &m_NpcPool;
        case kKindMonster: return &m_MonsterPool;
        default: return nullptr;
    }
}

const ZRActor::Pool* ZRActor::PoolOf(int32_t kind) const { return const_cast<ZRActor*>(this)->PoolOf(kind); }

void* ZRActor::AcquireBlock(int32_t kind, size_t size) {
    Pool* pool = PoolOf(kind);
    if (!pool) return nullptr;
    void* block = nullptr;
    if (!pool->blocks.empty()) {
        block = pool->blocks.back();
        pool->blocks.pop_back();
    } else {
        // The limit applies to fresh memory, while a pooled block is reused without this check.
        // The 64-bit sum cannot overflow even with a count of INT32_MAX.
        if (int64_t(pool->count) + 1 > pool->limit) return nullptr;
        // Blocks of one kind are always asked for with its one class size.
        block = std::malloc(size);
        if (!block) return nullptr;
    }
    ++pool->count;
    return block;
}

bool ZRActor::ReleaseBlock(int32_t kind, void* block) {
    Pool* pool = PoolOf(kind);
    if (!pool || !block) return false;
    --pool->count;
    pool->blocks.push_back(block);
    return true;
}

int32_t ZRActor::GetLiveCount(int32_t kind) const {
    const Pool* pool = PoolOf(kind);
    return pool ? pool->count : 0;
}

size_t ZRActor::GetFreeCount(int32_t kind) const {
    const Pool* pool = PoolOf(kind);
    return pool ? pool->blocks.size() : 0;
}

size_t ZRActor::GetReserved(int32_t kind) const {
    const Pool* pool = PoolOf(kind);
    return pool ? pool->blocks.capacity() : 0;
}

void ZRActor::SetLimit(int32_t kind, int32_t limit) {
    if (Pool* pool = PoolOf(kind)) pool->limit = limit;
}

int32_t ZRActor::TicksSince(uint32_t now) {
    if (m_nTickBase == 0) m_nTickBase = now;
    uint32_t tick = ActionFrameTime(MSG_MS2C_ACT_RUN);
    if (tick < kMinTickMs) tick = kMinTickMs;
    uint32_t elapsed = now - m_nTickBase;
    // Whole ticks strictly below the elapsed time; exactly one tick counts 0.
    uint32_t count = 0;
    // With a 100 ms tick and 250 ms elapsed, count is 249 / 100 = 2 and 50 ms are left for the
    // next call. At exactly 200 ms it is 1, with a full 100 ms left.
    if (elapsed > tick) {
        count = (elapsed - 1) / tick;
        elapsed -= count * tick;
    }
    // The base moves on in smooth mode too, so switching that mode off does not release a burst of
    // old ticks.
    m_nTickBase = now - elapsed;
    ValueSystem* values = ValueSystem::GetInstance();
    if (values && values->GetBool("CXX-基础-平滑模式", true)) return -1;
    return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

uint16_t ZRActor::ActionFrameTime(int32_t messageId) {
    const HumanActionSet* human = m_ActorConfig.FindHumanActions("Human");
    size_t entry = HumanActionSet::kHit;
    if (messageId == MSG_MS2C_ACT_RUSH || messageId == MSG_MS2C_ACT_RUN) entry = HumanActionSet::kRun;
    else if (messageId == MSG_MS2C_ACT_WALK) entry = HumanActionSet::kWalk;
    const uint16_t ftime = human ? static_cast<uint16_t>(human->timings[entry].ftime) : 0;
    const int32_t mode = g_pTimingSource ? g_pTimingSource->GetMoveSpeedMode() : 0;
    // Multiplying before dividing loses less: 101 ms gives 202 / 3 = 67, where 33 * 2 would give
    // 66.
    if (mode == 1) return static_cast<uint16_t>(2u * ftime / 3u);
    if (mode == 2) return static_cast<uint16_t>(ftime / 3u);
    return ftime;
}

int32_t ScaleBySpeedUp(int32_t duration) {
    const int32_t level = g_pTimingSource ? g_pTimingSource->GetSpeedUpLevel() : 0;
    if (level < 1) return duration;
    // Level 31 halves the duration, since 31 / 62 is 0.5. From level 62 on the factor is 1 and the
    // duration stays as it is.
    const double factor = level <= 61 ? (62.0 - level) / 62.0 : 1.0;
    return static_cast<int32_t>(static_cast<double>(static_cast<uint32_t>(duration)) * factor);
}

void ZRActor::TrimFreePools(bool full) {
    const std::pair<Pool*, size_t> pools[] = {
        {&m_HumanPool, kTrimHumans}, {&m_NpcPool, kTrimNpcs}, {&m_MonsterPool, kTrimMonsters}};
    for (const auto& [pool, keep] : pools) {
        const size_t kept = full ? 0 : keep;
        // Of 200 free human blocks a normal trim frees 72 and a full one all 200. The live counts
        // do not change, because these blocks are not in use.
        while (pool->blocks.size() > kept) {
            std::free(pool->blocks.back());
            pool->blocks.pop_back();
        }
    }
}

void ZRActor::appClearResource(uint32_t now, bool full) {
    ZRService::appClearResource(now, full);
    IWorldHost* host = GetWorldHost();
    if (!host) return;
    for (ZRActorObject* actor : host->GetActors())
        if (actor) actor->ReleaseFrames(now, full);
    for (ZRActorObject* actor : host->GetRemovedActors())
        if (actor) actor->ReleaseFrames(now, true);
}

void ZRActor::RecycleActor(ZRActorObject* actor) {
    if (!actor) return;
    // The kind is read before the destructor ends the object's life, and an unknown kind returns
    // before that, since no pool could take the block. The actor pointer is pooled as the block
    // itself, so ZRActorObject has to sit at the start of the class built there.
    const int32_t kind = actor->m_nKind;
    if (!PoolOf(kind)) return;
    actor->~ZRActorObject();
    ReleaseBlock(kind, actor);
}

void ZRActor::SetNpcCountdown(const NpcCountdown& entry) {
    for (NpcCountdown& rule : m_NpcLabelRules)
        if (rule.m_nNpcId == entry.m_nNpcId) {
            rule = entry;
            return;
        }
    m_NpcLabelRules.push_back(entry);
}

// The result points into m_NpcLabelRules, and adding an entry may move them all, so use it before
// the next SetNpcCountdown.
const NpcCountdown* ZRActor::FindNpcCountdown(uint64_t npcId) const {
    for (const NpcCountdown& rule : m_NpcLabelRules)
        if (rule.m_nNpcId == npcId) return &rule;
    return nullptr;
}

std::string NpcCountdown::RemainingText(uint64_t nowSeconds) const {
    // The end is a sum of two server values: saturate rather than wrap.
    const uint64_t end = m_nStart > UINT64_MAX - m_nLength ? UINT64_MAX : m_nStart + m_nLength;
    if (m_nMode != 1 || nowSeconds > end) return std::string();
    // The check above rules out a time past the end, so this subtraction cannot wrap.
    const uint64_t left = end - nowSeconds;
    return FormatDuration(0, left > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(left));
}
