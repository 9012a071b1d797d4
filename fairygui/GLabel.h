// A component that forwards its text to a "title" child and its icon to an
// "icon" child. The title may be a text input whose settings the instance
// data can override.
#pragma once

#include <string>

#include "engine/CCTypes.h"
#include "fairygui/GComponent.h"

namespace fairygui {

class GTextField;

class GLabel : public GComponent {
public:
    static GLabel* create();

    GLabel();
    ~GLabel() override;

    const std::string& getTitle() const { return getText(); }
    void setTitle(const std::string& value) { setText(value); }
    // Colour of the title's text format; black without a text field.
    cocos2d::Color3B getTitleColor() const;
    void setTitleColor(const cocos2d::Color3B& value);
    int getTitleFontSize() const;
    void setTitleFontSize(int value);

    GObject* getTitleObject() const { return _titleObject; }
    GObject* getIconObject() const { return _iconObject; }
    // The text field behind the title (through nested labels and buttons), or null.
    GTextField* getTextField() const;

    // ----- overrides -----
    const std::string& getText() const override;
    void setText(const std::string& value) override;
    void setTextColor(int a, int r, int g, int b) override;
    const std::string& getIcon() const override;
    void setIcon(const std::string& value) override;
    void setSpriteFrameIcon(cocos2d::SpriteFrame* frame) override;
    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void buildExtension(ByteBuffer* buffer) override;

private:
    GObject* _titleObject = nullptr;
    GObject* _iconObject = nullptr;
};

}  // namespace fairygui
