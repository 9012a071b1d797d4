// The auction house's role trade: whole characters offered for a price, the
// lists the map server sends back, the selected character's items and the
// requests of the role-trade window.
#include <charconv>

#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "logic/ItemRequests.h"
#include "logic/ZRAuction.h"
#include "messages/CBaseMessage.h"
#include "messages/ItemTemplate.h"
#include "messages/MessageIds.h"

namespace {
// The leading decimal digits of the text; 0 when there are none or they overflow.
uint64_t RoleTradeLeadingU64(const std::string& text) {
    // Parsing stops at the first character that is not a digit, so "12ab" gives 12. Leading spaces
    // and signs are not skipped: " 5" and "-5" both give 0. A number above the 64-bit range also
    // gives 0.
    uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}
}  // namespace

// ---- requests ---------------------------------------------------------------------

void ZRAuction::SendTrade(int32_t kind, int32_t value) {
    CMSG_CLIENT_ROLE_TRADE_INFO body;
    body.m_nValue = value;
    // Only the low byte of kind is sent: 256 goes out as 0 and -1 as 255.
    body.m_byKind = static_cast<uint8_t>(kind & 0xFF);
    SendGameMessage(1602057, nullptr, &body);
}

void ZRAuction::SendTradeRole(int32_t kind, int32_t value) { SendTrade(kind, value); }

void ZRAuction::SendMyRecord() { SendGameMessage(1602059, nullptr, nullptr); }

// Sends the name bytes as given. SendSearchRole uses the same request but converts its UTF-8 name
// to GB18030 first, so a caller must pick the one that fits its text.
void ZRAuction::SendSearch(const std::string& name) {
    if (name.empty()) return;
    CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME body;
    body.m_strName = name;
    SendGameMessage(1602056, nullptr, &body);
}

void ZRAuction::SendSearchRole(const std::string& name) {
    CMSG_CLIENT_ROLE_TRADE_SEARCH_BY_NAME body;
    body.m_strName = Utf8ToGbk(name);
    // Tested after the conversion, so a name that converts to nothing is dropped just like an
    // empty one.
    if (body.m_strName.empty()) return;
    SendGameMessage(1602056, nullptr, &body);
}

void ZRAuction::SendBuyRole(const std::string& guid) {
    if (guid.empty()) return;
    CMSG_CLIENT_ROLE_TRADE_BUY body;
    body.m_nPlayerGuid = RoleTradeLeadingU64(guid);
    // The guid arrives as text, and 0 is the answer for text without leading digits, so such a
    // text sends no request.
    if (body.m_nPlayerGuid == 0) return;
    SendGameMessage(1602054, nullptr, &body);
}

void ZRAuction::SendRoleTradeSell(int32_t price, const std::string& text) {
    if (price <= 0 || text.empty()) return;
    CMSG_CLIENT_ROLE_TRADE_SELL body;
    body.m_nValue = 1;
    // The price is above 0 at this point, so widening it to 64 bits and making it unsigned keeps
    // its value.
    body.m_nPrice = static_cast<uint64_t>(static_cast<int64_t>(price));
    body.m_strText = Utf8ToGbk(text);
    SendGameMessage(1602053, nullptr, &body);
}

void ZRAuction::SendQueryItemDataInfo(int32_t index, int32_t kind) {
    // Bounds are the lists' own sizes, so the last bag and storage entries and
    // equipment slot 86 can be asked about too.
    CMSG_CLIENT_QUERY_PLAYER_ITEM_DETAIL_INFO body;
    const RoleTradeItem* entry = nullptr;
    // The window's kind and the place on the wire differ: kind 1 (storage) is place 2 and kind 2
    // (equipment) is place 1. RefreshPlayerDataByIndex sorts items by the same place numbers, so
    // the two must change together.
    switch (kind) {
        case 0:
            body.m_byPlace = 0;
            if (index >= 0 && size_t(index) < m_vecBagEntries.size()) entry = m_vecBagEntries[size_t(index)];
            break;
        case 1:
            body.m_byPlace = 2;
            if (index >= 0 && size_t(index) < m_vecStorageEntries.size()) entry = m_vecStorageEntries[size_t(index)];
            break;
        case 2:
            body.m_byPlace = 1;
            if (index >= 0 && index < kRoleEquipSlots) entry = m_pEquipEntries[index];
            break;
        default:
            body.m_byPlace = 0;
            break;
    }
    if (entry != nullptr) body.m_nItemGuid = entry->m_nItemGuid;
    // The request needs the role as well as the item; without a selected role, or with guid 0,
    // nothing is sent.
    if (m_pSelectedRole == nullptr || m_pSelectedRole->m_nPlayerGuid == 0) return;
    body.m_nPlayerGuid = m_pSelectedRole->m_nPlayerGuid;
    SendGameMessage(1602188, nullptr, &body);
}

