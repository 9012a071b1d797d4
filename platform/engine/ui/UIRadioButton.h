// Radio buttons and the group that keeps at most one of them selected (exactly
// one unless no selection is allowed).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UICheckBox.h"

namespace cocos2d {
namespace ui {

class RadioButtonGroup;

class RadioButton : public AbstractCheckButton {
public:
    using EventType = RadioButtonEventType;
    using ccRadioButtonCallback = std::function<void(RadioButton*, EventType)>;

    static RadioButton* create();
    static RadioButton* create(const std::string& backGround, const std::string& backGroundSelected,
                               const std::string& cross, const std::string& backGroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    static RadioButton* create(const std::string& backGround, const std::string& cross,
                               TextureResType texType = TextureResType::LOCAL);
    RadioButton() = default;
    ~RadioButton() override;
    // Replaces the listener.
    void addEventListener(const ccRadioButtonCallback& callback) { _radioButtonEventCallback = callback; }
    RadioButtonGroup* getGroup() const { return _group; }

protected:
    friend class RadioButtonGroup;
    void releaseUpEvent() override;
    void dispatchSelectChangedEvent(bool selected) override;
    Widget* createCloneInstance() override { return create(); }

    ccRadioButtonCallback _radioButtonEventCallback;
    RadioButtonGroup* _group = nullptr;  // not retained; the group clears it
};

class RadioButtonGroup : public Widget {
public:
    using EventType = RadioButtonGroupEventType;
    using ccRadioButtonGroupCallback = std::function<void(RadioButton*, int, EventType)>;

    static RadioButtonGroup* create();
    RadioButtonGroup() = default;
    ~RadioButtonGroup() override;
    // Replaces the listener.
    void addEventListener(const ccRadioButtonGroupCallback& callback) { _radioButtonGroupEventCallback = callback; }

    // Null or a button of the group already does nothing. The first button of
    // a group without selection (and no selection not allowed) is selected.
    virtual void addRadioButton(RadioButton* radioButton);
    virtual void removeRadioButton(RadioButton* radioButton);
    virtual void removeAllRadioButtons();
    int getNumberOfRadioButtons() const { return static_cast<int>(_radioButtons.size()); }
    // Null outside the group.
    RadioButton* getRadioButtonByIndex(int index) const;
    // -1 without selection.
    int getSelectedButtonIndex() const;
    // Index outside the group: ignored. A null button clears the selection
    // where no selection is allowed. Both report the change to the listener.
    void setSelectedButton(int index);
    void setSelectedButton(RadioButton* radioButton);
    void setSelectedButtonWithoutEvent(int index);
    void setSelectedButtonWithoutEvent(RadioButton* radioButton);
    void setAllowedNoSelection(bool allowedNoSelection) { _allowedNoSelection = allowedNoSelection; }
    bool isAllowedNoSelection() const { return _allowedNoSelection; }

protected:
    friend class RadioButton;
    // A button of the group was clicked into selection.
    void onChangedRadioButtonSelect(RadioButton* radioButton);
    void select(RadioButton* radioButton, bool report);
    Widget* createCloneInstance() override { return create(); }

    std::vector<RadioButton*> _radioButtons;  // retained
    RadioButton* _selectedRadioButton = nullptr;
    bool _allowedNoSelection = false;
    ccRadioButtonGroupCallback _radioButtonGroupEventCallback;
};

}  // namespace ui
}  // namespace cocos2d
