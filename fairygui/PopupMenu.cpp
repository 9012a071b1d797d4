/*
 * Builds a menu around a component loaded from a package and passes a click on its list to the
 * callback of the chosen item. create runs init, which keeps the pane, links the list and adds
 * listeners tagged with the menu's address, the same tag the destructor removes them by. Items are
 * the list's children, and their check, grayed and visible states live on them, not in the menu.
 * show hands the pane to a GRoot; Enter then refits the list, and a click goes through
 * onClickItem. The list link is resolved anew in each call, since it can turn null in between.
 */
#include "fairygui/PopupMenu.h"

#include <climits>

#include "engine/CCLog.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GList.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

namespace {

void warn(const char* where, const char* text) { cocos2d::log("%s : %s", where, text); }

GController* checkedController(GObject* obj) {
    auto* c = dynamic_cast<GComponent*>(obj);
    return c != nullptr ? c->getController("checked") : nullptr;
}

}  // namespace

PopupMenu* PopupMenu::create(const std::string& resourceURL) {
    auto* menu = new PopupMenu();
    menu->setTypeName("PopupMenu");
    if (menu->init(resourceURL)) {
        menu->autorelease();
        return menu;
    }
    // Not yet autoreleased, so it is deleted directly; the destructor undoes what init had done,
    // such as the retained pane and its Enter listener.
    delete menu;
    return nullptr;
}

PopupMenu::PopupMenu() = default;

PopupMenu::~PopupMenu() {
    // Null for a menu made by the bare constructor or when init found no component.
    if (_contentPane != nullptr) {
        // The pane may outlive the menu on the root; its listeners point here.
        const EventTag tag(this);
        _contentPane->removeEventListener(UIEventType::Enter, tag);
        // Wherever a script put the list, it keeps no listener naming us.
        if (GObject* list = _list.anywhere()) list->removeEventListener(UIEventType::ClickItem, tag);
        _contentPane->release();
    }
}

bool PopupMenu::init(const std::string& resourceURL) {
    std::string url = resourceURL;
    if (url.empty()) url = UIConfig::popupMenu;
    if (url.empty()) {
        warn("fairygui::PopupMenu::init", "FairyGUI: UIConfig.popupMenu not defined");
        return false;
    }
    _contentPane = dynamic_cast<GComponent*>(UIPackage::createObjectFromURL(url));
    if (_contentPane == nullptr) {
        warn("fairygui::PopupMenu::init", "FairyGUI: popup menu resource is not a component");
        return false;
    }
    _contentPane->retain();
    const EventTag tag(this);
    _contentPane->addEventListener(UIEventType::Enter, [this](EventContext* c) { onEnter(c); }, tag);

    auto* list = dynamic_cast<GList*>(_contentPane->getChild("list"));
    if (list == nullptr) {
        warn("fairygui::PopupMenu::init", "FairyGUI: popup menu has no list named \"list\"");
        return false;
    }
    _list = list;
    // Items placed in the designed list go to the pool, so the menu starts empty.
    list->removeChildrenToPool();
    // The menu is as high as its list, the list as wide as the menu.
    list->addRelation(_contentPane, RelationKind::Width);
    // Removed before the opposite relation is added, or pane and list would each drive the other's
    // height.
    list->removeRelation(_contentPane, RelationKind::Height);
    _contentPane->addRelation(list, RelationKind::Height);
    list->addEventListener(UIEventType::ClickItem, [this](EventContext* c) { onClickItem(c); }, tag);
    return true;
}

GList* PopupMenu::getList() const { return _list.ptr(); }

namespace {
// A menu made by its bare constructor, or whose list a script took out of its
// pane, has no list: no item is found.
GObject* PopupMenuItemByName(const GList* list, const std::string& name) { return list != nullptr ? list->getChild(name) : nullptr; }
}  // namespace

GObject* PopupMenu::prepareItem(GObject* obj, const std::string& caption, const EventCallback& callback) {
    if (obj == nullptr) return nullptr;
    // Title and grayed state are a button's; the check mark and the callback
    // go on whatever item the list gave.
    if (auto* button = dynamic_cast<GButton*>(obj)) {
        button->setTitle(caption);
        button->setGrayed(false);
    }
    if (GController* c = checkedController(obj)) c->setSelectedIndex(0);
    // An item from the pool may still carry the callback of an earlier use, so it is cleared even
    // when no new one is given.
    obj->removeEventListener(UIEventType::ClickMenu);
    if (callback) obj->addEventListener(UIEventType::ClickMenu, callback);
    return obj;
}

GObject* PopupMenu::addItem(const std::string& caption, const EventCallback& callback) {
    GList* list = _list.ptr();
    if (list == nullptr) return nullptr;  // a menu made without its pane, or without its list now
    return prepareItem(list->addItemFromPool(), caption, callback);
}

GObject* PopupMenu::addItemAt(const std::string& caption, int index, const EventCallback& callback) {
    GList* list = _list.ptr();
    GObject* obj = list != nullptr ? list->getFromPool() : nullptr;
    if (obj == nullptr) return nullptr;
    list->addChildAt(obj, index);
    return prepareItem(obj, caption, callback);
}

void PopupMenu::addSeperator() {
    if (UIConfig::popupMenu_seperator.empty()) {
        warn("fairygui::PopupMenu::addSeperator", "FairyGUI: UIConfig.popupMenu_seperator not defined");
        return;
    }
    if (GList* list = _list.ptr()) list->addItemFromPool(UIConfig::popupMenu_seperator);
}

