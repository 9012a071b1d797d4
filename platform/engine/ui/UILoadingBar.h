#pragma once
// A progress bar: its picture shown from the left (or right) edge over
// `percent` of its width.
#include <string>

#include "engine/CCNode.h"

namespace cocos2d {
class Sprite;

namespace ui {

class LoadingBar : public Node {
public:
    enum class Direction { LEFT, RIGHT };

    // The picture file (through the texture cache) at `percent`; null when the
    // picture cannot be loaded.
    static LoadingBar* create(const std::string& textureName, float percent = 0.0f);

    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    Sprite* getBarRenderer() const { return _bar; }

protected:
    LoadingBar() = default;
    bool initWithFile(const std::string& textureName, float percent);
    void updateBar();

    Sprite* _bar = nullptr;
    float _percent = 0.0f;
    Direction _direction = Direction::LEFT;
    Size _fullSize;
};

}  // namespace ui
}  // namespace cocos2d
