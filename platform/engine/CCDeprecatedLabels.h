// The two older label classes old scripts still create: a bitmap-font label
// and a system-font label. Each shows its text through a Label child that
// fills the node, and keeps the settings the older interface reads back.
#pragma once

#include <string>

#include "engine/CCBlendFunc.h"
#include "engine/CCFileUtils.h"
#include "engine/CCFontTypes.h"
#include "engine/CCLabel.h"
#include "engine/CCNode.h"

namespace cocos2d {

class Sprite;

// Bitmap-font label whose text and layout settings live in the child; the font path and the
// opacity flag are kept here.
class LabelBMFont : public Node {
public:
    static LabelBMFont* create();
    // Null when the font does not load.
    static LabelBMFont* create(const std::string& str, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);
    LabelBMFont();
    // May run more than once: the child is made only the first time.
    bool init() override;
    bool initWithString(const std::string& str, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = Vec2::ZERO);

    // Each setter from here to setFntFile changes the child and then resizes the node; init must
    // have run first.
    virtual void setString(const std::string& newString);
    virtual const std::string& getString() const;
    virtual void setAlignment(TextHAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getFntFile() const { return _fntFile; }
    virtual Sprite* getLetter(int index);
    void setOpacityModifyRGB(bool on) override { _opacityModifyRGB = on; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    virtual const BlendFunc& getBlendFunc() const;
    virtual void setBlendFunc(const BlendFunc& blend);
    Label* getRenderLabel() const { return _label; }

private:
    void fit();
    // Null until init; the node tree holds the reference, so this class does not release it.
    Label* _label = nullptr;  // child
    // The last path that loaded, empty until then; setFntFile does nothing when asked for the same
    // one.
    std::string _fntFile;
    bool _opacityModifyRGB = false;
};

// Label for a system font or a font file that keeps its text settings itself and reapplies them
// together in refresh, so the order in which different settings are made does not affect the
// result.
class LabelTTF : public Node {
public:
    static LabelTTF* create();
    // Horizontally centred unless told otherwise.
    static LabelTTF* create(const std::string& string, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::CENTER,
                            TextVAlignment vAlignment = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& string, const FontDefinition& textDefinition);
    // Starts with an empty font name and size 12; text can appear only after init has made the
    // child.
    LabelTTF();
    bool init() override;
    // Left-aligned unless told otherwise.
    bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                        TextVAlignment vAlignment = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& string, const FontDefinition& textDefinition);

    // Replaces the whole definition at once, shadow and stroke included; the text and the flips
    // stay.
    void setTextDefinition(const FontDefinition& theDefinition);
    // The returned copy carries the font size as a whole number: 18.5 reads back as 18 here and as
    // 18.5 from getFontSize.
    FontDefinition getTextDefinition() const;
    // The default applies the change at once; pass false for all but the last of a series of
    // changes to rebuild only once.
    void enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur, bool mustUpdateTexture = true);
    void disableShadow(bool mustUpdateTexture = true);
    void enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture = true);
    void disableStroke(bool mustUpdateTexture = true);
    void setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture = true);

    virtual void setString(const std::string& label);
    virtual const std::string& getString() const;
    TextHAlignment getHorizontalAlignment() const;
    void setHorizontalAlignment(TextHAlignment alignment);
    TextVAlignment getVerticalAlignment() const;
    void setVerticalAlignment(TextVAlignment verticalAlignment);
    const Size& getDimensions() const { return _definition._dimensions; }
    void setDimensions(const Size& dim);
    float getFontSize() const { return _fontSize; }
    void setFontSize(float fontSize);
    const std::string& getFontName() const { return _definition._fontName; }
    void setFontName(const std::string& fontName);
    // Mirrors the child only; the node's own scale is unchanged.
    virtual void setFlippedX(bool flippedX);
    virtual void setFlippedY(bool flippedY);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    virtual const BlendFunc& getBlendFunc() const;
    virtual void setBlendFunc(const BlendFunc& blend);
    Label* getRenderLabel() const { return _label; }

private:
    // Hands every setting to the label and takes its size.
    void refresh();
    Label* _label = nullptr;  // child
    // Written by the setters at once, but seen on the label only after refresh.
    FontDefinition _definition;
    // Every later setter reads the font file again: under the scripts' rule
    // when a script named it.
    FileUtils::ScriptOrigin _fontOrigin;
    // Kept here so that getString works before init, when there is no child yet.
    std::string _text;
    // The size as set, fractions included; _definition holds it cut to an int, or 0 when it does
    // not fit.
    float _fontSize = 12.0f;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace cocos2d
