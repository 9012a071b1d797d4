/*
 * Lets a user pick one button out of a group. A click travels from releaseUpEvent() through
 * dispatchSelectChangedEvent() to the group's select(), which unselects the previous button and
 * reports the change. The group retains its buttons, while a button points back without a
 * reference, so both sides of that link have to be changed together. Calls from code enter at
 * select() too, with or without a report.
 */
#include "engine/ui/UIRadioButton.h"

#include <algorithm>

namespace cocos2d {
namespace ui {

RadioButton* RadioButton::create() {
    auto* button = new RadioButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

RadioButton* RadioButton::create(const std::string& backGround, const std::string& backGroundSelected,
                                 const std::string& cross, const std::string& backGroundDisabled,
                                 const std::string& frontCrossDisabled, TextureResType texType) {
    auto* button = new RadioButton();
    if (!button->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

RadioButton* RadioButton::create(const std::string& backGround, const std::string& cross, TextureResType texType) {
    return create(backGround, "", cross, "", "", texType);
}

RadioButton::~RadioButton() {
    // A group outliving the button must not keep it (it retains its buttons,
    // so this only happens while the group itself goes away).
    _group = nullptr;
}

void RadioButton::releaseUpEvent() {
    retain();  // a listener may drop the last other reference
    Widget::releaseUpEvent();
    // A click on the selected button changes nothing, so clicking cannot clear a selection.
    if (!_isSelected) {
        // Set before the dispatch, so the listener already sees the new state.
        setSelected(true);
        dispatchSelectChangedEvent(true);
    }
    release();
}

void RadioButton::dispatchSelectChangedEvent(bool selected) {
    if (_radioButtonEventCallback) _radioButtonEventCallback(this, selected ? EventType::SELECTED : EventType::UNSELECTED);
    // The group hears of it after the button's own listener has run.
    if (selected && _group != nullptr) _group->onChangedRadioButtonSelect(this);
}

// ---------------------------------------------------------------- group

RadioButtonGroup* RadioButtonGroup::create() {
    auto* group = new RadioButtonGroup();
    if (!group->init()) {
        delete group;
        return nullptr;
    }
    group->autorelease();
    return group;
}

RadioButtonGroup::~RadioButtonGroup() {
    for (RadioButton* b : _radioButtons) {
        // A button may live on through other references and would otherwise point to a group that
        // is gone.
        b->_group = nullptr;
        b->release();
    }
}

void RadioButtonGroup::addRadioButton(RadioButton* radioButton) {
    if (radioButton == nullptr || radioButton->_group == this) return;
    // A button belongs to one group at a time, so it leaves the old one first.
    if (radioButton->_group != nullptr) radioButton->_group->removeRadioButton(radioButton);
    radioButton->retain();
    radioButton->_group = this;
    _radioButtons.push_back(radioButton);
    // An already selected button becomes the selection of a group that has none; in a group that
    // has one, the newcomer is unselected instead.
    if (radioButton->isSelected() && _selectedRadioButton == nullptr) {
        _selectedRadioButton = radioButton;
    } else if (radioButton->isSelected()) {
        radioButton->setSelected(false);
    }
    if (!_allowedNoSelection && _selectedRadioButton == nullptr) select(radioButton, false);
}

void RadioButtonGroup::removeRadioButton(RadioButton* radioButton) {
    auto it = std::find(_radioButtons.begin(), _radioButtons.end(), radioButton);
    if (radioButton == nullptr || it == _radioButtons.end()) return;
    _radioButtons.erase(it);
    if (radioButton == _selectedRadioButton) {
        radioButton->setSelected(false);
        _selectedRadioButton = nullptr;
        // The selection passes silently to the first remaining button, which is why the erase
        // comes before it.
        if (!_allowedNoSelection && !_radioButtons.empty()) select(_radioButtons.front(), false);
    }
    radioButton->_group = nullptr;
    radioButton->release();
}

// Taking from the back means a removed selection moves to the front button and stays there until
// that one goes last.
void RadioButtonGroup::removeAllRadioButtons() {
    while (!_radioButtons.empty()) removeRadioButton(_radioButtons.back());
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const {
    if (index < 0 || index >= getNumberOfRadioButtons()) return nullptr;
    return _radioButtons[static_cast<size_t>(index)];
}

int RadioButtonGroup::getSelectedButtonIndex() const {
    auto it = std::find(_radioButtons.begin(), _radioButtons.end(), _selectedRadioButton);
    return it == _radioButtons.end() ? -1 : static_cast<int>(it - _radioButtons.begin());
}

void RadioButtonGroup::setSelectedButton(int index) {
    if (RadioButton* b = getRadioButtonByIndex(index)) select(b, true);
}

void RadioButtonGroup::setSelectedButton(RadioButton* radioButton) { select(radioButton, true); }

void RadioButtonGroup::setSelectedButtonWithoutEvent(int index) {
    if (RadioButton* b = getRadioButtonByIndex(index)) select(b, false);
}

void RadioButtonGroup::setSelectedButtonWithoutEvent(RadioButton* radioButton) { select(radioButton, false); }

// The one place that moves the selection, keeping _selectedRadioButton and the buttons' own flags
// in step. Ignored are the current selection, a button of another group, and null where a
// selection is required. Only a change to a button is reported, not a cleared selection.
void RadioButtonGroup::select(RadioButton* radioButton, bool report) {
    if (radioButton == _selectedRadioButton) return;
    if (radioButton == nullptr && !_allowedNoSelection) return;
    if (radioButton != nullptr && radioButton->_group != this) return;
    if (_selectedRadioButton != nullptr) _selectedRadioButton->setSelected(false);
    _selectedRadioButton = radioButton;
    if (radioButton != nullptr) radioButton->setSelected(true);
    if (report && radioButton != nullptr && _radioButtonGroupEventCallback) {
        // The listener may drop the last other reference to the group.
        retain();
        _radioButtonGroupEventCallback(radioButton, getSelectedButtonIndex(), EventType::SELECT_CHANGED);
        release();
    }
}

void RadioButtonGroup::onChangedRadioButtonSelect(RadioButton* radioButton) { select(radioButton, true); }

}  // namespace ui
}  // namespace cocos2d
