// What an edit box tells whoever edits through it. This build adds a seventh
// operation: a request to step through the input's history (Up: older, Down:
// newer).
#pragma once

#include <string>

namespace cocos2d {
namespace ui {

class EditBox;

class EditBoxDelegate {
public:
    // The ways editing can end, as reported to editBoxEditingDidEndWithAction.
    enum class EditBoxEndAction { UNKNOWN = 0, TAB_TO_NEXT = 1, TAB_TO_PREVIOUS = 2, RETURN = 3, CLEAR = 4 };

    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
    virtual void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction) {}
    virtual void editBoxHistory(bool) {}
};

}  // namespace ui
}  // namespace cocos2d
