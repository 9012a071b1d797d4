// What UI objects do with the root: global coordinates, centring, full-screen
// size, tooltips and dragging.
#include <cfloat>
#include <cmath>

#include "engine/CCDirector.h"
#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputProcessor.h"

namespace fairygui {

// Converts points and rectangles between an object's own space, where y runs down, and the root's,
// then builds centring, tooltips and dragging on that. A press stores its start point; a move past
// a small threshold offers DragStart and calls dragBegin, which records the touch position and the
// object's global rectangle in statics shared by all objects. Later moves add the touch's travel
// to that rectangle's origin, clamp it to the bounds and convert it to the parent's space.
// s_draggingObject names the one object being dragged, so a new drag ends the running one first.
cocos2d::Vec2 GObject::s_globalDragStart;
cocos2d::Rect GObject::s_globalRect;
// onTouchMove raises this around its setPosition call and lowers it right after, so code run by
// that call can tell a drag step from another move.
bool GObject::s_updateInDragging = false;

GRoot* GObject::getRoot() const {
    const GObject* p = this;
    while (p->_parent != nullptr) p = p->_parent;
    // An object whose topmost ancestor is no GRoot falls back to the shared instance, so a result
    // does not prove that the object is attached to it.
    if (auto* root = dynamic_cast<const GRoot*>(p)) return const_cast<GRoot*>(root);
    return GRoot::getInstance();
}

// ---------------------------------------------------------------- coordinates

cocos2d::Vec2 GObject::localToGlobal(const cocos2d::Vec2& pt) const {
    cocos2d::Vec2 p = pt;
    // With the pivot as anchor, local points count from the pivot: at width 200 and pivot 0.5, x =
    // 0 lies 100 from the left edge. This must come before the flip, which needs a distance from
    // the top.
    if (_pivotAsAnchor) {
        p.x += _size.width * _pivot.x;
        p.y += _size.height * _pivot.y;
    }
    // Cocos nodes count y upwards: at height 100, a local y of 30 becomes 70.
    p.y = _size.height - p.y;
    if (_displayObject != nullptr) p = _displayObject->convertToWorldSpace(p);
    GRoot* root = GRoot::getInstance();
    if (root != nullptr && root->displayObject() != nullptr) {
        p = root->displayObject()->convertToNodeSpace(p);
        p.y = root->getHeight() - p.y;
    } else {
        // Without a root node the result stays in world units, flipped against the window height.
        p.y = cocos2d::Director::getInstance()->getWinSize().height - p.y;
    }
    return p;
}

cocos2d::Vec2 GObject::globalToLocal(const cocos2d::Vec2& pt) const {
    // Undoes the point version of localToGlobal step by step in reverse: root flip, node
    // conversion, own flip, pivot. A change to one of the two needs its mirror in the other.
    cocos2d::Vec2 p = pt;
    GRoot* root = GRoot::getInstance();
    if (root != nullptr && root->displayObject() != nullptr) {
        p.y = root->getHeight() - p.y;
        p = root->displayObject()->convertToWorldSpace(p);
    } else {
        p.y = cocos2d::Director::getInstance()->getWinSize().height - p.y;
    }
    if (_displayObject != nullptr) p = _displayObject->convertToNodeSpace(p);
    p.y = _size.height - p.y;
    if (_pivotAsAnchor) {
        p.x -= _size.width * _pivot.x;
        p.y -= _size.height * _pivot.y;
    }
    return p;
}

cocos2d::Rect GObject::localToGlobal(const cocos2d::Rect& rect) const {
    // Two opposite corners are enough while the axes stay parallel; transformRect converts all
    // four for the other cases.
    const cocos2d::Vec2 a = localToGlobal(rect.origin);
    const cocos2d::Vec2 b = localToGlobal(cocos2d::Vec2(rect.getMaxX(), rect.getMaxY()));
    return cocos2d::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

cocos2d::Rect GObject::globalToLocal(const cocos2d::Rect& rect) const {
    const cocos2d::Vec2 a = globalToLocal(rect.origin);
    const cocos2d::Vec2 b = globalToLocal(cocos2d::Vec2(rect.getMaxX(), rect.getMaxY()));
    return cocos2d::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
}

cocos2d::Rect GObject::transformRect(const cocos2d::Rect& rect, GObject* targetSpace) const {
    if (targetSpace == this) return rect;
    if (targetSpace != nullptr && targetSpace == _parent) {
        return cocos2d::Rect((_position.x + rect.origin.x) * _scale.x, (_position.y + rect.origin.y) * _scale.y,
                             rect.size.width * _scale.x, rect.size.height * _scale.y);
    }
    // The limits start inverted so that the first corner replaces all four of them.
    float xmin = FLT_MAX, ymin = FLT_MAX, xmax = -FLT_MAX, ymax = -FLT_MAX;
    const cocos2d::Vec2 corners[4] = {
        rect.origin,
        cocos2d::Vec2(rect.getMaxX(), rect.getMinY()),
        cocos2d::Vec2(rect.getMinX(), rect.getMaxY()),
        cocos2d::Vec2(rect.getMaxX(), rect.getMaxY()),
    };
    // Under rotation any corner can be the outermost: a 10 by 10 square turned by 45 degrees needs
    // a box about 14.14 wide and high.
    for (const cocos2d::Vec2& c : corners) {
        cocos2d::Vec2 v = localToGlobal(c);
        // A null target leaves the box in global coordinates.
        if (targetSpace != nullptr) v = targetSpace->globalToLocal(v);
        xmin = std::min(xmin, v.x);
        xmax = std::max(xmax, v.x);
        ymin = std::min(ymin, v.y);
        ymax = std::max(ymax, v.y);
    }
    return cocos2d::Rect(xmin, ymin, xmax - xmin, ymax - ymin);
}

void GObject::center(bool restraint) {
    GObject* r = _parent != nullptr ? static_cast<GObject*>(_parent) : static_cast<GObject*>(getRoot());
    if (r == nullptr) return;
    // Truncation keeps whole coordinates: widths 801 and 100 give 350.5, stored as 350. An object
    // larger than its container gets a negative position.
    setPosition(std::trunc((r->getWidth() - _size.width) / 2), std::trunc((r->getHeight() - _size.height) / 2));
    // Without restraint the centring is done once, from the sizes of this moment.
    if (restraint) {
        addRelation(r, RelationKind::CenterToCenter);
        addRelation(r, RelationKind::MiddleToMiddle);
    }
}

void GObject::makeFullScreen() {
    if (GRoot* root = getRoot()) setSize(root->getWidth(), root->getHeight());
}

// ---------------------------------------------------------------- tooltips

void GObject::setTooltips(const std::string& value) {
    _tooltips = value;
    // Clearing the text leaves the listeners in place, which is why onRollOver tests the text
    // again.
    if (_tooltips.empty()) return;
    addEventListener(UIEventType::RollOver, [this](EventContext* c) { onRollOver(c); }, EventTag(this));
    addEventListener(UIEventType::RollOut, [this](EventContext* c) { onRollOut(c); }, EventTag(this));
}

void GObject::onRollOver(EventContext*) {
    if (_tooltips.empty()) return;
    if (GRoot* root = getRoot()) root->showTooltips(_tooltips);
}

void GObject::onRollOut(EventContext*) {
    // Hides without looking at the text, so a tooltip shown before the text was cleared still goes
    // away.
    if (GRoot* root = getRoot()) root->hideTooltips();
}

// ---------------------------------------------------------------- dragging

void GObject::setDraggable(bool value) {
    if (_draggable == value) return;
    _draggable = value;
    initDrag();
}

void GObject::setDragBounds(const cocos2d::Rect& value) {
    // Allocated at the first call and reused later; null means unbounded to onTouchMove.
    if (_dragBounds == nullptr) _dragBounds = new cocos2d::Rect();
    *_dragBounds = value;
}

void GObject::initDrag() {
    if (_draggable) {
        addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onTouchBegin(c); }, EventTag(this));
        addEventListener(UIEventType::TouchMove, [this](EventContext* c) { onTouchMove(c); }, EventTag(this));
        addEventListener(UIEventType::TouchEnd, [this](EventContext* c) { onTouchEnd(c); }, EventTag(this));
    } else {
        removeEventListener(UIEventType::TouchBegin, EventTag(this));
        removeEventListener(UIEventType::TouchMove, EventTag(this));
        removeEventListener(UIEventType::TouchEnd, EventTag(this));
    }
}

