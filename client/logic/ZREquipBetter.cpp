// The better-equipment check and the inherit-candidate and hero-bag lookups.
#include "logic/ZREquipBetter.h"

#include "core/ItemWindowHelpers.h"
#include "core/ZREngine.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {

// The first three and the base are attribute codes; 9 is a gender value that fits every player.
// Group g keeps its level under 5392 + g, so group 2 uses 5394.
constexpr int32_t kEiatGender = 256;
constexpr int32_t kEiatJob = 257;
constexpr int32_t kEiatLevel = 258;
constexpr int32_t kEiatExtLevel0 = 5392;
constexpr int32_t kAnyGender = 9;

// Borrowed, not owned: whoever sets it must pass null to SetBetterEquipSettings before the object
// goes away.
const ZRSettings* g_betterEquipSettings = nullptr;
// Starts set: with both slots of a pair worn the second one answers first.
// The player's use-item request and the inherit lookup share it.
bool g_inheritPairFlag = true;
// The hero's own turns, starting with the first slot.
bool g_heroPairFlag = false;

// Resolved anew on each call: the override, then the item service, then the engine. Null when none
// of them has settings, so callers must check.
const ZRSettings* BetterSettings() {
    if (g_betterEquipSettings != nullptr) return g_betterEquipSettings;
    if (ZRItem* items = ZRItem::GetInstance()) {
        if (const ZRSettings* s = items->Settings()) return s;
    }
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

// The optional worn slots exist only with their switch on (defaults: on).
struct OptionalSlots {
    // OptionalSlotsOf fills these by position, so reordering them here alone would swap the
    // switches without a compile error.
    bool medal = true, belt = true, boots = true, charm = true, amulet = true;
};
OptionalSlots OptionalSlotsOf(const ZRSettings* s) {
    OptionalSlots o;
    if (s != nullptr) {
        const auto& p = s->m_setupJson.player_info;
        o = {p.medal_show, p.belt_show, p.boots_show, p.charm_show, p.amulet_show};
    }
    return o;
}
OptionalSlots BetterOptionalSlots() { return OptionalSlotsOf(BetterSettings()); }

// The single slot of a type in the worn-slot table; -1 none. Pairs and zodiac
// pieces are handled by the caller.
int32_t BetterTableSlot(int32_t type, const OptionalSlots& o) {
    // Types may share a slot, as 3 and 16 both give 9. The pair types and zodiac type 39 have no
    // case and would end at -1.
    switch (type) {
        case 2: return 12;
        case 3: return 9;
        case 9: return 0;
        case 10: return 1;
        // A switched-off slot becomes -1, which CompareWithTable rejects as out of range. A medal
        // that names no slot of its own is then no improvement.
        case 11: return o.medal ? 2 : -1;
        case 12: return 3;
        case 13: return 4;
        case 16: return 9;
        case 17: return o.belt ? 10 : -1;
        case 18: return o.boots ? 11 : -1;
        case 19: return o.charm ? 12 : -1;
        case 20: return 13;
        case 21: return 14;
        case 22: return 15;
        case 23: return 16;
        case 24: return 17;
        case 25: return 18;
        case 26: return 25;
        case 27: return 19;
        case 28: return 20;
        case 31: return o.amulet ? 52 : -1;
        case 32: return 26;
        case 33: return 27;
        case 34: return 28;
        case 35: return 48;
        case 36: return 49;
        case 37: return 50;
        case 38: return 51;
        case 41: return 65;
        case 42: return 66;
        default: return -1;
    }
}

// The two slots of a paired type; false for any other type.
bool BetterPairSlots(int32_t type, int32_t& first, int32_t& second) {
    switch (type) {
        case 14: first = 5, second = 6; return true;
        case 15: first = 7, second = 8; return true;
        case 29: first = 21, second = 22; return true;
        case 30: first = 23, second = 24; return true;
        default: return false;
    }
}

bool CompareWithTable(const CGameItem& item, int32_t job, int32_t slot, const CGameItem* worn) {
    if (slot < 0 || slot >= kEquipSlotCount) return false;
    const CGameItem& w = worn[slot];
    // Returns before any scoring, so an empty slot is won even for a job that BetterEquipScore
    // refuses.
    if (!w.IsValid()) return true;
    const ZRSettings* s = BetterSettings();
    if (s != nullptr && s->m_setupJson.bag.better_equip_level) {
        const int32_t mine = static_cast<int32_t>(item.GetAttrTotal(kEiatLevel));
        const int32_t theirs = static_cast<int32_t>(w.GetAttrTotal(kEiatLevel));
        // Level outranks score: level 40 beats 35 whatever the other attributes say. Only equal
        // levels go on to the score.
        if (mine != theirs) return mine > theirs;
    }
    float a = 0, b = 0;
    if (!BetterEquipScore(item, job, a) || !BetterEquipScore(w, job, b)) return false;
    return a > b;
}

using CompareFn = bool (*)(const CGameItem&, int32_t, int32_t);

// The one check behind the player and hero versions, which differ in the job and in the worn table
// that compare reads. For a pair, slot is written only on success; for a zodiac piece in range or
// a single-slot type it is written before the comparison, so it can change although the result is
// false.
bool BetterCheck(const CGameItem& item, int32_t& slot, bool present, int32_t job, CompareFn compare) {
    if (!present || !item.IsUpgradableType()) return false;
    if (!CheckGenderCondition(item) || !CheckJobCondition(item)) return false;
    // An item's own slot attribute overrides its type. The out slot keeps the caller's value here,
    // and an attribute outside the worn array makes compare return false.
    if (const int32_t own = ZRItem::GetEquipSlotAttr(item); own != -1) return compare(item, job, own);
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return false;
    const int32_t type = tpl->m_wType;
    int32_t first = -1, second = -1;
    if (BetterPairSlots(type, first, second)) {
        // Takes the first slot the item beats, not the weaker one: a score of 5.5 against 4 in
        // slot 7 and 1 in slot 8 gives 7.
        for (int32_t s : {first, second}) {
            if (compare(item, job, s)) {
                slot = s;
                return true;
            }
        }
        return false;
    }
    if (type == 39) {
        const int32_t z = item.GetZodiacSlot();
        if (z < 30 || z > 41) return false;
        slot = z;
        return compare(item, job, z);
    }
    slot = BetterTableSlot(type, BetterOptionalSlots());
    return compare(item, job, slot);
}

int32_t StrengthenLevel(const CGameItem& item, int32_t group) {
    const tagItemAttr* a = item.FindExtAttr(group, kEiatExtLevel0 + group);
    return a != nullptr ? static_cast<int32_t>(a->m_nValue1) : -1;
}

}  // namespace

