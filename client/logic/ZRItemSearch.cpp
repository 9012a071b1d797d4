// Bag searches for automatic play, the equip-slot attribute and the attributes
// of the suits the player wears.
#include <algorithm>
#include <unordered_set>

#include "core/ItemWindowHelpers.h"
#include "core/ZRText.h"
#include "logic/ZRBag.h"
#include "logic/ZREquip.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRProtectItem.h"
#include "os/TextCodec.h"

namespace {

// The first four are attribute codes handed to FindAttr, while kConsume is compared with the
// template type m_wType, so they are different number spaces and must not be mixed.
constexpr int32_t kEiatRepairGodWater = 2560;
constexpr int32_t kEiatAddIp = 518;
constexpr int32_t kEiatAddIpPer = 519;
constexpr int32_t kEiatEquipSlot = 268;
constexpr int32_t kConsume = 1;

bool Has(const CGameItem& item, int32_t code) { return item.FindAttr(code) != nullptr; }

// An item without a template never matches, which is why the name searches below need no IsValid
// check of their own. Type -1 accepts every template type; letters compare without case.
bool NameMatches(const CGameItem& item, const std::string& name, int32_t type) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr) return false;
    if (type != -1 && tpl->m_wType != type) return false;
    return EqualsNoCase(tpl->m_strName, name);
}

// The repair-water and IP-potion order: quick bar upwards, then the bag downwards.
template <class Test>
int32_t QuickBarThenDown(const ZRBag& bag, int32_t top, Test test) {
    // Both limits are cut to the cells the bag reports, so a quick bar count or top beyond them
    // cannot index past the end. With 6 quick-bar cells and top 46 the order is 0 to 5, then 45
    // down to 6.
    const int32_t q = std::min(bag.m_quickBarCount, bag.GetIndexMaxAll());
    for (int32_t i = 0; i < q; ++i) {
        if (test(bag.m_items[static_cast<size_t>(i)])) return i;
    }
    // Stopping at the quick bar count keeps this pass from testing a quick-bar cell a second time,
    // and the max with 0 keeps a negative count from giving a negative index.
    for (int32_t i = std::min(top, bag.GetIndexMaxAll()) - 1; i >= std::max(0, bag.m_quickBarCount); --i) {
        if (test(bag.m_items[static_cast<size_t>(i)])) return i;
    }
    return -1;
}

// Name positions count from 1, as ZRProtectItem::Name takes them. Position 3 is tried before 1, 4
// before 2 and 6 before 5, so a higher-ranked name wins even if a lower-ranked one lies in a
// better cell.
const int32_t kPotionNameOrder[6] = {3, 1, 4, 2, 6, 5};

// Attributes decide first and the player's list only adds to them, so a consumable without potion
// attributes still counts once its name is listed. All six names of an entry are compared, and its
// enabled state plays no part here.
bool IsHpMpPotion(const CGameItem& item, bool hp) {
    const tagItemTemplate* tpl = item.GetTemplate();
    if (tpl == nullptr || tpl->m_wType != kConsume) return false;
    // Attribute 512 qualifies the item for both kinds, so it is tested before the HP and MP codes
    // part.
    if (Has(item, 512)) return true;
    if (hp ? (Has(item, 514) || Has(item, 515)) : (Has(item, 516) || Has(item, 517))) return true;
    const ProtectItemLists& lists = GetProtectItemLists();
    const std::vector<ZRProtectItem>* list = hp ? lists.hp : lists.mp;
    // A list that was not set is a null pointer; the attributes alone then decide.
    if (list == nullptr) return false;
    // The list's names are typed by the player: letters compare without case.
    for (const ZRProtectItem& entry : *list)
        for (int32_t n = 1; n <= 6; ++n)
            if (EqualsNoCase(entry.Name(n), tpl->m_strName)) return true;
    return false;
}

}  // namespace

// Searches upwards past the quick bar and returns the lowest matching cell. Kind 0 matches
// ordinary items such as a sword, so callers after a powder must pass a non-zero kind.
int32_t ZRItem::FindBagPowder(int32_t kind) {
    const ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return -1;
    for (int32_t i = std::max(0, bag->m_quickBarCount); i < bag->GetIndexMaxAll(); ++i) {
        const CGameItem& item = bag->m_items[static_cast<size_t>(i)];
        if (item.IsValid() && item.GetPowderKind() == kind) return i;
    }
    return -1;
}

// One cell must hold the whole count; charges are not added up over several cells. An amulet with
// 50 charges satisfies 50 but not 51. The search ends at the usable cells, unlike the powder
// search, which runs to GetIndexMaxAll.
int32_t ZRItem::FindBagAmuletWithCount(int32_t count) {
    const ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return -1;
    for (int32_t i = std::max(0, bag->m_quickBarCount); i < bag->GetMaxIndexUsable(); ++i) {
        const CGameItem& item = bag->m_items[static_cast<size_t>(i)];
        if (item.IsValid() && item.IsAmulet() && item.GetCount() >= count) return i;
    }
    return -1;
}

