// Two-state buttons: the common base of check boxes, radio buttons and tab
// headers (a background box, its selected and disabled looks, a front cross
// shown while selected), and the check box, which toggles on each click.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/UIWidget.h"

namespace cocos2d {
class Sprite;
namespace ui {

class AbstractCheckButton : public Widget {
public:
    ~AbstractCheckButton() override;
    // The five pictures (background, selected background, cross, disabled
    // background, disabled cross); an empty name leaves that look unloaded.
    bool init(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
              const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
              TextureResType texType = TextureResType::LOCAL);
    bool init() override;
    void loadTextures(const std::string& backGround, const std::string& backGroundSelected, const std::string& cross,
                      const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    bool isSelected() const { return _isSelected; }
    // No event: the owner (box, radio group, tab control) reports changes.
    void setSelected(bool selected);
    // How much larger the box grows while pressed (0.1 = 10 %); not finite is refused.
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }

    Sprite* getRendererBackground() const { return _backGroundBoxRenderer; }
    Sprite* getRendererBackgroundSelected() const { return _backGroundSelectedBoxRenderer; }
    Sprite* getRendererFrontCross() const { return _frontCrossRenderer; }
    Sprite* getRendererBackgroundDisabled() const { return _backGroundBoxDisabledRenderer; }
    Sprite* getRendererFrontCrossDisabled() const { return _frontCrossDisabledRenderer; }
    ResourceData getBackNormalFile() const { return RendererFile(0); }
    ResourceData getBackPressedFile() const { return RendererFile(1); }
    ResourceData getCrossNormalFile() const { return RendererFile(2); }
    ResourceData getBackDisabledFile() const { return RendererFile(3); }
    ResourceData getCrossDisabledFile() const { return RendererFile(4); }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    AbstractCheckButton() = default;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void copySpecialProperties(Widget* model) override;
    // The selection changed by the user's click.
    virtual void dispatchSelectChangedEvent(bool selected) { (void)selected; }
    void updateLooks();

    Sprite* _backGroundBoxRenderer = nullptr;
    Sprite* _backGroundSelectedBoxRenderer = nullptr;
    Sprite* _frontCrossRenderer = nullptr;
    Sprite* _backGroundBoxDisabledRenderer = nullptr;
    Sprite* _frontCrossDisabledRenderer = nullptr;
    bool _isSelected = false;
    float _zoomScale = 0.1f;
    // Per look (order of the getters above): file and kind, loaded or not.
    std::string _files[5];
    TextureResType _types[5] = {};
    bool _loaded[5] = {};

private:
    ResourceData RendererFile(int look) const;
    void loadLook(int look, const std::string& file, TextureResType type);
    Sprite* rendererOf(int look) const;
};

class CheckBox : public AbstractCheckButton {
public:
    using EventType = CheckBoxEventType;
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    // The five-picture form.
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    // The background-and-cross form.
    static CheckBox* create(const std::string& backGround, const std::string& cross,
                            TextureResType texType = TextureResType::LOCAL);
    CheckBox() = default;
    // Replaces the listener.
    void addEventListener(const ccCheckBoxCallback& callback) { _checkBoxEventCallback = callback; }

protected:
    void releaseUpEvent() override;
    void dispatchSelectChangedEvent(bool selected) override;
    Widget* createCloneInstance() override { return create(); }

    ccCheckBoxCallback _checkBoxEventCallback;
};

}  // namespace ui
}  // namespace cocos2d
