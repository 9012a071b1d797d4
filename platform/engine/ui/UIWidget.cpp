/*
 * Sizes, places, presses, copies and focuses the nodes of a widget tree. Size and position are
 * each kept in points and as a fraction of the parent; their type tells which one is the source,
 * and size changes run down through onSizeChanged(). Touches arrive through a listener that exists
 * while touch is enabled: the beginning tests the point, moves update the highlight, and the end
 * reads it to choose between click and cancel. Focus is one static pointer, which
 * dispatchFocusEvent() moves before it tells the listeners. Cloning pairs a factory for the right
 * class with a copy of the properties.
 */
#include "engine/ui/UIWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCStringUtils.h"
#include "engine/CCTouch.h"
#include "engine/CCEventDispatcher.h"
#include "engine/ui/UILayout.h"

namespace cocos2d {
namespace ui {

namespace {

// The setters test their input with this and return early, keeping the old value. A NaN let into a
// size would otherwise spread to the fractions and to the child widgets.
bool WidgetFinite(float v) { return std::isfinite(v); }

// Gives nullptr when the parent is a plain node, so touch reports passed upwards stop at the first
// parent that is not a widget.
Widget* WidgetParentOf(const Node* node) {
    return node->getParent() != nullptr ? dynamic_cast<Widget*>(node->getParent()) : nullptr;
}

// Finishes two-step construction. On success the pool owns the reference, so the caller must
// retain the widget or add it to a parent; when init() fails nobody else holds the object yet and
// it is deleted directly.
template <class T>
T* WidgetMade(T* made) {
    if (made->init()) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- parameters

template <class T>
T* WidgetParameterMade() {
    auto* made = new T();
    made->autorelease();
    return made;
}

LayoutParameter* LayoutParameter::create() { return WidgetParameterMade<LayoutParameter>(); }

void LayoutParameter::setMargin(const Margin& margin) {
    // One bad side rejects the whole margin, so no mixture of old and new values can arise.
    if (!WidgetFinite(margin.left) || !WidgetFinite(margin.top) || !WidgetFinite(margin.right) ||
        !WidgetFinite(margin.bottom))
        return;
    _margin = margin;
}

// The factory makes an object of the subclass and copyProperties() fills it, so a new kind of
// parameter has to supply both for its clones to be complete.
LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* made = createCloneInstance();
    made->copyProperties(this);
    return made;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return LayoutParameter::create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) {
    if (model != nullptr) _margin = model->_margin;
}

LinearLayoutParameter* LinearLayoutParameter::create() { return WidgetParameterMade<LinearLayoutParameter>(); }
LayoutParameter* LinearLayoutParameter::createCloneInstance() { return LinearLayoutParameter::create(); }

// The margin is taken from whatever kind of parameter is given, the gravity only from a linear
// one. Copying from a relative parameter thus changes the margin and leaves the gravity alone.
void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) _linearGravity = linear->_linearGravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() { return WidgetParameterMade<RelativeLayoutParameter>(); }
LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return RelativeLayoutParameter::create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // For another kind of parameter, or a null one, alignment and names keep their present values.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeWidgetName = relative->_relativeWidgetName;
        _relativeLayoutName = relative->_relativeLayoutName;
    }
}

// ---------------------------------------------------------------- widget

Widget* Widget::s_focusedWidget = nullptr;
// Off until enableDpadNavigation() is called; navigateFocus() does nothing before that.
bool Widget::s_dpadEnabled = false;

Widget* Widget::create() { return WidgetMade(new Widget()); }

Widget::Widget() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Widget::~Widget() {
    // Keeps the shared pointer from outliving the widget it points to.
    if (s_focusedWidget == this) s_focusedWidget = nullptr;
    // The node's own teardown drops its listeners from the dispatcher.
    if (_touchListener != nullptr) _touchListener->release();
    // Balances the retain() in setLayoutParameter().
    if (_layoutParameter != nullptr) _layoutParameter->release();
}

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Called here rather than in the constructor, because the hooks it triggers reach a subclass
    // only once the object is fully built.
    setBright(true);
    ignoreContentAdaptWithSize(true);
    return true;
}

