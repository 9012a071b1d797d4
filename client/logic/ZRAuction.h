#pragma once
// The auction house ("拍卖行"): items put up with a starting and a buyout
// price in one of ten currencies, browsed and searched twenty a page, bid on,
// bought out or taken down; the page shown, the two operator items (the one
// looked at and the one to sell) and the JSON texts the window script reads.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemCompArr.h"
#include "messages/CGameItem.h"
#include "messages/MsgAuction.h"

namespace fairygui {
class GButton;
class GGraph;
}
class CBaseMessage;

class ZRAuction : public ZRService {
public:
    static constexpr int32_t kPageSize = 20;
    static constexpr int32_t kPageGapMs = 200;

    ZRAuction();
    ~ZRAuction() override;

    // ---- published to scripts ----
    void ToggleShow();
    void SetRemindType(int32_t mode, int32_t value);
    void QueryItem(const std::string& text, bool flag = true);
    void ResetPage();
    // 0 done, 1 too soon, 2 no such page.
    int32_t ChangePage(bool forward);
    int32_t SetQueryPage(int32_t page);
    std::string GetPageInfo() const;
    int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
    std::string GetItemInfo(int32_t index) const;
    std::string GetAllItemInfo() const;
    std::string GetExpiredTime(int32_t index) const;
    std::string MakeItemInfo(int32_t index);
    // 0 sent; 31 currency, 33 start, 34 buyout, 30 no item, 32 bound, 40 + currency not auctionable.
    int32_t SellItem(int32_t currency, int32_t start, int32_t buyout);
    void TakeDownItem(int32_t index);
    // 0 sent; 1005 index, 11 too low, 12 above buyout, 1000 no player, 2 own sale, 1 money.
    int32_t BiddingItem(int32_t index, int32_t price);
    int32_t BuyItem(int32_t index);

    // ---- the game scene's calls ----
    // The "AuctionButton" switch and the server's open flag; shows
    // "功能未开放！" or "服务未开放！" when one is off.
    bool IsServiceOpen();
    bool IsAvailable() { return IsServiceOpen(); }
    void OpenFromServer(int32_t value);
    void OnAuctionItems(const CMSG_MS_AUCTION_ITEMS& message);
    void InstallList(int32_t mode, int32_t total, const std::vector<AuctionItem>& records);
    void OnAuctionResult(const CMSG_MS_AUCTION_CODE& result);
    // The remaining time of a sale: "已过期" or hours:mm:ss on the server clock.
    static std::string FormatRemainingTime(int64_t expiry, int64_t serverNowMs);
    void RefreshOperatorText(int32_t slot);

    // ---- the window's slots (published to scripts) ----
    static constexpr int32_t kSlotKind = 39;  // auction slots: tips and carried-item source
    void OpenBag();
    void CreateListItemBox(int32_t index, fairygui::GButton* button);
    void CreateOperatorItemBox(int32_t index, fairygui::GButton* button);
    void UpdateListItemBox();
    void UpdateOperatorItemBox();
    void BackSellItem();
    void ShowListItemTips(int32_t index);
    void ShowOperatorItemTips(int32_t index);
    void HideItemTips();
    void OnOperatorSlotClick(int32_t index);

    // Fields, in order.
    int32_t m_nCurPage = 1;
    int32_t m_nQueryPage = 1;
    int32_t m_nTotalPages = 0;
    uint32_t m_nNextPageChange = 0;
    int32_t m_nQueryMode = 0;
    int32_t m_nFilterValue = 0;
    int32_t m_nKindCode = 0;
    CGameItem m_operatorItems[2];
    ZRItemCompArr m_operatorSlots;  // "拍卖行操作格子"
    ZRItemCompArr m_listSlots;      // "拍卖行格子"
    std::vector<AuctionItem> m_items;
    // Set by the server's script message (kind 16); false at start.
    bool m_bServiceOpen = false;

