// Automatic protection: potions and protection items for the player and the
// hero, the hero recall by HP or MP, the quick-bar refill and the amulet and
// poison switching before a spell.
#include <algorithm>
#include <fmt/format.h>

#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "play/ActionHost.h"
#include "core/ZRMissingHost.h"
#include "play/AutoPlayHostAbsent.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

constexpr uint32_t kProtectNoticeGapMs = 10000;
constexpr uint32_t kHeroNoticeGapMs = 15000;
// The hero step runs at most once per 200 ms, and the interval of each potion kind is checked
// inside that step.
constexpr uint32_t kHeroStepGapMs = 200;
constexpr uint32_t kHeroRecallGapMs = 10000;
constexpr int32_t kProtectWarrior = 0;
// The highest level at which a warrior still gets no ordinary MP potion: 28 is refused, 29 is
// served.
constexpr int32_t kProtectWarriorMpLevel = 28;
// Index in g_EquipItems of the one slot that holds either an amulet or a poison powder, which is
// why spells of the two sorts compete for it.
constexpr int32_t kCharmSlot = 9;
// Single bound, single, bundle bound, bundle, dozen bound, dozen.
constexpr int32_t kProtectNameOrder[6] = {3, 1, 4, 2, 6, 5};

// Not owned. Whoever installs a host has to put null back before that host is destroyed.
AutoPlayHost* g_autoPlayHost = nullptr;

// An option that was not registered, or a missing value system, counts as off.
bool ProtectOptionOn(const std::string& name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && values->Has(name) && values->GetBool(name, false);
}

// A missing option reads as 0. For the callers that means a threshold no non-negative value is
// below, no waiting beyond the current tick, and item index 0.
int32_t ProtectOptionInt(const std::string& name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values != nullptr && values->Has(name) ? values->GetInt(name) : 0;
}

// value x 100 / max rounded half away from zero, in 128 bits: no 64-bit HP overflows.
__int128 RoundedPercent(int64_t value, int64_t max) {
    // Widening comes before the multiplication; multiplying first in 64 bits would already
    // overflow for large HP values.
    const __int128 num = static_cast<__int128>(value) * 100;
    const __int128 den = max;
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 ar = r < 0 ? -r : r;
    const __int128 ad = den < 0 ? -den : den;
    // Division truncates towards zero, so a remainder of at least half the divisor moves the
    // quotient one step away from zero. 395 of 1000 gives 39 remainder 500, hence 40; 394 of 1000
    // gives remainder 400 and stays 39.
    if (2 * ar >= ad) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return q;
}

// A true no_medic_tips lets the notices through. Without a settings service they are shown as
// well.
bool NoticeSwitchOn(const ZRSettings* settings) {
    return settings == nullptr || settings->m_setupJson.ui_main.no_medic_tips;
}

// An item of the entry's names (quick bar included, any item type).
int32_t FindReelItemOfEntry(const ZRProtectItem& entry) {
    // The name order outranks the position in the bag: a bound single in the last cell is taken
    // before an unbound one in the first.
    for (int32_t n : kProtectNameOrder) {
        const int32_t at = ZRItem::FindBagIndexByName(entry.Name(n), -1, true);
        if (at >= 0) return at;
    }
    return -1;
}

// 0 covers both an empty or unresolved cell and an item that is no powder.
int32_t CharmPowderKind(const CGameItem& item) { return item.IsValid() ? item.GetPowderKind() : 0; }

bool CharmIsAmulet(const CGameItem& item) { return item.IsValid() && item.IsAmulet(); }

}  // namespace

void SetAutoPlayHost(AutoPlayHost* host) { g_autoPlayHost = host; }

AutoPlayHost* InstalledAutoPlayHost() { return g_autoPlayHost; }

// Returns a reference whether or not a host is installed, so the steps below call it without a
// null test.
AutoPlayHost& GetAutoPlayHost() {
    return ZRHostOrAbsent<AutoPlayHostAbsent>(g_autoPlayHost, "ZRProtection", "AutoPlayHost");
}

// The comparison is strict and uses the rounded percent. With a threshold of 40, a value of 40 of
// 100 does not trigger and 39 of 100 does.
bool ZRProtection::ShouldProtect(int64_t value, int64_t max, const std::string& kind) {
    if (!ProtectOptionOn(fmt::format("CXX-保护-{}", kind)) || max == 0) return false;
    return RoundedPercent(value, max) < ProtectOptionInt(fmt::format("CXX-保护-{}-百分比", kind));
}

