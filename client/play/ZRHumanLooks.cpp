/*
 * Answers what the player actors ask about worn looks, repair items, guild state and pending
 * actions. Look questions go through Equip() to an equipment service, which is either the one
 * given at construction or the gameplay container's. The rest read the global item tables, the
 * container's guild service or the engine's protocol. Nothing is cached between calls, so the
 * container and the engine may come and go, and while one is absent its questions get a neutral
 * answer.
 */
#include "play/ZRHumanLooks.h"

#include "logic/ZRItem.h"

#include "core/ZREngine.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRGuild.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "res/AnimationConfig.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

ZREquip* ZRHumanLooks::Equip() const {
    // A given service counts even when it is null, so such an object finds no look instead of
    // falling back to the container's.
    if (m_bFixed) return m_pEquip;
    // This points into the container itself, so callers use it within the one call and do not keep
    // it.
    return g_pProtection != nullptr ? &g_pProtection->m_equip : nullptr;
}

bool ZRHumanLooks::GetLookImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) {
    ZREquip* equip = Equip();
    if (equip == nullptr) return false;
    return equip->GetOutsideImage(look, sex, frame, out.x, out.y, out.image);
}

void ZRHumanLooks::GetLookImagePair(int32_t look, int32_t sex, int32_t frame, LayerImage& body, LayerImage& effect) {
    ZREquip* equip = Equip();
    // With no service both images stay as the caller passed them, and there is no result to tell
    // so.
    if (equip == nullptr) return;
    equip->GetOutsideImages(look, sex, frame, body.x, body.y, effect.x, effect.y, body.image, effect.image);
    // The pair's effect is drawn like the effect alone: blended when its element says so.
    if (const AnimationConfig* e = equip->GetEquipLook(look, sex, kEquipOutsideEffect)) effect.blend = e->blend != 0;
}

bool ZRHumanLooks::GetLookEffectImage(int32_t look, int32_t sex, int32_t frame, LayerImage& out) {
    ZREquip* equip = Equip();
    if (equip == nullptr) return false;
    int32_t blend = 0;
    // On failure out.blend keeps the caller's value, so out is meaningful only after true.
    if (!equip->GetOutsideEffectImage(look, sex, frame, blend, out.x, out.y, out.image)) return false;
    out.blend = blend != 0;
    return true;
}

bool ZRHumanLooks::GetEquipHides(int32_t look, bool& hidesHair, bool& hidesWeapon) {
    // Both flags are cleared before the lookup, so a look without a record hides nothing even if
    // the caller ignores the result.
    hidesHair = false;
    hidesWeapon = false;
    ZREquip* equip = Equip();
    const EquipConfig* record = equip != nullptr ? equip->GetEquipConfig(look) : nullptr;
    if (record == nullptr) return false;
    hidesHair = record->hide_hair;
    hidesWeapon = record->hide_weapon;
    return true;
}

namespace {
const CGameItem* WornTable(bool hero) { return hero ? g_EquipItemsSecond : g_EquipItems; }

// The slot found and the name of the item worn there.
int32_t NamedWornSlot(const CGameItem* worn, int32_t slot, std::string& name) {
    // A slot of -1 must not index the table; name then keeps what the caller had in it.
    if (slot >= 0) name = worn[slot].GetName();
    return slot;
}
}  // namespace

int32_t ZRHumanLooks::FindDuraWarningSlot(bool hero, std::string& name) {
    const CGameItem* worn = WornTable(hero);
    return NamedWornSlot(worn, ZREquip::FindDuraWarningSlot(worn), name);
}

int32_t ZRHumanLooks::FindAutoRepairSlot(bool hero, std::string& name) {
    const CGameItem* worn = WornTable(hero);
    return NamedWornSlot(worn, ZREquip::FindAutoRepairSlot(worn), name);
}

int32_t ZRHumanLooks::FindBagIndexByName(const std::string& name) { return ZRItem::FindBagIndexByName(name, -1, true); }

int32_t ZRHumanLooks::FindFirstRepairItem() { return ZRItem::FindFirstRepairItem(); }

int32_t ZRHumanLooks::FindHeroBagIndexByName(const std::string& name) {
    return ZRItem::FindHeroBagIndexByName(name, -1);
}

int32_t ZRHumanLooks::FindHeroRepairItem() { return ZRItem::FindHeroRepairItem(); }


bool ZRHumanLooks::IsInWarArea(const std::string& map, int32_t x, int32_t y) {
    return g_pProtection != nullptr && g_pProtection->m_guild.IsInWarArea(map, x, y);
}

GuildView ZRHumanLooks::GetGuildView() {
    GuildView view;
    // The player's name is only needed to make the call; the view keeps the guild alone.
    std::string name;
    (void)GetGuildHost().GetLocalPlayer(name, view.localGuild);
    if (g_pProtection != nullptr) {
        view.warOn = g_pProtection->m_guild.m_bInWar != 0;
        view.warList = g_pProtection->m_guild.m_vecWarNames;
    }
    if (ZRMap* map = g_pEngine != nullptr ? g_pEngine->getMap() : nullptr) view.currentMap = map->GetMapName();
    return view;
}

bool ZRHumanLooks::IsAlliance(const std::string& guild) {
    // An empty guild name is answered here as not allied, without asking the guild service.
    return g_pProtection != nullptr && !guild.empty() && g_pProtection->m_guild.IsAlliance(guild);
}

void ZRHumanLooks::UseItem(int32_t bagIndex) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->UseItem(bagIndex, true, -1);
}

void ZRHumanLooks::HeroUseItem(int32_t heroBagIndex) {
    if (ZRProtocol* protocol = g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr)
        protocol->HeroUseItem(heroBagIndex);
}

namespace {
ZRProtocol* LooksProtocol() { return g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr; }
}  // namespace

bool ZRHumanLooks::CanSendAction(uint32_t now) {
    ZRProtocol* protocol = LooksProtocol();
    // Without a protocol there is nothing to hold an action back, so the answer is true, whereas
    // the pending-spell and route questions below answer false.
    return protocol == nullptr || protocol->CanSendAction(now);
}

bool ZRHumanLooks::HasPendingSpellRequest(uint64_t objectId) {
    ZRProtocol* protocol = LooksProtocol();
    return protocol != nullptr && protocol->m_MagicRecords.HasRecordOfCaster(objectId);
}

void ZRHumanLooks::ClearPendingSkillKey() {
    if (ZRProtocol* protocol = LooksProtocol()) protocol->m_nQueuedSkillId = 0;
}

// Column 0 is a valid target, so only a negative x means that none is set.
bool ZRHumanLooks::IsWalkingAfterMouse() { return g_moveTargetX >= 0; }

bool ZRHumanLooks::HasAutoMoveTarget() {
    ZRProtocol* protocol = LooksProtocol();
    return protocol != nullptr && protocol->m_bRouteActive;
}
