/*
 * Scrolls content by moving one inner container inside a clipped view, and builds on that a list
 * that places its items and a pager whose items are as large as the view. Touches, on the view or
 * passed on by child widgets, become handlePress(), handleMove() and handleRelease(); a release
 * may start a timed scroll that update() carries on frame by frame. When motion ends,
 * scrollStopped() reports it and calls onScrollStopped(), where the list starts its snap and the
 * pager settles its current page. Positions are those of the container's lower left corner, at
 * rest between minContainerX()/minContainerY() and 0.
 */
#include "engine/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/CCLayerColor.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTouch.h"

namespace cocos2d {
namespace ui {

namespace {

// A drag shorter than this (points) leaves a child its press.
constexpr float kScrollChildFocusCancelOffset = 7.0f;
// Moves of the last this many seconds decide the fling's speed.
constexpr float kScrollFlingWindow = 0.1f;
// How far (seconds of the release speed) a fling carries, and its duration.
constexpr float kScrollFlingCarry = 0.25f;
constexpr float kScrollFlingTime = 0.6f;
constexpr float kScrollBounceTime = 0.3f;
constexpr int kScrollInnerZ = 1;

bool ScrollFinite(float v) { return std::isfinite(v); }

template <class T>
T* ScrollMade(T* made) {
    if (made->init()) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- scroll view

ScrollView* ScrollView::create() { return ScrollMade(new ScrollView()); }
Ref* ScrollView::createInstance() { return create(); }

ScrollView::ScrollView() {
    _innerContainer = Layout::create();
    _innerContainer->retain();  // held even when a script detaches it
    // With the anchor in the lower left corner the container's position is that corner, which
    // minContainerX(), minContainerY() and the scroll targets rely on.
    _innerContainer->setAnchorPoint(Vec2(0.0f, 0.0f));
    // Layout's addChild is named explicitly because ScrollView's own one passes children to
    // _innerContainer, which would here be added to itself.
    Layout::addChild(_innerContainer, kScrollInnerZ, -1);
    _clippingEnabled = true;
}

ScrollView::~ScrollView() { _innerContainer->release(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<ScrollView*>(model);
    if (view == nullptr) return;
    // Size before position: when bouncing is off, the position is clamped against the range that
    // the container's size gives.
    setInnerContainerSize(view->getInnerContainerSize());
    setInnerContainerPosition(view->getInnerContainerPosition());
    setDirection(view->_direction);
    _bounceEnabled = view->_bounceEnabled;
    _inertiaScrollEnabled = view->_inertiaScrollEnabled;
    _touchTotalTimeThreshold = view->_touchTotalTimeThreshold;
    _scrollBarEnabled = view->_scrollBarEnabled;
    _barCornerVertical = view->_barCornerVertical;
    _barCornerHorizontal = view->_barCornerHorizontal;
    _barWidth = view->_barWidth;
    _barColor = view->_barColor;
    _barOpacity = view->_barOpacity;
    _barAutoHide = view->_barAutoHide;
    _barAutoHideTime = view->_barAutoHideTime;
    _eventCallback = view->_eventCallback;
}

void ScrollView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<ScrollView*>(model);
    if (view == nullptr) return;
    for (Node* child : view->_innerContainer->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone()) addChild(copy);
        }
    }
}

void ScrollView::setDirection(Direction direction) { _direction = direction; }

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }
const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    if (!ScrollFinite(size.width) || !ScrollFinite(size.height)) return;
    const Size old = _innerContainer->getContentSize();
    const Vec2 pos = _innerContainer->getPosition();
    // The distance of the content's top from the view's top stays.
    const float fromTop = (_contentSize.height - old.height) - pos.y;
    const Size next(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    _innerContainer->setContentSize(next);
    // In a view 100 high with content 200 high at y = -50, fromTop is -50; growing the content to
    // 300 gives 100 - 300 + 50 = -150, so the same rows stay at the top of the view while the new
    // space opens below.
    Vec2 place(pos.x, _contentSize.height - next.height - fromTop);
    _innerContainer->setPosition(clampToRange(place));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    if (!ScrollFinite(position.x) || !ScrollFinite(position.y)) return;
    // With bouncing on, a position outside the range is accepted as it is; otherwise it is
    // clamped. Setting the present position again sends no event.
    const Vec2 place = _bounceEnabled ? position : clampToRange(position);
    if (place == _innerContainer->getPosition()) return;
    _innerContainer->setPosition(place);
    dispatchScrollEvent(EventType::CONTAINER_MOVED);
}

float ScrollView::minContainerX() const {
    // Content 300 wide in a view 100 wide gives -200, the position that shows its right end.
    // Content that fits gives 0, which leaves no room to scroll.
    return std::min(0.0f, _contentSize.width - _innerContainer->getContentSize().width);
}
float ScrollView::minContainerY() const {
    return std::min(0.0f, _contentSize.height - _innerContainer->getContentSize().height);
}

Vec2 ScrollView::clampToRange(const Vec2& position) const {
    // (+ 0 turns a negative zero into zero.)
    return Vec2(std::clamp(position.x, minContainerX(), 0.0f) + 0.0f, std::clamp(position.y, minContainerY(), 0.0f) + 0.0f);
}

// The step that leads back into range, zero on an axis that is inside it: y = 20 gives -20.
Vec2 ScrollView::outOfBoundary(const Vec2& position) const { return clampToRange(position) - position; }

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (_innerContainer == nullptr) return;
    const Size inner = _innerContainer->getContentSize();
    // A view that grew past its content stretches the container, and the position is then clamped
    // to the new range, so a resize cannot leave a gap at an edge.
    _innerContainer->setContentSize(
        Size(std::max(inner.width, _contentSize.width), std::max(inner.height, _contentSize.height)));
    _innerContainer->setPosition(clampToRange(_innerContainer->getPosition()));
}

void ScrollView::dispatchScrollEvent(EventType type) {
    // Movement restarts the idle time that hides the scroll bars, whether or not a callback is
    // set.
    if (type == EventType::CONTAINER_MOVED || type == EventType::SCROLLING) _barIdle = 0.0f;
    if (!_eventCallback) return;
    // The extra reference keeps the view alive during the callback, even if the callback drops the
    // last other one.
    retain();
    _eventCallback(this, type);
    release();
}

