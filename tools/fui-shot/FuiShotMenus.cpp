/*
 * Prints combo box changes and popup menu choices while a script runs. The constructor hooks the
 * combo boxes found under the root and the menu button, if there is one; the menu itself is built
 * on the first click and reused afterwards. The listeners hold this and raw pointers, so the trace
 * and the tree must outlive the events.
 */
#include "FuiShotMenus.h"

#include <functional>

#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/PopupMenu.h"
#include "fairygui/UIEventType.h"

namespace fuishot {

namespace {

void eachCombo(fairygui::GComponent* c, const std::function<void(fairygui::GComboBox*)>& visit) {
    for (fairygui::GObject* child : c->getChildren()) {
        if (auto* combo = dynamic_cast<fairygui::GComboBox*>(child)) visit(combo);
        if (auto* comp = dynamic_cast<fairygui::GComponent*>(child)) eachCombo(comp, visit);
    }
}

}  // namespace

MenuTrace::MenuTrace(fairygui::GComponent* root, const std::string& pkgName, std::ostream& out) : _out(out) {
    if (root == nullptr) return;
    eachCombo(root, [this](fairygui::GComboBox* combo) {
        combo->addEventListener(fairygui::UIEventType::Changed, [this, combo](fairygui::EventContext*) {
            _out << "Changed " << combo->name << " value " << combo->getValue() << " index "
                 << combo->getSelectedIndex() << "\n";
        });
    });
    if (fairygui::GObject* button = root->getChild("menuBtn")) {
        // pkgName is captured by copy because the constructor's reference may be gone by the time
        // of a click.
        button->addEventListener(fairygui::UIEventType::Click, [this, root, pkgName](fairygui::EventContext*) {
            openMenu(root, pkgName);
        });
    }
}

MenuTrace::~MenuTrace() {
    if (_menu != nullptr) _menu->release();
}

void MenuTrace::openMenu(fairygui::GComponent* root, const std::string& pkgName) {
    if (_menu == nullptr) {
        _menu = fairygui::PopupMenu::create("ui://" + pkgName + "/MenuPane");
        if (_menu == nullptr) {
            _out << "no popup menu\n";
            return;
        }
        // create() hands out an autoreleased object; without this retain _menu would dangle before
        // the next click. The destructor releases it.
        _menu->retain();
        for (const char* caption : {"Open", "Save", "Quit"}) {
            fairygui::GObject* item = _menu->addItem(caption, [this](fairygui::EventContext* c) {
                auto* chosen = static_cast<fairygui::GButton*>(c->getData());
                _out << "ClickMenu " << chosen->getTitle() << "\n";
            });
            // The name must equal the caption, since the two calls below look the items up by
            // name.
            if (item != nullptr) item->name = caption;
        }
        _menu->setItemCheckable("Save", true);
        _menu->setItemGrayed("Quit", true);
    }
    _menu->show(root->getChild("menuBtn"), fairygui::PopupDirection::DOWN);
}

}  // namespace fuishot