std::string PopupMenu::getItemName(int index) const {
    GList* list = _list.ptr();
    GObject* child = list != nullptr ? list->getChildAt(index) : nullptr;
    return child != nullptr ? child->name : std::string();
}

void PopupMenu::setItemText(const std::string& name, const std::string& caption) {
    GObject* child = PopupMenuItemByName(_list.ptr(), name);
    // An item that is not a button has no title to set, so it takes the caption as its text.
    if (auto* button = dynamic_cast<GButton*>(child))
        button->setTitle(caption);
    else if (child != nullptr)
        child->setText(caption);
}

void PopupMenu::setItemVisible(const std::string& name, bool visible) {
    GList* list = _list.ptr();
    GObject* child = PopupMenuItemByName(list, name);
    // An unchanged state returns early, so the list is marked for a new layout only when an item
    // appears or disappears. Past this line list is not null, as child was found in it.
    if (child == nullptr || child->isVisible() == visible) return;
    child->setVisible(visible);
    list->setBoundsChangedFlag();
}

void PopupMenu::setItemGrayed(const std::string& name, bool grayed) {
    if (GObject* child = PopupMenuItemByName(_list.ptr(), name)) child->setGrayed(grayed);
}

void PopupMenu::setItemCheckable(const std::string& name, bool checkable) {
    GController* c = checkedController(PopupMenuItemByName(_list.ptr(), name));
    if (c == nullptr) return;
    if (checkable) {
        // Only page 0 moves to 1: an item already checked, on page 2, keeps its mark. Turning
        // checkable off goes to page 0 from any page and so loses it.
        if (c->getSelectedIndex() == 0) c->setSelectedIndex(1);
    } else {
        c->setSelectedIndex(0);
    }
}

// Also makes an item checkable, since page 0 is left for 1 or 2 without a look at the current
// page.
void PopupMenu::setItemChecked(const std::string& name, bool checked) {
    if (GController* c = checkedController(PopupMenuItemByName(_list.ptr(), name)))
        c->setSelectedIndex(checked ? 2 : 1);
}

bool PopupMenu::isItemChecked(const std::string& name) const {
    GController* c = checkedController(PopupMenuItemByName(_list.ptr(), name));
    return c != nullptr && c->getSelectedIndex() == 2;
}

bool PopupMenu::removeItem(const std::string& name) {
    GList* list = _list.ptr();
    GObject* child = PopupMenuItemByName(list, name);
    if (child == nullptr) return false;
    const int index = list->getChildIndex(child);
    // Taken off before the item goes back to the pool, so the callback does not stay with an idle
    // item.
    child->removeEventListener(UIEventType::ClickMenu);
    list->removeChildToPoolAt(index);
    return true;
}

void PopupMenu::clearItems() {
    GList* list = _list.ptr();
    if (list == nullptr) return;
    const int count = list->numChildren();
    // The loop only removes listeners, so the count read beforehand holds; the items leave
    // together afterwards.
    for (int i = 0; i < count; ++i) {
        if (GObject* child = list->getChildAt(i)) child->removeEventListener(UIEventType::ClickMenu);
    }
    list->removeChildrenToPool();
}

int PopupMenu::getItemCount() const {
    const GList* list = _list.ptr();
    return list != nullptr ? list->numChildren() : 0;
}

void PopupMenu::show(GObject* target, PopupDirection dir) {
    GRoot* root = nullptr;
    if (target != nullptr) {
        GObject* top = target;
        while (top->getParent() != nullptr) top = top->getParent();
        // A target that is not on a stage ends at a top that is no GRoot, and the shared root is
        // used instead.
        root = dynamic_cast<GRoot*>(top);
    }
    if (root == nullptr) root = GRoot::getInstance();
    if (root == nullptr || _contentPane == nullptr) return;
    // The root itself is no item to open beside, so it counts as no target.
    if (dynamic_cast<GRoot*>(target) != nullptr) target = nullptr;
    root->showPopup(_contentPane, target, dir);
}

void PopupMenu::onEnter(EventContext*) {
    GList* list = _list.ptr();
    if (list == nullptr) return;
    list->clearSelection();
    // A change in the list's height reaches the pane through the relation set in init.
    list->resizeToFit(INT_MAX, 10);
}

void PopupMenu::onClickItem(EventContext* context) {
    // A chosen item that is not a button ends here: the menu stays open and no callback runs.
    auto* item = dynamic_cast<GButton*>(static_cast<GObject*>(context->getData()));
    if (item == nullptr) return;
    if (item->isGrayed()) {
        if (GList* list = _list.ptr()) list->clearSelection();
        return;
    }
    if (GController* c = item->getController("checked")) {
        // The mark flips before ClickMenu is raised, so a handler asking isItemChecked gets the
        // new state: page 1 becomes 2, 2 becomes 1, and page 0 is left alone.
        if (c->getSelectedIndex() != 0) c->setSelectedIndex(c->getSelectedIndex() == 1 ? 2 : 1);
    }
    if (auto* root = dynamic_cast<GRoot*>(_contentPane->getParent())) root->hidePopup(_contentPane);
    // A handler may clear the menu; the item stays alive through its dispatch.
    item->retain();
    // From here on only the retained item is used and no member of the menu, as the handler may
    // also let the menu go.
    item->dispatchEvent(UIEventType::ClickMenu, item);
    item->release();
}

}  // namespace fairygui
