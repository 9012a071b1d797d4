// The plain text field: its text shown by one FUILabel, no markup.
#pragma once

#include "fairygui/GTextField.h"

namespace fairygui {

class FUILabel;

class GBasicTextField : public GTextField {
public:
    // Null when no label can be had (the label pool is at its limit).
    static GBasicTextField* create();

    GBasicTextField();
    ~GBasicTextField() override;

    FUILabel* getLabel() const { return _label; }

    void setAutoSize(int32_t value) override;
    bool isSingleLine() const override;
    void setSingleLine(bool value) override;
    TextFormat* getTextFormat() override;
    void applyTextFormat() override;
    void updateDisplayText() override;
    void updateSize() override;

protected:
    void handleInit() override;
    void onSizeUpdated() override;
    void onGrayedUpdated() override;

private:
    FUILabel* _label = nullptr;
};

}  // namespace fairygui
