/*
 * Watches the worn equipment of the player and his hero and reacts with a line on screen or by
 * using a repair item from the matching bag. Both checks ask the services for a worn slot, act on
 * a non-negative answer only while that side is alive, and take the player before the hero. When a
 * bag yields nothing to repair with, the automatic use ends in the supply warning, so both paths
 * meet in the one helper that fills an on-screen entry. No state is kept here.
 */
#include "world/ZRDurability.h"

#include <fmt/format.h>

#include "settings/ValueSystem.h"
#include "world/IHumanServices.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

constexpr int32_t kRepairEntry = 4;
constexpr int32_t kSupplyEntry = 2;
constexpr int32_t kStackedType = 5;
constexpr int32_t kShowMs = 10000;

std::string RepairItemName() {
    ValueSystem* values = ValueSystem::GetInstance();
    return values ? values->GetString("CXX-RAIN-维修物品") : std::string();
}

bool PlayerAlive() { return g_pLocalPlayer && !g_pLocalPlayer->m_bDead; }

bool HeroAlive() {
    // The refresh comes first because m_bDead is read from that same record on the next line.
    if (!g_pHeroInfo) return false;
    RefreshHeroInfo(*g_pHeroInfo);
    return !g_pHeroInfo->m_bDead;
}

void ShowLine(int32_t id, const std::string& text) {
    IHumanServices& services = GetHumanServices();
    ShowMsgEntry* entry = services.AcquireShowMsgSlot(id, kStackedType);
    if (!entry) return;
    entry->clearOnMapChange = 0;
    entry->colour = 0xFF00FF00u;
    entry->colour2 = 0xFF000000u;
    entry->fontSize = 0;
    // The item name may carry the game's markup: the line takes rich text.
    entry->text = services.MarkupToRichText(text);
    entry->x = 0;
    // A warning that is still running is extended, not restarted: a second one adds 10000 to the
    // time that is left, while an idle entry starts with 10000.
    if (entry->running)
        entry->timeMs += kShowMs;
    else
        entry->timeMs = kShowMs;
}

}  // namespace

void ShowRepairWarning(const std::string& prefix, const std::string& itemName) {
    ShowLine(kRepairEntry, fmt::format("{}[{}]{}", prefix, itemName, "持久已到底限，请及时修理！"));
}

void ShowSupplyWarning(const std::string& prefix) {
    ShowLine(kSupplyEntry, fmt::format("{}[{}]{}", prefix, "修复神水", "已经用完，请及时补充！"));
}

void CheckDurabilityWarning() {
    IHumanServices& services = GetHumanServices();
    std::string name;
    const int32_t a = services.FindDuraWarningSlot(false, name);
    if (PlayerAlive() && a >= 0) ShowRepairWarning("你的", name);
    std::string heroName;
    const int32_t b = services.FindDuraWarningSlot(true, heroName);
    if (HeroAlive() && b >= 0) ShowRepairWarning("(英雄) 你的", heroName);
}

void AutoRepairEquipment() {
    IHumanServices& services = GetHumanServices();
    const std::string preferred = RepairItemName();
    std::string name;
    const int32_t a = services.FindAutoRepairSlot(false, name);
    if (PlayerAlive() && a >= 0) {
        // The configured name is tried first. A negative index means it was not found, and then
        // the first repair item in the bag will do.
        const int32_t named = services.FindBagIndexByName(preferred);
        if (named >= 0) {
            services.UseItem(named);
            return;  // the hero follows at the next check
        }
        const int32_t any = services.FindFirstRepairItem();
        if (any >= 0)
            services.UseItem(any);
        else
            ShowSupplyWarning("你的");
    }
    std::string heroName;
    const int32_t b = services.FindAutoRepairSlot(true, heroName);
    if (HeroAlive() && b >= 0) {
        const int32_t named = services.FindHeroBagIndexByName(preferred);
        if (named >= 0) {
            services.HeroUseItem(named);
            return;
        }
        const int32_t any = services.FindHeroRepairItem();
        if (any >= 0)
            services.HeroUseItem(any);
        else
            ShowSupplyWarning("(英雄) 你的");
    }
}
