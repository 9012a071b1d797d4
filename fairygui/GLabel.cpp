/*
 * Passes a label's text, icon and title styling on to child objects. buildExtension looks the two
 * children up, and the other methods reach them through the stored links, doing without a child
 * that is absent. Styling goes one step further: findTextField finds the text field behind the
 * title, and the free Title functions read or change its format, so buttons can share them.
 * loadLateSetup applies an instance's overrides through the same public setters.
 */
#include "fairygui/GLabel.h"

#include "fairygui/ByteBuffer.h"
#include "fairygui/GButton.h"
#include "fairygui/GImage.h"
#include "fairygui/GTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/PackageItem.h"

namespace fairygui {

namespace {
// The text and icon getters return references, so a missing child needs a string that outlives the
// call.
const std::string kEmpty;
// Prompt and restrict references, maximum length, keyboard type, password byte.
constexpr int kInputSettingsSize = 2 + 2 + 4 + 4 + 1;
}  // namespace

GLabel* GLabel::create() {
    auto* obj = new GLabel();
    obj->setTypeName("GLabel");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GLabel::GLabel() = default;

GLabel::~GLabel() = default;

const std::string& GLabel::getText() const {
    GObject* part = _titleObject.ptr();
    return part != nullptr ? part->getText() : kEmpty;
}

void GLabel::setText(const std::string& value) {
    if (GObject* part = _titleObject.ptr()) part->setText(value);
    // The gear is updated even when there is no title child to take the text.
    updateGear(6);
}

void GLabel::setTextColor(int a, int r, int g, int b) {
    if (GObject* part = _titleObject.ptr()) part->setTextColor(a, r, g, b);
}

const std::string& GLabel::getIcon() const {
    GObject* part = _iconObject.ptr();
    return part != nullptr ? part->getIcon() : kEmpty;
}

void GLabel::setIcon(const std::string& value) {
    if (GObject* part = _iconObject.ptr()) part->setIcon(value);
    updateGear(7);
}

void GLabel::setSpriteFrameIcon(cocos2d::SpriteFrame* frame) {
    if (GObject* part = _iconObject.ptr()) part->setSpriteFrameIcon(frame);
    updateGear(7);
}

// A label whose title is a button whose title is a text field takes three rounds: label, button,
// field. A nested part with no title of its own ends the loop with null.
GTextField* GLabel::findTextField(GObject* title) {
    // Each step goes one level down the display tree, so the walk ends.
    while (title != nullptr) {
        if (auto* field = dynamic_cast<GTextField*>(title)) return field;
        if (auto* label = dynamic_cast<GLabel*>(title))
            title = label->getTitleObject();
        else if (auto* button = dynamic_cast<GButton*>(title))
            title = button->getTitleObject();
        else
            return nullptr;
    }
    return nullptr;
}

cocos2d::Color3B TitleColorOf(GTextField* field) {
    return field != nullptr ? field->getTextFormat()->color : cocos2d::Color3B::BLACK;
}

void SetTitleColorOf(GTextField* field, const cocos2d::Color3B& value) {
    if (field == nullptr || field->getTextFormat()->color == value) return;
    // The format is edited in place, so applyTextFormat has to follow for the field to take up the
    // change. The test above spares that work when the colour is already right.
    field->getTextFormat()->color = value;
    field->applyTextFormat();
}

int TitleFontSizeOf(GTextField* field) {
    // The fraction is dropped: a format size of 18.5 reads as 18.
    return field != nullptr ? static_cast<int>(field->getTextFormat()->fontSize) : 0;
}

void SetTitleFontSizeOf(GTextField* field, int value) {
    // Compares whole sizes, as the getter reports them, so asking for 18 leaves a format at 18.5
    // untouched.
    if (field == nullptr || static_cast<int>(field->getTextFormat()->fontSize) == value) return;
    field->getTextFormat()->fontSize = static_cast<float>(value);
    field->applyTextFormat();
}

cocos2d::Value TitleOutlineColorOf(GTextField* field) {
    if (field == nullptr) return cocos2d::Value::Null;
    return field->getProp(ObjectPropertyId::OUTLINE_COLOR);
}

void SetTitleOutlineColorOf(GTextField* field, const cocos2d::Value& value) {
    if (field != nullptr) field->setProp(ObjectPropertyId::OUTLINE_COLOR, value);
}

// The result tells whether the property belongs to the title, not whether a field exists: with a
// null field, COLOR still gives true and black, which is 0. On false, *out is left as it was.
bool TitlePropOf(GTextField* field, ObjectPropertyId propId, cocos2d::Value* out) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            *out = cocos2d::Value(colorToInt(TitleColorOf(field)));
            return true;
        case ObjectPropertyId::OUTLINE_COLOR:
            *out = TitleOutlineColorOf(field);
            return true;
        case ObjectPropertyId::FONT_SIZE:
            *out = cocos2d::Value(TitleFontSizeOf(field));
            return true;
        default:
            return false;
    }
}

