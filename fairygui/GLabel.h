// A component that forwards its text to a "title" child and its icon to an
// "icon" child. The title may be a text input whose settings the instance
// data can override.
#pragma once

#include <string>

#include "engine/CCTypes.h"
#include "fairygui/GComponent.h"
#include "fairygui/PartLink.h"

namespace fairygui {

class GTextField;

// Title colour, font size and outline colour of a title's text field, as
// buttons and labels read and write them; neutral values without a field.
cocos2d::Color3B TitleColorOf(GTextField* field);
void SetTitleColorOf(GTextField* field, const cocos2d::Color3B& value);
int TitleFontSizeOf(GTextField* field);
void SetTitleFontSizeOf(GTextField* field, int value);
cocos2d::Value TitleOutlineColorOf(GTextField* field);
void SetTitleOutlineColorOf(GTextField* field, const cocos2d::Value& value);
// The same three as object properties (COLOR, OUTLINE_COLOR, FONT_SIZE):
// false for any other property, which the caller then handles itself.
bool TitlePropOf(GTextField* field, ObjectPropertyId propId, cocos2d::Value* out);
bool SetTitlePropOf(GTextField* field, ObjectPropertyId propId, const cocos2d::Value& value);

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

    GObject* getTitleObject() const { return _titleObject.ptr(); }
    GObject* getIconObject() const { return _iconObject.ptr(); }
    // The text field behind the title (through nested labels and buttons), or null.
    GTextField* getTextField() const { return findTextField(_titleObject.ptr()); }
    // The text field a title object stands for: itself when it is one, else
    // the one behind a label's or button's title; null for anything else.
    static GTextField* findTextField(GObject* title);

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
    PartLink<GObject> _titleObject;
    PartLink<GObject> _iconObject;
};

}  // namespace fairygui
