// A slider: a bar with a ball that the user drags along it. The percent runs
// from 0 to the maximum percent (100 by default) along the bar's width; the
// ball sits on the bar's middle line. Listeners hear percent changes made by
// touch (not those set by code).
#pragma once

#include <functional>
#include <string>

#include "engine/CCNode.h"
#include "engine/ui/UITypes.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Sprite;

namespace ui {

class Slider : public Node {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    // Local files only here; a sprite-frame name is looked up as a file too.
    using TextureResType = ui::TextureResType;
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    Slider();
    ~Slider() override;
    bool init() override;

    // An empty name or a missing file leaves the renderer empty.
    void loadBarTexture(const std::string& fileName, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType resType = TextureResType::LOCAL);
    // On: the bar is drawn in nine slices (its middle third stretched) to the
    // slider's size; off: the bar keeps its texture size.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }

    Sprite* getBarRenderer() const { return _barRenderer; }
    Node* getSlidBallRenderer() const { return _slidBallRenderer; }
    Sprite* getSlidBallNormalRenderer() const { return _ballNormal; }
    Sprite* getSlidBallPressedRenderer() const { return _ballPressed; }
    Sprite* getSlidBallDisabledRenderer() const { return _ballDisabled; }

    void setContentSize(const Size& size) override;
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    void setMaxPercent(int percent);
    int getMaxPercent() const { return _maxPercent; }
    // Replaces the listener.
    void addEventListener(const ccSliderCallback& callback) { _callback = callback; }

    // Touch handling (also callable directly): the touch's world point.
    bool onTouchBegan(const Vec2& worldPoint);
    void onTouchMoved(const Vec2& worldPoint);
    void onTouchEnded(const Vec2& worldPoint);

private:
    void layoutRenderers();
    int percentAt(const Vec2& worldPoint) const;
    void notify(EventType type);

    Sprite* _barRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    Sprite* _ballNormal = nullptr;
    Sprite* _ballPressed = nullptr;
    Sprite* _ballDisabled = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _scale9Enabled = false;
    bool _pressed = false;
    int _percent = 0;
    int _maxPercent = 100;
    ccSliderCallback _callback;
};

}  // namespace ui
}  // namespace cocos2d
