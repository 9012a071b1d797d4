/*
 * Runs a drop-down selector over three lists matched by index: entry texts, values and icons.
 * Building the component finds its parts, creates the drop-down and hooks up the listeners; the
 * late setup then fills the lists and the first selection from package data. A press rebuilds the
 * list if it is marked stale and toggles the drop-down as a popup. A click on an item hides the
 * popup, moves the selection and sends Changed. The selection and an optional controller drive
 * each other. Code that edits the lists in place must call refresh() afterwards.
 */
#include "fairygui/GComboBox.h"

#include <algorithm>
#include <climits>

#include "fairygui/ByteBuffer.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GImage.h"
#include "fairygui/GLabel.h"
#include "fairygui/GList.h"
#include "fairygui/GTextField.h"
#include "fairygui/InputEvent.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

namespace {
// Lets the getters return a reference when the part is missing; a temporary would dangle.
const std::string kEmpty;
}  // namespace

GComboBox* GComboBox::create() {
    auto* obj = new GComboBox();
    obj->setTypeName("GComboBox");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GComboBox::GComboBox() = default;

GComboBox::~GComboBox() {
    if (_dropdown != nullptr) {
        // The drop-down may outlive us on the root; its listeners point here.
        const EventTag tag(this);
        // Goes before the removal from the parent, so that leaving the stage cannot run
        // applyButtonState() on a box being destroyed.
        _dropdown->removeEventListener(UIEventType::Exit, tag);
        // Wherever a script put the list, it keeps no listener naming us.
        if (GObject* list = _list.anywhere()) list->removeEventListener(UIEventType::ClickItem, tag);
        // An open drop-down is also held by its parent, so release() alone would leave it there.
        if (_dropdown->getParent() != nullptr) _dropdown->removeFromParent();
        _dropdown->release();
        _dropdown = nullptr;
    }
}

// ---------------------------------------------------------------- title and icon

const std::string& GComboBox::getText() const {
    GObject* part = _titleObject.ptr();
    return part != nullptr ? part->getText() : kEmpty;
}

// The text lives only in the title part: without one it is dropped and getText() stays empty,
// though the gear is still updated.
void GComboBox::setText(const std::string& value) {
    if (GObject* part = _titleObject.ptr()) part->setText(value);
    updateGear(6);
}

const std::string& GComboBox::getIcon() const {
    GObject* part = _iconObject.ptr();
    return part != nullptr ? part->getIcon() : kEmpty;
}

void GComboBox::setIcon(const std::string& value) {
    if (GObject* part = _iconObject.ptr()) part->setIcon(value);
    updateGear(7);
}

GList* GComboBox::getDropdownList() const { return _list.ptr(); }

GTextField* GComboBox::getTextField() const { return GLabel::findTextField(_titleObject.ptr()); }

cocos2d::Color3B GComboBox::getTitleColor() const { return TitleColorOf(getTextField()); }

void GComboBox::setTitleColor(const cocos2d::Color3B& value) { SetTitleColorOf(getTextField(), value); }

int GComboBox::getTitleFontSize() const { return TitleFontSizeOf(getTextField()); }

void GComboBox::setTitleFontSize(int value) { SetTitleFontSizeOf(getTextField(), value); }

cocos2d::Value GComboBox::getProp(ObjectPropertyId propId) {
    cocos2d::Value title;
    if (TitlePropOf(getTextField(), propId, &title)) return title;
    return GComponent::getProp(propId);
}

void GComboBox::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    if (!SetTitlePropOf(getTextField(), propId, value)) GComponent::setProp(propId, value);
}

// ---------------------------------------------------------------- selection

std::string GComboBox::getValue() const {
    // The lists can be edited separately, so there may be fewer values than entries: with three
    // entries and two values, index 2 gives an empty string.
    if (_selectedIndex >= 0 && _selectedIndex < static_cast<int>(_values.size())) return _values[_selectedIndex];
    return std::string();
}

