// Equipment and item queries for the item windows' scripts, and the
// recycling and item-slot methods that hand on to the bag, the item service
// and the equipment windows (through the host).
#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "messages/ItemTemplate.h"
#include "script/ZRScript.h"

namespace {

using nlohmann::json;

constexpr int32_t kAttrOverlay = 0;
constexpr int32_t kAttrLevelCondition = 258;
constexpr int32_t kAttrRebirthCondition = 262;
// Looked up with FindExtAttr in list 0, whereas the two condition types above are looked up with
// FindAttr.
constexpr int32_t kAttrExtLevel0 = 5392;
// Both ends are included: the loop in GetAttrByEquipName runs from 768 to 871 and so writes 104
// attribute keys.
constexpr int32_t kEquipAttrFirst = 768;
constexpr int32_t kEquipAttrLast = 871;
// Category numbers index a JSON array: a larger number would only grow a run of nulls.
constexpr int64_t kMaxCategoryNumber = 4095;

// Shared answer when there is no host, no valid item or nothing to list. It parses as JSON, so a
// script can decode it like a filled answer and test for a missing field.
const char kEmptyObject[] = "{}";

// The worn item of the slot when it is valid; null for a slot outside 0..86.
const CGameItem* ItemsWornValid(int32_t slot) {
    ZRScriptHost* host = ZRScript::GetHost();
    const CGameItem* worn = host != nullptr ? host->WornItems(0) : nullptr;
    // The worn items come as a bare pointer without a length, so this range check is the only
    // bound on the index below. It has to stay ahead of worn[slot].
    if (worn == nullptr || slot < 0 || slot >= ZRScript::kEquipSlots) return nullptr;
    const CGameItem& item = worn[slot];
    // The result points into the host's own array and is not a copy. Callers read what they need
    // at once and do not keep the pointer.
    return item.IsValid() ? &item : nullptr;
}

// The fallback stands in for a missing record only. A record that is there with the value 0 gives
// 0, not the fallback.
int64_t ItemsAttrValue(const tagItemAttr* attr, int64_t fallback) { return attr != nullptr ? attr->m_nValue1 : fallback; }

// A dump that gives "null" (nothing was set) reads as "{}".
std::string ItemsDumpOrEmpty(const json& value) {
    std::string text = JsonDumpText(value);
    return text == "null" ? std::string(kEmptyObject) : text;
}

// An item of the named template. Key names are UTF-8 in the template table,
// so a script's name looks the template up as it stands. The item carries no
// id (0): a wear request names the item by its template, and a second one for
// the same name is refused while the first is pending.
CGameItem ItemsFromName(const std::string& name) {
    CGameItem item;
    // An empty name never reaches the lookup. Callers have to ask IsValid() about the returned
    // item before they read its template.
    if (!name.empty()) item.SetTemplate(FindItemTemplateByName(name));
    return item;
}

}  // namespace

// On success the script gets an array holding one object, but on failure a bare "{}", so it has to
// reach the fields through the first element. GetMyEquipDataByIdxNew gives the object without the
// array.
std::string ZRScript::GetMyEquipDataByIdx(int32_t slot) {
    const CGameItem* item = ItemsWornValid(slot);
    if (item == nullptr) return kEmptyObject;
    json object = json::object();
    object["name"] = item->GetTemplateName();
    // The id goes out as text because a reader that keeps numbers as doubles is exact only up to
    // 2^53: 9007199254740993 would come back as 9007199254740992.
    object["guid"] = std::to_string(item->m_data.m_nGuid);
    // An item without a level condition counts as usable from level 1, while the two figures below
    // fall back to 0.
    object["levelLimit"] = ItemsAttrValue(item->FindAttr(kAttrLevelCondition), 1);
    object["qiangHua"] = ItemsAttrValue(item->FindExtAttr(0, kAttrExtLevel0), 0);
    object["rebornLevel"] = ItemsAttrValue(item->FindAttr(kAttrRebirthCondition), 0);
    json array = json::array();
    array.push_back(std::move(object));
    return ItemsDumpOrEmpty(array);
}

// The list argument picks the source: -1 reads the item's attributes through FindAttr, and 0 to 3
// read that extended list. With any other list, such as 4, the name and guid are still filled in
// and data stays 0. A script therefore cannot tell a missing attribute from one whose value is 0.
std::string ZRScript::GetMyEquipDataByIdxNew(int32_t slot, int32_t code, int32_t list) {
    const CGameItem* item = ItemsWornValid(slot);
    if (item == nullptr) return kEmptyObject;
    int64_t data = 0;
    if (list == -1)
        data = ItemsAttrValue(item->FindAttr(code), 0);
    else if (list >= 0 && list <= 3 && code >= 0)
        data = ItemsAttrValue(item->FindExtAttr(list, code), 0);
    json object = json::object();
    object["name"] = item->GetTemplateName();
    object["guid"] = std::to_string(item->m_data.m_nGuid);
    object["data"] = data;
    return ItemsDumpOrEmpty(object);
}

