#pragma once
// The demo map server's markets: the auction house (three items on sale, one
// with a bidder; bids, buyouts, sales and withdrawals all succeed), the
// consignment market (two orders offered to the demo role), the item mall
// (twelve goods of type 0 on two pages and two special offers) and, on the
// HTTP port, the payment service stub: the signed recharge information, the
// QR information with its image, and the QR pay order whose page is the
// stub's own.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DemoPeerSocial.h"

class CBaseMessage;
namespace httplib {
class Server;
}

namespace demopeer {

inline constexpr const char* kMarketScenario = "market";
// The auction item the demo's bid is meant for (the one without a bidder).
inline constexpr uint64_t kDemoAuctionOpenItem = 7002;
inline constexpr int32_t kDemoMallGoods = 12;
inline constexpr int32_t kDemoMallOffers = 2;

// What one game connection was already given: each mall type's goods go out
// once (the client appends every record it receives).
struct MarketPeerState {
    std::array<bool, 6> goodsSent{};
};

// The replies to a market request (read position on its body) and the line the
// peer prints for the request ("client 1602112 5"); false when it is not one.
bool MarketRequestReplies(CBaseMessage& in, MarketPeerState& state, std::string& clientLine,
                          std::vector<SocialMessage>& out);

// The payment stub's routes on the peer's HTTP server: GET "/recharge",
// GET "/qr", GET "/qr.png", POST "/pay_qr" and GET "/pay_page". Each request
// prints one line ("http GET recharge sign=ok"); the signatures are checked
// with `salt` (the client's signing salt), which is never printed.
void AddPaymentRoutes(httplib::Server& server, std::function<void(const std::string&)> line,
                      std::function<uint16_t()> port, std::string salt);

// The parts of the stub's checks, for tests: the recharge information's
// signature over the parameters as sent (up to "&Sign=") and the salt; the QR
// information's over the decoded parameters; an order's over its keys in order.
bool RechargeSignatureHolds(const std::string& target, const std::string& salt);
bool QrInfoSignatureHolds(const std::string& target);
bool OrderSignatureHolds(const std::string& body, const std::string& salt);
// A small black-and-white PNG (the stub's QR image).
std::string DemoQrPng();

}  // namespace demopeer
