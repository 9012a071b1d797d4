// A menu built from a designed component holding a list named "list": every
// item is a button from the list's pool, with a caption, an optional click
// callback, a grayed and a visible state and a check mark on its "checked"
// controller (page 0 not checkable, 1 unchecked, 2 checked). Shown as a popup
// of the root next to a target; a chosen item closes it and raises ClickMenu.
#pragma once

#include <string>

#include "engine/CCRef.h"
#include "fairygui/GRoot.h"
#include "fairygui/PartLink.h"
#include "fairygui/UIEventDispatcher.h"

namespace fairygui {

class GButton;
class GComponent;
class GList;
class GObject;

class PopupMenu : public cocos2d::Ref {
public:
    // Null when no URL is configured, the resource is not a component or the
    // component has no list child named "list".
    static PopupMenu* create(const std::string& resourceURL = "");

    PopupMenu();
    ~PopupMenu() override;

    GComponent* getContentPane() const { return _contentPane; }
    // Null once a script took the list out of the menu's pane (or it is gone).
    GList* getList() const;

    // Answer the item appended, whatever its kind (null without one).
    GObject* addItem(const std::string& caption, const EventCallback& callback = nullptr);
    GObject* addItemAt(const std::string& caption, int index, const EventCallback& callback = nullptr);
    void addSeperator();
    std::string getItemName(int index) const;
    void setItemText(const std::string& name, const std::string& caption);
    void setItemVisible(const std::string& name, bool visible);
    void setItemGrayed(const std::string& name, bool grayed);
    void setItemCheckable(const std::string& name, bool checkable);
    void setItemChecked(const std::string& name, bool checked);
    bool isItemChecked(const std::string& name) const;
    bool removeItem(const std::string& name);
    void clearItems();
    int getItemCount() const;
    void show() { show(nullptr, PopupDirection::AUTO); }
    void show(GObject* target, PopupDirection dir = PopupDirection::AUTO);

private:
    bool init(const std::string& resourceURL);
    GObject* prepareItem(GObject* obj, const std::string& caption, const EventCallback& callback);
    void onClickItem(EventContext* context);
    void onEnter(EventContext* context);

    GComponent* _contentPane = nullptr;
    PartLink<GList> _list;
};

}  // namespace fairygui