void GObject::startDrag(int touchId) { dragBegin(touchId); }

void GObject::dragBegin(int touchId) {
    // The static is cleared before DragEnd goes out, so its listeners find no drag running. The
    // old object may be this one, which then ends and starts afresh.
    if (s_draggingObject != nullptr) {
        GObject* other = s_draggingObject;
        other->_dragTesting = false;
        s_draggingObject = nullptr;
        other->dispatchEvent(UIEventType::DragEnd);
    }
    GRoot* root = getRoot();
    // Touch and rectangle are recorded together, so the object keeps its offset to the finger and
    // does not jump by the distance the threshold used up.
    s_globalDragStart = root != nullptr ? root->getTouchPosition(touchId) : cocos2d::Vec2::ZERO;
    s_globalRect = localToGlobal(cocos2d::Rect(0.0f, 0.0f, _size.width, _size.height));
    s_draggingObject = this;
    _dragTesting = true;
    if (root != nullptr && root->getInputProcessor() != nullptr)
        root->getInputProcessor()->addTouchMonitor(touchId, this);
    // startDrag also works on an object that is not draggable, where initDrag added no listeners.
    addEventListener(UIEventType::TouchMove, [this](EventContext* c) { onTouchMove(c); }, EventTag(this));
    addEventListener(UIEventType::TouchEnd, [this](EventContext* c) { onTouchEnd(c); }, EventTag(this));
}