int32_t ZRProtection::GetProtectInterval(const std::string& kind) {
    return ProtectOptionInt(fmt::format("CXX-保护-{}-间隔", kind));
}

int32_t ZRProtection::GetProtectItemIndex(const std::string& kind) {
    return ProtectOptionInt(fmt::format("CXX-保护-{}-物品", kind));
}

// One attempt for one potion kind. True means a potion was found and the caller should stop for
// this tick; false covers not needed, too early and out of stock alike, so the caller goes on to
// its next kind.
bool ZRProtection::TryPotionKind(uint32_t now, const std::string& kind, int64_t value, int64_t max,
                                 const std::vector<ZRProtectItem>& list, uint32_t& lastUse, uint32_t& nextNotice,
                                 const char* notice) {
    if (!ShouldProtect(value, max, kind)) return false;
    // The interval is read as unsigned: a negative setting never lets the kind run early.
    if (int64_t(now) <= int64_t(lastUse) + int64_t(GetProtectInterval(kind))) return false;
    // Stamped before the search, so an attempt that finds no potion also waits a full interval
    // before the bag is searched again.
    lastUse = now;
    // Entry 0 is the built-in automatic one, so 0, a negative index and an index past the end all
    // fall back to the whole list. With three entries, 2 picks the last one and 9 searches them
    // all.
    const int32_t i = GetProtectItemIndex(kind);
    const int32_t index = (i > 0 && size_t(i) < list.size()) ? ZRItem::FindPotionOfEntry(list[size_t(i)])
                                                              : ZRItem::FindPotionOfEntries(list);
    if (index >= 0) {
        if (ZRProtocol* protocol = Protocol()) protocol->UseItem(index, true, -1);
        return true;
    }
    // nextNotice holds the earliest time plus one step, not the last time shown: after a notice at
    // 5000 it is 15000, and an attempt at 13002 stays silent while one at 17003 speaks.
    if (NoticeSwitchOn(Settings()) && now > nextNotice) {
        GetAutoPlayHost().ShowScreenNotice(notice, true);
        nextNotice = now + kProtectNoticeGapMs;
    }
    return false;
}

// Tries ordinary HP, ordinary MP, special HP, special MP and then the reel items, and ends at the
// first one that is served, so a tick uses at most one item. A kind that is out of stock does not
// block those after it.
void ZRProtection::UpdatePlayerProtection(uint32_t now) {
    const ZRActorObject* player = g_pLocalPlayer;
    if (!GetActionHost().HasMainScreen() || player == nullptr || player->m_bDead) return;
    const int64_t hp = player->m_Ability.m_nHP, maxHp = player->m_Ability.m_nMaxHP;
    const int64_t mp = player->m_Ability.m_nMP, maxMp = player->m_Ability.m_nMaxMP;
    ProtectionTimers& t = m_protectTimers;
    if (TryPotionKind(now, "玩家血量", hp, maxHp, m_listHP, t.playerHp, t.noticeHp, "你的[金创药]已经用完！"))
        return;
    // The job and level test comes first, so a low-level warrior neither stamps the MP timer nor
    // sees the MP notice. The special MP kind below has no such test.
    if ((player->m_nJob != kProtectWarrior || player->m_Ability.m_nLevel > kProtectWarriorMpLevel) &&
        TryPotionKind(now, "玩家蓝量", mp, maxMp, m_listMP, t.playerMp, t.noticeMp, "你的[魔法药]已经用完！"))
        return;
    // Both special kinds stamp t.special. If the HP special runs and finds nothing, the MP special
    // is held back in the same tick too, because its waiting time starts from that stamp.
    if (TryPotionKind(now, "玩家血量特药", hp, maxHp, m_listSpecial, t.special, t.noticeHpSpecial,
                      "你的[特殊HP药品]已经用完！"))
        return;
    if (TryPotionKind(now, "玩家蓝量特药", mp, maxMp, m_listSpecial, t.special, t.noticeMpSpecial,
                      "你的[特殊MP药品]已经用完！"))
        return;
    if (m_listReel.empty()) return;
    const struct {
        const char* kind;
        int64_t value, max;
        uint32_t* last;
    } items[] = {{"玩家血量道具", hp, maxHp, &t.playerHpItem}, {"玩家蓝量道具", mp, maxMp, &t.playerMpItem}};
    for (const auto& item : items) {
        if (!ShouldProtect(item.value, item.max, item.kind)) continue;
        // As with the potions, the stamp below is set even when the chosen entry turns out to be
        // empty or missing from the bag.
        if (int64_t(now) <= int64_t(*item.last) + int64_t(GetProtectInterval(item.kind))) continue;
        *item.last = now;
        if (UseReelItem(item.kind, now)) return;
    }
}

