/*
 * Holds the player's bag as a flat array of item records and mirrors it in an array of UI cells
 * that point at those records. Changes go to a record first; the cells are then redrawn through
 * RefreshItems, so a caller that only edits records must ask for the redraw itself. Index tests
 * share one usable limit, derived from the quick bar, main and extension counts. A resize has to
 * re-point the cells, because the records may move in memory. The rest keeps the recycle selection
 * as guid strings, matches items by template name for automatic recycling, and answers display
 * questions from the settings.
 */
#include "logic/ZRBag.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRSceneObject.h"
#include "logic/ItemHost.h"
#include "logic/ItemRequests.h"
#include "logic/ZRItem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"

namespace {
constexpr int32_t kBagGameSceneType = 100;
ZRBag* g_bag = nullptr;
// Shared by every bag object; written by RefreshQuestTkc and read by CheckClickAndTaskRefreshTkc.
uint32_t g_questTkcDeadline = 0;
}  // namespace

ZRBag::ZRBag() : ZRService(nullptr) {
    // Only the first bag alive claims the instance. Later ones leave it alone, and the destructor
    // gives it up only if this object holds it.
    if (g_bag == nullptr) g_bag = this;
}

ZRBag::~ZRBag() {
    if (g_bag == this) g_bag = nullptr;
    m_items.clear();
    m_recycleNames.clear();
    m_recycleGuids.clear();
    m_itemComps.Resize(0);
}

ZRBag* ZRBag::GetInstance() { return g_bag; }

int32_t ZRBag::GetMaxIndexUsable() const {
    // Summed in 64 bits so that large page counts cannot overflow. With the defaults 6 + 40 and
    // two pages of 20 the limit is 86, but with only 46 records the result is 46, so an index
    // below it is inside m_items as well.
    const int64_t limit = static_cast<int64_t>(m_quickBarCount) + m_mainCount +
                          static_cast<int64_t>(m_extendPages) * m_extendPageSize;
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(m_items.size()), limit)));
}

// A cell that is not empty counts as taken even if its item is not valid. An empty range, such as
// a bag without records, reports full.
bool ZRBag::IsFull(bool withQuickBar) const {
    const int32_t end = GetMaxIndexUsable();
    for (int32_t i = std::max(0, GetIndexStart(withQuickBar)); i < end; ++i) {
        if (m_items[static_cast<size_t>(i)].IsEmpty()) return false;
    }
    return true;
}

bool ZRBag::IsInRange(int32_t index, bool withQuickBar) const {
    return index >= GetIndexStart(withQuickBar) && index >= 0 && index < GetMaxIndexUsable();
}

// The page is checked against the largest page number, not the pages now open, so the result may
// still lie beyond GetMaxIndexUsable. With the default sizes, page 1 and offset 3 give 1 * 20 + 40
// + 6 + 3 = 69.
int32_t ZRBag::ExtendOffset2BagIndex(int32_t page, int32_t offset) const {
    if (page < 0 || page >= m_extendPageMax || offset < 0 || offset >= m_extendPageSize) return -1;
    return page * m_extendPageSize + m_mainCount + m_quickBarCount + offset;
}

CGameItem* ZRBag::GetValidItemByBagIdx(int32_t index) {
    return InRecords(index) ? &m_items[static_cast<size_t>(index)] : nullptr;
}

CGameItem* ZRBag::GetItemByItemBoxIdx(int32_t index) {
    return CellAt(index) != nullptr ? GetValidItemByBagIdx(index) : nullptr;
}

bool ZRBag::HasItemAtIndex(int32_t index) const {
    return InRecords(index) && m_items[static_cast<size_t>(index)].IsValid();
}

// Empties the record only; the cell is not redrawn and no message is sent from here.
void ZRBag::ClearItemAtIndex(int32_t index) {
    if (InRecords(index)) m_items[static_cast<size_t>(index)].Clear();
}

int32_t ZRBag::ClearAllItem() {
    for (CGameItem& item : m_items) item.Clear();
    // Returns the number of records, not the number that held an item.
    return static_cast<int32_t>(m_items.size());
}

