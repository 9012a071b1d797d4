#pragma once
// The mall.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"

class ZRMall : public ZRService {
public:
    static constexpr int32_t kOfferLists = 6;
    static constexpr int32_t kOfferSize = 186;
    static constexpr int32_t kListByteOffset = 33;
    using Offer = std::array<uint8_t, kOfferSize>;

    ZRMall();
    ~ZRMall() override;

    // Appends the offer to the list its byte 33 names; false (nothing kept)
    // for a list number of 6 or more.
    bool AppendOffer(const Offer& offer);
    // The mall window's update ("商城/商城窗口").
    void Refresh();

    std::string m_strName;  // "Mall"
    bool m_bFirstOpen = true;
    bool m_bNeedRefresh = true;
    // The mall window is driven by scripts ("UpdateMallItem").
    bool m_bScriptMall = false;
    std::array<std::vector<Offer>, kOfferLists> m_offers;
};
