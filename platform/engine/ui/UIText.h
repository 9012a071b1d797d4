// The three label widgets: `Text` (a system or TrueType font label with
// outline, shadow and glow, alignments inside an optional text area and a
// zoom while pressed), `TextAtlas` (a character map: a grid of equal cells
// starting at one character) and `TextBMFont` (a bitmap font file). Each keeps
// one engine `Label` as its protected renderer and, by default, takes the
// label's size as its own.
#pragma once

#include <string>

#include "engine/CCBlendFunc.h"
#include "engine/CCFontTypes.h"
#include "engine/CCLabel.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {

class Sprite;

namespace ui {

class Text : public Widget {
public:
    // SYSTEM: a family name through fontconfig; TTF: a font file that exists.
    enum class Type { SYSTEM, TTF };
    // Added to the renderer's scale while a touch-scaling text is pressed.
    static constexpr float kSelectedScaleOffset = 0.5f;

    static Text* create();
    // Null when the font cannot be used.
    static Text* create(const std::string& textContent, const std::string& fontName, float fontSize);
    static Ref* createInstance();
    Text();

    bool init() override;
    virtual bool init(const std::string& textContent, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    ssize_t getStringLength() const;
    // Clamped to 1..256 px; a size that is not finite is refused.
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    // A name ending in ".ttf" / ".otf" that names an existing file is a font
    // file (TTF); anything else a system family.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    Type getType() const { return _type; }

    void setTouchScaleChangeEnabled(bool enabled);
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }
    // The label's own size (the text without a text area).
    Size getAutoRenderSize();
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    Label* getLabelRenderer() const { return _labelRenderer; }

    // A fixed box for the text (0 in a direction follows the text).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;

    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    void enableGlow(const Color4B& glowColor);
    void disableEffect();
    void disableEffect(LabelEffect effect);
    bool isShadowEnabled() const;
    Size getShadowOffset() const;
    float getShadowBlurRadius() const;
    Color4B getShadowColor() const;
    int getOutlineSize() const;
    LabelEffect getLabelEffectType() const;
    Color4B getEffectColor() const;
    Sprite* getLetter(int index);
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const;

    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override {}
    void onSizeChanged() override;
    // The label changed: the widget follows its size (when adapting).
    void labelScaleChangedWithSize();
    bool applyFont();

    Label* _labelRenderer = nullptr;
    std::string _fontName;  // "" = the default face
    float _fontSize = 10.f;
    Type _type = Type::SYSTEM;
    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1.f;
    float _normalScaleValueY = 1.f;
};

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    // Null when the map cannot be used (missing file, zero or negative cells).
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    static Ref* createInstance();
    TextAtlas();

    bool init() override;
    // The cells are refused (logged, nothing changes) when either size is not
    // positive or the file cannot be loaded; the first character of
    // `startCharMap` is the first cell's.
    bool setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const { return _stringValue; }
    ssize_t getStringLength() const;
    ResourceData getRenderFile() const;
    // The widget takes the label's size again.
    void adaptRenderers();
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    void onSizeChanged() override;
    void rendererChanged();

    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    // Null when the font file cannot be loaded.
    static TextBMFont* create(const std::string& text, const std::string& filename);
    static Ref* createInstance();
    TextBMFont();

    bool init() override;
    // False (logged, the old font stays) when the file cannot be loaded.
    bool setFntFile(const std::string& fileName);
    void setString(const std::string& value);
    const std::string& getString() const { return _stringValue; }
    ssize_t getStringLength() const;
    ResourceData getRenderFile() const;
    // Back to an empty label without a font.
    void resetRender();
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

protected:
    void onSizeChanged() override;
    void rendererChanged();

    Label* _labelBMFontRenderer = nullptr;
    std::string _fntFileName;
    std::string _stringValue;
    bool _fntFileHasInit = false;
};

}  // namespace ui
}  // namespace cocos2d