// Searches every record, beyond the usable limit too. Id 0 matches nothing, and an item that is
// not valid is passed over, unlike in RemoveItemById.
CGameItem* ZRBag::FindItemById(uint64_t id) {
    if (id == 0) return nullptr;
    for (CGameItem& item : m_items) {
        if (item.IsValid() && item.m_data.m_nGuid == id) return &item;
    }
    return nullptr;
}

int32_t ZRBag::GetItemBagIndex(const CGameItem* item) const {
    if (item == nullptr || !item->IsValid()) return -1;
    // The item's own slot byte is tried first as a shortcut. It counts only if the record there
    // has the same guid; otherwise the whole array is searched.
    const int32_t slot = item->m_bySlot;
    if (slot < GetMaxIndexUsable()) {
        const CGameItem& at = m_items[static_cast<size_t>(slot)];
        if (at.IsValid() && SameItem(at, *item)) return slot;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].IsValid() && SameItem(m_items[i], *item)) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t ZRBag::FindFirstMyItemBagIndexByAttr(int32_t code, bool withQuickBar) const {
    const int32_t end = GetMaxIndexUsable();
    for (int32_t i = std::max(0, GetIndexStart(withQuickBar)); i < end; ++i) {
        const CGameItem& item = m_items[static_cast<size_t>(i)];
        // The item's own attributes, then its template's; no other list counts.
        if (item.IsValid() && item.FindAttr(code) != nullptr) return i;
    }
    return -1;
}

CGameItem* ZRBag::GetMyBagItemByItemIndex(const CGameItem* item, bool withQuickBar) {
    if (item == nullptr || !item->IsValid()) return nullptr;
    const int32_t id = item->GetTemplateId();
    const int32_t end = GetMaxIndexUsable();
    for (int32_t i = std::max(0, GetIndexStart(withQuickBar)); i < end; ++i) {
        CGameItem& other = m_items[static_cast<size_t>(i)];
        // The item itself is excluded by address, not by guid, so a copy held outside the bag can
        // be answered with its own record.
        if (&other != item && other.IsValid() && other.GetTemplateId() == id) return &other;
    }
    return nullptr;
}

bool ZRBag::RemoveItemById(uint64_t id) {
    // Every cell holding an item counts, one whose template is not loaded too: the
    // server's delete must not leave a stale copy behind.
    if (id == 0) return false;
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [id](const CGameItem& cell) { return !cell.IsEmpty() && cell.m_data.m_nGuid == id; });
    if (it == m_items.end()) return false;
    it->Clear();
    ItemHost& host = GetItemHost();
    // With the bag window hidden only the quick bar cells are redrawn; without a bag view nothing
    // is.
    if (host.HasBagView()) RefreshItems(true, host.IsBagShow());
    return true;
}

bool ZRBag::UpdateItemById(const CGameItem& item) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        CGameItem& cell = m_items[i];
        if (cell.IsEmpty() || !SameItem(cell, item)) continue;
        // The caller may pass a reference to the record itself, in which case there is nothing to
        // copy.
        if (&cell != &item) cell.CopyFrom(&item);
        // The slot byte is set after the copy, which may have brought another number with it;
        // GetItemBagIndex relies on it as its first guess.
        cell.m_bySlot = static_cast<uint8_t>(i);
        RefreshItems(true, true);
        SendUpdateItemIndex(1, cell.m_data.m_nGuid, static_cast<int32_t>(i));
        return true;
    }
    return false;
}

void ZRBag::SetNum(int32_t quickBar, int32_t main, int32_t pageSize) {
    m_quickBarCount = std::max(0, quickBar);
    m_mainCount = std::max(0, main);
    m_extendPageSize = std::max(0, pageSize);
    // Both arrays follow the server's counts; a hostile sum stays bounded by the
    // cell byte the server numbers them with.
    ResizeCells(int32_t(std::min<int64_t>(int64_t(m_quickBarCount) + m_mainCount, 255)));
    GetItemHost().TriggerUpdateCxx("主界面/快捷栏");
}

