#include "DemoMenus.h"

#include "DemoBuilders.h"
#include "DemoLists.h"

namespace fuipack {

namespace {

// The prefixed name serves as the child's id, so two children of one component need different
// names to get different ids.
Child node(int kind, const std::string& src, const std::string& name, int x, int y, int w, int h) {
    return sizedChild(kind, src, "m_" + name, name, x, y, w, h);
}

Child fill(const std::string& name, int x, int y, int w, int h, Rgba color) {
    return filledGraph("m_" + name, name, x, y, w, h, color);
}

// Single-line, 12 px, black, centred.
Child title(Strings& s, const std::string& value, int x, int y, int w, int h) {
    Child c = node(6, "", "title", x, y, w, h);
    // Same field order as textBlock(): font, size 12, colour, two alignments, line spacing 3,
    // letter spacing 0, markup off, auto size 0, then underline, italic and bold off and single
    // line on. The last three zeros switch off outline, shadow and template variables; with the
    // first two at 0, no outline or shadow fields may follow them.
    c.extra.u16(Strings::EMPTY).u16(12).u8(0).u8(0).u8(0).u8(255);
    c.extra.u8(1).u8(1).u16(3).u16(0);
    c.extra.u8(0).u8(0);
    c.extra.u8(0).u8(0).u8(0).u8(1);
    c.extra.u8(0).u8(0).u8(0);
    c.late.u16(s.ref(value));
    return c;
}

// Common push button, no sound, no press effect.
Bytes pushButtonClass() { return Bytes().u8(0).u16(Strings::EMPTY).f32(1.0f).u8(0).f32(0.8f); }

// A list child without overflow: block 5, empty block 6 index, items in block 8.
Child listChild(Package& p, int w, int h, const std::string& defaultItem, const std::vector<ListEntry>& items) {
    Child list = node(10, "", "list", 0, 0, w, h);
    ListSetup setup;
    setup.overflow = 0;
    list.extra = listBlock(setup, p.version);
    list.late.u16(0xFFFF);  // no selection controller
    list.moreBlocks = {Bytes(), listItemsBlock(p.strings, defaultItem, items, p.version)};
    return list;
}

}  // namespace

void addDemoMenus(Package& p) {
    Strings& s = p.strings;
    // Package id and item id are joined without a separator, so appending "cmp70" gives a complete
    // item URL.
    const std::string url = "ui://" + p.id;

    Component menuItem;
    menuItem.width = 120;
    menuItem.height = 20;
    menuItem.controllers = {buttonStates(), {"checked", {{"0", "none"}, {"1", "unchecked"}, {"2", "checked"}}}};
    // The background precedes the title so that the text is drawn over it. The title is empty
    // here; "menuBtn" below brings its own.
    menuItem.children = {fill("bg", 0, 0, 120, 20, {200, 200, 200, 255}), title(s, "", 0, 0, 120, 20)};
    menuItem.extension = pushButtonClass();

    Component menuPane;
    menuPane.width = 120;
    menuPane.height = 100;
    // The list names its default item but starts with no entries.
    menuPane.children = {listChild(p, 120, 100, url + "cmp70", {})};

    Component dropdown;
    dropdown.width = 100;
    dropdown.height = 60;
    Child dropList = listChild(p, 100, 60, url + "cmp70", {});
    dropList.x = 0;
    dropdown.children = {fill("bg", 0, 0, 100, 60, {255, 255, 255, 255}), dropList};

    Component combo;
    combo.width = 100;
    combo.height = 24;
    // The fourth page is "disabled" here, where buttonStates() has "selectedOver", so the pages
    // are spelled out.
    combo.controllers = {{"button", {{"0", "up"}, {"1", "down"}, {"2", "over"}, {"3", "disabled"}}}};
    combo.children = {fill("bg", 0, 0, 100, 24, {0, 160, 0, 255}), title(s, "", 0, 0, 100, 24)};
    combo.extension.u16(s.ref(url + "cmp72"));

    Component menus;
    menus.width = 300;
    menus.height = 200;
    Child comboChild = node(13, "cmp73", "combo", 10, 10, 100, 24);
    Bytes entries;
    // The leading byte repeats the component type: 13 here, in node() above and in the
    // componentItem() call for cmp73.
    entries.u8(13);
    const std::vector<std::pair<std::string, std::string>> comboItems = {{"Red", "r"}, {"Green", "g"}, {"Blue", "b"}};
    entries.u16(static_cast<int>(comboItems.size()));
    for (const auto& e : comboItems) {
        // Each entry is built apart because its byte length goes in front of it. Title, value and
        // icon take two bytes each, so the length written is 6 and does not count itself.
        Bytes entry;
        entry.u16(s.ref(e.first)).u16(s.ref(e.second)).u16(Strings::NONE);
        entries.u16(entry.size()).raw(entry.v);
    }
    entries.u16(Strings::NONE).u16(Strings::NONE);  // no title, no icon
    entries.u8(0).i32(10).u8(0).u16(0xFFFF);       // no colour, 10 visible, automatic, no controller
    comboChild.late = entries;
    Child menuButton = node(12, "cmp70", "menuBtn", 150, 10, 80, 24);
    // As with the combo box, the first byte repeats the component type, 12 for cmp70.
    menuButton.late.u8(12).u16(s.ref("Menu")).u16(Strings::NONE).u16(Strings::NONE).u16(Strings::NONE);
    menuButton.late.u8(0).i32(0).u16(0xFFFF).u16(Strings::NONE).u16(Strings::NONE).u8(0).u8(0);
    // A second box: icons on the last two entries only, a given title, two
    // rows in view, opening upwards.
    Child iconCombo = node(13, "cmp73", "iconCombo", 10, 160, 100, 24);
    Bytes iconEntries;
    iconEntries.u8(13);
    const std::vector<std::pair<std::string, std::string>> iconItems = {
        {"One", ""}, {"Two", url + "img1"}, {"Three", url + "img2"}};
    iconEntries.u16(static_cast<int>(iconItems.size()));
    for (const auto& e : iconItems) {
        Bytes entry;
        // Title and value differ ("One" and "One!"), so a mix-up of the two shows.
        entry.u16(s.ref(e.first)).u16(s.ref(e.first + "!"));
        // An entry without an icon stores the NONE marker, not a reference to an empty string.
        entry.u16(e.second.empty() ? Strings::NONE : s.ref(e.second));
        iconEntries.u16(entry.size()).raw(entry.v);
    }
    // With a title given, the box shows "Two"; the first box stores NONE here and starts on its
    // first entry.
    iconEntries.u16(s.ref("Two")).u16(Strings::NONE);
    iconEntries.u8(0).i32(2).u8(1).u16(0xFFFF);  // no colour, 2 visible, up, no controller
    iconCombo.late = iconEntries;
    menus.children = {fill("bg", 0, 0, 300, 200, {60, 60, 60, 255}), comboChild, menuButton, iconCombo};

    Component cell;
    cell.width = 160;
    cell.height = 20;
    cell.controllers = {buttonStates(), {"expanded", {{"0", "closed"}, {"1", "open"}}},
                        {"leaf", {{"0", "folder"}, {"1", "leaf"}}}};
    cell.children = {fill("indent", 0, 0, 0, 20, {0, 0, 0, 0}), title(s, "", 20, 0, 140, 20)};
    cell.extension = Bytes().u8(1).u16(Strings::EMPTY).f32(1.0f).u8(0).f32(0.8f);  // check: rows can be selected

    Component tree;
    tree.width = 200;
    tree.height = 150;
    Child treeChild = node(17, "", "tree", 0, 0, 200, 150);
    ListSetup setup;
    setup.overflow = 0;
    treeChild.extra = listBlock(setup, p.version);
    treeChild.late.u16(0xFFFF);
    Bytes items;
    // The default row comes before the count; the rows below store NONE as their own resource and
    // so use this one.
    items.u16(s.ref(url + "cmp75"));
    struct TreeEntry {
        std::string title;
        bool folder;
        int level;
    };
    // Nesting is expressed only by row order and level: A1 and A2 follow A one level deeper, while
    // B1 goes from level 1 straight to 3.
    const std::vector<TreeEntry> treeItems = {
        {"A", true, 1}, {"A1", false, 2}, {"A2", false, 2}, {"B", true, 1}, {"B1", false, 3}};
    items.u16(static_cast<int>(treeItems.size()));
    for (const TreeEntry& e : treeItems) {
        Bytes item;
        item.u16(Strings::NONE).u8(e.folder ? 1 : 0).u8(static_cast<uint8_t>(e.level));
        item.u16(s.ref(e.title)).u16(Strings::NONE).u16(Strings::NONE).u16(Strings::NONE);
        item.u16(s.ref(e.title)).u16(0);  // name, no controller pages
        // The field exists only from version 2 on. It makes a row 18 bytes instead of 16, and the
        // length prefix below follows because it is taken after this line.
        if (p.version >= 2) item.u16(0);  // no property settings
        items.u16(item.size()).raw(item.v);
    }
    Bytes treeSettings;
    treeSettings.i32(30).u8(1);
    // Position decides the block: the empty one keeps its place so that the rows land in the same
    // block as a list's items, with the tree settings right after.
    treeChild.moreBlocks = {Bytes(), items, treeSettings};
    tree.children = {treeChild};

    p.items.push_back(componentItem(s, "cmp70", "MenuItem", 12, menuItem));
    p.items.push_back(componentItem(s, "cmp71", "MenuPane", 9, menuPane));
    p.items.push_back(componentItem(s, "cmp72", "Dropdown", 9, dropdown));
    p.items.push_back(componentItem(s, "cmp73", "Combo", 13, combo));
    p.items.push_back(componentItem(s, "cmp74", "Menus", 9, menus));
    p.items.push_back(componentItem(s, "cmp75", "TreeCell", 12, cell));
    p.items.push_back(componentItem(s, "cmp76", "Tree", 9, tree));
}

}  // namespace fuipack