void Widget::onEnter() {
    ProtectedNode::onEnter();
    // Fractions given before the widget had a parent are turned into points here, where the parent
    // is known. A widget with a layout component is left to that component.
    if (!_usingLayoutComponent) updateSizeAndPosition();
}

void Widget::onExit() {
    // A widget that leaves the stage gives up the focus. navigateFocus() then has no starting
    // point until another widget takes it.
    if (s_focusedWidget == this) s_focusedWidget = nullptr;
    ProtectedNode::onExit();
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    if (!enabled) onPressStateChangedToDisabled();
    else setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // Without this reset setBrightStyle() could find NORMAL already set and return early, and
        // the look of the disabled state would remain.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    // The hooks run only when the style changes. Repeated touch moves inside the widget therefore
    // do not redo the pressed look.
    if (_brightStyle == style) return;
    _brightStyle = style;
    if (style == BrightStyle::NORMAL) onPressStateChangedToNormal();
    else if (style == BrightStyle::HIGHLIGHT) onPressStateChangedToPressed();
}

void Widget::setHighlighted(bool highlight) {
    if (highlight == _highlight) return;
    // Stored even while the widget is not bright and only shows its disabled look, because
    // onTouchEnded() decides by this flag between click and cancel.
    _highlight = highlight;
    if (_bright) setBrightStyle(highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else onPressStateChangedToDisabled();
}

// The position marks the anchor, so the edge lies the anchor's share of the width to its left: x
// 100, anchor 0.5 and width 40 give 80, with the right edge at 120. Scale is not counted.
float Widget::getLeftBoundary() const { return getPosition().x - getAnchorPoint().x * _contentSize.width; }
float Widget::getBottomBoundary() const { return getPosition().y - getAnchorPoint().y * _contentSize.height; }
float Widget::getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }
float Widget::getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }

Size Widget::parentSizeForPercent() const {
    Node* parent = getParent();
    // A widget without a parent gets a zero size, which the callers turn into fractions of 0.
    if (parent == nullptr) return Size();
    // A parent widget is asked for its layout size, which a subclass may define apart from its
    // content size.
    if (auto* widget = dynamic_cast<Widget*>(parent)) return widget->getLayoutSize();
    return parent->getContentSize();
}

void Widget::setPosition(const Vec2& position) {
    if (!WidgetFinite(position.x) || !WidgetFinite(position.y)) return;
    if (_positionType == PositionType::ABSOLUTE) {
        const Size p = parentSizeForPercent();
        // Keeps the fraction in step with the points: x 30 in a parent 120 wide gives 0.25. A
        // parent without extent gives 0 instead of a division by zero.
        _positionPercent = Vec2(p.width > 0 ? position.x / p.width : 0.0f, p.height > 0 ? position.y / p.height : 0.0f);
    }
    ProtectedNode::setPosition(position);
}

void Widget::setPositionPercent(const Vec2& percent) {
    if (!WidgetFinite(percent.x) || !WidgetFinite(percent.y)) return;
    _positionPercent = percent;
    // With the absolute type the fraction is only stored, and the next setPosition() or size
    // update computes it afresh from the points.
    if (_positionType == PositionType::PERCENT) {
        const Size p = parentSizeForPercent();
        ProtectedNode::setPosition(Vec2(p.width * percent.x, p.height * percent.y));
    }
}

void Widget::setPositionType(PositionType type) {
    _positionType = type;
    // Changing to percent moves the widget at once; changing to absolute leaves it where it
    // stands.
    if (type == PositionType::PERCENT) setPositionPercent(_positionPercent);
}

