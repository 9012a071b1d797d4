/*
 * Adds a chat line template and the board that shows it to a package. The line is a button item
 * with one text and ten hidden markers, and the board's list names it as default item through a
 * URL made of the package id and the item id. Both take their sizes from the same layout value,
 * and the list starts out empty.
 */
#include "DemoChat.h"

#include "DemoBuilders.h"
#include "DemoLists.h"
#include "DemoScroll.h"
#include "FuiInputs.h"
#include "FuiTexts.h"

namespace fuipack {

// Returns the defaults of the struct, the same numbers addDemoChat builds with, so positions read
// from here match the package.
DemoChatLayout demoChatLayout() { return {}; }

void addDemoChat(Package& p) {
    const DemoChatLayout at = demoChatLayout();

    Component line;
    line.width = at.lineWidth;
    line.height = at.lineHeight;
    line.controllers.push_back(buttonStates());
    for (int i = 0; i < 10; ++i) {
        // Names appended in place: g++ 12 at -O3 warns falsely (-Wrestrict) on the prefix sum.
        std::string id = "m", name = "n";
        id += std::to_string(i);
        name += std::to_string(i);
        // All ten markers share one spot and differ in name and in red, which runs from 0 for n0
        // to 180 for n9.
        Child marker = filledGraph(id, name, 0, 3, 8, 8, {20 * i, 200, 80, 255});
        marker.visible = false;
        line.children.push_back(marker);
    }
    // Starts at x 10 to clear the 8 pixel markers, which leaves 310 of the 320 pixels for text.
    Child text = sizedChild(7, "", "t", "Text", 10, 0, at.lineWidth - 10, at.lineHeight);
    TextSetup setup;
    setup.fontSize = 12;
    setup.color = {255, 255, 255, 255};
    setup.autoSize = 2;
    text.extra = textBlock(p.strings, setup);
    text.late = textLate(p.strings, "");
    line.children.push_back(text);
    Bytes extension;
    extension.u8(0).u16(Strings::EMPTY).f32(1.0f).u8(0).f32(0.8f);  // common mode, no sound, no press effect
    line.extension = extension;
    p.items.push_back(componentItem(p.strings, "cmp110", "ChatLine", 12, line));

    Component board;
    board.width = at.width;
    board.height = at.height;
    Child list = sizedChild(10, "", "l", "List_ChatMsg", 0, 0, at.width, at.listHeight);
    ListSetup layout;
    layout.selectionMode = 3;  // none: a click on a line selects nothing
    list.extra = listBlock(layout, p.version);
    Bytes controllerIndex;
    // 0xFFFF stands for no selection controller.
    controllerIndex.u16(0xFFFF);
    list.late = controllerIndex;
    ScrollSetup pane;
    pane.barDisplay = 3;
    // The scroll block comes before the items block, as in the other scrolling list of the demo.
    // The empty braces mean no initial lines.
    list.moreBlocks = {scrollBlock(p.strings, pane), listItemsBlock(p.strings, "ui://" + p.id + "cmp110", {}, p.version)};
    Child input = sizedChild(8, "", "i", "Input_Chat", 0, at.inputY, at.width, at.inputHeight);
    TextSetup inputText;
    inputText.color = {255, 255, 255, 255};
    inputText.autoSize = 0;
    inputText.singleLine = true;
    input.extra = textBlock(p.strings, inputText);
    InputSetup inputSetup;
    inputSetup.maxLength = 100;
    input.input = inputBlock(p.strings, inputSetup);
    board.children = {list, input};
    p.items.push_back(componentItem(p.strings, "cmp111", "ChatBoard", 0, board));
}

}  // namespace fuipack
