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

// The replies to a shop or trade request (read position on its body); false
// when it is not one of them.
bool TradeRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out);

}  // namespace demopeer
