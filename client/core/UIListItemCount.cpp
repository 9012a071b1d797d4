/*
 * Brings a list to n children by adding or returning only the difference.
 */
#include "core/UIListItemCount.h"

#include <string>

#include "fairygui/GList.h"

void SetListItemCount(fairygui::GList* list, int n) {
    if (list == nullptr || n < 0) return;
    const int c = list->numChildren();
    if (n == c) return;
    if (n > c) {
        for (int i = c; i < n; ++i)
            if (fairygui::GObject* item = list->getFromPool(std::string())) list->addChild(item);
    } else {
        // From 5 children to n = 3, indexes 3 and 4 go; -1 means up to the end.
        list->removeChildrenToPool(n, -1);
    }
}
