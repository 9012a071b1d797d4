// The game scene's handlers of ground items and doors.
#include <array>
#include <cstring>
#include "core/ZREngine.h"
#include "core/ZRText.h"
#include "logic/ItemHost.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRRank.h"
#include "logic/ZRStall.h"
#include "logic/ZRStorage.h"
#include "messages/MessageIds.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgAuction.h"
#include "messages/MsgItem.h"
#include "messages/MsgSession.h"
#include "messages/MsgTrade.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "settings/ZRSettings.h"
#include "world/ZRMap.h"
#include "scene/ZRScene_GameTable.h"
#include "scene/ZRScene_GameHandlerSupport.h"

void ZRScene_Game::OnItemShow(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_ITEMSHOW show;
    show.Read(message);
    // An item's time runs from the message's arrival, not from the frame that reads it.
    if (ZRItem* items = BagItems()) items->OnItemShow(show, static_cast<uint32_t>(status.arrivalTime));
}

void ZRScene_Game::OnItemHide(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEMHIDE hide;
    hide.Read(message);
    if (ZRItem* items = BagItems()) items->RemoveGroundItem(hide.m_nObjectId);
}

void ZRScene_Game::OnOpenDoorOk(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_DOORSWITCH door;
    door.Read(message);
    if (g_pEngine == nullptr) return;
    if (ZRMap* map = g_pEngine->getMap()) map->OpenDoor(door.m_nX, door.m_nY);
    // The click-move waits this long after a door request: the request is answered.
    if (ZRProtocol* protocol = g_pEngine->getProtocol()) protocol->m_nNextStepTime = 0;
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kGroundItemBindings[] = {
    {1703056, &ZRScene_Game::OnItemShow},  // MSG_MS2C_NORMAL_ITEMSHOW
    {1703057, &ZRScene_Game::OnItemHide},  // MSG_MS2C_NORMAL_ITEMHIDE
    {1703058, &ZRScene_Game::OnOpenDoorOk},  // MSG_MS2C_NORMAL_OPENDOOR_OK
};
}  // namespace

std::span<const GameHandlerBinding> GroundItemHandlers() { return kGroundItemBindings; }