// The first match wins: with values a, b, b, setting b selects index 1. An unknown value selects
// -1, which empties the title.
void GComboBox::setValue(const std::string& value) {
    const auto it = std::find(_values.begin(), _values.end(), value);
    setSelectedIndex(it == _values.end() ? -1 : static_cast<int>(it - _values.begin()));
}

// The index is stored unclamped: with three entries, 5 is kept and the title goes empty. An
// unchanged index returns at once, so edited entry texts show only after refresh(). Changed is not
// sent from here, only from onClickItem().
void GComboBox::setSelectedIndex(int index) {
    if (index == _selectedIndex) return;
    _selectedIndex = index;
    if (index < 0 || index >= static_cast<int>(_items.size())) {
        setText(std::string());
        // With no icon list at all, an icon set directly through setIcon() is left alone.
        if (!_icons.empty()) setIcon(std::string());
    } else {
        setTitle(_items[index]);
        if (!_icons.empty() && index < static_cast<int>(_icons.size())) setIcon(_icons[index]);
    }
    // A controller in the middle of a change is not written back to, since that change may be what
    // led here through onControllerUpdated(). An index past its pages is not passed on either:
    // with four pages, index 4 leaves it as it is.
    GController* c = _selectionController.ptr();
    if (c != nullptr && !c->changing && _selectedIndex < c->getPageCount())
        _selectionController.selectUnlinked(_selectedIndex, this);
}

void GComboBox::onControllerUpdated(GController* controller) {
    GComponent::onControllerUpdated(controller);
    if (controller != nullptr && _selectionController == controller) setSelectedIndex(controller->getSelectedIndex());
}

// Brings the selection back in line with edited lists: index 4 with three entries becomes 2, and
// -1 becomes 0 as soon as there is an entry. It writes the index directly, so neither the
// selection controller nor Changed listeners hear of the move.
void GComboBox::refresh() {
    const int count = static_cast<int>(_items.size());
    if (count == 0) {
        setText(std::string());
        _selectedIndex = -1;
    } else {
        if (_selectedIndex >= count)
            _selectedIndex = count - 1;
        else if (_selectedIndex == -1)
            _selectedIndex = 0;
        // Any other negative index has no entry: the title goes empty.
        setText(_selectedIndex >= 0 ? _items[_selectedIndex] : std::string());
    }
    if (!_icons.empty()) {
        if (_selectedIndex >= 0 && _selectedIndex < static_cast<int>(_icons.size()))
            setIcon(_icons[_selectedIndex]);
        else
            setIcon(std::string());
    }
    // Only marks the list as stale; renderDropdownList() rebuilds it at the next press, so
    // repeated refreshes cost one rebuild.
    _itemsUpdated = true;
}

// ---------------------------------------------------------------- states and pointer

bool GComboBox::dropdownOpen() const { return _dropdown != nullptr && _dropdown->getParent() != nullptr; }

void GComboBox::setButtonPage(const std::string& page) {
    if (GController* states = _buttonController.ptr()) states->setSelectedPage(page);
}

void GComboBox::applyButtonState() {
    GController* states = _buttonController.ptr();
    if (states == nullptr) return;
    // The order is the priority: disabled beats open, and open beats hover. A grayed box without a
    // disabled page falls through to the other states.
    if (isGrayed() && states->hasPage(GButton::DISABLED))
        setButtonPage(GButton::DISABLED);
    else if (dropdownOpen())
        setButtonPage(GButton::DOWN);
    else
        setButtonPage(_over ? GButton::OVER : GButton::UP);
}

// A disabled page replaces the base class's handling of graying, which then does not run.
void GComboBox::onGrayedUpdated() {
    if (GController* states = _buttonController.ptr(); states != nullptr && states->hasPage(GButton::DISABLED)) {
        setButtonPage(isGrayed() ? GButton::DISABLED : GButton::UP);
        return;
    }
    GComponent::onGrayedUpdated();
}