// A null field still gives true for the three title properties, so the write is dropped and does
// not fall through to the caller's base class.
bool SetTitlePropOf(GTextField* field, ObjectPropertyId propId, const cocos2d::Value& value) {
    switch (propId) {
        case ObjectPropertyId::COLOR:
            SetTitleColorOf(field, intToColor(value.asInt()));
            return true;
        case ObjectPropertyId::OUTLINE_COLOR:
            SetTitleOutlineColorOf(field, value);
            return true;
        case ObjectPropertyId::FONT_SIZE:
            SetTitleFontSizeOf(field, value.asInt());
            return true;
        default:
            return false;
    }
}

cocos2d::Color3B GLabel::getTitleColor() const { return TitleColorOf(getTextField()); }

void GLabel::setTitleColor(const cocos2d::Color3B& value) { SetTitleColorOf(getTextField(), value); }

int GLabel::getTitleFontSize() const { return TitleFontSizeOf(getTextField()); }

void GLabel::setTitleFontSize(int value) { SetTitleFontSizeOf(getTextField(), value); }

cocos2d::Value GLabel::getProp(ObjectPropertyId propId) {
    cocos2d::Value title;
    if (TitlePropOf(getTextField(), propId, &title)) return title;
    return GComponent::getProp(propId);
}

void GLabel::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    // The base class sees only the properties that the title does not claim.
    if (!SetTitlePropOf(getTextField(), propId, value)) GComponent::setProp(propId, value);
}

// The child names are fixed: a component whose text child has another name gets no title, and its
// title setters then change no child.
void GLabel::buildExtension(ByteBuffer*) {
    _titleObject = getChild("title");
    _iconObject = getChild("icon");
}

void GLabel::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GComponent::loadLateSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 6)) return;
    PackageItem* item = getPackageItem();
    // The block opens with the kind of object it was written for. On a mismatch the fields below
    // would be misread, so nothing is applied.
    if (item == nullptr || buffer->readInt8() != static_cast<int>(item->objectKind)) return;

    std::string text;
    // A false result means the instance has no override, and the component's own title stays. The
    // icon below works the same way.
    if (buffer->readStrRefInto(text)) setText(text);
    if (buffer->readStrRefInto(text)) setIcon(text);
    if (buffer->readFlag()) setTitleColor(cocos2d::Color3B(buffer->readRgba()));
    // Always read, to keep the later fields aligned; zero keeps the title's own size.
    const int fontSize = buffer->readInt32();
    if (fontSize != 0) setTitleFontSize(fontSize);
    if (!buffer->readFlag()) return;
    auto* input = dynamic_cast<GTextInput*>(getTextField());
    if (input == nullptr) {
        // Moves past the 13 bytes (2 + 2 + 4 + 4 + 1) that the reads below would take, so both
        // paths leave the buffer at the same position.
        buffer->skip(kInputSettingsSize);
        return;
    }
    if (buffer->readStrRefInto(text)) input->setPrompt(text);
    buffer->readStrRefInto(text);  // the restrict pattern is not used
    const int maxLength = buffer->readInt32();
    if (maxLength != 0) input->setMaxLength(maxLength);
    // Unlike the maximum length, the keyboard type is applied even when it is zero.
    input->setKeyboardType(buffer->readInt32());
    // Can only turn password mode on; any other byte keeps the input's own setting.
    if (buffer->readInt8() == 1) input->setPassword(true);
}

}  // namespace fairygui