// Works on a fresh item made from the named template, so the copies the player wears or carries
// play no part in the figures.
std::string ZRScript::GetAttrByEquipName(const std::string& name) {
    const CGameItem item = ItemsFromName(name);
    if (!item.IsValid()) return kEmptyObject;
    json object = json::object();
    object["name"] = item.GetTemplateName();
    object["guid"] = std::to_string(item.m_data.m_nGuid);
    // Every code in the range gets a key, with 0 where the item lacks the attribute, so a script
    // can index any of them without a nil test. Keys are decimal text, such as "768".
    for (int32_t code = kEquipAttrFirst; code <= kEquipAttrLast; ++code)
        object[std::to_string(code)] = ItemsAttrValue(item.FindAttr(code), 0);
    return ItemsDumpOrEmpty(object);
}

// Looks in extended list 0 first and, if nothing is there, in the template's own attribute
// records. A negative code skips both searches and still gives an answer, with the value 0 under a
// key such as "-1".
std::string ZRScript::GetAttrByEquipName(const std::string& name, int32_t code) {
    const CGameItem item = ItemsFromName(name);
    if (!item.IsValid()) return kEmptyObject;
    const tagItemAttr* attr = code >= 0 ? item.FindExtAttr(0, code) : nullptr;
    if (attr == nullptr && code >= 0) {
        // The first record of the wanted type wins when the template holds several. The pointer
        // kept from here leads into the template's vector, so it does not depend on the loop
        // variable.
        for (const tagItemAttr& record : item.GetTemplate()->m_vecAttrs) {
            if (record.m_wType == code) {
                attr = &record;
                break;
            }
        }
    }
    json object = json::object();
    object["name"] = item.GetTemplateName();
    object["guid"] = std::to_string(item.m_data.m_nGuid);
    object[std::to_string(code)] = ItemsAttrValue(attr, 0);
    return ItemsDumpOrEmpty(object);
}

// The answer -1 covers an unknown name, a type that cannot be upgraded and a missing host alike.
// Otherwise the host works out the slot from the template-made item.
int32_t ZRScript::GetIdxByEquipName(const std::string& name) {
    const CGameItem item = ItemsFromName(name);
    if (!item.IsValid() || !item.IsUpgradableType() || s_pHost == nullptr) return -1;
    return s_pHost->WearSlotOf(item);
}

void ZRScript::TakeOnEquip(const std::string& name, int32_t slot) {
    // Cleared before the name is looked up, so an unknown name leaves an empty work item behind
    // and not the one from the previous request.
    m_workItem1.Clear();
    const CGameItem item = ItemsFromName(name);
    if (!item.IsValid()) return;
    m_workItem1.CopyFrom(&item);
    // The host is handed the member, which lives on after this method, and not the local item,
    // which ends with it.
    if (s_pHost != nullptr) s_pHost->RequestWearItem(m_workItem1, slot);
}

std::string ZRScript::GetMyBagItemByIndex(int32_t position) {
    const std::vector<CGameItem>* bag = s_pHost != nullptr ? s_pHost->BagItems() : nullptr;
    // The sign is tested before the cast, so the size comparison only sees a real position. In a
    // bag of 40 entries, 0 to 39 pass and 40 gives "{}".
    if (bag == nullptr || position < 0 || static_cast<size_t>(position) >= bag->size()) return kEmptyObject;
    const CGameItem& item = (*bag)[static_cast<size_t>(position)];
    // An entry inside the bag can hold no valid item, so "{}" does not mean that the end of the
    // bag is reached. A script that walks the bag must go on past it.
    if (!item.IsValid()) return kEmptyObject;
    json object = json::object();
    object["type"] = item.GetItemType();
    object["name"] = item.GetTemplateName();
    object["count"] = item.m_data.m_nCount;
    object["guid"] = std::to_string(item.m_data.m_nGuid);
    object["canAuction"] = item.CanAuction();
    object["isOverlap"] = item.IsStackable();
    object["icon"] = item.GetIcon();
    return ItemsDumpOrEmpty(object);
}

// Summed in 64 bits: many full stacks can pass the 32-bit range, which the
// result then keeps to.
int32_t ZRScript::GetItemCountByName(const std::string& name) {
    const std::vector<CGameItem>* bag = s_pHost != nullptr ? s_pHost->BagItems() : nullptr;
    if (bag == nullptr) return 0;
    int64_t sum = 0;
    for (const CGameItem& item : *bag)
        if (item.IsValid() && item.GetTemplateName() == name) sum += item.m_data.m_nCount;
    // Three stacks of 1,000,000,000 add up to 3,000,000,000 and are reported as 2,147,483,647
    // instead of wrapping to a negative count.
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(sum);
}

// Takes the template name, the key the other queries use, and gives the item's GetName() text. An
// unknown name gives an empty string, not "{}".
std::string ZRScript::GetShowNameByName(const std::string& name) {
    const CGameItem item = ItemsFromName(name);
    return item.IsValid() ? item.GetName() : std::string();
}

