#pragma once
// The item mall: the goods the map server sends as 186-byte records in six
// lists (type 5 the special offers), the JSON texts the scripted mall windows
// read, the selection, paging and type tabs, the purchase and gift requests;
// and the recharge over HTTP (recharge information, pay order, QR code and QR
// pay page), each request signed with an MD5 digest.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "fairygui/WeakPtr.h"

namespace fairygui {
class GButton;
class GGraph;
class GList;
class GObject;
}  // namespace fairygui
namespace cocos2d {
class Node;
namespace network {
class HttpResponse;
}
}  // namespace cocos2d
class ZRHttp;
class ZRHttpSprite;

// Set at start; the first SendGetMallItem with a local player clears it and
// asks for the goods; the game state's reset sets it again.
extern bool g_bMallFirstRequest;

// What the payment requests carry of other services, as the program supplies them.
struct MallPayContext {
    int32_t editionId = 0;  // the server logged into
    bool hasEdition = false;
    std::string editionName;
    bool hasGroup = false;
    int32_t groupId = 0;
    std::string groupName;
    std::string account;
    bool hasPlayer = false;
    std::string playerName;  // UTF-8
    uint64_t playerId = 0;
    bool playerDead = false;
    int32_t sdkType = 0, sdkPlatform = 0;  // 0 and 0 on this desktop client
    std::string payAddress;                // the platform's pay-order service: none here
};

class ZRMall : public ZRService {
public:
    static constexpr int32_t kOfferLists = 6;
    static constexpr int32_t kOfferSize = 186;
    static constexpr int32_t kListByteOffset = 33;
    static constexpr int32_t kSlots = 15;
    static constexpr int32_t kPageSlots = 10;
    static constexpr int32_t kSpecialType = 5;
    using Offer = std::array<uint8_t, kOfferSize>;

    ZRMall();
    ~ZRMall() override;

    // ---- record fields (little-endian, at their fixed offsets) ----
    static Offer DefaultOffer();  // all zero but money type 1
    static std::string OfferName(const Offer& o);    // GB18030, up to the first zero of 33 bytes
    static std::string OfferRemark(const Offer& o);  // GB18030, up to the first zero of 128 bytes
    static uint8_t OfferType(const Offer& o) { return o[kListByteOffset]; }
    static uint32_t OfferIcon(const Offer& o);
    static int32_t OfferMoneyType(const Offer& o);
    static int64_t OfferPrice(const Offer& o);
    static int32_t OfferCount(const Offer& o);
    static int32_t Key(int32_t position, int32_t type) { return int32_t(uint32_t(position) << 16 | uint32_t(type & 0xFFFF)); }

    // Appends the record to the list its byte 33 names; false (nothing kept)
    // for a list number of 6 or more.
    bool AppendOffer(const Offer& offer);
    // The goods message: records appended, "UpdateMallItem" while the window is open, Refresh.
    void OnGoodsMessage(const std::vector<Offer>& offers);
    // The game state's reset: lists emptied, display slots dropped, the first request re-armed.
    void OnGameRefresh();
    // Entering the game scene (type 100) registers the description module and
    // clears the window-open flag.
    void OnSceneEnter(ZRSceneObject* scene) override;