// Serves the single reel entry chosen in the settings. Unlike the potion kinds there is no
// fallback to the whole list: an index outside it does nothing.
bool ZRProtection::UseReelItem(const std::string& kind, uint32_t now) {
    const int32_t i = GetProtectItemIndex(kind);
    if (i < 0 || size_t(i) >= m_listReel.size()) return false;
    const ZRProtectItem& entry = m_listReel[size_t(i)];
    if (entry.m_sItem == kProtectNoneEntry) return false;
    if (entry.m_sItem == kProtectLogoutEntry) {
        // Both item switches go off before the logout. Otherwise the HP or MP that is still low
        // would trigger another logout on a later tick, for instance after the player enters
        // again.
        if (ValueSystem* values = ValueSystem::GetInstance()) {
            values->SetBool("CXX-保护-玩家血量道具", false);
            values->SetBool("CXX-保护-玩家蓝量道具", false);
        }
        GetAutoPlayHost().LogoutToRoleSelection();
        return true;
    }
    const int32_t index = FindReelItemOfEntry(entry);
    if (index >= 0) {
        if (ZRProtocol* protocol = Protocol()) protocol->UseItem(index, true, -1);
        return true;
    }
    // The HP and the MP item share this notice timer, so together they show at most one notice per
    // 10 seconds.
    if (NoticeSwitchOn(Settings()) && now > m_protectTimers.noticeItem) {
        GetAutoPlayHost().ShowScreenNotice(fmt::format("你的[{}]已经用完！", entry.m_sItem), false);
        m_protectTimers.noticeItem = now + kProtectNoticeGapMs;
    }
    return false;
}

// Works like the player's step but from the hero's bag, with one table of kinds in order of
// priority. The first kind that finds a potion ends the step; the notice is held back until all
// due kinds came up empty.
void ZRProtection::UpdateHeroProtection(uint32_t now) {
    HeroInfo* hero = g_pHeroInfo;
    if (hero == nullptr || hero->m_bHeroExists == 0) return;
    // The refresh precedes the tests for death, HP and MP, which all read this record.
    RefreshHeroInfo(*hero);
    ProtectionTimers& t = m_protectTimers;
    if (hero->m_bDead != 0 || now < t.nextHeroStep) return;
    t.nextHeroStep = now + kHeroStepGapMs;
    // A dead or absent player stops the hero's potions unless the option for that case is on.
    if ((g_pLocalPlayer == nullptr || g_pLocalPlayer->m_bDead) && !ProtectOptionOn("CXX-保护-玩家死亡英雄能使用物品"))
        return;
    const int64_t hp = hero->m_Ability.m_nHP, maxHp = hero->m_Ability.m_nMaxHP;
    const int64_t mp = hero->m_Ability.m_nMP, maxMp = hero->m_Ability.m_nMaxMP;
    const bool noticeOn = NoticeSwitchOn(Settings());
    const struct {
        const char* kind;
        int64_t value, max;
        const std::vector<ZRProtectItem>* list;
        uint32_t* last;
        const char* notice;
    } kinds[] = {
        {"英雄血量", hp, maxHp, &m_listHP, &t.heroHp, "[英雄] 你的[金创药]已经用完！"},
        {"英雄蓝量", mp, maxMp, &m_listMP, &t.heroMp, "[英雄] 你的[魔法药]已经用完！"},
        {"英雄血量特药", hp, maxHp, &m_listSpecial, &t.heroHpSpecial, "[英雄] 你的[特殊药品]已经用完！"},
        {"英雄蓝量特药", mp, maxMp, &m_listSpecial, &t.special, noticeOn ? "[英雄] 你的[特殊药品]已经用完！" : nullptr},
    };
    const char* notice = nullptr;
    // Each due kind without a potion overwrites the pending notice, so the last one in table order
    // is shown. With HP and MP both low and neither potion in stock, the MP text wins.
    for (const auto& k : kinds) {
        if (!ShouldProtect(k.value, k.max, k.kind)) continue;
        if (int64_t(now) - int64_t(*k.last) <= int64_t(GetProtectInterval(k.kind))) continue;
        *k.last = now;
        const int32_t i = GetProtectItemIndex(k.kind);
        const int32_t index = (i >= 1 && size_t(i) < k.list->size()) ? ZRItem::FindHeroPotionOfEntry((*k.list)[size_t(i)])
                                                                     : ZRItem::FindHeroPotionOfEntries(*k.list);
        if (index >= 0) {
            if (ZRProtocol* protocol = Protocol()) protocol->HeroUseItem(index);
            return;
        }
        if (k.notice != nullptr) notice = k.notice;
    }
    // Unsigned subtraction keeps the gap right when the millisecond clock wraps. A notice at 20000
    // blocks one at 24001 and lets one through at 35001.
    if (notice != nullptr && now - t.lastHeroNotice > kHeroNoticeGapMs) {
        t.lastHeroNotice = now;
        GetAutoPlayHost().ShowScreenNotice(notice, false);
    }
}

