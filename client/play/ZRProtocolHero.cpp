// The hero's summon and recall request.
#include "core/ZREngine.h"
#include "logic/ItemRequests.h"
#include "logic/ZRGlobalItems.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {
constexpr uint32_t kSummonGapMs = 500;
constexpr int32_t kRecallId = 1602117;
constexpr int32_t kSummonId = 1602116;
constexpr int32_t kHeroWornSlots = 86;
}  // namespace

// The permission is used up by each call, even one refused for a disabled hero or a short gap, so
// m_bHeroSummonAllowed must be set again before another try can pass.
void ZRProtocol::SummonOrRecallHero(uint32_t now) {
    const bool enabled = g_pProtection != nullptr && g_pProtection->m_hero.m_bHeroEnabled;
    const bool allowed = m_bHeroSummonAllowed;
    m_bHeroSummonAllowed = false;
    if (!enabled || !allowed) return;
    // Exactly 500 ms is still refused. The unsigned difference stays right when the clock wraps.
    if (now - m_nHeroSummonTime <= kSummonGapMs) return;
    m_nHeroSummonTime = now;
    if (g_pLocalPlayer == nullptr) return;
    const uint64_t playerId = g_pLocalPlayer->m_nObjectId;
    // An existing hero is recalled and its equipment cells stay as they are; only a summon goes on
    // to empty them.
    if (g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0) {
        SendGameMessage(kRecallId, &playerId, nullptr);
        return;
    }
    // The summoned hero's equipment comes again with it.
    for (int32_t slot = 0; slot < kHeroWornSlots; ++slot) {
        CGameItem& item = g_EquipItemsSecond[slot];
        if (!item.IsValid()) continue;
        // These three resets together empty the cell.
        item.m_nTemplateIndex = -1;
        item.m_bySlot = 255;
        item.m_data.Reset();
    }
    SendGameMessage(kSummonId, &playerId, nullptr);
}