// ----- moving -----

void ScrollView::moveInnerContainer(const Vec2& delta, bool canStartBounce) {
    // The axis the view does not scroll along is zeroed first, so a slanted drag in a vertical
    // view moves it only up or down.
    Vec2 step = delta;
    if (_direction == Direction::VERTICAL) step.x = 0.0f;
    if (_direction == Direction::HORIZONTAL) step.y = 0.0f;
    if (_direction == Direction::NONE) return;
    Vec2 next = _innerContainer->getPosition();
    if (canStartBounce && _bounceEnabled) {
        // Outside the range the content follows at half the speed.
        const Vec2 out = outOfBoundary(next + step);
        if (out.x != 0.0f) step.x *= 0.5f;
        if (out.y != 0.0f) step.y *= 0.5f;
    }
    // From y = 0 a pull of 10 upwards would end at 10, outside the range, so the content moves
    // only 5; the halving is decided per axis and applies to the whole step.
    next = next + step;
    if (!_bounceEnabled) next = clampToRange(next);
    if (next == _innerContainer->getPosition()) return;
    _innerContainer->setPosition(next);
    dispatchScrollEvent(EventType::CONTAINER_MOVED);
    dispatchScrollEvent(EventType::SCROLLING);
}

void ScrollView::startAutoScroll(const Vec2& target, float timeInSec, bool attenuated) {
    if (!ScrollFinite(target.x) || !ScrollFinite(target.y) || !ScrollFinite(timeInSec)) return;
    // Targets are clamped here, so callers may ask for a place beyond the content, such as 150
    // percent or an item near the end of a list, and get the nearest edge.
    const Vec2 place = clampToRange(target);
    // No duration means a jump: a running scroll is dropped and the container placed at once, with
    // no end events. This also guarantees that update() never divides by a zero _autoTotal.
    if (timeInSec <= 0.0f) {
        _autoScrolling = false;
        setInnerContainerPosition(place);
        return;
    }
    _autoStart = _innerContainer->getPosition();
    _autoTarget = place;
    _autoTotal = timeInSec;
    _autoElapsed = 0.0f;
    _autoAttenuated = attenuated;
    _autoBounce = false;
    _autoScrolling = true;
}

void ScrollView::update(float dt) {
    Layout::update(dt);
    if (!ScrollFinite(dt) || dt < 0.0f) return;
    _elapsed += dt;
    _barIdle += dt;
    if (!_autoScrolling) return;
    _autoElapsed += dt;
    // Capping at 1 makes the last step land on the target even when a frame overshoots the
    // duration. Attenuated scrolls ease out: at half the time, 1 - 0.5 * 0.5 * 0.5 puts the
    // content at 87.5 percent of the way.
    const float t = std::min(1.0f, _autoElapsed / _autoTotal);
    const float eased = _autoAttenuated ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
    const Vec2 place = _autoStart + (_autoTarget - _autoStart) * eased;
    _innerContainer->setPosition(place);
    dispatchScrollEvent(EventType::CONTAINER_MOVED);
    if (t < 1.0f) return;
    // Cleared before the end events, because the callback or onScrollStopped() may start the next
    // scroll and that one must survive.
    _autoScrolling = false;
    // The target was in range when the scroll began, but the view or its content may have been
    // resized since; a further short scroll then brings it back and the end events wait for that.
    const Vec2 out = outOfBoundary(_innerContainer->getPosition());
    if (out.x != 0.0f || out.y != 0.0f) {
        startAutoScroll(_innerContainer->getPosition() + out, kScrollBounceTime, true);
        _autoBounce = true;
        return;
    }
    dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
    scrollStopped();
}

void ScrollView::scrollStopped() {
    // The callback comes first, then the hook, so a snap started by the hook follows the
    // SCROLLING_ENDED that belongs to this motion.
    dispatchScrollEvent(EventType::SCROLLING_ENDED);
    onScrollStopped();
}

void ScrollView::handlePress(const Vec2& worldPoint) {
    // A touch catches moving content: the timed scroll stops where it is, without end events, and
    // moves from an earlier drag no longer count towards a fling.
    _autoScrolling = false;
    _dragging = true;
    _lastWorldPoint = worldPoint;
    _recentMoves.clear();
}

void ScrollView::handleMove(const Vec2& worldPoint) {
    if (!_dragging) return;
    const Vec2 delta = worldPoint - _lastWorldPoint;
    _lastWorldPoint = worldPoint;
    if (!_scrolling) {
        _scrolling = true;
        dispatchScrollEvent(EventType::SCROLLING_BEGAN);
    }
    // The raw finger step is stored, before axis locking and the halving at the edges;
    // handleRelease() picks out the recent ones by their time.
    _recentMoves.emplace_back(_elapsed, delta);
    moveInnerContainer(delta, true);
}

