#include "logic/ZRMall.h"

#include "logic/ItemHost.h"

ZRMall::ZRMall() : ZRService(nullptr), m_strName("Mall") {}

ZRMall::~ZRMall() = default;

bool ZRMall::AppendOffer(const Offer& offer) {
    const uint8_t list = offer[kListByteOffset];
    if (list >= kOfferLists) return false;
    m_offers[list].push_back(offer);
    return true;
}

void ZRMall::Refresh() { GetItemHost().TriggerUpdateCxx("商城/商城窗口"); }
