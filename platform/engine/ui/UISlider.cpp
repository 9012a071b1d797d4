#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCSprite.h"
#include "engine/CCTouch.h"

namespace cocos2d {
namespace ui {

Slider* Slider::create() {
    auto* slider = new Slider();
    if (!slider->init()) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

Slider::Slider() = default;

Slider::~Slider() {
    if (_touchListener != nullptr) {
        if (Director::hasInstance()) {
            if (EventDispatcher* d = Director::getInstance()->getEventDispatcher()) d->removeEventListener(_touchListener);
        }
        _touchListener->release();
    }
}

bool Slider::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _slidBallRenderer = Node::create();
    _slidBallRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_slidBallRenderer, 2);
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t->getLocation()); };
    _touchListener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t->getLocation()); };
    _touchListener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t->getLocation()); };
    _touchListener->onTouchCancelled = [this](Touch*, Event*) {
        _pressed = false;
        layoutRenderers();
        notify(EventType::ON_SLIDEBALL_CANCEL);
    };
    if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
        d->addEventListenerWithSceneGraphPriority(_touchListener, this);
    return true;
}

namespace {

// A sprite of the file, or null for an empty name or a file that can't be read.
Sprite* SpriteOf(const std::string& fileName) {
    return fileName.empty() ? nullptr : Sprite::create(fileName);
}

}  // namespace

void Slider::loadBarTexture(const std::string& fileName, TextureResType) {
    if (_barRenderer != nullptr) {
        _barRenderer->removeFromParent();
        _barRenderer = nullptr;
    }
    _barRenderer = SpriteOf(fileName);
    if (_barRenderer == nullptr) return;
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.0f));
    addChild(_barRenderer, -1);
    if (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f) Node::setContentSize(_barRenderer->getContentSize());
    setScale9Enabled(_scale9Enabled);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType) {
    for (Sprite** slot : {&_ballNormal, &_ballPressed, &_ballDisabled}) {
        if (*slot != nullptr) (*slot)->removeFromParent();
        *slot = nullptr;
    }
    _ballNormal = SpriteOf(normal);
    _ballPressed = SpriteOf(pressed);
    _ballDisabled = SpriteOf(disabled);
    Size ballSize;
    for (Sprite* s : {_ballNormal, _ballPressed, _ballDisabled}) {
        if (s == nullptr) continue;
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        _slidBallRenderer->addChild(s);
        ballSize.width = std::max(ballSize.width, s->getContentSize().width);
        ballSize.height = std::max(ballSize.height, s->getContentSize().height);
    }
    _slidBallRenderer->setContentSize(ballSize);
    for (Sprite* s : {_ballNormal, _ballPressed, _ballDisabled})
        if (s != nullptr) s->setPosition(ballSize.width / 2.0f, ballSize.height / 2.0f);
    layoutRenderers();
}

void Slider::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    if (_barRenderer != nullptr) {
        _barRenderer->setCenterRectNormalized(enabled ? Rect(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f)
                                                      : Rect(0.0f, 0.0f, 1.0f, 1.0f));
    }
    layoutRenderers();
}

void Slider::setContentSize(const Size& size) {
    Node::setContentSize(size);
    layoutRenderers();
}

void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, _maxPercent);
    layoutRenderers();
}

void Slider::setMaxPercent(int percent) {
    _maxPercent = std::max(percent, 0);
    setPercent(_percent);
}

void Slider::layoutRenderers() {
    if (_barRenderer != nullptr) {
        if (_scale9Enabled) {
            _barRenderer->setContentSize(_contentSize);
            _barRenderer->setPosition(0.0f, 0.0f);
        } else {
            const Size own = _barRenderer->getTextureRect().size;
            _barRenderer->setContentSize(own);
            _barRenderer->setPosition(0.0f, (_contentSize.height - own.height) / 2.0f);
        }
    }
    const float along = _maxPercent > 0 ? _contentSize.width * static_cast<float>(_percent) / static_cast<float>(_maxPercent)
                                        : 0.0f;
    _slidBallRenderer->setPosition(along, _contentSize.height / 2.0f);
    // The pressed picture shows while the ball is held, when there is one.
    const bool pressedShown = _pressed && _ballPressed != nullptr;
    if (_ballNormal != nullptr) _ballNormal->setVisible(!pressedShown);
    if (_ballPressed != nullptr) _ballPressed->setVisible(pressedShown);
    if (_ballDisabled != nullptr) _ballDisabled->setVisible(false);
}

int Slider::percentAt(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    if (_contentSize.width <= 0.0f) return 0;
    const float f = std::clamp(p.x / _contentSize.width, 0.0f, 1.0f);
    return static_cast<int>(f * static_cast<float>(_maxPercent));
}

void Slider::notify(EventType type) {
    if (!_callback) return;
    retain();  // the listener may drop the last other reference
    _callback(this, type);
    release();
}

bool Slider::onTouchBegan(const Vec2& worldPoint) {
    if (!isVisible()) return false;
    for (const Node* n = getParent(); n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 p = convertToNodeSpace(worldPoint);
    const float slack = _slidBallRenderer->getContentSize().height / 2.0f;
    if (p.x < 0.0f || p.x > _contentSize.width || p.y < -slack || p.y > _contentSize.height + slack) return false;
    _pressed = true;
    notify(EventType::ON_SLIDEBALL_DOWN);
    setPercent(percentAt(worldPoint));
    notify(EventType::ON_PERCENTAGE_CHANGED);
    return true;
}

void Slider::onTouchMoved(const Vec2& worldPoint) {
    setPercent(percentAt(worldPoint));
    notify(EventType::ON_PERCENTAGE_CHANGED);
}

void Slider::onTouchEnded(const Vec2&) {
    _pressed = false;
    layoutRenderers();
    notify(EventType::ON_SLIDEBALL_UP);
}

}  // namespace ui
}  // namespace cocos2d