void ScrollView::handleRelease(const Vec2& worldPoint) {
    if (!_dragging) return;
    handleMove(worldPoint);
    _dragging = false;
    const bool wasScrolling = _scrolling;
    _scrolling = false;
    const Vec2 pos = _innerContainer->getPosition();
    const Vec2 out = outOfBoundary(pos);
    // Content left outside the range goes back first and no fling is started; update() sends the
    // end events once it has returned.
    if (out.x != 0.0f || out.y != 0.0f) {
        startAutoScroll(pos + out, kScrollBounceTime, true);
        _autoBounce = true;
        return;
    }
    if (_inertiaScrollEnabled && wasScrolling) {
        Vec2 moved;
        for (const auto& [time, delta] : _recentMoves)
            if (_elapsed - time <= kScrollFlingWindow) moved = moved + delta;
        // Moves adding up to 20 points in the last 0.1 seconds mean 200 points a second, and a
        // quarter of a second at that speed carries the content 50 points further. A finger that
        // rested before lifting has no recent distance and so causes no fling.
        const Vec2 speed = moved * (1.0f / kScrollFlingWindow);
        if (speed.x != 0.0f || speed.y != 0.0f) {
            Vec2 carry = speed * kScrollFlingCarry;
            if (_direction == Direction::VERTICAL) carry.x = 0.0f;
            if (_direction == Direction::HORIZONTAL) carry.y = 0.0f;
            startAutoScroll(pos + carry, kScrollFlingTime, true);
            // startAutoScroll() refuses a target that is not finite; the drag then still ends with
            // its events below.
            if (_autoScrolling) return;
        }
    }
    if (wasScrolling) scrollStopped();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool taken = Layout::onTouchBegan(touch, event);
    // _hitted is read after Layout has handled the touch, so a drag starts only from a touch that
    // counts as a hit.
    if (_hitted && touch != nullptr) handlePress(touch->getLocation());
    return taken;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (touch != nullptr) handleMove(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (touch != nullptr) handleRelease(touch->getLocation());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (touch != nullptr) handleRelease(touch->getLocation());
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (touch == nullptr || !_touchEnabled) return;
    const Vec2 point = touch->getLocation();
    switch (event) {
        case TouchEventType::BEGAN: handlePress(point); break;
        case TouchEventType::MOVED: {
            const Vec2 d = touch->getStartLocation() - point;
            // Distance is measured from where the touch began, not from the last event. Nothing is
            // passed on below the limit, so _lastWorldPoint stays at the press, and the first move
            // beyond it, say 8 points, brings the content the full 8 points along.
            if (std::sqrt(d.x * d.x + d.y * d.y) > kScrollChildFocusCancelOffset) {
                if (sender != nullptr) sender->setHighlighted(false);
                handleMove(point);
            }
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            // A press the child kept (it never moved far) leaves the content where it is.
            if (_scrolling) handleRelease(point);
            else _dragging = false;
            break;
    }
}

// ----- scroll to / jump to -----

void ScrollView::scrollToBottom(float t, bool a) { startAutoScroll(Vec2(getInnerContainerPosition().x, 0.0f), t, a); }
// The corner is at the bottom, so y = 0 shows the end of the content and minContainerY() its top:
// -200 for content 300 high in a view 100 high.
void ScrollView::scrollToTop(float t, bool a) { startAutoScroll(Vec2(getInnerContainerPosition().x, minContainerY()), t, a); }
void ScrollView::scrollToLeft(float t, bool a) { startAutoScroll(Vec2(0.0f, getInnerContainerPosition().y), t, a); }
void ScrollView::scrollToRight(float t, bool a) { startAutoScroll(Vec2(minContainerX(), getInnerContainerPosition().y), t, a); }
void ScrollView::scrollToTopLeft(float t, bool a) { startAutoScroll(Vec2(0.0f, minContainerY()), t, a); }
void ScrollView::scrollToTopRight(float t, bool a) { startAutoScroll(Vec2(minContainerX(), minContainerY()), t, a); }
void ScrollView::scrollToBottomLeft(float t, bool a) { startAutoScroll(Vec2(0.0f, 0.0f), t, a); }
void ScrollView::scrollToBottomRight(float t, bool a) { startAutoScroll(Vec2(minContainerX(), 0.0f), t, a); }

void ScrollView::scrollToPercentVertical(float percent, float t, bool a) {
    if (!ScrollFinite(percent)) return;
    // Percent runs from the top down, hence the reversal: with a range of -200, 0 percent gives
    // -200, 25 gives -150 and 100 gives 0. Horizontally there is no reversal, so 25 percent is
    // -50.
    startAutoScroll(Vec2(getInnerContainerPosition().x, minContainerY() * (1.0f - percent / 100.0f)), t, a);
}

void ScrollView::scrollToPercentHorizontal(float percent, float t, bool a) {
    if (!ScrollFinite(percent)) return;
    startAutoScroll(Vec2(minContainerX() * percent / 100.0f, getInnerContainerPosition().y), t, a);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float t, bool a) {
    if (!ScrollFinite(percent.x) || !ScrollFinite(percent.y)) return;
    startAutoScroll(Vec2(minContainerX() * percent.x / 100.0f, minContainerY() * (1.0f - percent.y / 100.0f)), t, a);
}

float ScrollView::getScrolledPercentVertical() const {
    const float range = minContainerY();
    // The inverse of scrollToPercentVertical(): y = -150 in a range of -200 reads as 25. Content
    // that fits reads as 0 instead of dividing by zero, and content pulled past an edge reads
    // below 0 or above 100.
    return range == 0.0f ? 0.0f : (1.0f - getInnerContainerPosition().y / range) * 100.0f;
}

float ScrollView::getScrolledPercentHorizontal() const {
    const float range = minContainerX();
    return range == 0.0f ? 0.0f : getInnerContainerPosition().x / range * 100.0f;
}

Vec2 ScrollView::getScrolledPercentBothDirection() const {
    return Vec2(getScrolledPercentHorizontal(), getScrolledPercentVertical());
}

void ScrollView::jumpToBottom() { startAutoScroll(Vec2(getInnerContainerPosition().x, 0.0f), 0.0f, false); }
void ScrollView::jumpToTop() { startAutoScroll(Vec2(getInnerContainerPosition().x, minContainerY()), 0.0f, false); }
void ScrollView::jumpToLeft() { startAutoScroll(Vec2(0.0f, getInnerContainerPosition().y), 0.0f, false); }
void ScrollView::jumpToRight() { startAutoScroll(Vec2(minContainerX(), getInnerContainerPosition().y), 0.0f, false); }
void ScrollView::jumpToTopLeft() { startAutoScroll(Vec2(0.0f, minContainerY()), 0.0f, false); }
void ScrollView::jumpToTopRight() { startAutoScroll(Vec2(minContainerX(), minContainerY()), 0.0f, false); }
void ScrollView::jumpToBottomLeft() { startAutoScroll(Vec2(0.0f, 0.0f), 0.0f, false); }
void ScrollView::jumpToBottomRight() { startAutoScroll(Vec2(minContainerX(), 0.0f), 0.0f, false); }
void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0.0f, false); }
void ScrollView::jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0.0f, false); }
void ScrollView::jumpToPercentBothDirection(const Vec2& percent) { scrollToPercentBothDirection(percent, 0.0f, false); }