    // ---- role trade: whole characters for sale (published to scripts) ----
    static constexpr int32_t kRoleEquipSlots = 87;
    static constexpr int32_t kRoleAvatarCode = 9000;
    void SendTrade(int32_t kind, int32_t value);  // kind keeps its low 8 bits
    void SendTradeRole(int32_t kind, int32_t value);
    void SendMyRecord();
    void SendSearch(const std::string& name);      // the name as it stands
    void SendSearchRole(const std::string& name);  // the name in GB18030
    void SendBuyRole(const std::string& guid);
    void SendRoleTradeSell(int32_t price, const std::string& text);
    void SendQueryItemDataInfo(int32_t index, int32_t kind);
    // list 1: the player's own roles, anything else: all roles on offer.
    void RefreshPlayerDataByIndex(int32_t index, int32_t list = 0);
    int32_t GetTradeCharge() const { return m_nTradeCharge; }
    void SetTradeCharge(int32_t value) { m_nTradeCharge = value; }
    int32_t GetTradeMiniPrice() const { return m_nTradeMiniPrice; }
    void SetTradeMiniPrice(int32_t value) { m_nTradeMiniPrice = value; }
    bool IsInRolePage() const { return false; }
    // The game scene's call for 1703298, 1703299 and 1703300; reads the body itself.
    void OnRoleTradeMessage(CBaseMessage& message);
    void OnRoleTradeInfo(const CMSG_MS_ROLE_TRADE_INFO& info);
    void OnRoleSearchResult(const RoleTradeInfo& record);
    void OnRoleTradeRecords(const CMSG_MS_ROLE_TRADE_RECORD& records);

    // ---- role data for the window script (JSON texts, "{}" when empty) ----
    std::string GetAllRoleData() const { return BuildRoleJson(m_allRoles, -1); }
    std::string GetMyRoleData() const { return BuildRoleJson(m_myRoles, -1); }
    std::string GetDataByIndexFromAll(int32_t index) const;
    std::string GetDataByIndexFromMy(int32_t index) const;
    std::string GetMyRecordData() const;
    std::string GetRoleBagData() const;
    std::string GetRoleStorageData() const;
    std::string GetRoleData() const;
    static std::string GetTitleData(int32_t templateIndex);
    static std::string GetJobTypeDesc(int32_t code);
    int32_t GetEquipIconID(int32_t slot, int32_t kind) const;
    static void SetBtnIcon(fairygui::GButton* button, int32_t icon, bool uiImage = false);
    void DrawRole(fairygui::GGraph* graph, float x, float y) const;
    static std::string GetDrawNodePosData(fairygui::GGraph* graph);
    static void ShowTitleInfo(int32_t templateIndex);
    // Records of the list (index -1: all) as a JSON array; "{}" when none is taken.
    static std::string BuildRoleJson(const std::vector<RoleTradeInfo>& list, int32_t index);

    // Role-trade fields, after the auction's. The selection and its entries
    // point into one of the two role lists: replacing that list clears them.
    const RoleTradeInfo* m_pSelectedRole = nullptr;
    int32_t m_nAvatarCode = -1;
    const RoleTradeItem* m_pEquipEntries[kRoleEquipSlots] = {};
    std::vector<const RoleTradeItem*> m_vecBagEntries;
    std::vector<const RoleTradeItem*> m_vecStorageEntries;
    CGameItem m_roleEquipItems[kRoleEquipSlots];
    int32_t m_nTradeCharge = 0;
    int32_t m_nTradeMiniPrice = 0;
    int32_t m_nInfoValues[2] = {};  // the second value of 1703298 first
    std::vector<RoleTradeInfo> m_allRoles;
    std::vector<RoleTradeInfo> m_myRoles;
    std::vector<RawBlock<CMSG_MS_ROLE_TRADE_RECORD::kRecordSize>> m_tradeRecords;

private:
    void ClearRoleSelection();
    void ClearRoleSelectionIn(const std::vector<RoleTradeInfo>& list);
    const AuctionItem* Record(int32_t index) const;
    int32_t BidChecks(const AuctionItem& r, int32_t price);
};
