// The chat board of the demo package.
#pragma once

#include "FuiPack.h"

namespace fuipack {

// Size of the board and of its parts.
struct DemoChatLayout {
    int width = 320, height = 170;
    int listHeight = 140;
    int lineWidth = 320, lineHeight = 14;
    int inputY = 150, inputHeight = 18;
};
DemoChatLayout demoChatLayout();

// Adds "ChatLine" (cmp110: a button whose rich text "Text" at (10, 0) shows a
// line, with the hidden 8 x 8 marker graphs "n0" ... "n9" at (0, 3)) and
// "ChatBoard" (cmp111: the list "List_ChatMsg" at (0, 0) with "ChatLine" as its
// default item, scrolling vertically without a bar, and the single-line text
// input "Input_Chat" under it).
void addDemoChat(Package& p);

}  // namespace fuipack
