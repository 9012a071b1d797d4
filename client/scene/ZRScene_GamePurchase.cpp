// The game scene's handlers of purchase and present results.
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

namespace {

// The text of a currency-type name with the configured currency names.
std::string WithCurrencyNames(std::string text) {
    // Without a bag the text comes back unchanged, with the currency names it was written with.
    if (ZRItem* items = BagItems()) items->FillCurrencyTexts(text);
    return text;
}

// Money types 0..11 have names; any other type is named empty.
std::string MoneyName(int32_t type) {
    // The range test must run before the cast: a type of -1 would turn into 4294967295 as
    // uint32_t.
    if (type < 0 || type > 11) return {};
    const char* name = GetMoneyTypeName(static_cast<uint32_t>(type));
    // A null name becomes an empty one, because a std::string must not be built from a null
    // pointer.
    return name != nullptr ? name : "";
}

// An empty text opens no box.
void ShowResultBox(const std::string& text) {
    if (!text.empty()) GetItemHost().ShowOkBox(text);
}

}  // namespace

// The money type matters for codes -2 and -3 alone. Code -2 with type 1 asks for a top-up, while
// with another type it names that currency as short. A type outside 0..11 leaves the name part of
// the sentence empty. Codes without a case, positive ones included, get the general refusal.
std::string BugItemFailText(int32_t code, int32_t moneyType) {
    switch (code) {
        case 0: return "[失败]: 非法物品名";
        case -1: return "[失败]: 不存在你想购买的物品";
        case -2:
            if (moneyType == 1) return WithCurrencyNames("[失败]: 请先进行元宝充值");
            return "[失败]: 你的" + WithCurrencyNames(MoneyName(moneyType)) + "不足";
        case -3: return "[失败]: 你帐号中的" + MoneyName(moneyType) + "数不够";
        case -4: return "[失败]：你无法携带更多的物品";
        case -5: return "[失败]：购买物品不在商城中";
        case -6: return "[失败]: 您的购买速度过快";
        default: return "[失败]: 你无法购买";
    }
}

// Here code 1 is a success, though the result arrives through the same path as the failures. The
// gold flag changes the wording of -2 and -3 alone: nonzero gives fixed gold texts, 0 gives texts
// that pass through WithCurrencyNames.
std::string PresendItemFailText(uint8_t gold, int32_t code) {
    switch (code) {
        case 1: return "[成功]: 对方已经收到你的礼物";
        case 0: return "[失败]: 非法的物品名称";
        case -1: return "[失败]: 抱歉, 服务器不存在你想购买赠送的物品";
        case -2: return gold != 0 ? "[失败]: 你没有金币" : WithCurrencyNames("[失败]: 请先进行元宝充值");
        case -3: return gold != 0 ? "[失败]: 你帐的金币数不够" : WithCurrencyNames("[失败]: 你帐号中的元宝数不够");
        case -4: return "[失败]：赠送人无法携带更多的物品";
        case -5: return "[失败]：你想购买物品不在商城中";
        case -6: return "[失败]: 您的购买速度过快";
        case -7: return "[失败]: 赠送人不存在或不在线";
        case -8: return "[失败]: 赠送人不能是自己";
        case -9: return "[失败]: 服务器未开启赠送功能";
        default: return "[失败]: 你无法购买";
    }
}

void ZRScene_Game::OnBugItemFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_BUGITEMFAIL fail;
    fail.Read(message);
    ShowResultBox(BugItemFailText(fail.m_nValue1, fail.m_nValue2));
}

void ZRScene_Game::OnPresendItemFail(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_PRESENDITEMFAIL fail;
    fail.Read(message);
    ShowResultBox(PresendItemFailText(fail.m_byFlag, fail.m_nReason));
}

// The handlers of this family by id, in registration order.
namespace {
// The array has static storage, so the span that PurchaseHandlers returns over it stays valid
// after the call.
const GameHandlerBinding kPurchaseBindings[] = {
    {1703188, &ZRScene_Game::OnBugItemFail},  // MSG_MS2C_NORMAL_BUGITEMFAIL
    {1703184, &ZRScene_Game::OnPresendItemFail},  // MSG_MS2C_NORMAL_PRESENDITEMFAIL
};
}  // namespace

std::span<const GameHandlerBinding> PurchaseHandlers() { return kPurchaseBindings; }
