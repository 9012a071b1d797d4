// What fui-shot prints about the combo boxes and the popup menu of a scripted
// item: every combo box's value after Changed, and the chosen menu item.
#pragma once

#include <ostream>
#include <string>

namespace fairygui {
class GComponent;
class PopupMenu;
}  // namespace fairygui

namespace fuishot {

class MenuTrace {
public:
    // Every combo box under `root` prints "Changed NAME value V index I". A
    // child "menuBtn" opens, on each click, the popup menu made from the item
    // "MenuPane" of package `pkgName` below it, holding "Open", "Save" (checkable)
    // and "Quit" (grayed); a chosen item prints "ClickMenu CAPTION".
    MenuTrace(fairygui::GComponent* root, const std::string& pkgName, std::ostream& out);
    ~MenuTrace();
    MenuTrace(const MenuTrace&) = delete;
    MenuTrace& operator=(const MenuTrace&) = delete;

private:
    void openMenu(fairygui::GComponent* root, const std::string& pkgName);

    fairygui::PopupMenu* _menu = nullptr;
    std::ostream& _out;
};

}  // namespace fuishot
