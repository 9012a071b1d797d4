// The game scene's consignment-market replies: read and handed to the market
// service while the main screen and the local player exist.
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "logic/ZRAuction.h"
#include "logic/ZRTrade.h"
#include "messages/MsgAuction.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "world/ZRWorldHost.h"

namespace {
// Each handler reads its message into a typed body and calls the matching method of the trade or
// auction service held by g_pProtection. Sell, buy, cancel and list replies go through
// MarketTrade, whose null result means that the main module, the player or the services are absent
// and the reply is dropped. Setup, blacklist and role-trade replies need only g_pProtection, so
// they also arrive before there is a main screen.
ZRTrade* MarketTrade(const ZRScene_Game& scene) {
    if (scene.GetMainModule() == nullptr || g_pLocalPlayer == nullptr || g_pProtection == nullptr) return nullptr;
    return &g_pProtection->m_trade;
}

// An empty list reads as code 0, so a reply without a code cannot be told from one that carries 0.
int32_t MarketFirstCode(const CMSG_MS_UNIVERSAL& body) { return body.m_vecI32.empty() ? 0 : body.m_vecI32[0]; }
}  // namespace

void ZRScene_Game::onMsgTradeSellResult(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    if (ZRTrade* trade = MarketTrade(*this)) trade->OnSellResult(MarketFirstCode(body));
}

void ZRScene_Game::onMsgTradeBuyResult(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEM_TRADE_BUY_RESULT body;
    body.Read(message);
    if (ZRTrade* trade = MarketTrade(*this)) trade->OnBuyResult(body.m_nResult, body.m_nValue, body.m_order, GetSystemTicks(false));
}

void ZRScene_Game::onMsgTradeCancelResult(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // The order id is the second 64-bit value; with fewer than two values it is 0 and the result
    // is still reported.
    const uint64_t orderId = body.m_vecU64.size() < 2 ? 0 : body.m_vecU64[1];
    if (ZRTrade* trade = MarketTrade(*this)) trade->OnCancelResult(MarketFirstCode(body), orderId);
}

// Serves four message ids whose bodies differ, so the id picks both the type to read and the list
// kind to fill. The service check comes first because nothing is worth reading without it.
void ZRScene_Game::onMsgTradeOrderList(CBaseMessage& message, tagMsgStatus&) {
    ZRTrade* trade = MarketTrade(*this);
    if (trade == nullptr) return;
    // Taken once and handed on with the orders, in the same clock that onMsgTradeBuyResult uses.
    const int64_t now = GetSystemTicks(false);
    switch (message.GetId()) {
        case 1703113: {
            CMSG_MS_ITEM_TRADE_BUY_LIST body;
            body.Read(message);
            trade->OnOrderList(ZRTrade::kBuyList, body.m_nValue, body.m_vecOrders, now);
            break;
        }
        case 1703114: {
            CMSG_MS_ITEM_TRADE_SELL_LIST body;
            body.Read(message);
            trade->OnOrderList(ZRTrade::kSellingList, body.m_nValue, body.m_vecOrders, now);
            break;
        }
        case 1703115: {
            CMSG_MS_ITEM_TRADE_BUY_RECORD body;
            body.Read(message);
            // The two record bodies carry this number in m_wValue, where the two current lists
            // above have m_nValue.
            trade->OnOrderList(ZRTrade::kBuyRecord, body.m_wValue, body.m_vecOrders, now);
            break;
        }
        case 1703116: {
            CMSG_MS_ITEM_TRADE_SELL_RECORD body;
            body.Read(message);
            trade->OnOrderList(ZRTrade::kSellRecord, body.m_wValue, body.m_vecOrders, now);
            break;
        }
        default:
            break;
    }
}

void ZRScene_Game::onMsgTradeSetup(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ITEM_TRADE_SETUP body;
    body.Read(message);
    // No main-module check here: the setup is stored even when no screen can show it yet.
    if (g_pProtection != nullptr) g_pProtection->m_trade.OnSetup(body);
}

void ZRScene_Game::onMsgTradeBlacklistResult(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    if (g_pProtection != nullptr) g_pProtection->m_trade.OnBlacklistResult(MarketFirstCode(body));
}

// The role-trade replies: the auction service reads the body itself.
void ZRScene_Game::onMsgRoleTrade(CBaseMessage& message, tagMsgStatus&) {
    // The message is passed on unread, because reading it here would use up the body the service
    // expects.
    if (g_pProtection != nullptr) g_pProtection->m_auction.OnRoleTradeMessage(message);
}