namespace {
// The free one of a pair of worn slots; with both taken, the two take turns
// (the flag says which comes next and flips).
int32_t AlternatePairSlot(const CGameItem* worn, bool& flag, int32_t first, int32_t second) {
    if (!worn[first].IsValid()) return first;
    if (!worn[second].IsValid()) return second;
    // Reached only with both slots worn. From a set flag, successive calls give second, first,
    // second; a free slot leaves the turn unchanged.
    const bool useSecond = flag;
    flag = !flag;
    return useSecond ? second : first;
}

int32_t HeroPairSlot(int32_t first, int32_t second) {
    return AlternatePairSlot(g_EquipItemsSecond, g_heroPairFlag, first, second);
}
}  // namespace

int32_t PlayerPairSlot(int32_t first, int32_t second) {
    return AlternatePairSlot(g_EquipItems, g_inheritPairFlag, first, second);
}

// Asking has an effect: with both slots of a pair worn, each call uses up a turn, so a second call
// for the same item gives the other slot. Keep the result instead of asking twice.
int32_t WearSlotOfType(int32_t type, const CGameItem& item, bool hero, const ZRSettings* settings) {
    int32_t first = -1, second = -1;
    if (BetterPairSlots(type, first, second)) return hero ? HeroPairSlot(first, second) : PlayerPairSlot(first, second);
    if (type == 39) return item.GetZodiacSlot();
    return BetterTableSlot(type, OptionalSlotsOf(settings));
}

void SetBetterEquipSettings(const ZRSettings* settings) { g_betterEquipSettings = settings; }

bool CheckGenderCondition(const CGameItem& item) {
    const tagItemAttr* a = item.FindAttr(kEiatGender);
    if (a == nullptr || a->m_nValue1 == kAnyGender) return true;
    return g_pLocalPlayer != nullptr && a->m_nValue1 == g_pLocalPlayer->m_nSex;
}

bool CheckJobCondition(const CGameItem& item) {
    const tagItemAttr* a = item.FindAttr(kEiatJob);
    if (a == nullptr) return true;
    if (g_pLocalPlayer == nullptr) return false;
    const int32_t job = g_pLocalPlayer->m_nJob;
    // Keeps the shift to the three jobs the mask knows. Mask 5 holds bits 1 and 4, so jobs 0 and 2
    // pass and job 1 fails.
    if (job < 0 || job > 2) return false;
    return (a->m_nValue1 & (int64_t{1} << job)) != 0;
}

