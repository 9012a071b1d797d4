// The list items of the demo package.
#pragma once

#include "FuiPack.h"

namespace fuipack {

// Bytes of block 5 of a list entry (layout and look).
struct ListSetup {
    int layout = 0, selectionMode = 0, align = 0, verticalAlign = 0;
    int lineGap = 0, columnGap = 0, lineCount = 0, columnCount = 0;
    bool stretchItems = true;
    int overflow = 2;  // scroll
    bool scrollToClickedItem = true, skipHiddenItems = false;
};
Bytes listBlock(const ListSetup& v, int version);
// Block 7 of a scrolling entry: a vertical pane without bars.
Bytes scrollPaneBlock(int scrollType, int barDisplay, int flags);
// Block 8 of a list entry: the default item and `names.size()` items of it, named.
Bytes listItemsBlock(Strings& s, const std::string& defaultItem, const std::vector<std::string>& names, int version);

// Adds "ListItem" (cmp50, a 200 x 20 button whose "bg" graph fills it) and
// "Lists" (cmp51, 200 x 150 with the list "list" at (0, 20), 200 x 100, of
// 20 items "item0" ... "item19", one page of 5 items in view).
void addDemoLists(Package& p);

}  // namespace fuipack