void Widget::setContentSize(const Size& size) {
    if (!WidgetFinite(size.width) || !WidgetFinite(size.height)) return;
    // The requested size is remembered even when the renderer's size is used instead, so
    // ignoreContentAdaptWithSize(false) can bring it back.
    _customSize = size;
    if (_unifySize) {
        // The renderer takes the size as it is.
    } else if (_ignoreSize) {
        ProtectedNode::setContentSize(getVirtualRendererSize());
    } else {
        ProtectedNode::setContentSize(size);
    }
    if (_sizeType == SizeType::ABSOLUTE) {
        const Size p = parentSizeForPercent();
        // Computed from the requested size and not from the content size, which may be the
        // renderer's. A width of 50 in a parent 200 wide gives 0.25.
        _sizePercent = Vec2(p.width > 0 ? _customSize.width / p.width : 0.0f,
                            p.height > 0 ? _customSize.height / p.height : 0.0f);
    }
    if (_unifySize) ProtectedNode::setContentSize(size);
    // Runs last, as the child widgets measure themselves against the size just set.
    onSizeChanged();
}

void Widget::setSizePercent(const Vec2& percent) {
    if (!WidgetFinite(percent.x) || !WidgetFinite(percent.y)) return;
    _sizePercent = percent;
    // Without a parent the fraction is only kept; updateSizeAndPosition() applies it when the
    // widget enters the stage.
    if (_sizeType != SizeType::PERCENT || getParent() == nullptr) return;
    const Size p = parentSizeForPercent();
    const Size cSize(p.width * percent.x, p.height * percent.y);
    _customSize = cSize;
    ProtectedNode::setContentSize(_ignoreSize && !_unifySize ? getVirtualRendererSize() : cSize);
    onSizeChanged();
}

void Widget::setSizeType(SizeType type) {
    _sizeType = type;
    if (type == SizeType::PERCENT) setSizePercent(_sizePercent);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (_unifySize) {
        _ignoreSize = ignore;
        // With a unified size the content size is the requested one whatever the flag says; the
        // flag is still stored.
        ProtectedNode::setContentSize(_customSize);
        onSizeChanged();
        return;
    }
    if (_ignoreSize == ignore) return;
    _ignoreSize = ignore;
    // Turning the flag on takes the renderer's size, turning it off restores the last requested
    // one.
    ProtectedNode::setContentSize(ignore ? getVirtualRendererSize() : _customSize);
    onSizeChanged();
}

void Widget::updateSizeAndPosition() { updateSizeAndPosition(parentSizeForPercent()); }

// A parent widget calls this for its children with its own layout size, and onEnter() reaches it
// through the overload without arguments. Size comes before position, and the values that are not
// the source are derived again from the given parent size.
void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (!WidgetFinite(parentSize.width) || !WidgetFinite(parentSize.height)) return;
    if (_sizeType == SizeType::PERCENT) {
        const Size cSize(parentSize.width * _sizePercent.x, parentSize.height * _sizePercent.y);
        _customSize = cSize;
        ProtectedNode::setContentSize(_ignoreSize && !_unifySize ? getVirtualRendererSize() : cSize);
    } else {
        ProtectedNode::setContentSize(_ignoreSize && !_unifySize ? getVirtualRendererSize() : _customSize);
        _sizePercent = Vec2(parentSize.width > 0 ? _customSize.width / parentSize.width : 0.0f,
                            parentSize.height > 0 ? _customSize.height / parentSize.height : 0.0f);
    }
    onSizeChanged();
    const Vec2 pos = getPosition();
    if (_positionType == PositionType::PERCENT) {
        // In a parent of 200 x 100 a fraction of (0.5, 0.25) gives the point (100, 25).
        ProtectedNode::setPosition(Vec2(parentSize.width * _positionPercent.x, parentSize.height * _positionPercent.y));
    } else {
        _positionPercent = Vec2(parentSize.width > 0 ? pos.x / parentSize.width : 0.0f,
                                parentSize.height > 0 ? pos.y / parentSize.height : 0.0f);
    }
}