void ScrollView::stopScroll() {
    if (!_scrolling && !_dragging) return;
    _scrolling = false;
    _dragging = false;
    scrollStopped();
}

void ScrollView::stopAutoScroll() {
    if (!_autoScrolling) return;
    _autoScrolling = false;
    // The flag is already down here, so that the hook in scrollStopped() can start a scroll of its
    // own: a list with a magnet may begin its snap before this returns.
    dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
    scrollStopped();
}

void ScrollView::stopOverallScroll() {
    stopScroll();
    stopAutoScroll();
}

void ScrollView::setTouchTotalTimeThreshold(float seconds) {
    if (ScrollFinite(seconds)) _touchTotalTimeThreshold = seconds;
}

// ----- scroll bars -----

void ScrollView::setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }

void ScrollView::setScrollBarPositionFromCorner(const Vec2& position) {
    setScrollBarPositionFromCornerForVertical(position);
    setScrollBarPositionFromCornerForHorizontal(position);
}

void ScrollView::setScrollBarPositionFromCornerForVertical(const Vec2& position) {
    if (ScrollFinite(position.x) && ScrollFinite(position.y)) _barCornerVertical = position;
}

void ScrollView::setScrollBarPositionFromCornerForHorizontal(const Vec2& position) {
    if (ScrollFinite(position.x) && ScrollFinite(position.y)) _barCornerHorizontal = position;
}

void ScrollView::setScrollBarWidth(float width) {
    if (ScrollFinite(width) && width >= 0.0f) _barWidth = width;
}

void ScrollView::setScrollBarColor(const Color3B& color) { _barColor = color; }
void ScrollView::setScrollBarOpacity(uint8_t opacity) { _barOpacity = opacity; }

void ScrollView::setScrollBarAutoHideTime(float seconds) {
    if (ScrollFinite(seconds) && seconds >= 0.0f) _barAutoHideTime = seconds;
}

Rect ScrollView::getVerticalScrollBarRect() const {
    const float inner = getInnerContainerSize().height;
    // No bar for content that fits, for an axis that does not scroll, or once the content has
    // rested longer than the hide time; visit() skips the empty rectangle. The test also keeps the
    // division by inner below from meeting zero.
    if (!_scrollBarEnabled || _direction == Direction::HORIZONTAL || _direction == Direction::NONE ||
        inner <= _contentSize.height || (_barAutoHide && _barIdle > _barAutoHideTime))
        return Rect();
    // The track is the view's height less the corner distance at both ends, and the bar takes the
    // share of it that the view shows of the content. View 100, content 200, corner 10 and width
    // 4: track 80, length 40.
    const float track = std::max(0.0f, _contentSize.height - 2.0f * _barCornerVertical.y);
    const float length = std::max(_barWidth, track * _contentSize.height / inner);
    const float along = std::clamp(getScrolledPercentVertical() / 100.0f, 0.0f, 1.0f);
    // The bar moves down as the percentage grows, while y counts upwards: half way, 100 - 10 - 0.5
    // * 40 puts its top at 70 and its lower edge at 30.
    const float top = _contentSize.height - _barCornerVertical.y - along * (track - length);
    return Rect(_contentSize.width - _barCornerVertical.x - _barWidth / 2.0f, top - length, _barWidth, length);
}

Rect ScrollView::getHorizontalScrollBarRect() const {
    const float inner = getInnerContainerSize().width;
    if (!_scrollBarEnabled || _direction == Direction::VERTICAL || _direction == Direction::NONE ||
        inner <= _contentSize.width || (_barAutoHide && _barIdle > _barAutoHideTime))
        return Rect();
    const float track = std::max(0.0f, _contentSize.width - 2.0f * _barCornerHorizontal.x);
    const float length = std::max(_barWidth, track * _contentSize.width / inner);
    const float along = std::clamp(getScrolledPercentHorizontal() / 100.0f, 0.0f, 1.0f);
    const float left = _barCornerHorizontal.x + along * (track - length);
    return Rect(left, _barCornerHorizontal.y - _barWidth / 2.0f, length, _barWidth);
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    // The bars are drawn after the content and therefore over it; their rectangles are in the
    // view's own space, so they do not travel with the container.
    Layout::visit(renderer, parentTransform);
    if (!_visible || renderer == nullptr) return;
    const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
    // Bar opacity is scaled by the view's: 102 under a view at 128 gives 51.
    const Color4B color(_barColor, static_cast<uint8_t>(_barOpacity * _displayedOpacity / 255));
    for (const Rect& bar : {getVerticalScrollBarRect(), getHorizontalScrollBarRect()}) {
        if (bar.size.width <= 0.0f || bar.size.height <= 0.0f) continue;
        const Vec2 corners[4] = {world.apply(bar.origin), world.apply(Vec2(bar.getMaxX(), bar.getMinY())),
                                 world.apply(Vec2(bar.getMaxX(), bar.getMaxY())),
                                 world.apply(Vec2(bar.getMinX(), bar.getMaxY()))};
        renderer->setDrawState(nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        renderer->drawSolidQuad(corners, color);
    }
}

// ----- children go to the inner container -----

void ScrollView::addChild(Node* child) { addChild(child, child != nullptr ? child->getLocalZOrder() : 0); }
// The shorter forms fill in the child's own z-order and tag and end in the full form, which puts
// the child into the container, so that it scrolls.
void ScrollView::addChild(Node* child, int z) { addChild(child, z, child != nullptr ? child->getTag() : -1); }
void ScrollView::addChild(Node* child, int z, int tag) { _innerContainer->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { _innerContainer->addChild(child, z, name); }
void ScrollView::removeAllChildren() { _innerContainer->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }
void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }
void ScrollView::setLayoutType(Type type) { _innerContainer->setLayoutType(type); }
ScrollView::Type ScrollView::getLayoutType() const { return _innerContainer->getLayoutType(); }

void ScrollView::doLayout() {
    _doLayoutDirty = false;
    _innerContainer->forceDoLayout();
}

// ---------------------------------------------------------------- list view

ListView* ListView::create() { return ScrollMade(new ListView()); }
Ref* ListView::createInstance() { return create(); }

ListView::ListView() = default;

ListView::~ListView() {
    // The list holds a reference of its own to each item, besides the container's; it is given
    // back here and wherever an item leaves _items.
    for (Widget* item : _items) item->release();
    if (_model != nullptr) _model->release();
}

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<ListView*>(model);
    if (list == nullptr) return;
    // The copy shares the model widget with the source and retains it; the model is not cloned.
    setItemModel(list->_model);
    _gravity = list->_gravity;
    _magneticType = list->_magneticType;
    _magneticAllowedOutOfBoundary = list->_magneticAllowedOutOfBoundary;
    setPadding(list->_leftPadding, list->_topPadding, list->_rightPadding, list->_bottomPadding);
    _itemsMargin = list->_itemsMargin;
    _scrollTime = list->_scrollTime;
    _listViewEventCallback = list->_listViewEventCallback;
}

