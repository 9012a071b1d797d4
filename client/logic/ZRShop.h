#pragma once
// The NPC shop: the record of the open shop (what it buys and repairs, its
// price percentage), the paged goods on two levels (one entry per template,
// then the instances of the chosen template), the selection, the list and buy
// requests, the server's replies and the JSON texts of the window script.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "logic/ZRItemRecordArr.h"
#include "messages/Records.h"

class CBaseMessage;
class CMSG_MS_SHOP_INFO;
class CMSG_MS_SHOP_ITEM_LIST;

// The shop's record as the shop-info reply carries it (the goods block):
// m_nValue1 id; m_vecItems exchange offers (kept, unused); m_vecValues1 the
// StdMode list; m_nValue2 sell mode, m_vecTexts1 sell names, m_vecValues2 sell
// types; m_nValue3 repair mode, m_vecTexts2 repair names, m_vecValues3 repair
// types; m_nValue4 second percentage; m_nValue5 price percentage; m_nValue6,
// m_nValue7 values A and B.
using ShopInfo = ShopGoods;
// Id 0, every list empty, both modes 0, both percentages 100, A and B 0.
void ClearShopInfo(ShopInfo& info);

class ZRShop : public ZRService {
public:
    static constexpr int32_t kNoType = -9999999;

    ZRShop();
    ~ZRShop() override;

    // ---- published to scripts ----
    void QueryGood();
    int32_t ChangeGoodPage(bool next);
    void ResetPage();
    void ClearOperatorData();
    void SetSelectGoodInfo(int32_t index);
    int32_t BuyConfirm();
    std::string GetGoodInfoData() const;
    std::string GetPageInfo() const;
    void ShowItemInfo(int32_t index);
    bool IsShowBuy() const { return m_nPageCount > 0; }
    bool IsShowSell() const;
    bool IsShowRepair() const;
    bool IsItemCanSell(const CGameItem& item) const;
    bool IsItemCanRepair(const CGameItem& item) const;
    void SetSellState(bool on) { m_bSellState = on; }
    bool GetSellState() const { return m_bSellState; }
    void SetBuyState(bool on) { m_bBuyState = on; }
    bool GetBuyState() const { return m_bBuyState; }
    void QueryBuyBackList();
    void Buyback_Sell(const std::string& itemId);
    void Buyback_Buy(const std::string& itemId);
    void SendBuy_new(int32_t a, int32_t b);
    void SendNpcClick(int32_t) {}
    void GetItemById(int32_t) {}

    // A script dialog opens the shop of its NPC (kind 1).
    void SetShopMode(uint64_t npcId) {
        m_nKind = 1;
        m_nNpcId = npcId;
    }

    // ---- the server's replies (1703291, 1703292, 1703293, 1703316, 1703317) ----
    // The game scene hands the message positioned at its body.
    void OnNetMessage(int32_t id, CBaseMessage& message);
    void OnShopInfo(const CMSG_MS_SHOP_INFO& info);
    void OnShopItemList(const CMSG_MS_SHOP_ITEM_LIST& list);
    void OnOperatorResult(uint8_t operation, uint8_t result);
    void BuildGoodsList();
    void RefreshWindows() const;

    // Fields, in order.
    int32_t m_nRequestedPage = 1;
    int32_t m_nShownPage = 1;
    uint32_t m_nPageCount = 0;
    uint32_t m_nNextRequestTime = 0;
    int32_t m_nShopId = 0;
    uint64_t m_nNpcId = 0;
    int32_t m_nSelectedTemplate = -1;
    uint64_t m_nSelectedItemId = 0;
    int32_t m_nSelectedType = kNoType;
    std::string m_strSelectedName;
    int32_t m_nKind = 0;
    int32_t m_nLevel = 0;
    std::vector<CGameItem> m_goods;
    std::vector<int32_t> m_pageTemplates;
    ShopInfo m_record;
    bool m_bSellState = false;
    bool m_bBuyState = false;

    ZRItemRecordArr m_okSlot;  // "NPC商店OK框", 1 slot
    int32_t m_nSelected = -9999999;
    CGameItem m_item;

private:
    static uint32_t GoodsPerPage();
    void ClearSelection();
    // Applies a page count from a total; false when the list must be asked
    // again for the last page (nothing else changes then).
    bool ApplyTotal(int32_t total);
};
