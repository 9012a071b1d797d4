#pragma once
// A tip window that shows nothing and is never visible: the base of the tip
// windows tests record with.
#include "logic/ItemTipData.h"

class ItemTipWindowFake : public ItemTipWindow {
public:
    void Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) override {
        (void)tip, (void)compare1, (void)compare2;
    }
    void Hide() override {}
    void ShowTexts(const std::string& text0, const std::string* text1, const std::string* text2,
                           int32_t tag, float x, float y) override {
        (void)text0, (void)text1, (void)text2, (void)tag, (void)x, (void)y;
    }
    bool IsVisible() const override { return false; }
    void DrawEffects() override {}
};
