// A slider: a bar with a ball that the user drags along it, and a progress
// bar drawn over the bar up to the ball. The percent runs from 0 to the
// maximum percent (100 by default) along the bar's width; the ball sits on the
// bar's middle line. Listeners hear percent changes made by touch (not those
// set by code).
#pragma once

#include <functional>
#include <string>

#include "engine/ui/UIWidget.h"

namespace cocos2d {

class Sprite;

namespace ui {

class Slider : public Widget {
public:
    using EventType = SliderEventType;
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    // The bar and ball pictures.
    static Slider* create(const std::string& barTextureName, const std::string& normalBallTextureName,
                          TextureResType resType = TextureResType::LOCAL);
    Slider();
    ~Slider() override;
    bool init() override;

    // An empty name or a missing file leaves the renderer empty.
    void loadBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled, TextureResType resType = TextureResType::LOCAL);
    // On: the bar and the progress bar are drawn in nine slices (their insets,
    // or the middle third) to the slider's size; off: they keep their texture size.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Insets of the bar and of the progress bar (clamped to each picture).
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    void setCapInsetProgressBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBar; }
    const Rect& getCapInsetsProgressBarRenderer() const { return _capInsetsProgress; }
    // How much larger the ball grows while held without a pressed picture.
    void setZoomScale(float scale);
    float getZoomScale() const { return _zoomScale; }

    Sprite* getBarRenderer() const { return _barRenderer; }
    Sprite* getProgressBarRenderer() const { return _progressBarRenderer; }
    Node* getSlidBallRenderer() const { return _slidBallRenderer; }
    Sprite* getSlidBallNormalRenderer() const { return _ballNormal; }
    Sprite* getSlidBallPressedRenderer() const { return _ballPressed; }
    Sprite* getSlidBallDisabledRenderer() const { return _ballDisabled; }
    ResourceData getBackFile() const { return fileOf(0); }
    ResourceData getProgressBarFile() const { return fileOf(1); }
    ResourceData getBallNormalFile() const { return fileOf(2); }
    ResourceData getBallPressedFile() const { return fileOf(3); }
    ResourceData getBallDisabledFile() const { return fileOf(4); }

    void setContentSize(const Size& size) override;
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setMaxPercent(int percent);
    int getMaxPercent() const { return _maxPercent; }
    // Places the ball and the progress bar for the percent again.
    void updateVisualSlider() { layoutRenderers(); }
    // Replaces the listener.
    void addEventListener(const ccSliderCallback& callback) { _callback = callback; }

    // Touch handling (also callable directly): the touch's world point.
    bool onTouchBegan(const Vec2& worldPoint);
    void onTouchMoved(const Vec2& worldPoint);
    void onTouchEnded(const Vec2& worldPoint);
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override { layoutRenderers(); }
    void onPressStateChangedToPressed() override { layoutRenderers(); }
    void onPressStateChangedToDisabled() override { layoutRenderers(); }
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

private:
    ResourceData fileOf(int look) const;
    void loadBall(int look, const std::string& file, TextureResType resType);
    void layoutRenderers();
    void layoutBar(Sprite* bar, const Rect& capInsets, float share);
    int percentAt(const Vec2& worldPoint) const;
    void notify(EventType type);

    Sprite* _barRenderer = nullptr;
    Sprite* _progressBarRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    Sprite* _ballNormal = nullptr;
    Sprite* _ballPressed = nullptr;
    Sprite* _ballDisabled = nullptr;
    bool _scale9Enabled = false;
    bool _pressed = false;
    int _percent = 0;
    int _maxPercent = 100;
    float _zoomScale = 0.1f;
    Rect _capInsetsBar;
    Rect _capInsetsProgress;
    // The pictures' whole texture rectangles.
    Rect _barRect;
    Rect _progressRect;
    // Per look (bar, progress bar, normal, pressed, disabled ball).
    std::string _files[5];
    TextureResType _types[5] = {};
    bool _loaded[5] = {};
    ccSliderCallback _callback;
};

}  // namespace ui
}  // namespace cocos2d