int32_t ZRItem::FindRepairGodWater() {
    const ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return -1;
    // An item with a non-zero m_nLock is passed over and the search goes on, so a locked one in
    // cell 30 yields to a free one in cell 20.
    return QuickBarThenDown(*bag, bag->GetMaxIndexUsable(), [](const CGameItem& item) {
        return item.IsValid() && Has(item, kEiatRepairGodWater) && item.m_nLock == 0;
    });
}

int32_t ZRItem::FindIpPotion() {
    const ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return -1;
    // Either of the two attributes is enough. The top here is GetIndexMaxAll, so cells past the
    // usable ones are searched too, which the repair-water search leaves out.
    return QuickBarThenDown(*bag, bag->GetIndexMaxAll(), [](const CGameItem& item) {
        return item.IsValid() && (Has(item, kEiatAddIp) || Has(item, kEiatAddIpPer)) && item.m_nLock == 0;
    });
}

// Runs from the last cell down, so of several matches the highest cell is returned and a quick-bar
// cell only when nothing above it matches. The empty-name check matters to the entry searches:
// they pass unfilled name positions straight in and rely on getting -1.
int32_t ZRItem::FindBagIndexByName(const std::string& name, int32_t type, bool withQuickBar) {
    const ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr || name.empty()) return -1;
    const int32_t low = withQuickBar ? 0 : std::max(0, bag->m_quickBarCount);
    for (int32_t i = bag->GetIndexMaxAll() - 1; i >= low; --i) {
        if (NameMatches(bag->m_items[static_cast<size_t>(i)], name, type)) return i;
    }
    return -1;
}

// The hero bag has no quick-bar part, so all of its cells are searched, again from the last one
// down.
int32_t ZRItem::FindHeroBagIndexByName(const std::string& name, int32_t type) {
    if (name.empty()) return -1;
    for (int32_t i = kHeroBagCellCount - 1; i >= 0; --i) {
        if (NameMatches(g_HeroItems[i], name, type)) return i;
    }
    return -1;
}

// Tries one name position over the whole bag before going on to the next, quick bar included.
// Returns a cell index, or -1 when none of the six names is found.
int32_t ZRItem::FindPotionOfEntry(const ZRProtectItem& entry) {
    for (int32_t n : kPotionNameOrder) {
        const int32_t at = FindBagIndexByName(entry.Name(n), kConsume, true);
        if (at >= 0) return at;
    }
    return -1;
}

int32_t ZRItem::FindHeroPotionOfEntry(const ZRProtectItem& entry) {
    for (int32_t n : kPotionNameOrder) {
        const int32_t at = FindHeroBagIndexByName(entry.Name(n), kConsume);
        if (at >= 0) return at;
    }
    return -1;
}

int32_t ZRItem::FindPotionOfEntries(const std::vector<ZRProtectItem>& list) {
    // The position loop is the outer one, so name rank outweighs list order. If the first entry
    // has only name 5 and the second has name 1, the second entry's item is taken. Swapping the
    // loops would reverse that.
    for (int32_t n : kPotionNameOrder) {
        for (const ZRProtectItem& entry : list) {
            const int32_t at = FindBagIndexByName(entry.Name(n), kConsume, true);
            if (at >= 0) return at;
        }
    }
    return -1;
}

int32_t ZRItem::FindHeroPotionOfEntries(const std::vector<ZRProtectItem>& list) {
    for (int32_t n : kPotionNameOrder) {
        for (const ZRProtectItem& entry : list) {
            const int32_t at = FindHeroBagIndexByName(entry.Name(n), kConsume);
            if (at >= 0) return at;
        }
    }
    return -1;
}

// Goes upwards from cell 0, so a potion in the quick bar is found before one in the bag, the
// opposite of the name searches.
int32_t ZRItem::FindHpMpPotion(bool hp) {
    const ZRBag* bag = ZRBag::GetInstance();
    if (bag == nullptr) return -1;
    return FindHpMpPotionInRange(hp, bag->m_items.data(), 0, bag->GetMaxIndexUsable());
}

// Only a null array and a negative first are caught; end is used as given, so the caller must pass
// an array of at least end cells. The index returned counts from the start of cells, not from
// first.
int32_t ZRItem::FindHpMpPotionInRange(bool hp, const CGameItem* cells, int32_t first, int32_t end) {
    if (cells == nullptr) return -1;
    for (int32_t i = std::max(0, first); i < end; ++i) {
        if (IsHpMpPotion(cells[i], hp)) return i;
    }
    return -1;
}

