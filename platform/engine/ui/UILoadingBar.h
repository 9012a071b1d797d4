#pragma once
// A progress bar: its picture shown from the left (or right) edge over
// `percent` of its width; stretched in nine slices to the bar's size when
// nine-slice drawing is on.
#include <string>

#include "engine/ui/UIWidget.h"

namespace cocos2d {
class Sprite;

namespace ui {

class LoadingBar : public Widget {
public:
    using Direction = LoadingBarDirection;

    static LoadingBar* create();
    // The picture file (through the texture cache) at `percent`; null when the
    // picture cannot be loaded.
    static LoadingBar* create(const std::string& textureName, float percent = 0.0f);
    static LoadingBar* create(const std::string& textureName, TextureResType texType, float percent = 0.0f);
    LoadingBar() = default;
    ~LoadingBar() override;
    bool init() override;

    // An empty name or a picture that cannot be loaded keeps the old one; false then.
    bool loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    // Clamped to 0..100; not finite is refused.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Clamped to the picture.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    Sprite* getBarRenderer() const { return _bar; }
    ResourceData getRenderFile() const;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override { return _fullSize; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;
    void updateBar();

    Sprite* _bar = nullptr;
    float _percent = 0.0f;
    Direction _direction = Direction::LEFT;
    Size _fullSize;
    bool _scale9Enabled = false;
    Rect _capInsets;
    std::string _fileName;
    TextureResType _type = TextureResType::LOCAL;
    bool _loaded = false;
};

}  // namespace ui
}  // namespace cocos2d