// Compares the hero's HP, then MP, with the recall thresholds, and asks the action service for the
// recall when one is undercut.
void ZRProtection::CheckHeroRecall(uint32_t now) {
    HeroInfo* hero = g_pHeroInfo;
    ZRProtocol* protocol = Protocol();
    if (hero == nullptr || hero->m_bHeroExists == 0 || protocol == nullptr) return;
    // Leaves a hero summoned within the last 10 seconds alone, even with low HP. This return comes
    // before the automatic summon timer is touched.
    if (now - protocol->m_nHeroSummonTime <= kHeroRecallGapMs) return;
    RefreshHeroInfo(*hero);
    // The automatic summon waits its full gap from here: a recalled hero is
    // not called straight back.
    protocol->m_nLastAutoSummonTime = now;
    const char* notice = nullptr;
    if (ShouldProtect(hero->m_Ability.m_nHP, hero->m_Ability.m_nMaxHP, "英雄血量召回"))
        notice = "〖提示〗英雄HP过低，自动召回.";
    else if (ShouldProtect(hero->m_Ability.m_nMP, hero->m_Ability.m_nMaxMP, "英雄蓝量召回"))
        notice = "〖提示〗英雄MP过低，自动召回.";
    if (notice == nullptr) return;
    GetActionHost().AddChatMessage(notice, cocos2d::Color4B(0, 90, 0, 255), cocos2d::Color4B(255, 255, 255, 255));
    protocol->m_bHeroSummonAllowed = true;
    IWorldHost* world = GetWorldHost();
    protocol->SummonOrRecallHero(world != nullptr ? world->GetFrameTime() : now);
}

// Fills an emptied slot by moving a single there, or, when there is none, by using a bundle. In
// the second case the slot is still empty on return and needs another call once singles are in the
// bag.
void ZRProtection::RefillQuickBarSlot(const std::string& name, int32_t slot) {
    ZRBag* bag = ZRBag::GetInstance();
    if (name.empty() || bag == nullptr || slot < 0 || slot >= bag->GetIndexMaxAll()) return;
    // IsEmpty rather than IsValid: an item whose template is not loaded is not valid but still
    // occupies the cell, and must not be overwritten.
    if (!bag->m_items[size_t(slot)].IsEmpty()) return;
    const ZRProtectItem* entry = nullptr;
    for (const std::vector<ZRProtectItem>* list : {&m_listHP, &m_listMP, &m_listSpecial, &m_listReel,
                                                   &m_listPushHotKeys}) {
        entry = FindProtectItemByName(*list, name);
        if (entry != nullptr) break;
    }
    if (entry == nullptr) return;
    for (const std::string* single : {&entry->m_sItemBind, &entry->m_sItem}) {
        // The quick bar is left out of this search, so one slot is not filled by emptying another.
        const int32_t at = ZRItem::FindBagIndexByName(*single, -1, false);
        if (at >= 0) {
            ZRItem::MoveBagItem(at, slot);
            GetItemHost().RefreshBagWindow();
            return;
        }
    }
    for (const std::string* bundle : {&entry->m_sBundleBind, &entry->m_sBundle}) {
        const int32_t at = ZRItem::FindBagIndexByName(*bundle, -1, true);
        if (at >= 0) {
            if (ZRProtocol* protocol = Protocol()) protocol->UseItem(at, true, -1);
            return;
        }
    }
}

