#include "engine/ui/UILoadingBar.h"

#include <algorithm>

#include "engine/CCSprite.h"

namespace cocos2d {
namespace ui {

LoadingBar* LoadingBar::create(const std::string& textureName, float percent) {
    auto* bar = new LoadingBar();
    if (!bar->initWithFile(textureName, percent)) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool LoadingBar::initWithFile(const std::string& textureName, float percent) {
    _bar = Sprite::create(textureName);
    if (_bar == nullptr) return false;
    _fullSize = _bar->getContentSize();
    _bar->setAnchorPoint(Vec2(0.0f, 0.0f));
    addChild(_bar);
    setContentSize(_fullSize);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPercent(percent);
    return true;
}

void LoadingBar::setPercent(float percent) {
    _percent = std::clamp(percent, 0.0f, 100.0f);
    updateBar();
}

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    updateBar();
}

void LoadingBar::updateBar() {
    if (_bar == nullptr) return;
    const float shown = _fullSize.width * _percent / 100.0f;
    if (_direction == Direction::LEFT) {
        _bar->setTextureRect(Rect(0.0f, 0.0f, shown, _fullSize.height));
        _bar->setPosition(Vec2(0.0f, 0.0f));
    } else {
        _bar->setTextureRect(Rect(_fullSize.width - shown, 0.0f, shown, _fullSize.height));
        _bar->setPosition(Vec2(_fullSize.width - shown, 0.0f));
    }
}

}  // namespace ui
}  // namespace cocos2d
