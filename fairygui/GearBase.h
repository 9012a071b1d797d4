// What a UI object needs of the gear in one of its ten slots: whether it is
// driven by a controller, and storing the object's current value into the
// gear's entry for the controller's page. The gear kinds fill this in.
#pragma once

namespace fairygui {

class GController;

class GearBase {
public:
    virtual ~GearBase() = default;
    virtual GController* getController() const = 0;
    // Records the owner's current value for the selected page.
    virtual void updateState() = 0;
    // Gives the owner the value stored for the controller's selected page.
    virtual void apply() = 0;
};

}  // namespace fairygui