void GComboBox::onRollOver(EventContext*) {
    // Recorded even while pressed or open, so that applyButtonState() finds the right page once
    // the drop-down closes.
    _over = true;
    if (!_down && !dropdownOpen()) applyButtonState();
}

void GComboBox::onRollOut(EventContext*) {
    _over = false;
    if (!_down && !dropdownOpen()) applyButtonState();
}

void GComboBox::renderDropdownList() {
    GList* list = _list.ptr();
    if (!_itemsUpdated || list == nullptr) return;
    // Cleared before filling, so a refresh() called by a script during the fill marks the list
    // stale again.
    _itemsUpdated = false;
    // The items' exit and enter listeners (scripts among them) may take the
    // list out of the combo box and let it go: the list is held while it is
    // walked, and filled only while it is still the combo box's list.
    list->retain();
    list->removeChildrenToPool();
    // The size is read again on each pass, as a script may shorten the entries meanwhile.
    for (size_t i = 0; i < _items.size() && _list.ptr() == list; ++i) {
        GObject* item = list->addItemFromPool();
        if (item == nullptr) continue;  // the list has no usable default item
        item->setText(_items[i]);
        // A pooled item may still carry an earlier entry's icon or name, so missing ones are
        // written as empty.
        item->setIcon(i < _icons.size() ? _icons[i] : std::string());
        item->name = i < _values.size() ? _values[i] : std::string();
    }
    if (_list.ptr() == list) list->resizeToFit(visibleItemCount, 0);
    list->release();
}

void GComboBox::onTouchBegin(EventContext* context) {
    InputEvent* evt = context->getInput();
    if (evt == nullptr || evt->getButton() != 0) return;
    if (evt->getTarget() != nullptr && evt->getTarget()->getTypeName() == "GTextInput") return;
    _down = true;
    if (_dropdown != nullptr) {
        if (_list.ptr() != nullptr) {
            renderDropdownList();
            // Filling the list may run scripts: the list is looked up again.
            if (GList* list = _list.ptr(); list != nullptr && list->getSelectionMode() == ListSelection::Single)
                list->clearSelection();
        }
        // The list's width follows the drop-down's, so its bounds are settled after this and
        // before the popup is shown.
        _dropdown->setWidth(getWidth());
        if (GList* list = _list.ptr()) list->ensureBoundsCorrect();
        if (GRoot* root = getRoot()) root->togglePopup(_dropdown, this, popupDirection);
        // The toggle may just as well have closed the popup, hence the check.
        if (dropdownOpen()) setButtonPage(GButton::DOWN);
    }
    // Brings the touch end here even when the release is outside the box; otherwise _down would
    // stay set and block hover changes.
    context->captureTouch();
}

void GComboBox::onTouchEnd(EventContext* context) {
    InputEvent* evt = context->getInput();
    if (evt == nullptr || evt->getButton() != 0 || !_down) return;
    _down = false;
    if (dropdownOpen()) applyButtonState();
}

void GComboBox::onClickItem(EventContext* context) {
    if (_dropdown != nullptr) {
        // The cast gives null for a closed drop-down or one under another parent, and both are
        // left where they are.
        if (auto* root = dynamic_cast<GRoot*>(_dropdown->getParent())) root->hidePopup(_dropdown);
    }
    // Reselecting the current entry still runs the whole selection.
    _selectedIndex = INT_MIN;
    auto* item = static_cast<GObject*>(context->getData());
    GList* list = _list.ptr();
    // Items were added in entry order, so the child index serves as the entry index. If the list
    // is gone, -1 clears the title and Changed is still sent.
    const int index = (list != nullptr && item != nullptr) ? list->getChildIndex(item) : -1;
    setSelectedIndex(index);
    dispatchEvent(UIEventType::Changed);
}

// ---------------------------------------------------------------- package data