void ListView::copyClonedWidgetChildren(Widget* model) {
    auto* list = dynamic_cast<ListView*>(model);
    if (list == nullptr) return;
    // Copies go through pushBackCustomItem() in list order, so they become items of the new list
    // and not just children. Nodes that are not items are left out.
    for (Widget* item : list->_items)
        if (Widget* copy = item->clone()) pushBackCustomItem(copy);
}

void ListView::setItemModel(Widget* model) {
    if (model == _model) return;
    // Retained before the old one is released, so that the new model survives even if the old one
    // held the last reference to it.
    if (model != nullptr) model->retain();
    if (_model != nullptr) _model->release();
    _model = model;
}

void ListView::pushBackDefaultItem() {
    if (_model != nullptr) pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(ssize_t index) {
    if (_model != nullptr) insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    if (item == nullptr) return;
    insertCustomItem(item, static_cast<ssize_t>(_items.size()));
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // An index equal to the count appends; anything beyond is ignored, as is a widget that is
    // already listed or has a parent, since a node can have only one.
    if (item == nullptr || index < 0 || index > static_cast<ssize_t>(_items.size())) return;
    if (std::find(_items.begin(), _items.end(), item) != _items.end() || item->getParent() != nullptr) return;
    item->retain();
    _items.insert(_items.begin() + index, item);
    remedyLayoutParameter(item);
    // Called on ScrollView because ListView's own addChild() leads back to this method.
    ScrollView::addChild(item, item->getLocalZOrder(), item->getTag());
    // Keeps the selection on the same item: with item 2 selected, an insertion at 1 makes it 3. No
    // selection, -1, is below every valid index and stays.
    if (_curSelectedIndex >= index) ++_curSelectedIndex;
    _doLayoutDirty = true;
}

void ListView::remedyLayoutParameter(Widget* item) {
    // The list places its items itself: a parameter is only read for margins.
    (void)item;
}

void ListView::addChild(Node* child) { addChild(child, child != nullptr ? child->getLocalZOrder() : 0); }
void ListView::addChild(Node* child, int z) { addChild(child, z, child != nullptr ? child->getTag() : -1); }

void ListView::addChild(Node* child, int z, int tag) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        // Set on the widget first, because insertCustomItem() reads z-order and tag from it. A
        // node that is not a widget goes into the container but is not placed by the list.
        widget->setLocalZOrder(z);
        widget->setTag(tag);
        pushBackCustomItem(widget);
    } else {
        ScrollView::addChild(child, z, tag);
    }
}

void ListView::addChild(Node* child, int z, const std::string& name) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        widget->setLocalZOrder(z);
        widget->setName(name);
        pushBackCustomItem(widget);
    } else {
        ScrollView::addChild(child, z, name);
    }
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    const auto at = std::find(_items.begin(), _items.end(), child);
    if (at != _items.end()) {
        const ssize_t index = at - _items.begin();
        Widget* item = *at;
        _items.erase(at);
        // Removing the selected item clears the selection; removing an earlier one shifts it, so 3
        // becomes 2 when item 1 goes.
        if (_curSelectedIndex == index) _curSelectedIndex = -1;
        else if (_curSelectedIndex > index) --_curSelectedIndex;
        ScrollView::removeChild(item, cleanup);
        // The list's reference goes last, which keeps the item alive while the container detaches
        // it.
        item->release();
    } else {
        ScrollView::removeChild(child, cleanup);
    }
    _doLayoutDirty = true;
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    for (Widget* item : _items) item->release();
    _items.clear();
    _curSelectedIndex = -1;
    _doLayoutDirty = true;
}

void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(_items.size()) - 1); }

void ListView::removeItem(ssize_t index) {
    if (Widget* item = getItem(index)) removeChild(item, true);
}