    // ---- published to scripts ----
    void Refresh();
    void RefreshTakeDown();
    // At most every 500 ms of the game tick.
    void RefreshMall();
    void RefreshNumWindow();
    void RefreshScript(int32_t code, const std::string& data);
    void UpdateItem();
    void HideMallWnd();
    void BackMallPages() { m_nMallType = m_nMallPage; }
    void SetMallPage(int32_t page) { m_nMallPage = page; }
    void SetMallPageTypes(int32_t type) { m_nMallType = type; }
    void setController(int32_t value);
    void SendGetMallItem();
    void OnMallTypeChanged(int32_t type);
    int32_t GetNumOfMallItemList() const;
    void OnListClick(int32_t position);
    bool IsSelectVaildItem() const;
    std::string GetSelectItemName() const;
    std::string GetSelectItemData() const;
    std::string get_refresh_data(int32_t n) const;
    std::string get_number_window_data(int32_t unused) const;
    std::string GetUpdateItemData();
    std::string GetUpdateItemDataByPage(int32_t page);
    std::string GetImgRefreshData();
    int32_t GetCurPage() const { return m_nCurPage; }
    int32_t GetTotalPages() const { return m_nTotalPages; }
    void NextPage();
    void LastPage();
    static int32_t HiWord(int32_t v) { return int32_t(uint32_t(v) >> 16); }
    static int32_t LoWord(int32_t v) { return v & 0xFFFF; }
    static bool IsIdxOutListRange(fairygui::GList* list, int32_t index);
    void CreateItemComp(fairygui::GButton* button, int32_t slot);
    void CreateButtonType(fairygui::GButton* button, int32_t type);
    // The image's texture as the button's icon; false (icon cleared) while the
    // image or its texture is missing, false for no object or no button.
    static bool SetButtonIcon(fairygui::GObject* object, int32_t imageId);
    void SendShopping(int32_t first, int32_t second, int32_t third = -1);
    void SendGiftPresend(const std::string& recipientUtf8);
    // The description text of a record (selecting it); empty with the flag set.
    std::string OnPC_ItemClick(int32_t type, int32_t position, bool flag);
    void OnItemCompClick(int32_t slot, bool doubleClick);
    void OnTypeButtonClick(int32_t type);
    // Setup.json's mall switch "one_per_purchase_limit" (on by default), passed on unchanged.
    static bool IsOnePerPurchaseLimitEnabled();
    const std::string& GetMallWindowName() const { return m_strWindowName; }
    void SetMallWindowName(const std::string& name) { m_strWindowName = name; }
    // The mall window's block shown or hidden (the open flag's natural point).
    void SetWindowOpen(bool open) { m_bWndOpen = open; }

    // ---- recharge over HTTP ----
    void SendRecharge(const std::string& address);
    void SendSdkPay(int32_t price, const std::string& text1 = std::string(), const std::string& text2 = std::string(),
                    const std::string& text3 = std::string());
    void SendQR(const std::string& address, int32_t payType, int32_t price, fairygui::GGraph* holder, int32_t x,
                int32_t y, float scale, bool raw = false);
    void SendPayQR(const std::string& address, int32_t price);
    bool IsAndroidAndSDK() const;
    void OnRechargeInfoResponse(cocos2d::network::HttpResponse* response);
    void OnSdkPayOrderResponse(cocos2d::network::HttpResponse* response, int32_t price, const std::string& text1,
                               const std::string& text2, const std::string& text3);
    void OnQRInfoResponse(cocos2d::network::HttpResponse* response, fairygui::GGraph* holder, int32_t x, int32_t y);
    void OnQRSpriteLoaded(ZRHttpSprite* sprite, cocos2d::Node* node, int32_t x, int32_t y, bool dead);
    void OnPayQRResponse(cocos2d::network::HttpResponse* response);
    static void ShowPayFailure(const std::string& reason);
    static void ShowQRPayFailure(const std::string& reason);

    // The program's links: the HTTP service and the values of other services.
    static void SetPayLinks(std::function<ZRHttp*()> http, std::function<MallPayContext()> context);
    // The signed text of an order object (keys in order; strings without their
    // quotes, "" kept) followed by the salt; the lower-case digest.
    static std::string SignOrder(const std::string& compactJsonObject, std::string* signedText = nullptr);

    // Fields, in order.
    int32_t m_nConversionRatio = 0;
    std::string m_strServerName;
    Offer m_selItem = DefaultOffer();
    int32_t m_nMallType = 0;
    int32_t m_nMallPage = 0;
    int32_t m_nLastUpdateTick = 0;
    std::string m_strWindowName;  // "Mall"
    // Display slots hold (type, position) of their record; -1 type = empty.
    std::array<std::pair<int32_t, int32_t>, kSlots> m_slotItems;
    std::array<bool, kSlots> m_bSlotIconReady{};
    int32_t m_nCurPage = 1;
    int32_t m_nTotalPages = 1;
    // The script window's buttons (GButton), held weakly: the window goes with a
    // log-out or a script reload while the service stays.
    std::array<fairygui::WeakPtr, kSlots> m_pItemComps{};
    std::array<fairygui::WeakPtr, kOfferLists> m_pTypeButtons{};
    bool m_bWndOpen = false;
    // The goods lists (the service lives for the whole run).
    std::array<std::vector<Offer>, kOfferLists> m_offers;

private:
    const Offer* SlotOffer(int32_t slot) const;
    const std::vector<Offer>* CurrentList() const;
    bool WindowCall(const char* function);
    void SendGetMallType(int32_t type);
    ZRHttp* Http() const;
    // Replies reach the service only while it lives.
    std::shared_ptr<ZRMall*> m_pAlive;
};