bool BetterEquipScore(const CGameItem& item, int32_t job, float& score) {
    int32_t mainStat = -1;
    switch (job) {
        case 0: mainStat = 768; break;
        case 1: mainStat = 769; break;
        case 2: mainStat = 770; break;
        // Accepted without a main stat: only the shared part below counts. Other unknown jobs
        // leave score unwritten.
        case 99: break;
        default: return false;
    }
    float main = 0.0f;
    if (mainStat >= 0)
        main = static_cast<float>(item.GetAttrTotal(mainStat)) * 0.55f + static_cast<float>(item.GetAttrTotal2(mainStat));
    int64_t sum = 0;
    // Seven first values, then the second values of 771 and 772 only. With 771 at (2, 3), 772 at
    // (1, 1) and 777 at 4, the sum is 7 + 4 = 11.
    for (int32_t code : {777, 776, 775, 774, 773, 772, 771}) sum += item.GetAttrTotal(code);
    sum += item.GetAttrTotal2(772) + item.GetAttrTotal2(771);
    float t = static_cast<float>(sum);
    t = t + static_cast<float>(item.GetAttrTotal(791)) * 0.01f;
    t = t + static_cast<float>(item.GetAttrTotal(792)) * 0.01f;
    t = t + static_cast<float>(item.GetAttrTotal(779));
    // The shared part counts half, the main stat in full: a main stat of (10, 20) alone gives 10 *
    // 0.55 + 20 = 25.5.
    score = t * 0.5f + main;
    return true;
}

bool CompareWithWornSlot(const CGameItem& item, int32_t job, int32_t slot) {
    return CompareWithTable(item, job, slot, g_EquipItems);
}

bool CompareWithHeroWornSlot(const CGameItem& item, int32_t job, int32_t slot) {
    return CompareWithTable(item, job, slot, g_EquipItemsSecond);
}

bool IsBetterThanWorn(const CGameItem& item, int32_t& slot) {
    const bool present = g_pLocalPlayer != nullptr;
    return BetterCheck(item, slot, present, present ? g_pLocalPlayer->m_nJob : -1, &CompareWithWornSlot);
}

bool IsBetterThanHeroWorn(const CGameItem& item, int32_t& slot) {
    // The wearing conditions still look at the player (the server's rule).
    const bool present = g_pLocalPlayer != nullptr && g_pHeroInfo != nullptr && g_pHeroInfo->m_bHeroExists != 0;
    return BetterCheck(item, slot, present, present ? g_pHeroInfo->m_nJob : -1, &CompareWithHeroWornSlot);
}

int32_t FindHeroBagIndex(const CGameItem* item) {
    if (item == nullptr || !item->IsValid()) return -1;
    for (int32_t i = 0; i < kHeroBagCellCount; ++i) {
        // Checking the cell first keeps an invalid cell with a matching id from being reported.
        const CGameItem& h = g_HeroItems[i];
        if (h.IsValid() && (&h == item || h.m_data.m_nGuid == item->m_data.m_nGuid)) return i;
    }
    return -1;
}

void ResetWearPairFlags() {
    g_inheritPairFlag = true;
    g_heroPairFlag = false;
}

int32_t InheritWearSlot(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return -1;
    return WearSlotOfType(tpl->m_wType, item, false, BetterSettings());
}

bool FindInheritCandidate(int32_t slot, int64_t& wornId, int64_t& bagId, CGameItem& out) {
    if (slot < 0 || slot >= kEquipSlotCount) return false;
    const ZRSettings* s = BetterSettings();
    if (s == nullptr) return false;
    const auto& titles = s->m_setupJson.item_info.extend_attr;
    int32_t group = -1;
    // No early exit, so with a repeated title the last index wins.
    for (size_t i = 0; i < titles.size(); ++i)
        if (EqualsNoCase(titles[i].c_str(), "强化属性")) group = static_cast<int32_t>(i);
    if (group < 0 || group > 3) return false;
    const CGameItem& worn = g_EquipItems[slot];
    if (!worn.IsValid()) return false;
    const int32_t wornLevel = StrengthenLevel(worn, group);
    ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr || bag->m_items.empty()) return false;
    int32_t best = 0;
    int32_t found = -1;
    for (size_t j = 0; j < bag->m_items.size(); ++j) {
        const CGameItem& b = bag->m_items[j];
        // These tests must stay ahead of InheritWearSlot, which may use up a turn of the pair
        // flag: a skipped item must not shift the turn of those after it.
        if (!b.IsValid() || !b.IsUpgradableType() || !CheckJobCondition(b)) continue;
        if (InheritWearSlot(b) != slot) continue;
        const int32_t level = StrengthenLevel(b, group);
        // Starting from 0, a level of 0 is never chosen, and the strict comparison keeps the
        // earliest of equal items.
        if (level > best) {
            best = level;
            found = static_cast<int32_t>(j);
        }
    }
    if (found < 0 || best <= wornLevel) return false;
    wornId = static_cast<int64_t>(worn.m_data.m_nGuid);
    const CGameItem& chosen = bag->m_items[static_cast<size_t>(found)];
    bagId = static_cast<int64_t>(chosen.m_data.m_nGuid);
    out.CopyFrom(&chosen);
    return true;
}
