#pragma once
// The auction.
#include <cstdint>
#include <vector>

#include "core/ZRService.h"
#include "messages/MsgAuction.h"

class ZRAuction : public ZRService {
public:
    // List kinds: 0 market, 1 search result, 2 bid on, 3 own.
    static constexpr int32_t kListKinds = 4;

    ZRAuction();
    ~ZRAuction() override;

    // The "AuctionButton" switch of ClientSetup.ini and the server's open flag;
    // shows "功能未开放！" or "服务未开放！" when one is off.
    bool IsAvailable() const;
    // The server opens the auction on a page (page 1: "TEMP-拍卖行-服务器打开页" = 3).
    void OpenFromServer(int32_t page);
    // Kind 1 fills list 0, kind 2 list 1 (total: negative as 0); others are ignored.
    void SetItemList(const CMSG_MS_AUCTION_ITEMS& message);
    void SetItems(int32_t kind, int32_t count, const std::vector<AuctionItem>& items);
    void OnAuctionResult(const CMSG_MS_AUCTION_CODE& result);

    std::vector<AuctionItem> m_lists[kListKinds];
    int32_t m_anCounts[kListKinds] = {0, 0, 0, 0};
    // Set by the server's script message (kind 16).
    bool m_bServiceOpen = false;
    int32_t m_nLastResult = 0;
};
