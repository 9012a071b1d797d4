// The display node of text fields: an engine label that turns a TextFormat
// into label settings. Fonts other than a package's bitmap font ("ui://")
// fall back to the toolkit's base font. Labels live in pooled blocks with a
// hard cap on live labels.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CCLabel.h"
#include "fairygui/TextFormat.h"

namespace fairygui {

class FUILabel : public cocos2d::Label {
public:
    static constexpr int32_t LIVE_LIMIT = 48000;

    // From the label pool; null at the live limit or when init fails. Autoreleased.
    static FUILabel* create();

    TextFormat* getTextFormat() { return &_textFormat; }
    void applyTextFormat();
    // Applies the format first when no font has been resolved yet.
    void setText(const std::string& value);
    bool isGrayed() const { return _grayed; }
    void setGrayed(bool value);
    bool canTint() const { return _canTint; }
    // The font name and size last applied (-1 before the first application).
    const std::string& getAppliedFontName() const { return _fontName; }
    int32_t getAppliedFontSize() const { return _fontSize; }

    // A "ui://" URL of a package font item; false (nothing changed) when the
    // item is missing, not a font or without a font.
    bool setBMFontFilePath(const std::string& bmfontPath, const cocos2d::Vec2& imageOffset = cocos2d::Vec2::ZERO,
                           float fontSize = 0) override;

    // (r, g, b) each as trunc(0.299 r + 0.587 g + 0.114 b) in single precision.
    static cocos2d::Color3B toGrayed(const cocos2d::Color3B& source);

protected:
    void updateBMFontScale() override;
    // The label is destroyed in place and its block returns to the pool.
    void destroy() override;

private:
    FUILabel();
    ~FUILabel() override;

    TextFormat _textFormat;
    std::string _fontName;
    int32_t _fontSize = -1;
    float _bmOriginalSize = 0.f;
    bool _canTint = false;
    bool _grayed = false;
};

}  // namespace fairygui
