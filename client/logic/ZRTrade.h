#pragma once
// The consignment market ("寄售交易"): a seller offers up to ten bag items to
// one named buyer for a price; the buyer sees the offers made to them and buys
// them; both see their records. The server keeps the orders: the client keeps
// one page, shows the items of its first two orders in two slot rows and hands
// the page to the window script as JSON. The seller's sell slots, the buyer's
// settings and blacklist live here too.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ZRService.h"
#include "fairygui/WeakPtr.h"
#include "logic/ZRItemCompArr.h"
#include "messages/CGameItem.h"
#include "messages/Records.h"

namespace fairygui {
class GButton;
class GComponent;
}  // namespace fairygui
class UIItemComp;
class CMSG_MS_ITEM_TRADE_SETUP;

// One order of the shown page: its state (10 open, 30 sold, 40 expired, 50
// record; 2 in a purchase notice), the fee and the order.
struct TradeOrderEntry {
    int32_t m_nState = 0;
    int32_t m_nFee = 0;
    TradeOrder m_order;
};

class ZRTrade : public ZRService {
public:
    static constexpr int32_t kSlots = 10;
    static constexpr int32_t kTipKind = 40;
    static constexpr size_t kBuyerNameBytes = 40;
    // List kinds: 0 offers to me, 1 my offers, 2 purchases, 3 sales, 4-6
    // settings and blacklist pages, 7 other.
    enum : int32_t { kBuyList = 0, kSellingList = 1, kBuyRecord = 2, kSellRecord = 3, kBlackPage = 6, kOther = 7 };

    ZRTrade();
    ~ZRTrade() override;

    // ---- the order lists (published to scripts) ----
    void QueryBuyList();
    void QuerySellingList();
    void QueryBuyRecord();
    void QuerySellRecord();
    // The order id as unsigned decimal text; other text or 0 sends nothing.
    void SendBuyItem(const std::string& orderId);
    void SendCancelItem(const std::string& orderId);
    void ResetInfoPage();
    void RefreshCurPage();
    bool ChangeInfoPage(bool forward);
    void SetRemindType(int32_t kind);
    std::string GetOrderInfo() const;
    void UpdateUi();
    // row 0 upper, 1 lower, 2 sell slots.
    void CreateItemBox(fairygui::GButton* button, int32_t row, int32_t index);

    // ---- the sell side, settings and blacklist (published to scripts) ----
    // 0 sent; 3 price, 4 no buyer, 5 own name, 2 nothing to sell, 1 name too long.
    int32_t SendSellItem(int32_t price, const std::string& buyerUtf8);
    bool HasSellItem() const;
    void BackItemToBag();
    void ClearSellItem();
    void SetSellComp(fairygui::GComponent* component);
    void OpenBag();
    std::string GetConfig() const;
    void SendChangeSetup(int32_t level, int32_t protectedBound);
    void QueryConfig();
    // 0 sent, 2 empty, 1 the GB18030 name has 40 bytes or more.
    int32_t AddToBlackList(const std::string& nameUtf8);
    void DelFromBlackList(const std::string& nameUtf8);
    bool ChangeBlackPage(bool forward);
    void ResetBlackCurPage() { m_nBlackPage = 1; }
    std::string GetBlackData() const;

    // ---- the server's replies (the scene checks the main screen and player) ----
    // kind: the list the reply belongs to; now: steady clock in seconds.
    void OnOrderList(int32_t kind, int32_t total, const std::vector<TradeOrder>& orders, int64_t now);
    void OnBuyResult(int32_t code, int32_t fee, const TradeOrder& order, int64_t now);
    void OnCancelResult(int32_t code, uint64_t orderId);
    void OnSellResult(int32_t code);
    void OnSetup(const CMSG_MS_ITEM_TRADE_SETUP& setup);
    void OnBlacklistResult(int32_t code);

    // ---- slot listeners ----
    void OnSellSlotClick(int32_t tag);
    void ShowSlotTips(int32_t tag);
    void HideSlotTips();
    UIItemComp* GetItemCompByTag(int32_t tag) const;

    // Page bookkeeping: 1 empty, 2 show, 3 ask again, 0 nothing.
    int32_t UpdatePages(int32_t total);
    void ClearOrders();
    // The notice JSON of a purchase (state 2) for "TradeManagerBackTips".
    std::string NotifyOrderJson(const TradeOrderEntry& entry, int32_t sendToWho) const;

    // Fields, in order.
    uint16_t m_wSellerLevelLimit = 0;  // "限制卖家等级"
    uint16_t m_wProtectedBound = 0;    // "保护元宝下限"
    int32_t m_nBlackPage = 1;
    int32_t m_nBlackPageCount = 0;
    std::vector<std::pair<uint64_t, std::string>> m_blacklist;  // names in GB18030
    int32_t m_nCurPage = 1;
    int32_t m_nPageCount = 0;
    int32_t m_nRequestPage = 1;
    int32_t m_nListKind = -1;
    ZRItemCompArr m_upper;  // "[寄售交易]上方格子"
    ZRItemCompArr m_lower;  // "[寄售交易]下方格子"
    ZRItemCompArr m_sell;   // "[寄售交易]出售物品格子"
    CGameItem m_items[kSlots];  // behind the sell slots
    std::vector<TradeOrderEntry> m_orders;
    // The script window's sell panel, held weakly: a log-out or a script
    // reload releases the window while the service stays.
    fairygui::WeakPtr m_pSellComp;

private:
    void SendListRequest(int32_t kind);
    void ShowOrders(int32_t kind, int32_t result, const std::vector<TradeOrder>& orders, int64_t now,
                    uint32_t lifetime);
    void BindOrderItems(ZRItemCompArr& slots, TradeOrderEntry& entry);
    void Notify(const std::string& text);
};
