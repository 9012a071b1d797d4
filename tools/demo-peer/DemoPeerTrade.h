#pragma once
// The demo map server's shops and trade: the merchant's goods and its buy
// result, the storage keeper and the storage list, the trade's success, the
// stall of "演示摊主" with three priced goods, the exchange shop's offers and
// the pet keeper's pets.
#include <string>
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
// The pet keeper: its click opens the main screen's pet-shop window (the
// script RPC "DemoPetShop") and sends its pets, one 1703289 per pet
// ("index|name|level|price|avatar|scale|x|y", the name in GB18030).
inline constexpr uint64_t kDemoPetKeeper = 50004;
struct DemoPet {
    const char* name;
    int32_t level, price, avatar;
    const char* scale;
};
inline constexpr DemoPet kDemoPets[] = {{"小狼", 5, 100, 20, "1.5"}, {"灵猫", 8, 260, 21, "1.2"}, {"火凤", 20, 1888, 22, "1"}};
// The pet text of pet i.
std::string DemoPetText(size_t i);

// The replies to a shop or trade request (read position on its body); false
// when it is not one of them.
bool TradeRequestReplies(CBaseMessage& in, std::vector<SocialMessage>& out);

}  // namespace demopeer
