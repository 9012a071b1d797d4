/*
 * Watches the lists of a component tree and writes what happens to them to a stream. The
 * constructor collects the lists once and hooks their click events, each click prints at once, and
 * report() prints scroll positions when asked. The listeners and report() use raw pointers, so the
 * trace and its lists must both stay alive while either can run.
 */
#include "FuiShotLists.h"

#include <functional>
#include <string>

#include "fairygui/GList.h"
#include "fairygui/ScrollPane.h"

namespace fuishot {

namespace {

void collectLists(fairygui::GComponent* c, std::vector<fairygui::GList*>& out) {
    for (fairygui::GObject* child : c->getChildren()) {
        if (auto* list = dynamic_cast<fairygui::GList*>(child)) out.push_back(list);
        // No else here: a list is also a component, so lists nested in a list's items are found
        // too.
        if (auto* comp = dynamic_cast<fairygui::GComponent*>(child)) collectLists(comp, out);
    }
}

std::string selectionText(fairygui::GList* list) {
    std::vector<int> selection;
    list->getSelection(selection);
    std::string text;
    for (int index : selection) {
        // Appended in place: g++ 12 at -O3 warns falsely (-Wrestrict) on the prefix sum.
        if (!text.empty()) text += ',';
        text += std::to_string(index);
    }
    return text.empty() ? "-" : text;
}

}  // namespace

ListTrace::ListTrace(fairygui::GComponent* root, std::ostream& out) : _out(out) {
    if (root == nullptr) return;
    collectLists(root, _lists);
    for (fairygui::GList* list : _lists) {
        for (int type : {fairygui::UIEventType::ClickItem, fairygui::UIEventType::RightClickItem}) {
            list->addEventListener(type, [this, list, type](fairygui::EventContext* c) {
                auto* item = static_cast<fairygui::GObject*>(c->getData());
                // In a virtual list the children are only the rows in use, so the child index must
                // be mapped to the item index before printing.
                const int index = list->childIndexToItemIndex(list->getChildIndex(item));
                _out << (type == fairygui::UIEventType::ClickItem ? "ClickItem " : "RightClickItem ") << index << "\n";
                _out << "selection " << selectionText(list) << "\n";
            });
        }
    }
}

void ListTrace::report() const {
    for (fairygui::GList* list : _lists) {
        if (list->getScrollPane() == nullptr) continue;
        _out << "list " << list->name << " posY " << list->getScrollPane()->getPosY() << " first "
             << list->getFirstChildInView() << "\n";
    }
}

}  // namespace fuishot
