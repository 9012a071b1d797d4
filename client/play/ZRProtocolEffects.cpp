// The effects some server messages only ask to show: fixed kinds at a cell,
// others on their target, and an actor's effects or its HP change.
#include <limits>

#include "core/ZREngine.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "world/ZRActorObject.h"
#include "world/ZRActorOverhead.h"
#include "world/ZREffect.h"
#include "world/ZRWorldHost.h"

namespace {
constexpr int32_t kCellType = 7;
constexpr int32_t kHpChangeKind = 29;

// The effect id and stage type of a fixed magic kind; false for other kinds.
bool FixedMagicKind(int32_t kind, int32_t& id, int32_t& type) {
    type = kCellType;
    switch (kind) {
        case 1: id = 4043, type = 4; return true;
        case 4: case 5: case 6: case 7: id = 2030 + (kind - 4); return true;
        case 77: id = 2045; return true;
        case 84: id = 5002; return true;
        case 85: id = 5003; return true;
        default: return false;
    }
}

}  // namespace

int32_t ZRProtocol::ActorEffectId(int32_t kind) {
    switch (kind) {
        case 9: return 2046;
        case 10: return 2047;
        case 11: return 2048;
        case 13: return 2049;
        case 14: return 2050;
        case 18: return 2051;
        case 19: return 2052;
        case 20: return 2053;
        case 22: return 2054;
        case 23: return 2055;
        default: return 0;
    }
}

ZREffect* ZRProtocol::Effects() const {
    if (m_pEffect != nullptr) return m_pEffect;
    return g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
}

void ZRProtocol::PlayMagicEffect(uint32_t now, int32_t kind, int32_t x, int32_t y, const uint64_t* target) {
    ZREffect* effects = Effects();
    if (kind == 0 || effects == nullptr) return;
    int32_t id = kind, type = kCellType;
    const bool fixed = FixedMagicKind(kind, id, type);
    const uint64_t targetId = target != nullptr ? *target : 0;
    if (!fixed && targetId != 0) {
        IWorldHost* host = GetWorldHost();
        ZRActorObject* actor = host != nullptr ? host->FindActorById(int64_t(targetId)) : nullptr;
        effects->PlayOnActor(nullptr, now, id, kCellType, 0, targetId, actor != nullptr ? actor->m_nDir : 0);
        return;
    }
    // The effect service refuses above its limit of running effects and for
    // ids without a stage of that type.
    effects->PlayStage(nullptr, now, id, type, 0, x, y, 0, nullptr);
}

void ZRProtocol::PlayActorEffect(const uint64_t* actorId, int32_t kind, int64_t value) {
    IWorldHost* host = GetWorldHost();
    if (actorId == nullptr || host == nullptr) return;
    ZRActorObject* actor = host->FindActorById(int64_t(*actorId));
    if (actor == nullptr) return;
    const uint32_t now = host->GetFrameTime();
    if (const int32_t id = ActorEffectId(kind)) {
        if (ZREffect* effects = Effects()) effects->PlayOnActor(nullptr, now, id, kCellType, 0, *actorId, actor->m_nDir);
        return;
    }
    if (kind != kHpChangeKind) return;
    ValueSystem* values = ValueSystem::GetInstance();
    const bool show = values == nullptr || !values->Has("CXX-基础-数字显血") || values->GetBool("CXX-基础-数字显血", true);
    if (!show) return;
    uint64_t attacker = 0;
    // The change is shown negated; the most negative value has no negation and saturates.
    const int64_t shown = value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -value;
    ShowFloatingDamage(actor, shown, attacker, 1, 0);
}