void ZRBag::ResizeCells(int32_t count) {
    count = std::max(0, count);
    m_itemComps.Resize(count);
    m_items.resize(static_cast<size_t>(count));
    // Resizing the vector may have freed the old records, so the pointer a cell still holds is
    // only compared with null here and must not be dereferenced before ShowRecordInCell replaces
    // it.
    for (int32_t i = 0; i < count; ++i) {
        const UIItemComp* comp = m_itemComps.At(i);
        if (comp != nullptr && comp->GetItem() != nullptr) ShowRecordInCell(i);
    }
}

void ZRBag::OnSceneEnter(ZRSceneObject* scene) {
    ZRService::OnSceneEnter(scene);
    const ZRSettings* settings = Settings();
    if (scene != nullptr && scene->GetType() == kBagGameSceneType && settings != nullptr)
        m_extendPageMax = std::max(0, settings->m_setupJson.bag.extend_page_max);
}

void ZRBag::SetExtendPage(int32_t n) {
    // The maximum starts at 0, so it has to be set, by OnSceneEnter or SetExtendPageMax, before
    // any page can be opened.
    m_extendPages = std::clamp(n, 0, std::max(0, m_extendPageMax));
    // The bag window's script redraws its page tabs from the event.
    GetItemHost().DispatchUiEvent("bagUpdateExtendPageNumber", m_extendPages);
}

void ZRBag::RefreshItems(bool fromZero, bool whole) {
    const int32_t from = fromZero ? 0 : m_quickBarCount;
    // With 6 quick bar cells and 46 records and cells, (true, false) covers 0 to 5, (false, true)
    // covers 6 to 45, and (false, false) covers nothing.
    const int32_t end = std::min(whole ? GetMaxIndexUsable() : std::min(m_quickBarCount, GetIndexMaxAll()),
                                 m_itemComps.GetCount());
    for (int32_t i = std::max(0, from); i < end; ++i) {
        if (CellAt(i) == nullptr) {
            cocos2d::log("%s(%d): ZR>>ZRBag>> 背包格子ui[idx=%d]为空！", "Classes/ZR/Logic/ZRBag", 1674, i);
            continue;
        }
        ShowRecordInCell(i);
    }
}

UIItemComp* ZRBag::CellAt(int32_t index) const {
    return index >= 0 && index < m_itemComps.GetCount() ? m_itemComps.At(index) : nullptr;
}

// Reads what the cell shows, not m_items, so the UI queries built on it answer for the displayed
// item.
const CGameItem* ZRBag::CellItem(int32_t index) const {
    const UIItemComp* comp = CellAt(index);
    const CGameItem* item = comp != nullptr ? comp->GetItem() : nullptr;
    return item != nullptr && item->IsValid() ? item : nullptr;
}

void ZRBag::ShowRecordInCell(int32_t index) {
    if (index < 0 || index >= m_itemComps.GetCount() || index >= static_cast<int32_t>(m_items.size())) return;
    // A missing cell is reported by the slot's own null-pointer line.
    UIItemComp* comp = m_itemComps.At(index);
    UIItemComp::SetItem(comp, &m_items[static_cast<size_t>(index)], -1);
    if (comp != nullptr) comp->RefreshView();
}

bool ZRBag::CheckUIItemIsVaildByIndex(int32_t index) { return CellItem(index) != nullptr; }

std::string ZRBag::GetUIItemGuidByIndex(int32_t index) {
    const CGameItem* item = CellItem(index);
    return item != nullptr ? std::to_string(item->m_data.m_nGuid) : std::string();
}

std::string ZRBag::GetUIItemNameByIndex(int32_t index) {
    const CGameItem* item = CellItem(index);
    return item != nullptr ? item->GetTemplateName() : std::string();
}

int32_t ZRBag::GetUIItemCountByIndex(int32_t index) {
    const CGameItem* item = CellItem(index);
    return item != nullptr ? item->m_data.m_nCount : 0;
}

