/*
 * Encodes the layout and the items of a list entry and adds a demo list that uses both. The two
 * encoders write positional fields whose number depends on the package version, so callers pass
 * the version of the package they are filling. The demo list sets its items' names only and takes
 * their look from the default item.
 */
#include "DemoLists.h"

#include "DemoBuilders.h"

namespace fuipack {

Bytes listBlock(const ListSetup& v, int version) {
    Bytes b;
    b.u8(v.layout).u8(v.selectionMode).u8(v.align).u8(v.verticalAlign);
    b.u16(v.lineGap).u16(v.columnGap).u16(v.lineCount).u16(v.columnCount);
    b.u8(v.stretchItems ? 1 : 0);
    b.u8(0).u16(0);  // children render order, apex index
    b.u8(0);         // no margin
    b.u8(v.overflow);
    b.u8(0);  // no clip softness
    // These two flags exist from version 2 on: the block is 19 bytes long before that and 21 with
    // them.
    if (version >= 2) b.u8(v.scrollToClickedItem ? 1 : 0).u8(v.skipHiddenItems ? 1 : 0);
    return b;
}

// An entry without a URL is written as Strings::NONE and so falls back to the default item.
// Property settings are left out below version 2, even when the entry carries some.
Bytes listItemsBlock(Strings& s, const std::string& defaultItem, const std::vector<ListEntry>& items, int version) {
    Bytes b;
    b.u16(s.ref(defaultItem));
    b.u16(static_cast<int>(items.size()));
    for (const ListEntry& entry : items) {
        // Each item is built in its own buffer because its byte length has to precede it. With no
        // pages and no properties that is 16 bytes in version 2 and 14 before. The length takes 16
        // bits, so one item must stay within 65535 bytes.
        Bytes item;
        item.u16(entry.url.empty() ? Strings::NONE : s.ref(entry.url));
        // title, selected title, icon, selected icon: unchanged
        item.u16(Strings::NONE).u16(Strings::NONE).u16(Strings::NONE).u16(Strings::NONE);
        item.u16(s.ref(entry.name));
        item.u16(static_cast<int>(entry.pages.size()));
        for (const auto& page : entry.pages) item.u16(s.ref(page.first)).u16(s.ref(page.second));
        if (version >= 2) {
            item.u16(static_cast<int>(entry.props.size()));
            for (const auto& prop : entry.props) item.u16(s.ref(prop.path)).u16(prop.id).u16(s.ref(prop.value));
        }
        b.u16(item.size()).raw(item.v);
    }
    return b;
}

void addDemoLists(Package& p) {
    // ----- "ListItem": a button filled by its "bg" graph.
    Component button;
    button.width = 200;
    button.height = 20;
    button.controllers.push_back({"button", {{"0", "up"}, {"1", "down"}}});
    button.children = {filledGraph("i_bg", "bg", 0, 0, 200, 20, {40, 40, 200, 255})};
    Bytes extension;
    extension.u8(1).u16(Strings::EMPTY).f32(1.0f).u8(0).f32(0.8f);  // check mode, no sound, no press effect
    button.extension = extension;
    const Item buttonItem = componentItem(p.strings, "cmp50", "ListItem", 12, button);

    // ----- "Lists": a scrolling single-column list of 20 items.
    Component lists;
    lists.width = 200;
    lists.height = 150;
    // The list is 100 high and starts at y 20, so it ends at 120 inside the 150 high component.
    Child list = sizedChild(10, "", "i_list", "list", 0, 20, 200, 100);
    list.extra = listBlock(ListSetup(), p.version);
    std::vector<ListEntry> entries;
    for (int i = 0; i < 20; ++i) entries.push_back({"", "item" + std::to_string(i), {}, {}});
    Bytes controllerIndex;
    controllerIndex.u16(0xFFFF);  // no selection controller
    // Vertical with the demo's visible scroll bar, bounce on.
    ScrollSetup pane;
    pane.flags = 0x40;
    pane.vtBar = "ui://" + p.id + "cmp41";
    list.late = controllerIndex;
    // The order matters: the scroll settings come first and the items second. A list that does not
    // scroll has to keep the first place with an empty block.
    list.moreBlocks = {scrollBlock(p.strings, pane),
                       listItemsBlock(p.strings, "ui://" + p.id + "cmp50", entries, p.version)};
    lists.children = {list};
    const Item listsItem = componentItem(p.strings, "cmp51", "Lists", 9, lists);

    p.items.push_back(buttonItem);
    p.items.push_back(listsItem);
}

}  // namespace fuipack
