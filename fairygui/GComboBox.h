// A drop-down selector: the selected entry's text and icon show in the
// "title" and "icon" children; a press opens a separate drop-down component
// whose "list" holds every entry, as a popup of the root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCTypes.h"
#include "fairygui/GComponent.h"
#include "fairygui/PartLink.h"
#include "fairygui/WeakControllerPtr.h"
#include "fairygui/GRoot.h"

namespace fairygui {

class GController;
class GList;
class GTextField;

class GComboBox : public GComponent {
public:
    static GComboBox* create();

    GComboBox();
    ~GComboBox() override;

    const std::string& getTitle() const { return getText(); }
    void setTitle(const std::string& value) { setText(value); }
    cocos2d::Color3B getTitleColor() const;
    void setTitleColor(const cocos2d::Color3B& value);
    int getTitleFontSize() const;
    void setTitleFontSize(int value);
    GTextField* getTextField() const;

    // The entry lists themselves; changing them needs refresh().
    std::vector<std::string>& getItems() { return _items; }
    std::vector<std::string>& getValues() { return _values; }
    std::vector<std::string>& getIcons() { return _icons; }

    std::string getValue() const;
    void setValue(const std::string& value);
    int getSelectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int index);
    // Not owned: null once the controller is gone.
    GController* getSelectionController() const { return _selectionController.ptr(); }
    void setSelectionController(GController* value) { _selectionController = value; }
    GComponent* getDropdown() const { return _dropdown; }
    void refresh();

    int visibleItemCount = 10;
    PopupDirection popupDirection = PopupDirection::AUTO;

    GObject* getTitleObject() const { return _titleObject.ptr(); }
    GObject* getIconObject() const { return _iconObject.ptr(); }
    // Null once a script took the list out of the drop-down (or it is gone).
    GList* getDropdownList() const;

    // ----- overrides -----
    const std::string& getText() const override;
    void setText(const std::string& value) override;
    const std::string& getIcon() const override;
    void setIcon(const std::string& value) override;
    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    void onControllerUpdated(GController* controller) override;
    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void buildExtension(ByteBuffer* buffer) override;
    void onGrayedUpdated() override;

private:
    void applyButtonState();
    void setButtonPage(const std::string& page);
    bool dropdownOpen() const;
    void setTitleQuiet(const std::string& value);
    void renderDropdownList();
    void onRollOver(EventContext* context);
    void onRollOut(EventContext* context);
    void onTouchBegin(EventContext* context);
    void onTouchEnd(EventContext* context);
    void onClickItem(EventContext* context);

    GComponent* _dropdown = nullptr;
    PartLink<GObject> _titleObject;
    PartLink<GObject> _iconObject;
    PartLink<GList> _list;
    WeakControllerPtr _selectionController;
    std::vector<std::string> _items;
    std::vector<std::string> _icons;
    std::vector<std::string> _values;
    bool _itemsUpdated = true;
    int _selectedIndex = -1;
    WeakControllerPtr _buttonController;  // a script may remove it from the box
    bool _down = false;
    bool _over = false;
};

}  // namespace fairygui
