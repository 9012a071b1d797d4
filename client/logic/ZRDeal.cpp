#include "logic/ZRDeal.h"

ZRDeal::ZRDeal() : ZRService(nullptr), m_ownSlots(10, "ZRItemCompArr"), m_otherSlots(10, "ZRItemCompArr") {
    m_ownSlots.ClearAll();
    m_otherSlots.ClearAll();
}

ZRDeal::~ZRDeal() = default;
