// The demo's combo box, popup menu and tree items (ids cmp70-79).
#pragma once

#include "FuiPack.h"

namespace fuipack {

// Adds:
//  "MenuItem" (cmp70): a 120 x 20 button, grey "bg" graph, centred "title",
//    controllers "button" (up, down, over, selectedOver) and "checked"
//    (pages 0 none, 1 unchecked, 2 checked);
//  "MenuPane" (cmp71): a popup menu pane, 120 wide, with the list "list"
//    (default item MenuItem, no overflow);
//  "Dropdown" (cmp72): a combo box drop-down, 100 wide, white "bg", list "list"
//    (default item MenuItem);
//  "Combo" (cmp73): a 100 x 24 combo box, drop-down "Dropdown", green "bg",
//    "title", controller "button" (up, down, over, disabled);
//  "Menus" (cmp74): 300 x 200; the combo box "combo" at (10, 10) with the entries
//    "Red"/"r", "Green"/"g", "Blue"/"b" (no title: starts on "Red"), and the
//    button "menuBtn" (a MenuItem titled "Menu") at (150, 10), 80 x 24, and the
//    combo box "iconCombo" at (10, 160): "One", "Two" (icon img1), "Three"
//    (icon img2), values "One!" ..., title "Two", 2 rows in view, opening up;
//  "TreeCell" (cmp75): a 160 x 20 check button with "indent" (graph, 0 x 20),
//    "title" at (20, 0), controllers "button", "expanded" and "leaf";
//  "Tree" (cmp76): 200 x 150 with the tree "tree" (indent 30, click to expand 1)
//    of TreeCells: "A" (folder, level 1), "A1", "A2" (level 2), "B" (folder,
//    level 1), "B1" (level 3).
void addDemoMenus(Package& p);

}  // namespace fuipack
