// The list items of the demo package.
#pragma once

#include "DemoScroll.h"
#include "FuiPack.h"

#include <string>
#include <utility>
#include <vector>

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
// One item of a list entry: its resource (empty: the list's default item),
// name, controller pages (controller name, page id) and, in version 2,
// property settings (child path, property id, value).
struct ListEntry {
    std::string url;
    std::string name;
    std::vector<std::pair<std::string, std::string>> pages;
    struct Prop {
        std::string path;
        int id = 0;
        std::string value;
    };
    std::vector<Prop> props;
};
// Block 8 of a list entry: the default item and the items.
Bytes listItemsBlock(Strings& s, const std::string& defaultItem, const std::vector<ListEntry>& items, int version);

// Adds "ListItem" (cmp50, a 200 x 20 check button whose "bg" graph fills it)
// and "Lists" (cmp51, 200 x 150 with the list "list" at (0, 20), 200 x 100, of
// 20 items "item0" ... "item19", 5 of them in view, and the visible 12 px
// scroll bar "ScrollBarV" of the scroll demo, so the items are 188 wide).
void addDemoLists(Package& p);

}  // namespace fuipack
