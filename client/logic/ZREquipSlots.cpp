// Worn slots: the item type to slot mapping with the compare slots of the item
// tips, the durability scans and the talisman-slot queries.
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "settings/ValueSystem.h"

namespace {

constexpr int32_t kEiatDura = 7;
constexpr int32_t kTalismanSlot = 9;

struct SlotRule {
    int32_t first;
    int32_t second;  // -1: a single slot
    bool always;     // the target is reported whatever the caller asks
};

// Maps an item type to its worn slot, or to a pair of slots for types 14, 15, 29 and 30. A type
// without a case, such as 3 or 39, returns false and leaves the rule untouched, so the caller has
// to test the result before using it.
bool RuleOf(int32_t type, SlotRule& rule) {
    switch (type) {
        case 2:
        case 19: rule = {12, -1, true}; return true;
        case 9: rule = {0, -1, true}; return true;
        case 10: rule = {1, -1, true}; return true;
        case 11: rule = {2, -1, true}; return true;
        case 12: rule = {3, -1, true}; return true;
        case 13: rule = {4, -1, true}; return true;
        case 14: rule = {5, 6, true}; return true;
        case 15: rule = {7, 8, true}; return true;
        case 16: rule = {9, -1, true}; return true;
        case 17: rule = {10, -1, true}; return true;
        case 18: rule = {11, -1, true}; return true;
        case 20: rule = {13, -1, false}; return true;
        case 21: rule = {14, -1, false}; return true;
        case 22: rule = {15, -1, false}; return true;
        case 23: rule = {16, -1, false}; return true;
        case 24: rule = {17, -1, false}; return true;
        case 25: rule = {18, -1, false}; return true;
        case 26: rule = {25, -1, false}; return true;
        case 27: rule = {19, -1, false}; return true;
        case 28: rule = {20, -1, false}; return true;
        case 29: rule = {21, 22, true}; return true;
        case 30: rule = {23, 24, true}; return true;
        case 31: rule = {52, -1, false}; return true;
        case 32: rule = {26, -1, false}; return true;
        case 33: rule = {27, -1, false}; return true;
        case 34: rule = {28, -1, false}; return true;
        case 35: rule = {48, -1, false}; return true;
        case 36: rule = {49, -1, false}; return true;
        case 37: rule = {50, -1, false}; return true;
        case 38: rule = {51, -1, false}; return true;
        case 41: rule = {65, -1, false}; return true;
        case 42: rule = {66, -1, false}; return true;
        default: return false;
    }
}

// Reads a percentage option as a fraction, for example 35 becomes 0.35. Without a ValueSystem the
// percentage is 20, which gives 0.2.
float OptionFraction(const char* name) {
    ValueSystem* vs = ValueSystem::GetInstance();
    const int32_t percent = vs != nullptr ? vs->GetInt(name) : 20;
    return static_cast<float>(percent) / 100.0f;
}

}  // namespace

// The outputs are written only where a rule applies, so the caller sets them beforehand, and
// firstCompare must come in negative or a second worn item is filed under the wrong output. With
// type 14 and both 5 and 6 worn, target ends as 6, firstCompare as 5 and secondCompare as 6. With
// only 6 worn, target and firstCompare are both 6.
void ZREquip::CompareWithEquipped(const CGameItem* worn, int32_t itemType, int32_t& target, int32_t& firstCompare,
                                  int32_t& secondCompare, bool reportOptional) {
    if (worn == nullptr) return;
    SlotRule rule{};
    if (!RuleOf(itemType, rule)) return;
    ValueSystem* vs = ValueSystem::GetInstance();
    const bool compare = vs != nullptr && vs->GetBool("CXX-基础-装备比较", true);
    if (rule.second < 0) {
        // Types 20 to 28, for instance, report their target only on request, but the compare slot
        // below is filled for them either way.
        if (rule.always || reportOptional) target = rule.first;
        if (worn[rule.first].IsValid() && compare) firstCompare = rule.first;
        return;
    }
    target = rule.first;
    if (worn[rule.first].IsValid() && compare) firstCompare = rule.first;
    if (worn[rule.second].IsValid()) {
        target = rule.second;
        if (compare) {
            if (firstCompare < 0)
                firstCompare = rule.second;
            else
                secondCompare = rule.second;
        }
    }
}

// Returns the lowest slot index at or below the fraction, not the most worn item. At 0.2, an item
// with 3 of 20 has the ratio 0.15 and is returned, while 5 of 20 is passed over. Empty slots and
// items without the durability attribute are skipped, and -1 means nothing was found.
int32_t ZREquip::FindLowDuraSlot(const CGameItem* worn, float fraction) {
    if (worn == nullptr) return -1;
    for (int32_t slot = 0; slot < kEquipSlotCount; ++slot) {
        const CGameItem& item = worn[slot];
        if (!item.IsValid()) continue;
        const tagItemAttr* dura = item.FindAttr(kEiatDura);
        if (dura == nullptr) continue;
        // 0/0 is unordered: "not greater than" holds, so such an item is returned.
        const float ratio = static_cast<float>(static_cast<int32_t>(dura->m_nValue1)) /
                            static_cast<float>(static_cast<int32_t>(dura->m_nValue2));
        if (!(ratio > fraction)) return slot;
    }
    return -1;
}

int32_t ZREquip::FindDuraWarningSlot(const CGameItem* worn) {
    return FindLowDuraSlot(worn, OptionFraction("CXX-基础-持久警告-百分比"));
}

int32_t ZREquip::FindAutoRepairSlot(const CGameItem* worn) {
    return FindLowDuraSlot(worn, OptionFraction("CXX-基础-自动修理-百分比"));
}

// Looks at the player's own table only. An empty slot, or one holding something other than an
// amulet, counts as 0.
int32_t ZREquip::GetAmuletCount() {
    const CGameItem& item = g_EquipItems[kTalismanSlot];
    if (!item.IsValid() || !item.IsAmulet()) return 0;
    return item.GetCount();
}

bool ZREquip::HasPowderWorn() {
    const CGameItem& item = g_EquipItems[kTalismanSlot];
    return item.IsValid() && item.GetPowderKind() != 0;
}