// Each pass covers the whole range before the next begins: pass 0 compares names 3 and 1, pass 1
// names 4 and 2. A pass 0 match in cell 40 therefore beats a pass 1 match in cell 5. Names 5 and 6
// are not compared. outFlag receives the pass number on a hit and is left untouched when -1 is
// returned.
int32_t ZRItem::FindListedPotion(const CGameItem* cells, int32_t first, int32_t end, int32_t& outFlag) {
    const std::vector<ZRProtectItem>* list = GetProtectItemLists().special;
    if (cells == nullptr || list == nullptr) return -1;
    const int32_t passes[2][2] = {{3, 1}, {4, 2}};
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = std::max(0, first); i < end; ++i) {
            const CGameItem& item = cells[i];
            if (!item.IsValid()) continue;
            const std::string name = item.GetTemplateName();
            for (const ZRProtectItem& entry : *list) {
                if (!entry.IsEnabled()) continue;
                if (EqualsNoCase(entry.Name(passes[pass][0]), name) || EqualsNoCase(entry.Name(passes[pass][1]), name)) {
                    outFlag = pass;
                    return i;
                }
            }
        }
    }
    return -1;
}

int32_t ZRItem::GetEquipSlotAttr(const CGameItem& item) {
    if (!item.IsValid()) return -1;
    const tagItemAttr* attr = item.FindAttr(kEiatEquipSlot);
    return attr != nullptr ? static_cast<int32_t>(attr->m_nValue1) : -1;
}

// Rebuilds m_suitPieces, which maps a piece name to the indices of the suits containing it. The
// indices refer to m_suits, so the two must change together.
void ZRItem::SetSuits(std::vector<ItemSuit> suits) {
    m_suits = std::move(suits);
    m_suitPieces.clear();
    for (size_t s = 0; s < m_suits.size(); ++s) {
        for (const std::string& piece : m_suits[s].m_pieces) m_suitPieces[piece].push_back(s);
    }
}

std::vector<tagItemAttr> ZRItem::GetActiveSuitAttrs() const {
    std::vector<tagItemAttr> result;
    result.reserve(30);
    std::vector<const CGameItem*> worn;
    std::vector<const CGameItem*> templates;
    std::unordered_set<int32_t> seen;
    for (const CGameItem& item : g_EquipItems) {
        if (!item.IsValid()) continue;
        worn.push_back(&item);
        // worn keeps each item because the piece count needs them all; templates keeps one item
        // per template id because the name lookup needs to run only once for each.
        if (seen.insert(item.GetTemplateId()).second) templates.push_back(&item);
    }
    if (worn.empty()) return result;
    std::vector<size_t> suits;
    for (const CGameItem* item : templates) {
        std::string name = item->GetTemplateName();
        if (!textcodec::IsValidUtf8(name)) name = GbkToUtf8(name);
        auto it = m_suitPieces.find(name);
        if (it == m_suitPieces.end()) continue;
        for (size_t s : it->second) {
            // A suit is reached once for each of its pieces worn; without this check its
            // attributes would be added several times. Suits keep the order in which the equipment
            // slots first lead to them.
            if (std::find(suits.begin(), suits.end(), s) == suits.end()) suits.push_back(s);
        }
    }
    for (size_t s : suits) {
        const ItemSuit& suit = m_suits[s];
        std::unordered_set<uint64_t> counted;
        int32_t count = 0;
        for (const CGameItem* item : worn) {
            const std::string name = item->GetTemplateName();
            if (std::find(suit.m_pieces.begin(), suit.m_pieces.end(), name) == suit.m_pieces.end()) continue;
            // Pieces count by item id, not by name: two rings of one template with ids 1 and 2
            // make two pieces, while a repeated id counts once.
            if (counted.insert(item->m_data.m_nGuid).second) ++count;
        }
        // Pointers are sorted so that the const method leaves m_suits in its given order. The
        // stable sort keeps tiers with equal counts in that order.
        std::vector<const ItemSuitTier*> tiers;
        for (const ItemSuitTier& tier : suit.m_tiers) tiers.push_back(&tier);
        std::stable_sort(tiers.begin(), tiers.end(),
                         [](const ItemSuitTier* a, const ItemSuitTier* b) { return a->m_nCount < b->m_nCount; });
        for (const ItemSuitTier* tier : tiers) {
            // Tiers add up rather than replace each other: with tiers for 2 and 3 pieces, three
            // worn pieces give the attributes of both, the tier for 2 first.
            if (count >= tier->m_nCount) result.insert(result.end(), tier->m_attrs.begin(), tier->m_attrs.end());
        }
    }
    return result;
}

// ---- the player actor's durability questions -------------------------------------

int32_t ZRItem::FindFirstRepairItem() { return FindRepairGodWater(); }

// Applies the same test as FindRepairGodWater, including m_nLock being 0, but without a quick bar
// to try first.
int32_t ZRItem::FindHeroRepairItem() {
    // From the last cell back, as the bag's own search goes below its quick bar.
    for (int32_t i = kHeroBagCellCount - 1; i >= 0; --i) {
        const CGameItem& item = g_HeroItems[i];
        if (item.IsValid() && Has(item, kEiatRepairGodWater) && item.m_nLock == 0) return i;
    }
    return -1;
}