// Each child's update ends in its own onSizeChanged(), so a change travels down the tree. It stops
// at plain nodes: widgets below one are not reached from here.
void Widget::onSizeChanged() {
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(getLayoutSize());
    }
}

Vec2 Widget::getWorldPosition() const { return convertToWorldSpace(Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height)); }

void Widget::setFlippedX(bool flippedX) {
    _flippedX = flippedX;
    // The flip is put on the renderer's scale, and only if the renderer is a node of its own.
    // fabs() makes repeated calls harmless: 1.5 becomes -1.5 and stays so.
    if (Node* r = getVirtualRenderer(); r != this && r != nullptr) r->setScaleX(flippedX ? -std::fabs(r->getScaleX()) : std::fabs(r->getScaleX()));
}

void Widget::setFlippedY(bool flippedY) {
    _flippedY = flippedY;
    if (Node* r = getVirtualRenderer(); r != this && r != nullptr) r->setScaleY(flippedY ? -std::fabs(r->getScaleY()) : std::fabs(r->getScaleY()));
}

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (parameter == _layoutParameter) return;
    // The new parameter is retained before the old one is released, in case the old one holds the
    // last reference to it.
    if (parameter != nullptr) parameter->retain();
    if (_layoutParameter != nullptr) _layoutParameter->release();
    _layoutParameter = parameter;
    // The parent arranges its children by these parameters, so it has to lay them out again.
    if (auto* layout = dynamic_cast<Layout*>(getParent())) layout->requestDoLayout();
}

// ----- touch -----

void Widget::setTouchEnabled(bool enabled) {
    // A repeated call must stop here, or a second listener would be made and the pointer to the
    // first one lost.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The widget's own reference beside the dispatcher's, so that the pointer stays valid for
        // setSwallowTouches(). Disabling touch or the destructor gives it back.
        _touchListener->retain();
        _touchListener->setSwallowTouches(_swallowTouches);
        // The callbacks hold a bare pointer to the widget. Registering the listener for this node
        // ties it to the widget's lifetime.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else if (_touchListener != nullptr) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    // Without a listener the value just waits in the field; setTouchEnabled() hands it to the next
    // one.
    if (_touchListener != nullptr) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint, const Camera* camera, Vec3* p) const {
    (void)camera;
    (void)p;
    // The point is brought into the widget's own space, so rotation and scale of the widget and
    // its parents are taken into account.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) {
    // Checks all ancestors, passing over those that do not clip. A button scrolled out of a
    // clipping layout is thus out of reach although its own box contains the point.
    for (Node* n = getParent(); n != nullptr; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        if (layout != nullptr && layout->isClippingEnabled() && !layout->hitTest(worldPoint, nullptr, nullptr))
            return false;
    }
    return true;
}

// The base only hands the report further up, with the original sender; a container overrides this
// to react to touches on its descendants.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (Widget* parent = WidgetParentOf(this)) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // Starts at the parent, so a widget does not intercept its own touch.
    if (Widget* parent = WidgetParentOf(this)) parent->interceptTouchEvent(event, sender, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    _hitted = false;
    if (touch == nullptr || !isVisible() || !_enabled || !isRunning()) return false;
    // isVisible() is asked of each ancestor, because a node below a hidden parent can still have
    // its own flag set.
    for (Node* n = getParent(); n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    _touchBeganPosition = touch->getLocation();
    // Returning false leaves the touch unclaimed, so the later move and end callbacks do not come
    // to this widget for it.
    if (!hitTest(_touchBeganPosition, nullptr, nullptr) || !isClippingParentContainsPoint(_touchBeganPosition))
        return false;
    _hitted = true;
    setHighlighted(true);
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    // The callback may remove the widget from its parent. The extra reference keeps it alive until
    // the call is over; after release() it may be gone, so no member may be used from there on.
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::BEGAN);
    release();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    if (touch == nullptr) return;
    _touchMovePosition = touch->getLocation();
    // The highlight follows the finger: sliding out clears it and sliding back in sets it again,
    // and its last state decides whether the release counts as a click.
    setHighlighted(hitTest(_touchMovePosition, nullptr, nullptr));
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::MOVED, this, touch);
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::MOVED);
    release();
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    if (touch == nullptr) return;
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents) propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after the parents were told and before the next line clears it. A parent that takes the
    // highlight away while handling ENDED thereby turns the click into a cancel.
    const bool highlight = _highlight;
    setHighlighted(false);
    if (highlight) releaseUpEvent();
    else cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    if (touch != nullptr && _propagateTouchEvents) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::releaseUpEvent() {
    // One reference spans both callbacks, because the first may already drop the widget and the
    // second still needs it.
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::ENDED);
    if (_clickEventListener) _clickEventListener(this);
    release();
}

