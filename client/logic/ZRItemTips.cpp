// The item service's side of the two tip windows: which window shows, for whom,
// and hiding them.
#include "logic/ZRItem.h"

void ZRItem::SetTipWindows(ItemTipWindow* itemWindow, ItemTipWindow* textWindow) {
    m_pTipWindow = itemWindow;
    m_pTextTipWindow = textWindow;
}

void ZRItem::ShowItemTips(const ItemTipData& tip, int32_t owner, const ItemTipData* compare1,
                          const ItemTipData* compare2) {
    if (m_pTipWindow == nullptr) return;
    HideItemTips();
    if (tip.m_nIconTemplateId < 0) return;
    if (compare1 != nullptr && compare1->m_nIconTemplateId < 0) compare1 = nullptr;
    if (compare2 != nullptr && compare2->m_nIconTemplateId < 0) compare2 = nullptr;
    if (compare1 == nullptr) {
        compare1 = compare2;
        compare2 = nullptr;
    }
    m_nTipOwner = owner;
    m_bTipsShown = true;
    m_pTipWindow->Show(tip, compare1, compare2);
}

void ZRItem::HideItemTips() {
    if (m_bTipsShown) {
        m_bTipsShown = false;
        if (m_pTipWindow != nullptr) m_pTipWindow->Hide();
    }
    if (m_bOtherTipsShown) {
        m_bOtherTipsShown = false;
        if (m_pTextTipWindow != nullptr) m_pTextTipWindow->Hide();
    }
}

void ZRItem::HideItemTipsOf(int32_t owner) {
    if (m_bTipsShown && m_nTipOwner == owner) {
        m_bTipsShown = false;
        if (m_pTipWindow != nullptr) m_pTipWindow->Hide();
    }
    if (m_bOtherTipsShown && m_nTextTipOwner == owner) {
        m_bOtherTipsShown = false;
        if (m_pTextTipWindow != nullptr) m_pTextTipWindow->Hide();
    }
}

void ZRItem::MarkTextTipsShown(int32_t owner) {
    m_nTextTipOwner = owner;
    m_bOtherTipsShown = true;
}
