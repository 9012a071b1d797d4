// What fui-shot prints about the lists of a scripted item: item clicks with
// the selection after them, and each scrolling list's position at the end.
#pragma once

#include <ostream>
#include <vector>

namespace fairygui {
class GComponent;
class GList;
}  // namespace fairygui

namespace fuishot {

class ListTrace {
public:
    // Watches every list in the tree under `root`: "ClickItem N" and
    // "RightClickItem N" (N the item index), then "selection A,B,..".
    ListTrace(fairygui::GComponent* root, std::ostream& out);
    // Per scrolling list: "list NAME posY Y first N" (N the first item in view).
    void report() const;

private:
    std::vector<fairygui::GList*> _lists;
    std::ostream& _out;
};

}  // namespace fuishot