// Moves a charm from the bag towards the slot. kind matters for poison only and need for amulets
// only; false means nothing was moved.
bool ZRProtection::EquipCharmFromBag(int32_t bagIndex, bool poison, int32_t kind, bool switching, int32_t need) {
    const CGameItem& worn = g_EquipItems[kCharmSlot];
    if (poison ? CharmPowderKind(worn) == kind : (CharmIsAmulet(worn) && worn.GetCount() >= need)) return false;
    // With the charm switch off, one case remains: poison while red/green switching is on, and
    // only if no amulet is worn. A worn amulet is then left in place.
    if (!ProtectOptionOn("CXX-技能-毒符切换") && !(poison && switching && !CharmIsAmulet(worn))) return false;
    ZRBag* bag = ZRBag::GetInstance();
    ZRItem* items = ZRItem::GetInstance();
    // Cells below m_quickBarCount are refused, so a charm in the quick bar stays there.
    if (bag == nullptr || items == nullptr || bagIndex < bag->m_quickBarCount || bagIndex >= bag->GetIndexMaxAll())
        return false;
    // The sound needs the item, so it comes before the cell is cleared.
    ZRItem::PlayItemSound(bag->m_items[size_t(bagIndex)]);
    if (!items->WearAmuletFromBag(bagIndex)) return false;
    // The item waits in its request for the server's answer; its cell is empty.
    bag->m_items[size_t(bagIndex)].Clear();
    GetItemHost().RefreshBagWindow();
    return true;
}

// Reads what is worn, works out what the skill needs and requests a swap if it differs. The kind
// is set by hand after a request, because the slot itself changes only when the server answers.
int32_t ZRProtection::PrepareSpellCharm(int32_t skillId, const ZRActorObject* target) {
    if (g_pLocalPlayer == nullptr) return m_nWornCharmKind;
    // Built once and then kept, so skills added to the setup after the first spell are not picked
    // up.
    if (m_amuletSkills.empty()) {
        m_amuletSkills = {13, 14, 15, 16, 17, 18, 19, 30, 55, 57, 91, 92};
        if (const ZRSettings* settings = Settings())
            for (int32_t id : settings->m_setupJson.skill.vec_use_fu) m_amuletSkills.push_back(id);
    }
    const CGameItem& worn = g_EquipItems[kCharmSlot];
    m_nWornCharmKind = CharmPowderKind(worn);
    if (m_nWornCharmKind == 0 && CharmIsAmulet(worn)) m_nWornCharmKind = 3;
    const bool switching = ProtectOptionOn("CXX-技能-红绿毒切换");
    AutoPlayHost& host = GetAutoPlayHost();
    const bool counted = host.IsAmuletCounted();
    const bool autoEquip = host.IsCharmAutoEquip();

    if (std::find(m_amuletSkills.begin(), m_amuletSkills.end(), skillId) != m_amuletSkills.end()) {
        const bool big = skillId == 30 || skillId == 55 || skillId == 91 || skillId == 92;
        // Counting turned on makes the four large skills need an amulet with five uses; four uses
        // left are enough for skill 14 but not for 55.
        const int32_t need = counted && big ? 5 : 1;
        // Without automatic equipping the bag is left alone and an amulet is reported whatever the
        // slot holds.
        if (!autoEquip || (m_nWornCharmKind == 3 && worn.GetCount() >= need)) {
            m_nWornCharmKind = 3;
        } else if (const int32_t at = ZRItem::FindBagAmuletWithCount(need); at >= 0) {
            EquipCharmFromBag(at, false, 0, switching, need);
            m_nWornCharmKind = 3;
        }
        return m_nWornCharmKind;
    }
    if (skillId != 6 && skillId != 39 && skillId != 51) return m_nWornCharmKind;
    int32_t want = 1;
    if (switching) {
        const bool redOn = target != nullptr && (target->m_nStateFlags & 1u) != 0;
        const bool greenOn = target != nullptr && (target->m_nStateFlags & 2u) != 0;
        // Kind 1 goes first, and kind 2 follows once red is on the target. With both effects
        // active the kinds alternate: wearing 1 asks for 2, wearing anything else asks for 1.
        want = (target == nullptr || !redOn || (greenOn && m_nWornCharmKind != 1)) ? 1 : 2;
    } else {
        // Without switching, a worn powder of kind 2 is kept; in the other cases kind 1 is wanted.
        want = (!autoEquip || m_nWornCharmKind != 2) ? 1 : 2;
    }
    const int32_t other = want == 1 ? 2 : 1;
    if (!autoEquip || m_nWornCharmKind == want) {
        m_nWornCharmKind = want;
    } else if (const int32_t at = ZRItem::FindBagPowder(want); at >= 0) {
        EquipCharmFromBag(at, true, want, switching, 1);
        m_nWornCharmKind = want;
    } else if (const int32_t alt = switching ? ZRItem::FindBagPowder(other) : -1; alt >= 0) {
        EquipCharmFromBag(alt, true, other, switching, 1);
        m_nWornCharmKind = other;
    }
    return m_nWornCharmKind;
}
