// A push button: normal, pressed and disabled pictures drawn as nine-slice
// sprites (stretched to the button when nine-slice drawing is on), a title
// label, and a zoom while pressed when it has no pressed picture of its own.
#pragma once

#include <string>

#include "engine/CCFontTypes.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {
class Label;
namespace ui {
class Scale9Sprite;

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);
    Button() = default;
    ~Button() override;
    bool init() override;
    bool init(const std::string& normalImage, const std::string& selectedImage = "",
              const std::string& disableImage = "", TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled = "",
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    // Back to an empty look of that state.
    void resetNormalRender();
    void resetPressedRender();
    void resetDisabledRender();

    // Insets of the three pictures (clamped to each picture).
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsets[0]; }
    const Rect& getCapInsetsPressedRenderer() const { return _capInsets[1]; }
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsets[2]; }
    // On: the pictures are stretched in nine slices to the button's size
    // (which then no longer follows the normal picture).
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // On: a button without a pressed picture grows by the zoom scale while pressed.
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }

    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }
    ResourceData getNormalFile() const { return fileOf(0); }
    ResourceData getPressedFile() const { return fileOf(1); }
    ResourceData getDisabledFile() const { return fileOf(2); }
    Size getNormalTextureSize() const { return _normalTextureSize; }

    // ----- title -----
    // `adjustSize` is accepted for callers that pass it; the title is always
    // centred on the button.
    void setTitleText(const std::string& text, bool adjustSize = true);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    // Sizes clamp to 1..256 px; not finite is refused.
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    void setTitleAlignment(TextHAlignment hAlignment);
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    // Null removes the title.
    void setTitleLabel(Label* label, bool adjustSize = true);
    Label* getTitleLabel() const { return _titleRenderer; }
    Label* getTitleRenderer() const { return _titleRenderer; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

private:
    ResourceData fileOf(int state) const;
    Scale9Sprite*& slot(int state);
    void loadState(int state, const std::string& file, TextureResType type);
    void resetState(int state);
    void updateLooks();
    void placeRenderers();
    void makeTitle();

    Scale9Sprite* _buttonNormalRenderer = nullptr;
    Scale9Sprite* _buttonClickedRenderer = nullptr;
    Scale9Sprite* _buttonDisabledRenderer = nullptr;
    Label* _titleRenderer = nullptr;
    std::string _files[3];
    TextureResType _types[3] = {};
    bool _loaded[3] = {};
    Rect _capInsets[3];
    Size _normalTextureSize;
    bool _scale9Enabled = false;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
    float _titleFontSize = 14.0f;
    std::string _titleFontName;
};

}  // namespace ui
}  // namespace cocos2d
