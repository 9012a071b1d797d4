/*
 * Keeps the one installed host, a borrowed pointer that is not deleted here, and hands out the
 * absent host while it is null.
 */
#include "logic/ItemHost.h"

#include "core/ZRMissingHost.h"
#include "fairygui/InputEvent.h"
#include "logic/ItemHostAbsent.h"

namespace {
ItemHost* g_host = nullptr;
}  // namespace

void SetItemHost(ItemHost* host) { g_host = host; }

ItemHost* InstalledItemHost() { return g_host; }

ItemHost& GetItemHost() { return ZRHostOrAbsent<ItemHostAbsent>(g_host, "ZRItem", "ItemHost"); }

void ClickPosition(const fairygui::InputEvent* input, float& x, float& y) {
    if (input == nullptr) {
        // With the absent host, x and y keep the values the caller passed in.
        GetItemHost().GetMousePosition(x, y);
        return;
    }
    x = input->getPosition().x;
    y = input->getPosition().y;
}