// ---- selection --------------------------------------------------------------------

void ZRAuction::ClearRoleSelection() {
    m_pSelectedRole = nullptr;
    for (int32_t slot = 0; slot < kRoleEquipSlots; ++slot) {
        m_pEquipEntries[slot] = nullptr;
        m_roleEquipItems[slot] = CGameItem();
    }
    m_vecBagEntries.clear();
    m_vecStorageEntries.clear();
}

// Clears the selection only if the selected role lies inside the given list. It must run before
// that list is changed, because replacing the elements would leave the selection pointing at
// destroyed records. A selection in the other list stays.
void ZRAuction::ClearRoleSelectionIn(const std::vector<RoleTradeInfo>& list) {
    if (m_pSelectedRole != nullptr && !list.empty() && m_pSelectedRole >= list.data() &&
        m_pSelectedRole < list.data() + list.size())
        ClearRoleSelection();
}

void ZRAuction::RefreshPlayerDataByIndex(int32_t index, int32_t list) {
    const std::vector<RoleTradeInfo>& roles = list == 1 ? m_myRoles : m_allRoles;
    // An index outside the list returns before anything is cleared, so the former selection stays.
    if (index < 0 || size_t(index) >= roles.size()) return;
    ClearRoleSelection();
    const RoleTradeInfo& role = roles[size_t(index)];
    m_pSelectedRole = &role;
    m_nAvatarCode = kRoleAvatarCode;
    // The entries are pointers into the role's own item list and keep the server's order, which
    // makes a bag or storage index usable in SendQueryItemDataInfo.
    for (const RoleTradeItem& item : role.m_vecItems) {
        switch (item.m_byPlace) {
            case 0: m_vecBagEntries.push_back(&item); break;
            case 2: m_vecStorageEntries.push_back(&item); break;
            case 1:
                if (item.m_nSlot >= 0 && item.m_nSlot < kRoleEquipSlots) {
                    m_pEquipEntries[item.m_nSlot] = &item;
                    // An item without a known template still fills its equipment entry and can be
                    // asked about; only the item to be shown is left unset.
                    if (const tagItemTemplate* tpl = FindItemTemplate(item.m_nTemplateIndex))
                        m_roleEquipItems[item.m_nSlot].SetTemplate(tpl);
                }
                break;
            default: break;
        }
    }
}

// ---- replies ----------------------------------------------------------------------

void ZRAuction::OnRoleTradeInfo(const CMSG_MS_ROLE_TRADE_INFO& info) {
    std::vector<RoleTradeInfo>& list = info.m_byListFlag != 0 ? m_allRoles : m_myRoles;
    ClearRoleSelectionIn(list);
    list = info.m_vecRoles;
    // The two values are stored in reverse: position 0 holds m_nValue2 and position 1 holds
    // m_nValue1.
    m_nInfoValues[0] = info.m_nValue2;
    m_nInfoValues[1] = info.m_nValue1;
}

// The search result takes the place of the whole offer list, as one role or as an empty list when
// the guid is 0. The selection is cleared first because it may point into that list.
void ZRAuction::OnRoleSearchResult(const RoleTradeInfo& record) {
    ClearRoleSelectionIn(m_allRoles);
    m_allRoles.clear();
    if (record.m_nPlayerGuid != 0) m_allRoles.push_back(record);
}

void ZRAuction::OnRoleTradeRecords(const CMSG_MS_ROLE_TRADE_RECORD& records) { m_tradeRecords = records.m_vecRecords; }

// Reads the body that belongs to the message id and passes it to the matching handler. An id
// without a case is only logged and changes no list.
void ZRAuction::OnRoleTradeMessage(CBaseMessage& message) {
    const int32_t id = message.GetId();
    switch (id) {
        case 1703298: {
            CMSG_MS_ROLE_TRADE_INFO body;
            body.Read(message);
            OnRoleTradeInfo(body);
            break;
        }
        case 1703299: {
            CMSG_MS_SEARCH_BY_NAME body;
            body.Read(message);
            OnRoleSearchResult(body.m_info);
            break;
        }
        case 1703300: {
            CMSG_MS_ROLE_TRADE_RECORD body;
            body.Read(message);
            OnRoleTradeRecords(body);
            break;
        }
        default:
            LogUnusedMessage("Classes/ZR/Logic/ZRAuction", 1556, id);
            break;
    }
}
