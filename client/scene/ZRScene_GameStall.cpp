// The game scene's handlers of stalls and pick-up refusals.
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

// A refused pick-up ends in one of two ways, chosen by the result code: with -99 the ground item
// is removed, with another code such as -1 it stays and is only marked.
void ZRScene_Game::OnPickupFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PICKUP_FAIL fail;
    fail.Read(message);
    ZRItem* items = BagItems();
    if (items == nullptr) return;
    // Returning here keeps the removed id from being looked up again below.
    if (fail.m_nResult == -99) {
        items->RemoveGroundItem(fail.m_nItemId);
        return;
    }
    // The item may have left the ground list before the refusal arrives, so an id that is not
    // found is ignored.
    if (GroundItem* entry = items->FindGroundItem(fail.m_nItemId)) entry->m_bPickupFailed = 1;
}

// Unpacks the reply and hands its value and text to the stall service, which acts on the result;
// without g_pProtection the reply is dropped.
void ZRScene_Game::OnUpdateStallItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UPDATESTALLITEM reply;
    reply.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnUpdateStallItemResult(reply.m_nValue, reply.m_strText);
}

void ZRScene_Game::OnBuyStallItem(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_BUYSTALLITEM reply;
    reply.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnBuyStallItemResult(reply.m_nValue, reply.m_strText);
}

void ZRScene_Game::OnOpenStall(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OPENSTALL reply;
    reply.Read(message);
    // The object id comes from the message itself, not from the body read into reply, so both are
    // passed on.
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnOpenStallResult(message.GetObjectId(), reply);
}

void ZRScene_Game::OnUserStall(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_USERSTALL stall;
    stall.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_stall.OnUserStall(message.GetObjectId(), stall);
}

// The handlers of this family by id, in registration order.
namespace {
// Each id must stay paired with the handler that reads its message layout.
const GameHandlerBinding kStallBindings[] = {
    {1703052, &ZRScene_Game::OnPickupFail},  // MSG_MS2C_NORMAL_PICKUP_FAIL
    {1703037, &ZRScene_Game::OnUpdateStallItem},  // MSG_MS2C_NORMAL_UPDATESTALLITEM
    {1703036, &ZRScene_Game::OnBuyStallItem},  // MSG_MS2C_NORMAL_BUYSTALLITEM
    {1703035, &ZRScene_Game::OnOpenStall},  // MSG_MS2C_NORMAL_OPENSTALL
    {1703034, &ZRScene_Game::OnUserStall},  // MSG_MS2C_NORMAL_USERSTALL
};
}  // namespace

// The span takes its length from the array, so a new row needs no count changed, and it stays
// valid because the array has static storage.
std::span<const GameHandlerBinding> StallHandlers() { return kStallBindings; }