void GComboBox::buildExtension(ByteBuffer* buffer) {
    _buttonController = getController("button");
    _titleObject = getChild("title");
    _iconObject = getChild("icon");

    if (buffer->seek(0, 6)) {
        const std::string url = buffer->readStrRef();
        if (!url.empty()) {
            GObject* obj = UIPackage::createObjectFromURL(url);
            _dropdown = dynamic_cast<GComponent*>(obj);
            if (_dropdown != nullptr) {
                // Keeps the drop-down alive while it is closed and has no parent; the destructor
                // releases it.
                _dropdown->retain();
                auto* list = dynamic_cast<GList*>(_dropdown->getChild("list"));
                _list = list;
                const EventTag tag(this);
                if (list != nullptr) {
                    list->addEventListener(UIEventType::ClickItem, [this](EventContext* c) { onClickItem(c); }, tag);
                    // The drop-down's height follows the list, the list's width the drop-down.
                    list->addRelation(_dropdown, RelationKind::Width);
                    // The opposite relations are dropped so that the two sizes do not drive each
                    // other in a circle.
                    list->removeRelation(_dropdown, RelationKind::Height);
                    _dropdown->addRelation(list, RelationKind::Height);
                    _dropdown->removeRelation(list, RelationKind::Width);
                }
                // Runs however the popup was closed, so the button leaves its down page then too.
                _dropdown->addEventListener(UIEventType::Exit, [this](EventContext*) { applyButtonState(); }, tag);
            }
        }
    }

    addEventListener(UIEventType::RollOver, [this](EventContext* c) { onRollOver(c); });
    addEventListener(UIEventType::RollOut, [this](EventContext* c) { onRollOut(c); });
    addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onTouchBegin(c); });
    addEventListener(UIEventType::TouchEnd, [this](EventContext* c) { onTouchEnd(c); });
}

void GComboBox::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GComponent::loadLateSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 6)) return;
    PackageItem* item = getPackageItem();
    // Data written for another kind of component is ignored.
    if (item == nullptr || buffer->readInt8() != static_cast<int>(item->objectKind)) return;

    const int count = buffer->readInt16();
    for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
        const int length = buffer->readUint16();
        // Counted from after the two-byte length: a length of 6 read at position 100 puts the next
        // entry at 108.
        const int next = buffer->getReadPos() + length;
        if (next > buffer->getLength()) break;
        _items.push_back(buffer->readStrRef());
        _values.push_back(buffer->readStrRef());
        if (const std::string* icon = buffer->readStrRefPtr()) {
            // Pads entries without an icon: if only the fourth has one, the list becomes three
            // empty strings and that icon. If none has, the list stays empty.
            _icons.resize(_items.size());
            _icons.back() = *icon;
        }
        // Jumps by the stored length, whatever part of the entry was read.
        buffer->setReadPos(next);
    }

    if (const std::string* title = buffer->readStrRefPtr()) {
        setText(*title);
        // A title that matches no entry is still shown, with index -1; among equal entries the
        // first is selected.
        const auto it = std::find(_items.begin(), _items.end(), *title);
        _selectedIndex = it == _items.end() ? -1 : static_cast<int>(it - _items.begin());
    } else if (!_items.empty()) {
        _selectedIndex = 0;
        setText(_items[0]);
    } else {
        _selectedIndex = -1;
    }
    if (const std::string* icon = buffer->readStrRefPtr()) setIcon(*icon);
    if (buffer->readFlag()) setTitleColor(cocos2d::Color3B(buffer->readRgba()));
    const int visible = buffer->readInt32();
    if (visible > 0) visibleItemCount = visible;
    const int direction = buffer->readUint8();
    popupDirection = direction <= 2 ? static_cast<PopupDirection>(direction) : PopupDirection::AUTO;
    const int controllerIndex = buffer->readInt16();
    if (controllerIndex >= 0) {
        GComponent* parent = getParent();
        // The index counts the parent's controllers, so the box must already be in its parent.
        // Linking does not change the selection.
        _selectionController = IsLiveComponent(parent) ? parent->getControllerAt(controllerIndex) : nullptr;
    }
}

}  // namespace fairygui
