/*
 * Turns item actions into requests to the map server. A sender fills a body class from its
 * arguments, passes names and passwords through Utf8ToGbk, and hands the body to SendGameMessage
 * with the request's id. SendGameMessage looks up the socket at the moment of the call: the one
 * set by SetItemRequestSocket if there is one, otherwise that of the engine's client. The typed
 * senders return nothing, so a caller that must know whether a request went out has to call
 * SendGameMessage itself.
 */
#include "logic/ItemRequests.h"

#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "messages/CGameItem.h"
#include "messages/ItemTemplate.h"
#include "messages/MsgEquip.h"
#include "messages/MsgSession.h"
#include "messages/MsgTrade.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "net/ZRClient.h"

namespace {
// Not owned here: whoever sets it must set it back to null before the socket is destroyed.
CClientSocket* g_requestSocket = nullptr;

// Looks the socket up afresh for each request and keeps no copy, so a client socket replaced in
// between is picked up by the next send. A missing engine, client or socket gives null.
CClientSocket* RequestSocket() {
    if (g_requestSocket != nullptr) return g_requestSocket;
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    return client != nullptr ? client->m_pClientSocket : nullptr;
}

// Shared by the player's and the hero's drop, which differ only in the message id. The same guid
// goes into the request and into the item service's dropping set, where IsDropping finds it.
void SendDrop(int32_t id, int16_t count, const CGameItem& item) {
    CMSG_CLIENT_DROPITEM body;
    body.m_nCount = count;
    body.m_strItemName = Utf8ToGbk(RequestItemName(item));
    body.m_nItemId = item.m_data.m_nGuid;
    SendGameMessage(id, nullptr, &body);
    if (ZRItem* service = ZRItem::GetInstance()) service->AddDroppingId(item.m_data.m_nGuid);
}
}  // namespace

void SetItemRequestSocket(CClientSocket* socket) { g_requestSocket = socket; }

bool SendGameMessage(int32_t id, const uint64_t* objectId, const CMsgBody* body) {
    // Static, so SendMessage gets a valid address to read the zero id from when the caller passes
    // none.
    static const uint64_t kZero = 0;
    CClientSocket* socket = RequestSocket();
    if (socket == nullptr) return false;
    return socket->SendMessage(id, objectId != nullptr ? objectId : &kZero, body);
}

bool SendPrebuiltMessage(const CBaseMessage& message) {
    // A socket set by SetItemRequestSocket is written directly and its own result returned; the
    // engine's client goes through SendDataSafe instead, which is why the client itself is looked
    // up here and not just its socket.
    if (g_requestSocket != nullptr) return g_requestSocket->SendBuffer(&message);
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    if (client == nullptr || client->m_pClientSocket == nullptr) return false;
    // The client's own path holds its socket lock while it queues the bytes.
    client->SendDataSafe(const_cast<CBaseMessage*>(&message));
    // True means only that the message was handed to the client; no result of SendDataSafe is
    // read.
    return true;
}

// Gives the name as stored in the template; the senders convert it themselves. Without a template
// the request still goes out, with an empty name, and the guid identifies the item.
std::string RequestItemName(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    return tpl != nullptr ? tpl->m_strName : std::string();
}

void SendQueryStorageItems(const std::string& password) {
    CMSG_CLIENT_QUERYSTORAGEITEMS body;
    body.m_strText = Utf8ToGbk(password);
    SendGameMessage(1602007, nullptr, &body);
}

void SendStoragePassword(int32_t number, const std::string& text) {
    CMSG_CLIENT_PASSWORD body;
    body.m_nEmpty = number;
    body.m_strText = Utf8ToGbk(text);
    SendGameMessage(1602152, nullptr, &body);
}

// Uses the same body as SendTakeItemFromStorage; only the message id tells the server the
// direction of the move.
void SendMoveItemToStorage(uint64_t itemId, int32_t value) {
    CMSG_CLIENT_MOVEITEM body;
    body.m_nItemId = itemId;
    body.m_nIndex = value;
    SendGameMessage(1602138, nullptr, &body);
}

void SendTakeItemFromStorage(uint64_t itemId, int32_t value) {
    CMSG_CLIENT_MOVEITEM body;
    body.m_nItemId = itemId;
    body.m_nIndex = value;
    SendGameMessage(1602139, nullptr, &body);
}

