/*
 * Draws a draggable value control from a background bar, a progress bar and a ball, and turns
 * touches into a whole percent between 0 and a settable maximum. Setters and loaders store their
 * value and end in layoutRenderers, which rebuilds the picture from the stored state, so no caller
 * has to place a node itself. A touch goes through percentAt to setPercent, which moves the ball
 * and the progress bar, and then to the listener through notify. Pictures live in five parallel
 * slots of flag, file name and type: 0 bar, 1 progress bar, 2 normal, 3 pressed and 4 disabled
 * ball.
 */
#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/CCSprite.h"
#include "engine/CCTouch.h"
#include "engine/ui/UIRenderer.h"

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

// A picture that fails to load does not fail the creation: the slider comes back with that slot
// marked as not loaded. The progress bar and the other two balls are left for the caller to load.
Slider* Slider::create(const std::string& barTextureName, const std::string& normalBallTextureName,
                       TextureResType resType) {
    Slider* slider = create();
    if (slider == nullptr) return nullptr;
    slider->loadBarTexture(barTextureName, resType);
    slider->loadSlidBallTextureNormal(normalBallTextureName, resType);
    return slider;
}

Slider::Slider() = default;

// Gives back the references taken in init. The pointers are still null when Widget::init failed,
// hence the check.
Slider::~Slider() {
    for (Node* n : {static_cast<Node*>(_barRenderer), static_cast<Node*>(_progressBarRenderer), _slidBallRenderer,
                    static_cast<Node*>(_ballNormal), static_cast<Node*>(_ballPressed),
                    static_cast<Node*>(_ballDisabled)})
        if (n != nullptr) n->release();
}

bool Slider::init() {
    if (!Widget::init()) return false;
    // The slider's size is the one asked for (or the bar's, until one is).
    ignoreContentAdaptWithSize(false);
    _barRenderer = Sprite::create();
    _progressBarRenderer = Sprite::create();
    _slidBallRenderer = Node::create();
    _ballNormal = Sprite::create();
    _ballPressed = Sprite::create();
    _ballDisabled = Sprite::create();
    for (Node* n : {static_cast<Node*>(_barRenderer), static_cast<Node*>(_progressBarRenderer), _slidBallRenderer,
                    static_cast<Node*>(_ballNormal), static_cast<Node*>(_ballPressed),
                    static_cast<Node*>(_ballDisabled)})
        n->retain();  // held by the slider too: scripts may drop protected children
    // Anchored at the lower left corner, so that a change of width in layoutBar moves only the
    // right edge and the progress grows from the left.
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.0f));
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.0f));
    // The z orders put the progress bar over the background bar and the ball over both.
    addProtectedChild(_barRenderer, -2);
    addProtectedChild(_progressBarRenderer, -1);
    _slidBallRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_slidBallRenderer, 2);
    for (Sprite* s : {_ballNormal, _ballPressed, _ballDisabled}) {
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        _slidBallRenderer->addChild(s);
    }
    setTouchEnabled(true);
    layoutRenderers();
    return true;
}

// The file name stays stored after a failed load, so the flag decides: a slot without a picture
// reports an empty resource.
ResourceData Slider::fileOf(int look) const {
    return _loaded[look] ? RendererResource(_files[look], _types[look]) : ResourceData();
}

void Slider::loadBarTexture(const std::string& fileName, TextureResType resType) {
    _loaded[0] = LoadRendererTexture(_barRenderer, fileName, resType);
    // The whole picture's rectangle is kept from load time, because layoutBar sets the sprite's
    // own rectangle again at each layout.
    if (_loaded[0]) _barRect = _barRenderer->getTextureRect();
    _files[0] = fileName;
    _types[0] = resType;
    // The picture gives the slider its size only while width or height is still zero; a size that
    // was asked for stays.
    if (_loaded[0] && (_contentSize.width <= 0.0f || _contentSize.height <= 0.0f))
        Widget::setContentSize(_barRect.size);
    // Passes the stored insets in again so that they are restricted to the new picture's size;
    // this also does the layout.
    setCapInsetsBarRenderer(_capInsetsBar);
}

void Slider::loadProgressBarTexture(const std::string& fileName, TextureResType resType) {
    _loaded[1] = LoadRendererTexture(_progressBarRenderer, fileName, resType);
    // Must be read before the layout below, which may cut the sprite's rectangle down to the
    // current share.
    if (_loaded[1]) _progressRect = _progressBarRenderer->getTextureRect();
    _files[1] = fileName;
    _types[1] = resType;
    setCapInsetProgressBarRenderer(_capInsetsProgress);
}

