// Construction from a template and the item queries. Every query resolves the
// template on each call; an item whose template is gone answers like one
// without template data.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>

#include "core/ZRText.h"
#include "messages/CGameItem.h"
#include "messages/ItemNameTables.h"
#include "messages/ItemTemplate.h"

namespace {

// Serves both as the type of an item without a template and as the filler for attribute values
// that were not found.
constexpr int32_t kNoValue = kUnknownItemCode;  // -9999999
// Attribute codes, compared with m_wType in the item's and the template's lists.
constexpr int32_t kAttrOverlay = 0;
constexpr int32_t kAttrUnlimited = 1;
constexpr int32_t kAttrExpiredTime = 2;
constexpr int32_t kAttrBind = 4;
constexpr int32_t kAttrDura = 7;
constexpr int32_t kAttrCapacity = 8;
constexpr int32_t kAttrNameColor = 9;
constexpr int32_t kAttrCanAuction = 17;
constexpr int32_t kAttrExpireTick = 19;
constexpr int32_t kAttrBaseIcon = 356;
constexpr int32_t kAttrBaseEffect = 357;
constexpr int32_t kAttrBaseEquipId = 361;
constexpr int32_t kAttrStore = 527;
constexpr int32_t kAttrStoreEx = 528;
constexpr int32_t kAttrGreyPowder = 1536;
constexpr int32_t kAttrYellowPowder = 1537;
constexpr int32_t kAttrAmulet = 1539;
constexpr int32_t kAttrRepairGodWater = 2560;
constexpr int32_t kAttrRepairWeapon = 2561;
constexpr int32_t kAttrRepairWeaponEx = 2562;
constexpr int32_t kAttrHole = 3072;
constexpr int32_t kAttrZodiac = 4608;
constexpr int32_t kNoZodiacSlot = 87;

// Starts at 1, which keeps 0 for items that were given no guid of their own, as SetTemplate does.
// Atomic, so concurrent callers get different numbers.
std::atomic<uint64_t> g_itemGuidCounter{1};

const tagItemAttr* FindIn(const std::vector<tagItemAttr>& list, int32_t code) {
    // Without this test the cast below would turn -1 into 65535 and could match a real record.
    if (code < 0) return nullptr;
    // A plain scan that needs no sorted list. With duplicates the first record wins.
    for (const tagItemAttr& a : list)
        if (a.m_wType == static_cast<uint16_t>(code)) return &a;
    return nullptr;
}

tagItemAttr* FindIn(std::vector<tagItemAttr>& list, int32_t code) {
    // Casting const away is sound here because the caller's list is itself not const.
    return const_cast<tagItemAttr*>(FindIn(static_cast<const std::vector<tagItemAttr>&>(list), code));
}

// Keeps the low 32 bits and reads them as signed: 0x100000005 becomes 5 and 0xFFFFFFFF becomes -1.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

uint64_t NextItemGuid() { return g_itemGuidCounter.fetch_add(1); }

// ---- construction ------------------------------------------------------------

CGameItem::CGameItem(int32_t templateIndex) {
    // When no template is found the member defaults stand, so the index stays -1 and no guid is
    // used up.
    if (const tagItemTemplate* tpl = FindItemTemplate(templateIndex)) {
        m_nTemplateIndex = tpl->m_nId;
        InitFromTemplate(*tpl);
    }
}

CGameItem::CGameItem(const char* templateName) { InitFromTemplateName(templateName); }

bool CGameItem::InitFromTemplateName(const char* name) {
    // Set before the lookup, so that a failed one leaves IsEmpty true.
    m_nTemplateIndex = -1;
    m_nLock = 0;
    m_nPriceType = 0;
    m_nPrice = 0;
    const tagItemTemplate* tpl = name != nullptr ? FindItemTemplateByName(name) : nullptr;
    if (tpl == nullptr) return false;
    m_nTemplateIndex = tpl->m_nId;
    InitFromTemplate(*tpl);
    return true;
}

// Fills only the instance data; the callers set m_nTemplateIndex themselves. m_vecAttr stays
// empty, so FindAttr answers from the template until the item gets records of its own.
void CGameItem::InitFromTemplate(const tagItemTemplate& tpl) {
    m_data.Reset();
    m_data.m_nGuid = NextItemGuid();
    m_data.m_nTemplateId = tpl.m_nId;
    m_data.m_strName.clear();
    m_data.m_nCount = 1;
    m_data.m_vecTplAttr = tpl.m_vecMarkedAttrs;
    m_data.m_anAux.fill(0);
    m_data.m_strSourceMap.clear();
    m_data.m_strSourceFrom.clear();
    m_data.m_strSourceRole.clear();
    // The starting point for expiry times that are given as a duration, see GetExpireTime.
    m_data.m_nGetTime = static_cast<uint32_t>(NowSeconds());
}

// Unlike InitFromTemplate, this copies the full attribute list into the item, which gives setters
// such as SetDura a record to change. A null template changes nothing.
bool CGameItem::SetTemplate(const tagItemTemplate* tpl) {
    if (tpl == nullptr) return false;
    m_nTemplateIndex = tpl->m_nId;
    m_data.Reset();
    m_data.m_nGuid = 0;
    m_data.m_nTemplateId = tpl->m_nId;
    m_data.m_strName.clear();
    m_data.m_nCount = 1;
    m_data.m_vecAttr.insert(m_data.m_vecAttr.end(), tpl->m_vecAttrs.begin(), tpl->m_vecAttrs.end());
    m_data.m_vecTplAttr = tpl->m_vecMarkedAttrs;
    if (tagItemAttr* hole = FindIn(m_data.m_vecAttr, kAttrHole)) {
        // The second value is limited to 0..6 first because it then caps the first one. A record
        // of 9 and 8 becomes 6 and 6, and one of -2 and 3 becomes 0 and 3.
        hole->m_nValue2 = std::clamp<int64_t>(hole->m_nValue2, 0, 6);
        if (hole->m_nValue1 < 0) hole->m_nValue1 = 0;
        if (hole->m_nValue1 > hole->m_nValue2) hole->m_nValue1 = hole->m_nValue2;
    }
    m_data.m_anAux.fill(0);
    m_data.m_strSourceMap.clear();
    m_data.m_strSourceFrom.clear();
    m_data.m_strSourceRole.clear();
    m_data.m_nGetTime = 0;
    return true;
}

// ---- template access ---------------------------------------------------------

const tagItemTemplate* CGameItem::GetTemplate() const {
    // Looked up afresh each time, so callers have to allow for null even when the index is set.
    return m_nTemplateIndex < 0 ? nullptr : FindItemTemplate(m_nTemplateIndex);
}

int32_t CGameItem::GetItemType() const {
    const tagItemTemplate* t = GetTemplate();
    return t != nullptr ? t->m_wType : kNoValue;
}

int32_t CGameItem::GetTemplateId() const {
    const tagItemTemplate* t = GetTemplate();
    return t != nullptr ? t->m_nId : -1;
}

int32_t CGameItem::GetLooks() const {
    const tagItemTemplate* t = GetTemplate();
    // Taken as unsigned 16 bits, so the result lies in 0..65535 and is not negative.
    return t != nullptr ? static_cast<uint16_t>(t->m_wShape) : 0;
}

std::string CGameItem::GetTemplateName() const {
    const tagItemTemplate* t = GetTemplate();
    return t != nullptr ? t->m_strName : std::string();
}

// The no-template value -9999999 differs from 8, so an item without a template needs no separate
// test.
bool CGameItem::IsSkillBook() const { return GetItemType() == 8; }

// A template passed in replaces the item's own for the type test, but an empty item answers false
// even then.
bool CGameItem::IsUpgradableType(const tagItemTemplate* tpl) const {
    if (m_nTemplateIndex < 0) return false;
    if (tpl == nullptr) tpl = GetTemplate();
    if (tpl == nullptr) return false;
    const int32_t type = tpl->m_wType;
    // Type 40 is left out between the two ranges.
    return type == 2 || (type >= 9 && type <= 39) || (type >= 41 && type <= 43);
}

// ---- names and display values ------------------------------------------------

std::string CGameItem::GetName() const {
    if (m_nTemplateIndex < 0) return std::string();
    // Comes before the template lookup, so an item with its own name keeps it even when its
    // template is gone.
    if (!m_data.m_strName.empty()) return GbkToUtf8(m_data.m_strName);
    const tagItemTemplate* t = GetTemplate();
    return t != nullptr ? t->m_strShowName : std::string();
}

namespace {
// Shared by the icon, effect and appearance queries; the member pointer picks the template column
// to fall back on. Only a positive value overrides: with 1200 under code 356 GetIcon returns 1200,
// with 0 it returns the template's m_nIcon. Without a template the result is -1, whatever the
// item's own attributes say.
int32_t OverriddenId(const CGameItem& item, int32_t code, int32_t tagItemTemplate::*column) {
    const tagItemTemplate* t = item.GetTemplate();
    if (t == nullptr) return -1;
    if (const tagItemAttr* a = item.FindAttr(code); a != nullptr && Low32(a->m_nValue1) > 0) return Low32(a->m_nValue1);
    return t->*column;
}
}  // namespace

int32_t CGameItem::GetIcon() const { return OverriddenId(*this, kAttrBaseIcon, &tagItemTemplate::m_nIcon); }

int32_t CGameItem::GetEffect() const {
    return OverriddenId(*this, kAttrBaseEffect, &tagItemTemplate::m_nIconEffect);
}

int32_t CGameItem::GetEquipAppearance() const {
    return OverriddenId(*this, kAttrBaseEquipId, &tagItemTemplate::m_nEquipLook);
}

uint32_t CGameItem::GetNameColor(int32_t& mode) const {
    // Written before the early returns, so the caller gets a defined mode on each path. An empty
    // item yields mode 0 and colour 0, while one that merely lacks the attribute yields 255.
    mode = 0;
    if (m_nTemplateIndex < 0) return 0;
    const tagItemAttr* a = FindAttr(kAttrNameColor);
    if (a == nullptr) return 255;
    mode = Low32(a->m_nValue1);
    if (mode != 0) return static_cast<uint32_t>(Low32(a->m_nValue2));
    // Compared in 64 bits before narrowing; otherwise 256 times 2^24 would be cut to 0 and pass
    // for a valid index.
    if (a->m_nValue2 > 255) return 255;
    return static_cast<uint32_t>(Low32(a->m_nValue2));
}

// ---- flags -------------------------------------------------------------------

namespace {
// Tests presence only: a record whose values are both 0 still counts.
bool InInstanceOrTemplate(const CGameItem& item, int32_t code) {
    if (FindIn(item.m_data.m_vecAttr, code) != nullptr) return true;
    const tagItemTemplate* t = item.GetTemplate();
    return t != nullptr && FindIn(t->m_vecAttrs, code) != nullptr;
}
}  // namespace

bool CGameItem::IsBound() const {
    if (m_nTemplateIndex < 0) return false;
    // Looks at the item's own list alone, so a bind attribute found only in the template does not
    // make the item bound.
    const tagItemAttr* a = FindIn(m_data.m_vecAttr, kAttrBind);
    return a != nullptr && (a->m_nValue1 == 1 || a->m_nValue1 == 3);
}

bool CGameItem::CanAuction() const {
    const tagItemTemplate* t = GetTemplate();
    // The reverse of IsBound: only the template decides, and records on the item are ignored.
    const tagItemAttr* a = t != nullptr ? FindIn(t->m_vecAttrs, kAttrCanAuction) : nullptr;
    return a != nullptr && a->m_nValue1 != 0;
}

bool CGameItem::IsStackable() const {
    if (m_nTemplateIndex < 0) return false;
    // The unlimited code overrules the overlay code, so it must be tested first.
    if (InInstanceOrTemplate(*this, kAttrUnlimited)) return false;
    return InInstanceOrTemplate(*this, kAttrOverlay);
}

bool CGameItem::IsRestoreItem() const {
    if (m_nTemplateIndex < 0) return false;
    // Both ends belong to the range, and one of these codes is enough.
    for (int32_t code = 512; code <= 522; ++code)
        if (InInstanceOrTemplate(*this, code)) return true;
    return false;
}

bool CGameItem::HasStore() const { return InInstanceOrTemplate(*this, kAttrStore); }

bool CGameItem::IsAmulet() const { return InInstanceOrTemplate(*this, kAttrAmulet); }

bool CGameItem::IsQuickBarItem() const {
    const tagItemTemplate* t = GetTemplate();
    return t != nullptr && t->m_wQuickBar != 0;
}

// Grey wins when both codes are present.
int32_t CGameItem::GetPowderKind() const {
    if (InInstanceOrTemplate(*this, kAttrGreyPowder)) return 1;
    if (InInstanceOrTemplate(*this, kAttrYellowPowder)) return 2;
    return 0;
}

int32_t CGameItem::GetZodiacSlot() const {
    if (GetItemType() != 39) return kNoZodiacSlot;
    const tagItemAttr* a = FindAttr(kAttrZodiac);
    if (a == nullptr || a->m_nValue1 < 1 || a->m_nValue1 > 12) return kNoZodiacSlot;
    // Values 1 to 12 map to slots 30 to 41. The range test above is done on the 64-bit value, so
    // the cast loses nothing.
    return static_cast<int32_t>(a->m_nValue1) + 29;
}

// The widest search of the queries: besides what FindAttr sees, it covers the added,
// template-marked, group and extended lists. A true result therefore does not mean that FindAttr
// or GetAttrValue will find the code.
bool CGameItem::HasAttr(int32_t code) const {
    if (code < 0) return false;
    if (const tagItemTemplate* t = GetTemplate(); t != nullptr && FindIn(t->m_vecAttrs, code) != nullptr) return true;
    if (FindAttr(code) != nullptr) return true;
    if (FindIn(m_data.m_vecAddAttr, code) != nullptr || FindIn(m_data.m_vecTplAttr, code) != nullptr) return true;
    for (const auto& group : m_data.m_vecExtAttr)
        if (FindIn(group, code) != nullptr) return true;
    for (const tagItemAttrEx& ex : m_data.m_vecAttrEx)
        if (ex.m_attr.m_wType == static_cast<uint16_t>(code)) return true;
    return false;
}

// ---- counts, durability, capacity --------------------------------------------

int32_t CGameItem::GetMaxStack() const {
    if (m_nTemplateIndex < 0 || InInstanceOrTemplate(*this, kAttrUnlimited)) return 1;
    const tagItemAttr* a = FindAttr(kAttrOverlay);
    // A missing or non-positive limit counts as 1, so callers can rely on at least 1.
    return a != nullptr && Low32(a->m_nValue1) > 0 ? Low32(a->m_nValue1) : 1;
}

int32_t CGameItem::SetStackCount(int32_t n) {
    if (m_nTemplateIndex < 0) return 0;
    const tagItemAttr* a = FindAttr(kAttrOverlay);
    // Without a usable overlay value the limit is 1. With a limit of 20, asking for 25 stores 20
    // and asking for -3 stores 0.
    const int32_t limit = a != nullptr && Low32(a->m_nValue1) > 1 ? Low32(a->m_nValue1) : 1;
    m_data.m_nCount = n < 0 ? 0 : (n > limit ? limit : n);
    // Returns what was stored, which may differ from n.
    return m_data.m_nCount;
}

int32_t CGameItem::AddStackCount(int32_t delta) {
    // Added in 64 bits and then held to the 32-bit range. A plain int sum could overflow, and a
    // wrapped, negative result would empty the stack instead of filling it to its limit.
    const int64_t sum = int64_t(m_data.m_nCount) + delta;
    const int32_t n = sum > std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
                      : sum < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                                  : static_cast<int32_t>(sum);
    return SetStackCount(n);
}

void CGameItem::ConsumeOne() {
    // Only a stack of two or more is counted down. The last unit, like an item that does not
    // stack, goes on to the steps below.
    if (IsStackable() && m_data.m_nCount > 1) {
        AddStackCount(-1);
        return;
    }
    // Items with one of these codes survive their use unchanged. They are checked before Clear,
    // which would wipe the attributes.
    for (int32_t code : {kAttrRepairGodWater, kAttrRepairWeapon, kAttrRepairWeaponEx, kAttrStore, kAttrStoreEx})
        if (HasAttr(code)) return;
    Clear();
}

namespace {
int32_t ValueOr0(const tagItemAttr* a, bool second) {
    if (a == nullptr) return 0;
    const int32_t v = Low32(second ? a->m_nValue2 : a->m_nValue1);
    // The filler value is reported as 0, so a price or repair sum does not work with -9999999.
    return v == kNoValue ? 0 : v;
}
}  // namespace

// In both the durability and the capacity record the first value is the current amount and the
// second the maximum. The getters may answer from the template, while the setters below change
// only the item's own list.
int32_t CGameItem::GetDura() const { return ValueOr0(FindAttr(kAttrDura), false); }
int32_t CGameItem::GetMaxDura() const { return ValueOr0(FindAttr(kAttrDura), true); }
int32_t CGameItem::GetCount() const { return ValueOr0(FindAttr(kAttrCapacity), false); }
int32_t CGameItem::GetMaxCount() const { return ValueOr0(FindAttr(kAttrCapacity), true); }

bool CGameItem::SetDura(int32_t n) {
    tagItemAttr* a = FindIn(m_data.m_vecAttr, kAttrDura);
    // No record is created here. An item that shows only its template's durability returns false,
    // and the shared template stays untouched.
    if (a == nullptr) return false;
    a->m_nValue1 = n < 0 ? 0 : n;
    return true;
}

bool CGameItem::SetMaxDura(int32_t n) {
    tagItemAttr* a = FindIn(m_data.m_vecAttr, kAttrDura);
    if (a == nullptr) return false;
    // Stored as given, and the current value is not lowered to fit a smaller maximum.
    a->m_nValue2 = n;
    return true;
}

bool CGameItem::SetCount(int32_t n) {
    tagItemAttr* a = FindIn(m_data.m_vecAttr, kAttrCapacity);
    if (a == nullptr) return false;
    a->m_nValue1 = n < 0 ? 0 : n;
    return true;
}

bool CGameItem::ClearDura() {
    tagItemAttr* a = FindIn(m_data.m_vecAttr, kAttrDura);
    if (a == nullptr) return false;
    // The zeroed record stays in the list on purpose of lookup: FindAttr keeps finding it, so the
    // template's durability does not show through again.
    a->m_nValue1 = 0;
    a->m_nValue2 = 0;
    return true;
}

int32_t CGameItem::GetWeight() const {
    const tagItemTemplate* t = GetTemplate();
    if (t == nullptr) return 0;
    // Multiplied in 64 bits, since weight times count may exceed 32.
    const int64_t w = int64_t(t->m_byWeight) * m_data.m_nCount;
    // The percentage comes from the template only. Weight 3, count 5 and 50 percent give 15 * 50 /
    // 100 = 7.5, which becomes 8.
    const tagItemAttr* overlay = FindIn(t->m_vecAttrs, kAttrOverlay);
    double result = double(w);
    // The weight percentage of a stack, rounded up.
    if (overlay != nullptr && overlay->m_nValue2 > 0) result = std::ceil(double(w) * double(overlay->m_nValue2) / 100.0);
    // Converting a double outside the int range is undefined, so both ends are caught before the
    // cast.
    if (result >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (result <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(result);
}

int32_t CGameItem::GetPrice() const {
    int32_t cur = GetDura();
    int32_t max = GetMaxDura();
    // Durability decides if it has a maximum; otherwise capacity takes its place.
    if (max <= 0) {
        cur = GetCount();
        max = GetMaxCount();
    }
    const tagItemTemplate* t = GetTemplate();
    const int32_t price = t != nullptr ? t->m_nPrice : 0;
    // Nothing wears out here, so the full price applies. A price below 1, which includes a missing
    // template, gives the largest int instead.
    if (max <= 0) return price >= 1 ? price : std::numeric_limits<int32_t>::max();
    // Half of the price is fixed and half follows the remaining share. A price of 1000 at 25 of
    // 100 gives (0.125 + 0.5) * 1000 = 625. The 0.5 also makes the division a floating-point one.
    const double v = (cur * 0.5 / max + 0.5) * price;
    if (!(v > -2147483648.0)) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

int32_t CGameItem::GetRepairPrice() const {
    const tagItemTemplate* t = GetTemplate();
    const double price = t != nullptr ? t->m_nPrice : 0;
    double h = 0;
    if (GetMaxDura() > 0) {
        // A quarter of the price, scaled by the missing share: price 1000 at 40 of 100 gives 60 *
        // 250 / 100 = 150. Converting before the subtraction avoids int overflow.
        h = (double(GetMaxDura()) - GetDura()) * (price * 0.25) / GetMaxDura();
    } else if (GetMaxCount() > 0) {
        h = (double(GetMaxCount()) - GetCount()) * (price * 0.25) / GetMaxCount();
    } else {
        return 0;
    }
    const double r = std::round(h);
    // Rounded sums below 1 cost nothing. This also covers an item holding more than its maximum,
    // where the sum is negative.
    if (!(r >= 1)) return 0;
    return r >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(r);
}

void CGameItem::SetPrice(int32_t kind, int32_t price) {
    // Only kinds 0 and 1 exist here; others are stored as 0. The price itself is not checked.
    m_nPriceType = kind == 0 || kind == 1 ? kind : 0;
    m_nPrice = price;
}

// ---- attributes --------------------------------------------------------------

const tagItemAttr* CGameItem::FindAttr(int32_t code) const {
    if (code < 0) return nullptr;
    // The item's record hides the template's completely, even if its values are 0. The pointer
    // leads into the list itself, so it must not be kept across a change to m_vecAttr.
    if (const tagItemAttr* a = FindIn(m_data.m_vecAttr, code)) return a;
    const tagItemTemplate* t = GetTemplate();
    return t != nullptr ? FindIn(t->m_vecAttrs, code) : nullptr;
}

int64_t CGameItem::GetAttrValue(int32_t code, int64_t fallback) const {
    const tagItemAttr* a = FindAttr(code);
    // The fallback stands for a missing record only; a record holding 0 returns 0.
    return a != nullptr ? a->m_nValue1 : fallback;
}

namespace {
bool Values(const tagItemAttr* a, int64_t& first, int64_t& second) {
    if (a == nullptr) {
        // Both outputs are overwritten even on failure, so a caller cannot keep a preset default
        // by ignoring the result.
        first = second = kNoValue;
        return false;
    }
    first = a->m_nValue1;
    second = a->m_nValue2;
    return true;
}
}  // namespace

bool CGameItem::GetAttrValues(int32_t code, int64_t& first, int64_t& second) const {
    return Values(FindAttr(code), first, second);
}

bool CGameItem::FindAddAttr(int32_t code, int64_t& first, int64_t& second) const {
    return Values(FindIn(m_data.m_vecAddAttr, code), first, second);
}

bool CGameItem::FindTplAttr(int32_t code, int64_t& first, int64_t& second) const {
    return Values(FindIn(m_data.m_vecTplAttr, code), first, second);
}

const tagItemAttr* CGameItem::FindExtAttr(int32_t group, int32_t code) const {
    // Guards the index into the array of four groups.
    if (group < 0 || group > 3) return nullptr;
    return FindIn(m_data.m_vecExtAttr[static_cast<size_t>(group)], code);
}

bool CGameItem::RemoveAddAttr(int32_t code) {
    const tagItemAttr* a = FindIn(m_data.m_vecAddAttr, code);
    if (a == nullptr) return false;
    // The scan returns a pointer, and its distance from data() is the index to erase. Only the
    // first record of the code goes, and pointers to it or to later records become invalid.
    m_data.m_vecAddAttr.erase(m_data.m_vecAddAttr.begin() + (a - m_data.m_vecAddAttr.data()));
    return true;
}

// Adds to what the caller passes in, so the outputs must be initialised first. Each list gives at
// most its first record: 10 on the item, 5 added and 2 in one group make 17. The template's base
// value counts only when the item has no record of its own, and m_vecAttrEx is not included.
void CGameItem::SumAttr(int32_t code, int64_t& first, int64_t& second) const {
    auto add = [&](const tagItemAttr* a) {
        if (a == nullptr) return;
        first += a->m_nValue1;
        second += a->m_nValue2;
    };
    add(FindAttr(code));
    add(FindIn(m_data.m_vecAddAttr, code));
    add(FindIn(m_data.m_vecTplAttr, code));
    for (const auto& group : m_data.m_vecExtAttr) add(FindIn(group, code));
}

int64_t CGameItem::GetAttrTotal(int32_t code) const {
    int64_t first = 0, second = 0;
    SumAttr(code, first, second);
    return first;
}

int64_t CGameItem::GetAttrTotal2(int32_t code) const {
    int64_t first = 0, second = 0;
    SumAttr(code, first, second);
    return second;
}

bool InsertItemAttrSorted(std::vector<tagItemAttr>& list, int32_t code, int64_t value) {
    if (value == 0 && AttrNeedsValue(code)) return false;
    const uint16_t type = static_cast<uint16_t>(code);
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Both the position and the duplicate test depend on the list being in ascending order
        // already. With codes 2 and 7 present, 4 goes in before 7.
        if (it->m_wType < type) continue;
        if (it->m_wType == type) return false;
        // The insert invalidates the iterator, so the loop has to end here.
        list.insert(it, tagItemAttr{type, value, 0});
        return true;
    }
    list.push_back(tagItemAttr{type, value, 0});
    return true;
}

// ---- expiry ------------------------------------------------------------------

namespace {
// The instance record of the code, else the template's.
const tagItemAttr* InstanceThenTemplate(const CGameItem& item, int32_t code) { return item.FindAttr(code); }
}  // namespace

int64_t CGameItem::GetExpireTime() const {
    const tagItemAttr* e = FindAttr(kAttrExpiredTime);
    if (e == nullptr) return 0;
    int64_t expiry = 0;
    // A second value of 0 means a duration counted from the moment of obtaining: 1000 plus 3600
    // expires at 4600. Otherwise the moment is absolute and sits under the tick code, in its first
    // value or, if that is 0, in its second.
    if (e->m_nValue2 == 0) {
        expiry = int64_t(m_data.m_nGetTime) + e->m_nValue1;
    } else if (const tagItemAttr* tick = InstanceThenTemplate(*this, kAttrExpireTick)) {
        expiry = tick->m_nValue1 != 0 ? tick->m_nValue1 : tick->m_nValue2;
    }
    // 0 is the answer for no expiry, so zero and negative sums are folded into it.
    return expiry > 0 ? expiry : 0;
}

bool CGameItem::IsExpiredAt(int64_t now) const {
    const int64_t expiry = GetExpireTime();
    // The item counts as expired from the expiry second itself, not one second later.
    return expiry != 0 && now >= expiry;
}

int64_t CGameItem::GetRemainTime() const { return GetRemainTimeAt(NowSeconds()); }

int64_t CGameItem::GetRemainTimeAt(int64_t now) const {
    const tagItemAttr* e = FindAttr(kAttrExpiredTime);
    if (e == nullptr) return 0;
    // Not cut off at 0: the result turns negative once the time has passed. As 0 is also returned
    // without the attribute, IsExpiredAt is the one to ask whether an item has run out.
    if (e->m_nValue2 == 0) return int64_t(m_data.m_nGetTime) + e->m_nValue1 - now;
    const tagItemAttr* tick = InstanceThenTemplate(*this, kAttrExpireTick);
    // An absolute expiry moment in the first value: the seconds left until it,
    // as for the other kinds of expiry.
    if (tick != nullptr && tick->m_nValue1 != 0) return tick->m_nValue1 - now;
    return (tick != nullptr ? tick->m_nValue2 : 0) - now;
}
