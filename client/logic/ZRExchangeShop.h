#pragma once
// The exchange shop: the offers of the shop the server opened, ten to a page
// in the script window "兑换商店", the slot objects the script registers, the
// offer details and the buy request of a confirmed offer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "fairygui/WeakPtr.h"
#include "messages/Records.h"

class CBTArray;
class CGameItem;
namespace fairygui {
class GObject;
}

class ZRExchangeShop : public ZRService {
public:
    static constexpr int32_t kSlots = 10;

    ZRExchangeShop();
    ~ZRExchangeShop() override;

    void OnSceneEnter(ZRSceneObject* scene) override;

    // ---- published to scripts ----
    int32_t GetID() const { return m_nShopId; }
    void SetID(int32_t id) { m_nShopId = id; }
    void InitShop();
    // An offer-list body (1703256): the offers become its records.
    void netMessage(CBTArray& body);
    uint32_t GetAllPages() const { return static_cast<uint32_t>((m_offers.size() + 9) / 10); }
    std::string UpdateItem(int32_t page);
    void CreateItemComp(fairygui::GObject* object, int32_t slot);
    void SetIconBool(bool on, int32_t slot);
    void UpdateItemComp(float seconds);
    void onItemClick(int32_t slot, int32_t value, int32_t count, bool doubleClick);
    void onItemExchangeClick();
    void onItemRollOver(int32_t slot, int32_t value, int32_t count);
    void onItemRollOut();
    static std::string ReplaceString(const std::string& text);
    void ShowItemInfo(const std::string&, const std::string&, const std::string&, const std::string&) {}
    // The script's close: the main screen's exchange-shop window is hidden.
    void HideExchangeShopWnd();

    // The offers replaced whole (each copied through its wire form); the slot
    // offers are cleared with them.
    void SetOffers(const std::vector<ExchangeShopItem>& offers);
    void ShowOfferDetails(const ExchangeShopItem& offer);
    // The OK of a confirm box opened for an offer of one offer list (its
    // generation): sends only while that list is still the shop's, so a box
    // never buys an offer that was replaced or removed meanwhile.
    void BuySelected(uint32_t generation, int32_t offerIndex, uint64_t itemId);

    // Fields, in order.
    uint8_t m_byFlag = 0;
    int32_t m_nShopId = 0;
    std::vector<ExchangeShopItem> m_offers;
    int32_t m_nInitialised = 0;
    int32_t m_nSelected = -1;
    const CGameItem* m_pHoveredItem = nullptr;
    std::string m_strText;
    // Offer indices shown in the ten slots of the current page (-1 none): kept
    // as indices, so a replaced list never leaves a dangling offer behind.
    int32_t m_anSlotOffer[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_anIconSet[kSlots] = {};
    // Counts the offer lists (every replacement or emptying).
    uint32_t m_nOffersGeneration = 0;
    // The script window's slot objects, held weakly: the window goes with every
    // log-out or script reload while the shop stays.
    fairygui::WeakPtr m_apSlotObjects[kSlots];

private:
    void ClearSlotOffers();
    bool AskToBuy(const std::string& question);
    // A confirm box left open reaches the shop only while it lives.
    std::shared_ptr<ZRExchangeShop*> m_pAlive;
};