// Fills slot 2, 3 or 4, then sizes the ball node to the largest width and height among the loaded
// pictures. With 40x40 and 48x44 loaded the node becomes 48x44 and the sprites are centred at (24,
// 22), so the ball does not shift when the look changes.
void Slider::loadBall(int look, const std::string& file, TextureResType resType) {
    Sprite* s = look == 2 ? _ballNormal : look == 3 ? _ballPressed : _ballDisabled;
    _loaded[look] = LoadRendererTexture(s, file, resType);
    _files[look] = file;
    _types[look] = resType;
    Size ballSize;
    for (int i = 2; i < 5; ++i) {
        if (!_loaded[i]) continue;
        const Size own = (i == 2 ? _ballNormal : i == 3 ? _ballPressed : _ballDisabled)->getContentSize();
        ballSize.width = std::max(ballSize.width, own.width);
        ballSize.height = std::max(ballSize.height, own.height);
    }
    _slidBallRenderer->setContentSize(ballSize);
    for (Sprite* b : {_ballNormal, _ballPressed, _ballDisabled})
        b->setPosition(ballSize.width / 2.0f, ballSize.height / 2.0f);
    layoutRenderers();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType resType) {
    loadBall(2, normal, resType);
    loadBall(3, pressed, resType);
    loadBall(4, disabled, resType);
}

void Slider::loadSlidBallTextureNormal(const std::string& normal, TextureResType resType) { loadBall(2, normal, resType); }
void Slider::loadSlidBallTexturePressed(const std::string& pressed, TextureResType resType) {
    loadBall(3, pressed, resType);
}
void Slider::loadSlidBallTextureDisabled(const std::string& disabled, TextureResType resType) {
    loadBall(4, disabled, resType);
}

void Slider::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    layoutRenderers();
}

void Slider::setCapInsets(const Rect& capInsets) {
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRenderer(capInsets);
}

// Without a picture there is no size to restrict against, so the insets are kept as given until
// loadBarTexture passes them in again.
void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    _capInsetsBar = _loaded[0] ? Helper::restrictCapInsetRect(capInsets, _barRect.size) : capInsets;
    layoutRenderers();
}

void Slider::setCapInsetProgressBarRenderer(const Rect& capInsets) {
    _capInsetsProgress = _loaded[1] ? Helper::restrictCapInsetRect(capInsets, _progressRect.size) : capInsets;
    layoutRenderers();
}

// An infinite or NaN scale is ignored and the former one stays.
void Slider::setZoomScale(float scale) {
    if (std::isfinite(scale)) _zoomScale = scale;
    layoutRenderers();
}

Node* Slider::getVirtualRenderer() { return _barRenderer; }

// The bar picture's full size, or the current size while no bar picture is loaded.
Size Slider::getVirtualRendererSize() const {
    return _loaded[0] ? _barRect.size : _contentSize;
}

void Slider::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layoutRenderers();
}

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    layoutRenderers();
}

// std::clamp needs its upper bound not to be below the lower one; setMaxPercent ensures that by
// never storing a negative maximum.
void Slider::setPercent(int percent) {
    _percent = std::clamp(percent, 0, _maxPercent);
    layoutRenderers();
}

void Slider::setMaxPercent(int percent) {
    _maxPercent = std::max(percent, 0);
    // Clamps the current value again: at 80 of 100, a new maximum of 50 brings it down to 50.
    setPercent(_percent);
}

