#pragma once
// The demo map server's shops and trade: the merchant's goods and its buy
// result, the storage keeper and the storage list, the trade's success, the
// stall of "演示摊主" with three priced goods and the exchange shop's offers.
#include <vector>

#include "DemoPeerSocial.h"

class CBaseMessage;

namespace demopeer {

inline constexpr uint64_t kDemoStallSeller = 20002;
inline constexpr const char* kDemoStallOwner = "演示摊主";
// The merchant (its click opens the shop dialog kDemoShopDialogKey) and the
// exchange keeper (its click opens the exchange shop kDemoExchangeShopId) of
// scenario "shops".
inline constexpr uint64_t kDemoMerchant = 50002;
inline constexpr uint64_t kDemoShopDialogKey = 7002;
inline constexpr uint64_t kDemoExchangeKeeper = 50003;
inline constexpr int32_t kDemoExchangeShopId = 3;

// The replies to a shop or trade request (read position on its body); false
// when it is not one of them.
bool TradeRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out);

}  // namespace demopeer
