// The toolkit's button: a component whose "button" controller pages name its
// visual states, with an optional "title", "icon" and "Aperture" child. Push
// button, check box or radio button; a press darkens or shrinks it, a click
// plays its sound and may drive a controller of the parent.
#pragma once

#include <string>

#include "engine/CCTypes.h"
#include "fairygui/GComponent.h"
#include "fairygui/PartLink.h"
#include "fairygui/WeakControllerPtr.h"

namespace fairygui {

class GController;
class GTextField;

enum class ButtonMode : int32_t {
    COMMON = 0,
    CHECK = 1,
    RADIO = 2,
};

class GButton : public GComponent {
public:
    static const std::string UP;
    static const std::string DOWN;
    static const std::string OVER;
    static const std::string SELECTED_OVER;
    static const std::string DISABLED;
    static const std::string SELECTED_DISABLED;

    static GButton* create();

    GButton();
    ~GButton() override;

    const std::string& getTitle() const { return _title; }
    void setTitle(const std::string& value);
    const std::string& getSelectedTitle() const { return _selectedTitle; }
    void setSelectedTitle(const std::string& value);
    const std::string& getSelectedIcon() const { return _selectedIcon; }
    void setSelectedIcon(const std::string& value);

    // Colour of the title's text format; black without a text field.
    cocos2d::Color3B getTitleColor() const;
    void setTitleColor(const cocos2d::Color3B& value);
    int getTitleFontSize() const;
    void setTitleFontSize(int value);

    bool isSelected() const { return _selected; }
    // Nothing changes on a plain button, nor on one already in that state
    // without an aperture: inline, as list refills ask it of every item.
    void setSelected(bool value) {
        if (!selectingActs(value)) return;
        applySelected(value);
    }
    // Whether setSelected(value) does anything (and so may run other code).
    bool selectingActs(bool value) const {
        return _mode != ButtonMode::COMMON && (_selected != value || _apertureObject.ptr() != nullptr);
    }
    ButtonMode getMode() const { return _mode; }
    void setMode(ButtonMode value) { _mode = value; }
    bool isDown() const { return _down; }
    bool isHovered() const { return _over; }
    bool isChangeStateOnClick() const { return _changeStateOnClick; }
    void setChangeStateOnClick(bool value) { _changeStateOnClick = value; }
    // Not owned: null once the controller is gone.
    GController* getRelatedController() const { return _relatedController.ptr(); }
    void setRelatedController(GController* value) { _relatedController = value; }
    const std::string& getRelatedPageId() const { return _relatedPageId; }
    void setRelatedPageId(const std::string& value) { _relatedPageId = value; }
    const std::string& getSound() const { return _sound; }
    void setSound(const std::string& value) { _sound = value; }
    float getSoundVolumeScale() const { return _soundVolumeScale; }
    void setSoundVolumeScale(float value) { _soundVolumeScale = value; }
    // 0 none, 1 dark, 2 scale.
    int getDownEffect() const { return _downEffect; }
    float getDownEffectValue() const { return _downEffectValue; }

    GObject* getTitleObject() const { return _titleObject.ptr(); }
    GObject* getIconObject() const { return _iconObject.ptr(); }
    GObject* getApertureObject() const { return _apertureObject.ptr(); }
    GController* getButtonController() const { return _buttonController.ptr(); }
    // The text field that shows the title (through nested labels and
    // buttons), or null.
    GTextField* getTextField() const;
    // Grayed and untouchable when disabled.
    void setEnabled(bool value);

    // ----- overrides -----
    const std::string& getText() const override { return _title; }
    void setText(const std::string& value) override { setTitle(value); }
    void setTextColor(int a, int r, int g, int b) override;
    const std::string& getIcon() const override { return _icon; }
    void setIcon(const std::string& value) override;
    cocos2d::SpriteFrame* getSpriteFrameIcon() const override;
    void setSpriteFrameIcon(cocos2d::SpriteFrame* frame) override;
    cocos2d::Value getProp(ObjectPropertyId propId) override;
    void setProp(ObjectPropertyId propId, const cocos2d::Value& value) override;
    void onControllerUpdated(GController* controller) override;
    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;

protected:
    void buildExtension(ByteBuffer* buffer) override;
    void setState(const std::string& value);
    void applyButtonState();

private:
    // setSelected once it may change something (the selection or the aperture).
    void applySelected(bool value);
    void onRollOver(EventContext* context);
    void onRollOut(EventContext* context);
    void onTouchBegin(EventContext* context);
    void onTouchEnd(EventContext* context);
    void onClick(EventContext* context);
    void onExitStage(EventContext* context);
    bool hasDisabledPage() const;
    // The selected text when selected and it is not empty, else the plain one.
    const std::string& currentTitle() const;
    const std::string& currentIcon() const;

    ButtonMode _mode = ButtonMode::COMMON;
    PartLink<GObject> _titleObject;
    PartLink<GObject> _iconObject;
    PartLink<GObject> _apertureObject;
    WeakControllerPtr _buttonController;  // a script may remove it from the button
    WeakControllerPtr _relatedController;
    std::string _relatedPageId;
    std::string _title;
    std::string _selectedTitle;
    std::string _icon;
    std::string _selectedIcon;
    std::string _sound;
    float _soundVolumeScale = 1.0f;
    bool _selected = false;
    bool _over = false;
    bool _down = false;
    int _downEffect = 0;
    bool _downScaled = false;
    float _downEffectValue = 0.8f;
    bool _changeStateOnClick = true;
};

}  // namespace fairygui