void ListView::removeAllItems() { removeAllChildren(); }

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(_items.size())) return nullptr;
    return _items[static_cast<size_t>(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
    if (item == nullptr) return -1;
    const auto at = std::find(_items.begin(), _items.end(), item);
    return at == _items.end() ? -1 : at - _items.begin();
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    _doLayoutDirty = true;
}

void ListView::setItemsMargin(float margin) {
    if (!ScrollFinite(margin)) return;
    _itemsMargin = margin;
    _doLayoutDirty = true;
}

void ListView::setPadding(float l, float t, float r, float b) {
    if (!ScrollFinite(l) || !ScrollFinite(t) || !ScrollFinite(r) || !ScrollFinite(b)) return;
    _leftPadding = l;
    _topPadding = t;
    _rightPadding = r;
    _bottomPadding = b;
    _doLayoutDirty = true;
}

void ListView::setLeftPadding(float l) { setPadding(l, _topPadding, _rightPadding, _bottomPadding); }
void ListView::setTopPadding(float t) { setPadding(_leftPadding, t, _rightPadding, _bottomPadding); }
void ListView::setRightPadding(float r) { setPadding(_leftPadding, _topPadding, r, _bottomPadding); }
void ListView::setBottomPadding(float b) { setPadding(_leftPadding, _topPadding, _rightPadding, b); }

void ListView::setScrollDuration(float time) {
    if (ScrollFinite(time) && time >= 0.0f) _scrollTime = time;
}

void ListView::setDirection(Direction direction) {
    // A list runs along one axis.
    if (direction == Direction::BOTH || direction == Direction::NONE) return;
    ScrollView::setDirection(direction);
    _doLayoutDirty = true;
}

void ListView::setCurSelectedIndex(int itemIndex) {
    if (itemIndex == -1 || (itemIndex >= 0 && itemIndex < static_cast<int>(_items.size()))) _curSelectedIndex = itemIndex;
}

void ListView::doLayout() {
    _doLayoutDirty = false;
    const bool vertical = _direction != Direction::HORIZONTAL;
    // Margins lie between items only, so the first adds none: three items of 50 with margin 10 and
    // paddings of 5 make 10 + 150 + 20 = 180.
    float total = vertical ? _topPadding + _bottomPadding : _leftPadding + _rightPadding;
    for (size_t i = 0; i < _items.size(); ++i) {
        const Size s = _items[i]->getContentSize();
        total += (vertical ? s.height : s.width) + (i > 0 ? _itemsMargin : 0.0f);
    }
    if (vertical) setInnerContainerSize(Size(_contentSize.width, total));
    else setInnerContainerSize(Size(total, _contentSize.height));
    // Read back because setInnerContainerSize() raises the size to at least the view's: 180 in a
    // view 300 high gives 300, and counting down from there keeps a short list at the top.
    const Size inner = getInnerContainerSize();
    float cursor = vertical ? inner.height - _topPadding : _leftPadding;
    for (Widget* item : _items) {
        const Size s = item->getContentSize();
        const Vec2 ap = item->getAnchorPoint();
        Vec2 pos;
        if (vertical) {
            // cursor is the item's top edge and the anchor shifts the position within it. With
            // inner height 300 and top padding 5, an item 50 high anchored at 0.5 sits at 295 - 25
            // = 270, and with a margin of 10 the next one starts at 295 - 50 - 10 = 235.
            pos.y = cursor - (1.0f - ap.y) * s.height;
            switch (_gravity) {
                case Gravity::LEFT: pos.x = _leftPadding + ap.x * s.width; break;
                case Gravity::RIGHT: pos.x = inner.width - _rightPadding - (1.0f - ap.x) * s.width; break;
                default:
                    // Gravity values meant for the other axis land here too and centre the item
                    // between the paddings: 60 wide, anchored at 0 in 200 without padding, gives
                    // 100 - 30 = 70.
                    pos.x = _leftPadding + (inner.width - _leftPadding - _rightPadding) / 2.0f - (0.5f - ap.x) * s.width;
                    break;
            }
            cursor -= s.height + _itemsMargin;
        } else {
            pos.x = cursor + ap.x * s.width;
            switch (_gravity) {
                case Gravity::TOP: pos.y = inner.height - _topPadding - (1.0f - ap.y) * s.height; break;
                case Gravity::BOTTOM: pos.y = _bottomPadding + ap.y * s.height; break;
                default:
                    pos.y = _bottomPadding + (inner.height - _topPadding - _bottomPadding) / 2.0f - (0.5f - ap.y) * s.height;
                    break;
            }
            cursor += s.width + _itemsMargin;
        }
        item->setPosition(pos);
    }
}

Widget* ListView::getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) {
    // Items added since the last pass still have old positions, so they are placed before
    // distances are taken.
    if (_doLayoutDirty) doLayout();
    Widget* best = nullptr;
    float bestDistance = 0.0f;
    for (Widget* item : _items) {
        const Vec2 p(item->getLeftBoundary() + itemAnchorPoint.x * item->getContentSize().width,
                     item->getBottomBoundary() + itemAnchorPoint.y * item->getContentSize().height);
        const Vec2 d = p - targetPosition;
        const float distance = d.x * d.x + d.y * d.y;
        if (best == nullptr || distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

Widget* ListView::getClosestItemToPositionInCurrentView(const Vec2& ratio, const Vec2& itemAnchorPoint) {
    const Vec2 pos = getInnerContainerPosition();
    // From view to container coordinates: with the container at y = -150 and a view 100 high, the
    // middle of the view is 150 + 50 = 200.
    const Vec2 target(-pos.x + ratio.x * _contentSize.width, -pos.y + ratio.y * _contentSize.height);
    return getClosestItemToPosition(target, itemAnchorPoint);
}

Widget* ListView::getCenterItemInCurrentView() {
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}
Widget* ListView::getLeftmostItemInCurrentView() {
    return getClosestItemToPositionInCurrentView(Vec2(0.0f, 0.5f), Vec2(0.5f, 0.5f));
}
Widget* ListView::getRightmostItemInCurrentView() {
    return getClosestItemToPositionInCurrentView(Vec2(1.0f, 0.5f), Vec2(0.5f, 0.5f));
}
Widget* ListView::getTopmostItemInCurrentView() {
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 1.0f), Vec2(0.5f, 0.5f));
}
Widget* ListView::getBottommostItemInCurrentView() {
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.5f));
}

Vec2 ListView::itemTargetPosition(Widget* item, const Vec2& ratio, const Vec2& anchor) const {
    const Vec2 p(item->getLeftBoundary() + anchor.x * item->getContentSize().width,
                 item->getBottomBoundary() + anchor.y * item->getContentSize().height);
    // The container position that brings the item's anchor point to the given point of the view:
    // an item centred at y = 250 in a view 100 high needs 50 - 250 = -200. The result may be out
    // of range; onScrollStopped() and startAutoScroll() clamp it.
    return Vec2(ratio.x * _contentSize.width - p.x, ratio.y * _contentSize.height - p.y);
}

void ListView::jumpToItem(ssize_t itemIndex, const Vec2& ratio, const Vec2& anchor) {
    if (_doLayoutDirty) doLayout();
    if (Widget* item = getItem(itemIndex)) startAutoScroll(itemTargetPosition(item, ratio, anchor), 0.0f, false);
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& ratio, const Vec2& anchor) {
    scrollToItem(itemIndex, ratio, anchor, _scrollTime);
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& ratio, const Vec2& anchor, float timeInSec) {
    if (_doLayoutDirty) doLayout();
    if (Widget* item = getItem(itemIndex)) startAutoScroll(itemTargetPosition(item, ratio, anchor), timeInSec, true);
}