void GObject::stopDrag() { dragEnd(); }

void GObject::dragEnd() {
    // Stops without a DragEnd event, unlike onTouchEnd, and does nothing while another object is
    // dragged.
    if (s_draggingObject != this) return;
    _dragTesting = false;
    s_draggingObject = nullptr;
}

void GObject::onTouchBegin(EventContext* context) {
    InputEvent* evt = context->getInput();
    if (evt == nullptr) return;
    _dragTouchStartPos = evt->getPosition();
    _dragTesting = true;
    context->captureTouch();
}

void GObject::onTouchMove(EventContext* context) {
    InputEvent* evt = context->getInput();
    if (evt == nullptr) return;
    if (s_draggingObject != this && _draggable && _dragTesting) {
        // Both axes must stay under 2 to wait: a travel of (1.5, 1.5) does nothing, (2, 0) starts
        // the drag.
        if (std::fabs(_dragTouchStartPos.x - evt->getX()) < 2 && std::fabs(_dragTouchStartPos.y - evt->getY()) < 2)
            return;
        // Cleared first, so one press offers DragStart once. A true result from dispatchEvent
        // leaves this object undragged.
        _dragTesting = false;
        if (!dispatchEvent(UIEventType::DragStart)) dragBegin(evt->getTouchId());
    }
    if (s_draggingObject != this) return;
    // With the object at global x 100 and the drag begun at touch x 50, a touch at 65 gives 115.
    float xx = evt->getX() - s_globalDragStart.x + s_globalRect.origin.x;
    float yy = evt->getY() - s_globalDragStart.y + s_globalRect.origin.y;
    if (_dragBounds != nullptr) {
        GRoot* root = getRoot();
        // The bounds are given in the root's space and converted to the global space of xx and yy.
        const cocos2d::Rect rect = root != nullptr ? root->localToGlobal(*_dragBounds) : *_dragBounds;
        if (xx < rect.origin.x) {
            xx = rect.origin.x;
        } else if (xx + s_globalRect.size.width > rect.getMaxX()) {
            // Bounds from 0 to 300 and a width of 100 turn 250 into 200. At width 400 this gives
            // -100, and the next line puts it back to 0: the left edge wins.
            xx = rect.getMaxX() - s_globalRect.size.width;
            if (xx < rect.origin.x) xx = rect.origin.x;
        }
        if (yy < rect.origin.y) {
            yy = rect.origin.y;
        } else if (yy + s_globalRect.size.height > rect.getMaxY()) {
            yy = rect.getMaxY() - s_globalRect.size.height;
            if (yy < rect.origin.y) yy = rect.origin.y;
        }
    }
    cocos2d::Vec2 pt(xx, yy);
    if (_parent != nullptr) pt = _parent->globalToLocal(pt);
    s_updateInDragging = true;
    setPosition(std::round(pt.x), std::round(pt.y));
    s_updateInDragging = false;
    dispatchEvent(UIEventType::DragMove);
}

void GObject::onTouchEnd(EventContext*) {
    if (s_draggingObject != this) return;
    // Cleared before the event, so a DragEnd listener can start another drag without ending this
    // one twice.
    s_draggingObject = nullptr;
    dispatchEvent(UIEventType::DragEnd);
}

}  // namespace fairygui