// One bar over `share` of the slider's width: stretched in nine slices, or
// at its picture's size (the progress bar cut to the share).
void Slider::layoutBar(Sprite* bar, const Rect& capInsets, float share) {
    const Rect whole = bar == _barRenderer ? _barRect : _progressRect;
    const Size full = whole.size;
    if (full.width <= 0.0f || full.height <= 0.0f) return;
    if (_scale9Enabled) {
        // The sprite takes its centre slice as fractions of the picture, so insets in picture
        // units are divided by its size. Insets with neither width nor height mean the middle
        // third both ways.
        const Rect insets = capInsets.size.width > 0 || capInsets.size.height > 0
                                ? Rect(capInsets.origin.x / full.width, capInsets.origin.y / full.height,
                                       capInsets.size.width / full.width, capInsets.size.height / full.height)
                                : Rect(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
        bar->setTextureRect(whole);
        bar->setCenterRectNormalized(insets);
        bar->setContentSize(Size(_contentSize.width * share, _contentSize.height));
        bar->setPosition(0.0f, 0.0f);
        bar->setVisible(share > 0.0f);
        return;
    }
    // Makes the whole picture the centre again, undoing slices left by an earlier nine-slice
    // layout.
    bar->setCenterRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    // Cuts instead of squeezing: a picture 200 wide at a share of 0.25 shows its left 50 units at
    // their normal scale.
    bar->setTextureRect(Rect(whole.origin.x, whole.origin.y, full.width * share, full.height));
    const Size own = bar->getTextureRect().size;
    bar->setContentSize(own);
    // Centred in height: a picture 20 high in a slider 30 high starts at y = 5.
    bar->setPosition(0.0f, (_contentSize.height - own.height) / 2.0f);
    bar->setVisible(own.width > 0.0f);
}

void Slider::layoutRenderers() {
    // Nothing can be placed until init has created the nodes.
    if (_slidBallRenderer == nullptr) return;
    // A maximum of 0 gives a share of 0 rather than a division by zero.
    const float share = _maxPercent > 0 ? static_cast<float>(_percent) / static_cast<float>(_maxPercent) : 0.0f;
    if (_loaded[0]) layoutBar(_barRenderer, _capInsetsBar, 1.0f);
    _barRenderer->setVisible(_loaded[0]);
    if (_loaded[1]) layoutBar(_progressBarRenderer, _capInsetsProgress, share);
    else _progressBarRenderer->setVisible(false);
    // The ball's centre runs from 0 to the full width, so half of the ball sticks out at either
    // end. At 25 of 100 on a width of 200 it lies at x = 50.
    _slidBallRenderer->setPosition(_contentSize.width * share, _contentSize.height / 2.0f);
    // The pressed picture shows while the ball is held, the disabled one while
    // the slider is off, when there is one; else the normal ball (grown while held).
    const bool disabledShown = !_enabled && _loaded[4];
    const bool pressedShown = !disabledShown && _pressed && _loaded[3];
    _ballNormal->setVisible(_loaded[2] && !pressedShown && !disabledShown);
    _ballPressed->setVisible(pressedShown);
    _ballDisabled->setVisible(disabledShown);
    // Growing stands in for a missing pressed picture: a zoom of 0.1 draws the held ball at 1.1.
    // Otherwise the scale goes back to 1.
    _ballNormal->setScale(_pressed && !_loaded[3] ? 1.0f + _zoomScale : 1.0f);
}

// Points beyond either end count as that end, and the fraction is cut off, not rounded. With a
// width of 200 and a maximum of 50, x = 75 gives 18.75 and so 18; setPercent then puts the ball at
// x = 72, slightly behind the finger.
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
    if (!isVisible() || !_enabled) return false;
    // A hidden ancestor hides the slider too, though its own flag still says visible.
    for (const Node* n = getParent(); n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 p = convertToNodeSpace(worldPoint);
    // A ball taller than the bar can be grabbed where it sticks out above and below: half its
    // height is added on both sides. A slider 20 high with a ball 40 high accepts y from -20 to
    // 40.
    const float slack = _slidBallRenderer->getContentSize().height / 2.0f;
    if (p.x < 0.0f || p.x > _contentSize.width || p.y < -slack || p.y > _contentSize.height + slack) return false;
    if (!isClippingParentContainsPoint(worldPoint)) return false;
    _pressed = true;
    _touchBeganPosition = worldPoint;
    // The listener hears of the press while the old percent still stands; the jump to the touched
    // place follows with its own event.
    notify(EventType::ON_SLIDEBALL_DOWN);
    setPercent(percentAt(worldPoint));
    notify(EventType::ON_PERCENTAGE_CHANGED);
    return true;
}

void Slider::onTouchMoved(const Vec2& worldPoint) {
    _touchMovePosition = worldPoint;
    setPercent(percentAt(worldPoint));
    // Sent for each move, even when the percent stays the same.
    notify(EventType::ON_PERCENTAGE_CHANGED);
}

// The release point does not change the percent; the value from the last press or move stands.
void Slider::onTouchEnded(const Vec2& worldPoint) {
    _touchEndPosition = worldPoint;
    _pressed = false;
    layoutRenderers();
    notify(EventType::ON_SLIDEBALL_UP);
}

// A refused point returns false before the general touch callback is called; for an accepted one
// the slider's own events come first, then BEGAN.
bool Slider::onTouchBegan(Touch* touch, Event*) {
    if (touch == nullptr || !onTouchBegan(touch->getLocation())) return false;
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::BEGAN);
    release();
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event*) {
    if (touch == nullptr) return;
    onTouchMoved(touch->getLocation());
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::MOVED);
    release();
}

void Slider::onTouchEnded(Touch* touch, Event*) {
    if (touch == nullptr) return;
    onTouchEnded(touch->getLocation());
    releaseUpEvent();
}

// Lets go of the ball but keeps the percent reached so far; the value from before the drag is not
// restored.
void Slider::onTouchCancelled(Touch*, Event*) {
    _pressed = false;
    layoutRenderers();
    notify(EventType::ON_SLIDEBALL_CANCEL);
    cancelUpEvent();
}

void Slider::copySpecialProperties(Widget* model) {
    auto* other = dynamic_cast<Slider*>(model);
    if (other == nullptr) return;
    _zoomScale = other->_zoomScale;
    // Set before the pictures load, since the loaders restrict the stored insets to the picture's
    // size.
    _capInsetsBar = other->_capInsetsBar;
    _capInsetsProgress = other->_capInsetsProgress;
    if (other->_loaded[0]) loadBarTexture(other->_files[0], other->_types[0]);
    if (other->_loaded[1]) loadProgressBarTexture(other->_files[1], other->_types[1]);
    for (int i = 2; i < 5; ++i)
        if (other->_loaded[i]) loadBall(i, other->_files[i], other->_types[i]);
    setScale9Enabled(other->_scale9Enabled);
    // The maximum has to come before the percent: a value of 150 out of 200 would otherwise be
    // clamped to the copy's former maximum.
    setMaxPercent(other->_maxPercent);
    setPercent(other->_percent);
}

}  // namespace ui
}  // namespace cocos2d