void Widget::cancelUpEvent() {
    retain();
    if (_touchEventCallback) _touchEventCallback(this, TouchEventType::CANCELED);
    release();
}

// ----- cloning -----

Widget* Widget::clone() {
    // An autoreleased object of the subclass. Properties are copied first and children afterwards,
    // so the copied children are added to a widget that already has its size.
    Widget* made = createCloneInstance();
    if (made == nullptr) return nullptr;
    made->copyProperties(this);
    made->copyClonedWidgetChildren(this);
    return made;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copyClonedWidgetChildren(Widget* model) {
    if (model == nullptr) return;
    for (Node* child : model->getChildren()) {
        // Only widgets are copied, each with its own subtree; plain nodes among the children are
        // left out.
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* copy = widget->clone()) addChild(copy);
        }
    }
}

// Copies the state shared by all widgets and then calls the hook for the subclass. The order
// matters, since several setters read fields that were filled just before.
void Widget::copyProperties(Widget* model) {
    if (model == nullptr) return;
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setSwallowTouches(model->isSwallowTouches());
    _propagateTouchEvents = model->_propagateTouchEvents;
    setName(model->getName());
    setTag(model->getTag());
    _actionTag = model->_actionTag;
    _callbackName = model->_callbackName;
    _callbackType = model->_callbackType;
    _focusEnabled = model->_focusEnabled;
    // Written straight to the fields, because the setters would resize or move at once against a
    // parent that a fresh copy does not have.
    _unifySize = model->_unifySize;
    _usingLayoutComponent = model->_usingLayoutComponent;
    _ignoreSize = model->_ignoreSize;
    _sizeType = model->_sizeType;
    _sizePercent = model->_sizePercent;
    _positionType = model->_positionType;
    _positionPercent = model->_positionPercent;
    // Needs the size flags and the size type from above to choose the same branch as in the model.
    setContentSize(model->_customSize);
    setAnchorPoint(model->getAnchorPoint());
    // Goes past Widget::setPosition(), which for an absolute position would replace the copied
    // fraction with 0 while there is no parent.
    ProtectedNode::setPosition(model->getPosition());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setLocalZOrder(model->getLocalZOrder());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setFlippedX(model->_flippedX);
    setFlippedY(model->_flippedY);
    // Each widget gets a parameter of its own, so a later change to the copy's margin does not
    // move the model.
    if (model->_layoutParameter != nullptr) setLayoutParameter(model->_layoutParameter->clone());
    // Comes last, so a subclass finds the common properties in place and can still adjust them.
    copySpecialProperties(model);
}

// ----- focus -----

void Widget::setFocused(bool focus) {
    _focused = focus;
    if (focus) s_focusedWidget = this;
    else if (s_focusedWidget == this) s_focusedWidget = nullptr;
}

Widget* Widget::getCurrentFocusedWidget() { return s_focusedWidget; }