// An unknown item gives 0 and a known one without the attribute gives 1, so a script can tell the
// two cases apart.
int32_t ZRScript::GetItemOverlayByName(const std::string& name) {
    const CGameItem item = ItemsFromName(name);
    if (!item.IsValid()) return 0;
    const tagItemAttr* overlay = item.FindAttr(kAttrOverlay);
    // The value is narrowed and not clamped: only the low 32 bits remain, so 4294967297 (2^32 + 1)
    // would read as 1.
    return overlay != nullptr ? static_cast<int32_t>(static_cast<uint64_t>(overlay->m_nValue1)) : 1;
}

std::string ZRScript::GetItemCateType() {
    json array;  // stays null for an empty table
    if (s_pHost != nullptr) {
        for (const ScriptItemCategory& entry : s_pHost->ItemCategories()) {
            // The test has to come before the cast below, where a negative number would turn into
            // a huge index. One bad entry is logged and skipped, and the rest of the table is
            // still delivered.
            if (entry.number < 0 || entry.number > kMaxCategoryNumber) {
                ZRLOG("SCRIPT", "物品分类编号超出范围，已跳过：%lld", static_cast<long long>(entry.number));
                continue;
            }
            json object = json::object();
            object["名字"] = entry.name;
            object["子类"] = entry.subTypes;
            // Indexing past the end grows the array and fills the gap with nulls: numbers 0 and 2
            // give an object, a null and an object. When two entries share a number, the later one
            // replaces the earlier.
            array[static_cast<size_t>(entry.number)] = std::move(object);
        }
    }
    // Dumped directly and not through ItemsDumpOrEmpty, so without a host or without usable
    // entries the script reads "null" here and not "{}".
    return JsonDumpText(array);
}

// ---- recycling and item slots ----

bool ZRScript::SetRecycleState(const std::string& window) {
    if (s_pHost == nullptr || !s_pHost->EnterRecycleMode()) return false;
    // The window name is stored only after the host has entered the mode, and an empty name keeps
    // the one stored before.
    if (!window.empty()) m_strRecycleWnd = window;
    return true;
}

bool ZRScript::GetRecycleState() { return s_pHost != nullptr && s_pHost->IsRecycleMode(); }

// This and CloseBagRecycle go through the same host call and differ only in the flag, true here
// and false there.
bool ZRScript::ClearBagRecycle() { return s_pHost != nullptr && s_pHost->ClearRecycle(true); }

bool ZRScript::CloseBagRecycle() { return s_pHost != nullptr && s_pHost->ClearRecycle(false); }

std::string ZRScript::GetRecycleItems() {
    const std::vector<std::string> list = s_pHost != nullptr ? s_pHost->RecycleItems() : std::vector<std::string>();
    if (list.empty()) return kEmptyObject;
    json array = json::array();
    // The key is "Guid" with a capital letter, unlike the "guid" of the bag and equipment queries.
    // A filled list is an array of such objects, while an empty one was answered above with "{}".
    for (const std::string& guid : list) array.push_back(json{{"Guid", guid}});
    return JsonDumpText(array);
}

// Selecting and cancelling share one host call. The flag tells them apart, and the text is passed
// on unread.
bool ZRScript::SetItemSelected(const std::string& text) {
    return s_pHost != nullptr && s_pHost->SelectRecycleItem(text, true);
}

bool ZRScript::SetCancelItemSelected(const std::string& text) {
    return s_pHost != nullptr && s_pHost->SelectRecycleItem(text, false);
}

void ZRScript::SetAutoRecycleType(const std::vector<std::string>& names) {
    // The host receives a pointer to the caller's vector, which it must not count on after the
    // call. An empty list is still a non-null pointer and so differs from CloseAutoRecycle, which
    // passes null.
    if (s_pHost != nullptr) s_pHost->SetAutoRecycle(&names);
}

void ZRScript::CloseAutoRecycle() {
    if (s_pHost != nullptr) s_pHost->SetAutoRecycle(nullptr);
}

bool ZRScript::SetBagItemUnLock(const std::string& name) {
    return !name.empty() && s_pHost != nullptr && s_pHost->UnlockBagSlots(name);
}

void ZRScript::SortBag() {
    if (s_pHost != nullptr) s_pHost->SortBag();
}

// Without a host the answer is false, so false alone does not prove that the bag has room. The
// same holds for HeroBagIsFull.
bool ZRScript::PlayerBagIsFull(bool all) { return s_pHost != nullptr && s_pHost->IsBagFull(all); }

bool ZRScript::HeroBagIsFull() { return s_pHost != nullptr && s_pHost->IsHeroBagFull(); }

void ZRScript::HeroUseBagItem() {
    if (s_pHost != nullptr) s_pHost->HeroUseCarriedItem();
}

bool ZRScript::HasValidItemAtIdx(int32_t index, int32_t container) {
    return s_pHost != nullptr && s_pHost->HasValidItemAt(index, container);
}

void ZRScript::CreateItemComp(fairygui::GButton* button, int32_t index, int32_t type) {
    if (s_pHost != nullptr) s_pHost->CreateItemComp(button, index, type);
}

void ZRScript::UpdateItemComp(int32_t index, int32_t type) {
    if (s_pHost != nullptr) s_pHost->UpdateItemComp(index, type);
}
