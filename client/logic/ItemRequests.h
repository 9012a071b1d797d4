#pragma once
// The plain item requests the bag, hero bag, storage, equipment and item code
// send to the map server: body requests on the game connection's socket, object
// id 0, texts converted to GB18030. Without a socket nothing is sent.
#include <cstdint>
#include <string>
#include <vector>

#include "messages/MsgItem.h"

class CClientSocket;
class CGameItem;
class CMsgBody;
class CBaseMessage;
class ZRBag;

// The socket the senders use; null (the default) means the engine client's
// current socket. Tests and tools point it at their own connection.
void SetItemRequestSocket(CClientSocket* socket);

// True when the socket accepted the request; false without a socket or when the
// send failed. A null object id sends 0.
bool SendGameMessage(int32_t id, const uint64_t* objectId, const CMsgBody* body);
// A request whose header and body are already written, on the same socket.
bool SendPrebuiltMessage(const CBaseMessage& message);

// The request's item name: the template's key name, empty without a valid template.
std::string RequestItemName(const CGameItem& item);

// The warehouse and deal requests: 1602007 with the password, 1602152 with a
// flag and the password, 1602138 bag item to warehouse index (-1 any), 1602139
// warehouse item to the bag, 1602071 a deal asked of a player (may be empty).
void SendQueryStorageItems(const std::string& password);
void SendStoragePassword(int32_t number, const std::string& text);
void SendMoveItemToStorage(uint64_t itemId, int32_t value);
void SendTakeItemFromStorage(uint64_t itemId, int32_t value);
void SendDealTry(const std::string& name);

// 1602008 with one (item id, cell) pair; containers 1 bag, 2 storage, 3 hero bag.
void SendUpdateItemIndex(int32_t container, uint64_t itemId, int32_t index);
// 1602008 with a copy of the pairs.
void SendUpdateItemIndexList(int32_t container, const std::vector<CMSG_CLIENT_UPDATE_ITEM_INDEX::Entry>& entries);
// 1602008, container 1: every bag record holding an item, in bag order, is
// numbered afresh (slot byte := its index) and sent; an item whose template is
// not loaded too, since its id and cell are known without it.
void SendBagItemIndexes(ZRBag& bag);
// 1602014 / 1602144: count, item name, item id; the id then joins the item
// service's dropping set.
void SendDropItem(int16_t count, const CGameItem& item);
void SendHeroDropItem(int16_t count, const CGameItem& item);
// 1602018: worn slot, item name, item id.
void SendWearItem(uint8_t slot, const CGameItem& item);
// 1602199: value, flag, item id, item name.
void SendItemReplenish(int16_t value, uint8_t flag, const CGameItem& item);

// 1602018 / 1602019 / 1602140 / 1602141 and the other (slot, name, id) requests by id.
void SendItemTakeRequest(int32_t id, uint8_t slot, const CGameItem& item);
// 1602136 / 1602137 and the other (id, index) move requests by id.
void SendItemMoveRequest(int32_t id, uint64_t itemId, int32_t value);
// 1602022: fill the worn container item in that slot.
void SendFillContainerItem(int16_t slot, uint64_t itemId);
// 1602146: dismantle with a value; flag 0 or 1.
void SendItemDismantle(int32_t flag, int32_t value, const CGameItem& item);