Widget* Widget::firstFocusable() {
    // A focusable widget that is not a layout answers for itself. A layout first offers the first
    // focusable widget among its descendants, and itself only when there is none.
    if (_focusEnabled && !dynamic_cast<Layout*>(this)) return this;
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = widget->firstFocusable()) return found;
        }
    }
    return _focusEnabled ? this : nullptr;
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (onNextFocusedWidget) {
        // The widget's own callback comes first and its choice takes the focus right here; a null
        // answer falls through to the parent layout.
        if (Widget* chosen = onNextFocusedWidget(direction)) {
            dispatchFocusEvent(current, chosen);
            return chosen;
        }
    }
    if (auto* layout = dynamic_cast<Layout*>(getParent())) return layout->findNextFocusedWidget(direction, this);
    // Returning itself means that there is nowhere to go.
    return this;
}

void Widget::requestFocus() {
    if (this == s_focusedWidget) return;
    dispatchFocusEvent(s_focusedWidget, this);
}

void Widget::dispatchFocusEvent(Widget* lost, Widget* gained) {
    // A caller may name a widget that no longer has the focus. The real holder, possibly none, is
    // used instead, so that its flag is the one cleared.
    if (lost != nullptr && !lost->isFocused()) lost = s_focusedWidget;
    if (gained == lost) return;
    // The state changes before anyone is told, so the callback and the listeners already find the
    // new widget focused.
    onFocusChange(lost, gained);
    if (onFocusChanged) onFocusChanged(lost, gained);
    // Then the focus listeners of the engine's dispatcher.
    if (!Director::hasInstance()) return;
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        // Lives on the stack for the dispatch and retains both widgets, so a listener may remove
        // either of them.
        EventFocus event(lost, gained);
        dispatcher->dispatchEvent(&event);
    }
}

void Widget::onFocusChange(Widget* lost, Widget* gained) {
    if (lost != nullptr) lost->setFocused(false);
    if (gained != nullptr) gained->setFocused(true);
}

void Widget::enableDpadNavigation(bool enable) { s_dpadEnabled = enable; }

bool Widget::navigateFocus(FocusDirection direction) {
    Widget* current = s_focusedWidget;
    // Some widget must hold the focus already, for instance through requestFocus(), before
    // directions have any effect.
    if (!s_dpadEnabled || current == nullptr) return false;
    Widget* next = current->findNextFocusedWidget(direction, current);
    if (next == nullptr || next == s_focusedWidget) return false;
    current->dispatchFocusEvent(s_focusedWidget, next);
    return true;
}

// ---------------------------------------------------------------- helper

bool Helper::s_layoutSystemActive = true;

// Searches depth first, beginning with the root itself, so among equal tags the first in child
// order wins. Widgets below a plain node are not found.
Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    if (root == nullptr) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = seekWidgetByTag(widget, tag)) return found;
        }
    }
    return nullptr;
}

// The same walk by name, with the same rule for duplicates.
Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = seekWidgetByName(widget, name)) return found;
        }
    }
    return nullptr;
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag) {
    if (root == nullptr) return nullptr;
    // Compares the action tag, a number kept apart from the node's tag.
    if (root->getActionTag() == tag) return root;
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = seekActionWidgetByActionTag(widget, tag)) return found;
        }
    }
    return nullptr;
}

std::string Helper::getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                             std::string::size_type length) {
    // The converted text is not used; the conversion serves to reject invalid UTF-8, on which the
    // byte walk below relies.
    std::u16string checked;
    if (!StringUtils::UTF8ToUTF16(str, checked)) return "";
    // Byte offsets of the code points (the text is valid: lead bytes only).
    std::vector<size_t> starts;
    // Bytes of the form 10xxxxxx continue a character, the others begin one. A text of one, three
    // and one bytes gives the starts 0, 1 and 4.
    for (size_t i = 0; i < str.size(); ++i)
        if ((static_cast<unsigned char>(str[i]) & 0xC0) != 0x80) starts.push_back(i);
    const size_t count = starts.size();
    if (start >= count) return "";
    // Taking the smaller value first also keeps start + take from overflowing for a huge length
    // such as npos.
    const size_t take = std::min<size_t>(length, count - start);
    const size_t from = starts[start];
    // With the starts 0, 1 and 4, start 1 and length 1 cut bytes 1 to 4, the whole middle
    // character. After the last character the end of the string takes the place of a next start.
    const size_t to = start + take < count ? starts[start + take] : str.size();
    return str.substr(from, to - from);
}