void SendDealTry(const std::string& name) {
    CMSG_CLIENT_DEALTRY body;
    body.m_strText = Utf8ToGbk(name);
    SendGameMessage(1602071, nullptr, &body);
}

void SendUpdateItemIndex(int32_t container, uint64_t itemId, int32_t index) {
    CMSG_CLIENT_UPDATE_ITEM_INDEX body;
    body.m_nContainer = container;
    // The cell travels as one byte, so index has to lie in 0 to 255.
    body.m_vecEntries.push_back({itemId, static_cast<uint8_t>(index)});
    SendGameMessage(1602008, nullptr, &body);
}

// An empty list still sends a request, with the container and no pairs.
void SendUpdateItemIndexList(int32_t container, const std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>& entries) {
    CMSG_CLIENT_UPDATE_ITEM_INDEX body;
    body.m_nContainer = container;
    body.m_vecEntries = entries;
    SendGameMessage(1602008, nullptr, &body);
}

// Changes the bag as well as sending. Items 30 and 31 at indexes 3 and 20, with slot bytes 200 and
// 7, get slot bytes 3 and 20 and go out as (30, 3) and (31, 20).
void SendBagItemIndexes(ZRBag& bag) {
    CMSG_CLIENT_UPDATE_ITEM_INDEX body;
    body.m_nContainer = 1;
    for (size_t i = 0; i < bag.m_items.size(); ++i) {
        CGameItem& item = bag.m_items[i];
        // Tests for empty, not for invalid: an item without a loaded template is invalid yet still
        // fills its cell, and must be numbered.
        if (item.IsEmpty()) continue;
        item.m_bySlot = static_cast<uint8_t>(i);
        body.m_vecEntries.push_back({item.m_data.m_nGuid, item.m_bySlot});
    }
    SendGameMessage(1602008, nullptr, &body);
}

void SendDropItem(int16_t count, const CGameItem& item) { SendDrop(1602014, count, item); }

void SendHeroDropItem(int16_t count, const CGameItem& item) { SendDrop(1602144, count, item); }

// Sends the same message as SendItemTakeRequest with id 1602018.
void SendWearItem(uint8_t slot, const CGameItem& item) {
    CMSG_CLIENT_TAKEITEM body;
    body.m_nSlot = slot;
    body.m_strItemName = Utf8ToGbk(RequestItemName(item));
    body.m_nItemId = item.m_data.m_nGuid;
    SendGameMessage(1602018, nullptr, &body);
}

void SendItemReplenish(int16_t value, uint8_t flag, const CGameItem& item) {
    CMSG_CLIENT_ITEM_REPLENISHES body;
    body.m_nValue = value;
    body.m_byFlag = flag;
    body.m_nItemId = item.m_data.m_nGuid;
    body.m_strText = Utf8ToGbk(RequestItemName(item));
    SendGameMessage(1602199, nullptr, &body);
}

void SendItemTakeRequest(int32_t id, uint8_t slot, const CGameItem& item) {
    CMSG_CLIENT_TAKEITEM body;
    body.m_nSlot = slot;
    body.m_strItemName = Utf8ToGbk(RequestItemName(item));
    body.m_nItemId = item.m_data.m_nGuid;
    SendGameMessage(id, nullptr, &body);
}

void SendItemMoveRequest(int32_t id, uint64_t itemId, int32_t value) {
    CMSG_CLIENT_MOVEITEM body;
    body.m_nItemId = itemId;
    body.m_nIndex = value;
    SendGameMessage(id, nullptr, &body);
}

void SendFillContainerItem(int16_t slot, uint64_t itemId) {
    CMSG_CLIENT_FILLCONTAINERITEM body;
    body.m_nValue = slot;
    body.m_nItemId = itemId;
    SendGameMessage(1602022, nullptr, &body);
}

void SendItemDismantle(int32_t flag, int32_t value, const CGameItem& item) {
    CMSG_CLIENT_DISMANTLEITEM body;
    // A nonzero flag of whatever value is sent as 1, so 5 and -1 both become 1.
    body.m_byFlag = flag != 0 ? 1 : 0;
    body.m_nValue = value;
    body.m_strItemName = Utf8ToGbk(RequestItemName(item));
    body.m_nItemId = item.m_data.m_nGuid;
    SendGameMessage(1602146, nullptr, &body);
}