// Works by template name, so every valid item of that name is selected. Guids already listed are
// skipped, which makes repeated calls harmless.
void ZRBag::SetItemSelected(const std::string& name) {
    if (name.empty() || !m_recycleState) return;
    for (const CGameItem& item : m_items) {
        if (!item.IsValid() || item.GetTemplateName() != name) continue;
        const std::string guid = std::to_string(item.m_data.m_nGuid);
        if (std::find(m_recycleGuids.begin(), m_recycleGuids.end(), guid) == m_recycleGuids.end())
            m_recycleGuids.push_back(guid);
    }
}

void ZRBag::CancelItemSelected(const std::string& name) {
    if (name.empty() || !m_recycleState) return;
    for (const CGameItem& item : m_items) {
        if (!item.IsValid() || item.GetTemplateName() != name) continue;
        DeleteRecycleItemByStrGuid(std::to_string(item.m_data.m_nGuid));
    }
}

// Appends without the duplicate check of SetItemSelected and regardless of the recycle state.
// DeleteRecycleItemByStrGuid removes one entry per call.
void ZRBag::AddRecycleItemByStrGuid(const std::string& text) {
    if (!text.empty()) m_recycleGuids.push_back(text);
}

void ZRBag::DeleteRecycleItemByStrGuid(const std::string& text) {
    if (text.empty()) return;
    auto it = std::find(m_recycleGuids.begin(), m_recycleGuids.end(), text);
    if (it != m_recycleGuids.end()) m_recycleGuids.erase(it);
}

int32_t ZRBag::SetEquipRecycle(const std::vector<std::string>& names) {
    m_autoRecycle = true;
    // The new list replaces the old one. Names without a template are left out of the table but
    // still count in the returned size.
    m_recycleNames.clear();
    for (const std::string& name : names) {
        if (const tagItemTemplate* tpl = FindItemTemplateByName(name)) m_recycleNames[name] = tpl->m_nId;
    }
    return static_cast<int32_t>(names.size());
}

void ZRBag::CloseAutoRecycle() { m_autoRecycle = false; }

// The map serves as a set: several items with one template id give a single entry, and the value
// is true for each. The automatic recycling flag is not consulted here.
std::unordered_map<int32_t, bool> ZRBag::CollectRecycleIds() const {
    std::unordered_map<int32_t, bool> ids;
    for (const CGameItem& item : m_items) {
        if (!item.IsValid()) continue;
        auto it = m_recycleNames.find(item.GetTemplateName());
        if (it != m_recycleNames.end()) ids[it->second] = true;
    }
    return ids;
}

std::string ZRBag::InsertComma(int64_t value) {
    // -1 gives an empty text here, whereas InsertCommaBase writes it as "-1".
    if (value == -1) return std::string();
    const std::string text = std::to_string(value);
    // A comma before every third character from the right: the first group
    // holds one to three characters (the sign counts as one).
    const size_t first = (text.size() - 1) % 3 + 1;
    std::string out(text, 0, first);
    for (size_t at = first; at < text.size(); at += 3) {
        out += ',';
        out.append(text, at, 3);
    }
    return out;
}

std::string ZRBag::InsertCommaBase(int64_t value) {
    const std::string digits = std::to_string(value);
    const size_t head = digits.size() % 3;
    std::string out = digits.substr(0, head);
    for (size_t at = head; at < digits.size(); at += 3) {
        // When the length is a multiple of three the head is empty, and this test keeps a comma
        // from leading the text: 123456 becomes "123,456".
        if (!out.empty()) out += ',';
        out.append(digits, at, 3);
    }
    return out;
}

std::string ZRBag::ReplaceMoneyName(const std::string& text) const {
    std::string out = text;
    if (const ZRItem* items = ZRItem::GetInstance()) items->FillCurrencyTexts(out);
    return out;
}