void Helper::doLayout(Node* rootNode) {
    if (rootNode == nullptr || !s_layoutSystemActive) return;
    // Goes through the direct children only; those without a layout component are skipped by the
    // cast.
    for (Node* child : rootNode->getChildren()) {
        if (auto* component = dynamic_cast<LayoutComponent*>(child->getComponent("__ui_layout")))
            component->refreshLayout();
    }
}

Rect Helper::restrictCapInsetRect(const Rect& capInsets, const Size& textureSize) {
    const float tw = WidgetFinite(textureSize.width) ? std::max(0.0f, textureSize.width) : 0.0f;
    const float th = WidgetFinite(textureSize.height) ? std::max(0.0f, textureSize.height) : 0.0f;
    // Values that are not finite fall to the lower bound, which is 0 in the calls below.
    auto clampTo = [](float v, float lo, float hi) { return WidgetFinite(v) ? std::clamp(v, lo, hi) : lo; };
    const float x = clampTo(capInsets.origin.x, 0.0f, tw);
    const float y = clampTo(capInsets.origin.y, 0.0f, th);
    // The room left beyond x is the upper bound, so the rectangle stays inside the texture: width
    // 20, x 15 and a requested 10 give 5. As x is at most tw, the bound does not drop below 0,
    // which std::clamp requires.
    const float w = clampTo(capInsets.size.width, 0.0f, tw - x);
    const float h = clampTo(capInsets.size.height, 0.0f, th - y);
    return Rect(x, y, w, h);
}

Rect Helper::convertBoundingBoxToScreen(Node* node) {
    if (node == nullptr) return Rect();
    const Size size = node->getContentSize();
    // Carries the node's own box, from its origin to its content size, through the transforms of
    // the node and its ancestors.
    return node->getNodeToWorldAffineTransform().apply(Rect(0.0f, 0.0f, size.width, size.height));
}

}  // namespace ui

// The focus event and its listener are defined here, where a widget is known
// to be a node: the event keeps its widgets alive.
EventFocus::EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
    : Event(Type::FOCUS), _widgetLoseFocus(widgetLoseFocus), _widgetGetFocus(widgetGetFocus) {
    // Either side may be null, for example when no widget had the focus before.
    if (_widgetLoseFocus != nullptr) _widgetLoseFocus->retain();
    if (_widgetGetFocus != nullptr) _widgetGetFocus->retain();
}

EventFocus::~EventFocus() {
    if (_widgetLoseFocus != nullptr) _widgetLoseFocus->release();
    if (_widgetGetFocus != nullptr) _widgetGetFocus->release();
}

EventListenerFocus* EventListenerFocus::create() {
    auto* l = new EventListenerFocus();
    l->autorelease();
    return l;
}

EventListenerFocus* EventListenerFocus::clone() {
    auto* l = create();
    // The copy shares no registration with the original, only its callback.
    l->onFocusChanged = onFocusChanged;
    return l;
}

void EventListenerFocus::onEvent(Event* event) {
    auto* focus = dynamic_cast<EventFocus*>(event);
    // Other kinds of event leave the cast null and are ignored, and so is a focus event while no
    // callback is set.
    if (focus != nullptr && onFocusChanged) onFocusChanged(focus->getWidgetLoseFocus(), focus->getWidgetGetFocus());
}

}  // namespace cocos2d
