// The text field that shows the rich-text HTML dialect (optionally written as
// UBB markup) through an FUIRichText node. Unlike the plain field it takes
// touches, so its links can be clicked.
#pragma once

#include "fairygui/GTextField.h"

namespace cocos2d {
class Camera;
}

namespace fairygui {

class FUIRichText;

class GRichTextField : public GTextField {
public:
    static GRichTextField* create();

    GRichTextField();
    ~GRichTextField() override;

    // Line backgrounds, taking effect at the next layout.
    void DrawBackGround(bool value);
    void SetBackGroundColor(const cocos2d::Color4F& color);
    FUIRichText* GetRichText() const { return _richText; }

    GObject* hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera) override;
    bool hasOwnHitTest() const override { return true; }
    void setAutoSize(int32_t value) override;
    TextFormat* getTextFormat() override;
    void applyTextFormat() override;
    // The node's laid-out size.
    cocos2d::Size getTextSize() override;
    void updateDisplayText() override;
    void updateSize() override;

protected:
    void handleInit() override;
    void onSizeUpdated() override;

private:
    FUIRichText* _richText = nullptr;
};

}  // namespace fairygui
