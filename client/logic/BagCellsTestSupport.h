#pragma once
// Real bag cells for tests: one button per bag index, each given its slot the
// way the bag window's script does (ZRBag::CreateBagUIItemComp). The cells and
// their buttons go with the helper. Header only.
#include <cstdint>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "fairygui/GButton.h"
#include "logic/ZRBag.h"
#include "ui/UIItemComp.h"

namespace itemtest {

class BagCellButtons {
public:
    // Cells for the bag indices [first, first + count); the bag's cell array
    // must already be that long.
    BagCellButtons(ZRBag& bag, int32_t first, int32_t count) : m_bag(bag) {
        for (int32_t i = first; i < first + count; ++i) {
            fairygui::GButton* button = fairygui::GButton::create();
            button->retain();
            m_buttons.push_back(button);
            bag.CreateBagUIItemComp(button, i, false);
        }
    }
    ~BagCellButtons() {
        m_bag.m_itemComps.Resize(0);
        for (fairygui::GButton* b : m_buttons) b->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    BagCellButtons(const BagCellButtons&) = delete;
    BagCellButtons& operator=(const BagCellButtons&) = delete;

    // The item the cell of that bag index shows (null: none or no cell).
    const CGameItem* Shown(int32_t index) const {
        const UIItemComp* comp = index >= 0 && index < m_bag.m_itemComps.GetCount() ? m_bag.m_itemComps.At(index)
                                                                                     : nullptr;
        return comp != nullptr ? comp->GetItem() : nullptr;
    }
    // The cell shows a valid item.
    bool ShowsItem(int32_t index) const {
        const CGameItem* item = Shown(index);
        return item != nullptr && item->IsValid();
    }

private:
    ZRBag& m_bag;
    std::vector<fairygui::GButton*> m_buttons;
};

}  // namespace itemtest