void ListView::onScrollStopped() {
    if (_magneticType == MagneticType::NONE || _items.empty()) return;
    Vec2 ratio(0.5f, 0.5f);
    switch (_magneticType) {
        case MagneticType::LEFT: ratio = Vec2(0.0f, 0.5f); break;
        case MagneticType::RIGHT: ratio = Vec2(1.0f, 0.5f); break;
        case MagneticType::TOP: ratio = Vec2(0.5f, 1.0f); break;
        case MagneticType::BOTTOM: ratio = Vec2(0.5f, 0.0f); break;
        case MagneticType::BOTH_END: ratio = _direction == Direction::HORIZONTAL ? Vec2(0.0f, 0.5f) : Vec2(0.5f, 1.0f); break;
        default: break;
    }
    // The same ratio serves for view and item, so LEFT lines up left edges and CENTER lines up
    // centres.
    Widget* item = getClosestItemToPositionInCurrentView(ratio, ratio);
    if (item == nullptr) return;
    // Clamped before comparing, since an item near the end of the content may be unable to reach
    // its place. The end of the snap calls this method again; within half a point of the target
    // nothing starts, which ends the cycle.
    const Vec2 target = clampToRange(itemTargetPosition(item, ratio, ratio));
    const Vec2 d = target - getInnerContainerPosition();
    if (std::fabs(d.x) > 0.5f || std::fabs(d.y) > 0.5f) startAutoScroll(target, _scrollTime, true);
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (sender == nullptr || (event != TouchEventType::BEGAN && event != TouchEventType::ENDED)) return;
    // The item the touched widget belongs to.
    for (Node* n = sender; n != nullptr && n != this; n = n->getParent()) {
        // The touched widget may sit deep inside an item, such as a button in a row, so its
        // parents are tried in turn. A node that is no widget casts to null, for which getIndex()
        // gives -1.
        const ssize_t index = getIndex(dynamic_cast<Widget*>(n));
        if (index < 0) continue;
        if (event == TouchEventType::BEGAN) _curSelectedIndex = index;
        if (_listViewEventCallback) {
            retain();
            _listViewEventCallback(this, event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START
                                                                        : EventType::ON_SELECTED_ITEM_END);
            release();
        }
        break;
    }
}

// ---------------------------------------------------------------- page view

PageView* PageView::create() { return ScrollMade(new PageView()); }
Ref* PageView::createInstance() { return create(); }

PageView::PageView() {
    _direction = Direction::HORIZONTAL;
    _magneticType = MagneticType::CENTER;
    _gravity = Gravity::CENTER_VERTICAL;
    // Without inertia a release inside the range goes straight to scrollStopped(), and the
    // centring magnet then draws in the page nearest to the middle.
    _inertiaScrollEnabled = false;
}

PageView::~PageView() { CC_SAFE_RELEASE(_indicator); }

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copySpecialProperties(Widget* model) {
    ListView::copySpecialProperties(model);
    auto* pages = dynamic_cast<PageView*>(model);
    if (pages == nullptr) return;
    _indicatorPositionAsAnchorPoint = pages->_indicatorPositionAsAnchorPoint;
    _indicatorSpace = pages->_indicatorSpace;
    _indicatorSelectedColor = pages->_indicatorSelectedColor;
    _indicatorNodesColor = pages->_indicatorNodesColor;
    _indicatorSelectedOpacity = pages->_indicatorSelectedOpacity;
    _indicatorNodesOpacity = pages->_indicatorNodesOpacity;
    _indicatorScale = pages->_indicatorScale;
    _indicatorTexture = pages->_indicatorTexture;
    _indicatorTextureOrigin = pages->_indicatorTextureOrigin;
    _indicatorTexType = pages->_indicatorTexType;
    _autoScrollStopEpsilon = pages->_autoScrollStopEpsilon;
    setIndicatorEnabled(pages->getIndicatorEnabled());
    _pageViewEventCallback = pages->_pageViewEventCallback;
}

void PageView::addPage(Widget* page) { insertPage(page, static_cast<int>(_items.size())); }

void PageView::insertPage(Widget* page, int index) {
    if (page == nullptr) return;
    const size_t before = _items.size();
    page->setContentSize(_contentSize);
    insertCustomItem(page, index);
    // insertCustomItem() reports no refusal, so the count shows whether the page went in;
    // otherwise the index below would shift for nothing.
    if (_items.size() == before) return;
    // The first page becomes current. A page put at or before the current one shifts it: current
    // 2, insertion at 1, current 3.
    if (_currentPageIndex < 0) _currentPageIndex = 0;
    else if (index <= _currentPageIndex) ++_currentPageIndex;
    refreshIndicator();
}

void PageView::removePage(Widget* page) {
    if (page == nullptr || getIndex(page) < 0) return;
    removeChild(page, true);
    const ssize_t count = static_cast<ssize_t>(_items.size());
    _currentPageIndex = count == 0 ? -1 : std::min(_currentPageIndex, count - 1);
    refreshIndicator();
}

void PageView::removePageAtIndex(ssize_t index) { removePage(getItem(index)); }

void PageView::removeAllPages() {
    removeAllItems();
    _currentPageIndex = -1;
    refreshIndicator();
}

void PageView::scrollToPage(ssize_t index) { scrollToPage(index, _scrollTime); }

void PageView::scrollToPage(ssize_t index, float time) {
    if (getItem(index) == nullptr) return;
    // Set before the scroll runs, so onScrollStopped() finds the page unchanged at its end: a
    // scroll asked for by code sends no TURNING event when it arrives at its page.
    _currentPageIndex = index;
    // ListView's version is named because PageView's scrollToItem() leads back here.
    ListView::scrollToItem(index, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), time);
    refreshIndicator();
}

