// The abstract text field: source text, template variables, the UBB switch,
// the auto-size mode and the package set-up shared by every text kind.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CCValue.h"
#include "fairygui/GObject.h"
#include "fairygui/TextFormat.h"

namespace fairygui {

// Auto-size modes.
enum AutoSizeType : int32_t {
    AUTOSIZE_NONE = 0,
    AUTOSIZE_BOTH = 1,    // width and height follow the text
    AUTOSIZE_HEIGHT = 2,  // width fixed, height follows
    AUTOSIZE_SHRINK = 3,  // text scales down to fit
};

class GTextField : public GObject {
public:
    GTextField();
    ~GTextField() override;

    const std::string& getText() const override { return _text; }
    void setText(const std::string& value) override;
    void setTextColor(int a, int r, int g, int b) override;

    bool isUBBEnabled() const { return _ubbEnabled; }
    virtual void setUBBEnabled(bool value);
    int32_t getAutoSize() const { return _autoSize; }
    virtual void setAutoSize(int32_t value);
    virtual bool isSingleLine() const;
    virtual void setSingleLine(bool value);
    // The format in effect (a concrete kind answers its display node's).
    virtual TextFormat* getTextFormat();
    // Pushes the format to the display node.
    virtual void applyTextFormat();
    virtual cocos2d::Size getTextSize();
    virtual void updateDisplayText();
    virtual void updateSize();

    cocos2d::Color3B getColor();
    void setColor(const cocos2d::Color3B& value);
    float getFontSize();
    void setFontSize(float value);
    cocos2d::Color3B getOutlineColor();
    void setOutlineColor(const cocos2d::Color3B& value);

    // Template variables; null = no expansion.
    cocos2d::ValueMap* getTemplateVars() const { return _templateVars; }
    void setTemplateVars(cocos2d::ValueMap* value);
    GTextField* setVar(const std::string& name, const cocos2d::Value& value);
    void flushVars();

    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    void loadSetup(ByteBuffer* buffer, int entryStart) override;
    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;

    // Expands "{name}" / "{name=default}" tags from the variables; "\{" is a
    // literal brace and "{}" stays as it is.
    static std::string expandTemplate(const std::string& text, const cocos2d::ValueMap& vars);

protected:
    // The source text, expanded when there are template variables.
    std::string displayText() const;
    // Size follows the display node's content per auto-size mode; shared by
    // the basic and the rich text field.
    void updateSizeFromContent();

    TextFormat _textFormat;
    std::string _text;
    bool _ubbEnabled = false;
    int32_t _autoSize = AUTOSIZE_BOTH;
    cocos2d::ValueMap* _templateVars = nullptr;
    bool _updatingSize = false;
};

}  // namespace fairygui