// Settings given through SetSettings win over the engine's. The result is null when neither
// exists, so callers must test it.
const ZRSettings* ZRBag::Settings() const {
    if (m_pSettings != nullptr) return m_pSettings;
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

std::string ZRBag::GetGoldNumPos() const {
    const ZRSettings* settings = Settings();
    if (!GetItemHost().HasLocalPlayer() || settings == nullptr) return "{}";
    const ClientSetupTable& t = settings->m_clientSetup;
    // Doubled braces are fmt's escape for literal ones. Values 10, 20 and true give
    // {"posX":10,"posY":20,"visble":true}.
    return fmt::format("{{\"posX\":{},\"posY\":{},\"visble\":{}}}", t.ShowBagGameGoldX, t.ShowBagGameGoldY,
                       t.ShowBagGameGold ? "true" : "false");
}

namespace {
// The settings' record of bag button kind 0..5, or null.
struct BagButtonFields {
    // These point into the settings object and are good only while it lives, so callers read them
    // at once and do not keep them.
    const bool* shown;
    const std::string* text;
    const SjI32x2* offset;
};
// On false, out is left as it was; callers start with null pointers and must test the result
// before following one.
bool BagButtonOf(const ZRSettings* settings, int32_t kind, BagButtonFields& out) {
    if (settings == nullptr) return false;
    const auto& b = settings->m_setupJson.bag;
    switch (kind) {
        case 0: out = {&b.btn_0, &b.btn_0_text, &b.btn_0_offset}; return true;
        case 1: out = {&b.btn_1, &b.btn_1_text, &b.btn_1_offset}; return true;
        case 2: out = {&b.btn_2, &b.btn_2_text, &b.btn_2_offset}; return true;
        case 3: out = {&b.btn_3, &b.btn_3_text, &b.btn_3_offset}; return true;
        case 4: out = {&b.btn_4, &b.btn_4_text, &b.btn_4_offset}; return true;
        case 5: out = {&b.btn_5, &b.btn_5_text, &b.btn_5_offset}; return true;
        default: return false;
    }
}
}  // namespace

bool ZRBag::IsButtonShow(int32_t kind) const {
    BagButtonFields f{};
    return BagButtonOf(Settings(), kind, f) && *f.shown;
}

std::string ZRBag::GetButtonText(int32_t kind) const {
    BagButtonFields f{};
    return BagButtonOf(Settings(), kind, f) ? *f.text : std::string();
}

std::pair<int32_t, int32_t> ZRBag::GetButtonOffset(int32_t kind) const {
    BagButtonFields f{};
    if (!BagButtonOf(Settings(), kind, f)) return {0, 0};
    return {(*f.offset)[0], (*f.offset)[1]};
}

bool ZRBag::IsConfigDropGold() const {
    const ZRSettings* settings = Settings();
    return settings != nullptr && settings->m_setupJson.bag.jinbi_can_drop;
}

bool ZRBag::IsConfigShowDiamond() const {
    const ZRSettings* settings = Settings();
    return settings != nullptr && settings->m_setupJson.bag.diamond;
}

bool ZRBag::IsconfigShowBangMoney() const {
    const ZRSettings* settings = Settings();
    return settings != nullptr && settings->m_setupJson.bag.bind_money;
}

void ZRBag::RefreshQuestTkc(uint32_t delay) { g_questTkcDeadline = GetItemHost().GetFrameTime() + delay; }

bool ZRBag::CheckClickAndTaskRefreshTkc() const {
    // The signed difference keeps the comparison right when the 32-bit clock wraps, for delays
    // below 2^31. With a deadline of 0x10 and a time of 0xFFFFFFF8 the difference is -24, so the
    // wait is still running.
    return static_cast<int32_t>(GetItemHost().GetFrameTime() - g_questTkcDeadline) < 0;
}

UIItemComp* ZRBag::GetItemComp(int32_t index, bool withQuickBar) {
    // The usable range and the cell array can differ in length, so both limits are checked.
    if (!IsInRange(index, withQuickBar) || index >= m_itemComps.GetCount()) return nullptr;
    return m_itemComps.At(index);
}