void PageView::scrollToItem(ssize_t itemIndex) { scrollToPage(itemIndex); }
void PageView::scrollToItem(ssize_t itemIndex, float time) { scrollToPage(itemIndex, time); }

void PageView::setCurrentPageIndex(ssize_t index) {
    if (getItem(index) == nullptr) return;
    _currentPageIndex = index;
    jumpToItem(index, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    refreshIndicator();
}

void PageView::setAutoScrollStopEpsilon(float epsilon) {
    if (ScrollFinite(epsilon) && epsilon >= 0.0f) _autoScrollStopEpsilon = epsilon;
}

void PageView::onSizeChanged() {
    ListView::onSizeChanged();
    for (Widget* page : _items) page->setContentSize(_contentSize);
    refreshIndicator();
}

void PageView::doLayout() {
    ListView::doLayout();
    // Items may have been added or removed through the list's own methods, which do not refresh
    // the dots.
    refreshIndicator();
}

void PageView::onScrollStopped() {
    ListView::onScrollStopped();
    // The list may just have begun its snap; the page is settled when that ends and this runs
    // again.
    if (_autoScrolling) return;
    if (Widget* centre = getCenterItemInCurrentView()) {
        const ssize_t index = getIndex(centre);
        const bool turned = index != _currentPageIndex;
        _currentPageIndex = index;
        refreshIndicator();
        if (turned && _pageViewEventCallback) {
            retain();
            _pageViewEventCallback(this, EventType::TURNING);
            release();
        }
    }
}

// ----- indicator -----

void PageView::setIndicatorEnabled(bool enabled) {
    if (enabled == (_indicator != nullptr)) return;
    if (enabled) {
        _indicator = Node::create();
        _indicator->retain();
        // A protected child of the view itself: it does not scroll with the container, and
        // removing all pages leaves it in place.
        addProtectedChild(_indicator, 10000);
    } else {
        removeProtectedChild(_indicator);
        CC_SAFE_RELEASE_NULL(_indicator);
    }
    refreshIndicator();
}

void PageView::setIndicatorPositionAsAnchorPoint(const Vec2& anchor) {
    if (!ScrollFinite(anchor.x) || !ScrollFinite(anchor.y)) return;
    _indicatorPositionAsAnchorPoint = anchor;
    refreshIndicator();
}

void PageView::setIndicatorPosition(const Vec2& position) {
    if (!ScrollFinite(position.x) || !ScrollFinite(position.y)) return;
    // Stored as a share of the view so that the dots keep their place on a resize: x = 50 in 200
    // is 0.25 and becomes 100 in 400. A view without size gives 0.
    _indicatorPositionAsAnchorPoint = Vec2(_contentSize.width > 0 ? position.x / _contentSize.width : 0.0f,
                                           _contentSize.height > 0 ? position.y / _contentSize.height : 0.0f);
    refreshIndicator();
    // refreshIndicator() has just recomputed this from the share; the caller's exact value is put
    // back, so that the getter returns it free of rounding.
    _indicatorPosition = position;
}

const Vec2& PageView::getIndicatorPosition() const { return _indicatorPosition; }

void PageView::setIndicatorSpaceBetweenIndexNodes(float space) {
    if (!ScrollFinite(space)) return;
    _indicatorSpace = space;
    refreshIndicator();
}

void PageView::setIndicatorSelectedIndexColor(const Color3B& color) {
    _indicatorSelectedColor = color;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesColor(const Color3B& color) {
    _indicatorNodesColor = color;
    refreshIndicator();
}

void PageView::setIndicatorSelectedIndexOpacity(uint8_t opacity) {
    _indicatorSelectedOpacity = opacity;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesOpacity(uint8_t opacity) {
    _indicatorNodesOpacity = opacity;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesScale(float scale) {
    if (!ScrollFinite(scale) || scale <= 0.0f) return;
    _indicatorScale = scale;
    refreshIndicator();
}

void PageView::setIndicatorIndexNodesTexture(const std::string& texName, TextureResType texType) {
    _indicatorTexture = texName;
    // The picture is loaded later, in refreshIndicator(), so where the name came from is recorded
    // now, together with it.
    _indicatorTextureOrigin.note();
    _indicatorTexType = texType;
    refreshIndicator();
}

void PageView::refreshIndicator() {
    _indicatorPosition = Vec2(_contentSize.width * _indicatorPositionAsAnchorPoint.x,
                              _contentSize.height * _indicatorPositionAsAnchorPoint.y);
    if (_indicator == nullptr) return;
    _indicator->removeAllChildren();
    _indicator->setPosition(_indicatorPosition);
    const size_t count = _items.size();
    // Centres the row on the indicator's position: three dots 20 apart start at -20 and stand at
    // -20, 0 and 20.
    const float start = -_indicatorSpace * (static_cast<float>(count) - 1.0f) / 2.0f;
    for (size_t i = 0; i < count; ++i) {
        Node* dot = nullptr;
        if (!_indicatorTexture.empty()) {
            const auto rule = _indicatorTextureOrigin.confine();
            dot = _indicatorTexType == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(_indicatorTexture)
                                                             : Sprite::create(_indicatorTexture);
        }
        if (dot == nullptr) {
            // Without a picture each page is a small square.
            auto* square = LayerColor::create(Color4B(255, 255, 255, 255), 8.0f, 8.0f);
            // A layer ignores its anchor point by default and would be placed by its lower left
            // corner, off centre from a sprite in the same place.
            square->setIgnoreAnchorPointForPosition(false);
            dot = square;
        }
        dot->setAnchorPoint(Vec2(0.5f, 0.5f));
        const bool selected = static_cast<ssize_t>(i) == _currentPageIndex;
        dot->setColor(selected ? _indicatorSelectedColor : _indicatorNodesColor);
        dot->setOpacity(selected ? _indicatorSelectedOpacity : _indicatorNodesOpacity);
        dot->setScale(_indicatorScale);
        dot->setPosition(Vec2(start + _indicatorSpace * static_cast<float>(i), 0.0f));
        _indicator->addChild(dot);
    }
}

}  // namespace ui
}  // namespace cocos2d
