#include "logic/ZRDeal.h"

#include "core/ZRText.h"
#include "messages/ItemTemplate.h"
#include "fairygui/Window.h"
#include "ui/ZRBlock.h"

uint32_t m_nReqGuardTime = 0;
uint8_t m_bDealIdle = 1;

namespace {
constexpr const char* kDealWindow = "面对面交易";

void CloseDealWindow() {
    ZRBlock* block = ZRBlock::GetInstance();
    if (fairygui::Window* window = block != nullptr ? block->GetWindow(kDealWindow) : nullptr) window->hide();
}
}  // namespace

ZRDeal::ZRDeal() : ZRService(nullptr), m_ownSlots(10, "ZRItemCompArr"), m_otherSlots(10, "ZRItemCompArr") {
    m_ownSlots.ClearAll();
    m_otherSlots.ClearAll();
}

ZRDeal::~ZRDeal() = default;

bool ZRDeal::IsSlotFree(const CGameItem& item) {
    const tagItemTemplate* tpl = item.GetTemplate();
    return tpl == nullptr || tpl->m_strName.empty();
}

int32_t ZRDeal::FindFreeOwnSlot() const {
    for (int32_t i = 0; i < kOwnSlots; ++i)
        if (IsSlotFree(m_ownItems[i])) return i;
    return -1;
}

void ZRDeal::OnDealMenu(const std::string& partnerGbk) {
    m_strPartner = GbkToUtf8(partnerGbk);
    for (CGameItem& item : m_ownItems) item.Clear();
    for (CGameItem& item : m_otherItems) item.Clear();
    m_anOwnGold[0] = m_anOwnGold[1] = m_anOtherGold[0] = m_anOtherGold[1] = 0;
    m_bWindowOpen = true;
    if (ZRBlock* block = ZRBlock::GetInstance()) block->ShowWindow(kDealWindow, 1, "");
}

void ZRDeal::OnDealCancel() {
    // The offered items never left the bag on the server; the offer is only forgotten.
    for (CGameItem& item : m_ownItems) item.Clear();
    for (CGameItem& item : m_otherItems) item.Clear();
    m_anOwnGold[0] = m_anOwnGold[1] = m_anOtherGold[0] = m_anOtherGold[1] = 0;
    m_bWindowOpen = false;
    CloseDealWindow();
}

void ZRDeal::OnDealSuccess() { OnDealCancel(); }

void ZRDeal::OnGoldChanged(int32_t value1, int32_t value2, bool ownSide) {
    int32_t* gold = ownSide ? m_anOwnGold : m_anOtherGold;
    gold[0] = value1;
    gold[1] = value2;
}
