/*
 * Links a ScrollPane and the parts of its bar in both directions. The pane's figures come in
 * through setDisplayPerc and setScrollPerc, which size and place the grip, while touches on grip,
 * bar and arrows go out as scroll calls on the pane. setScrollPane picks the pane and the axis
 * that both directions use, and buildExtension finds the parts and hooks up the listeners. Parts
 * and pane can go away at run time, so the handlers look them up again on each event.
 */
#include "fairygui/GScrollBar.h"

#include <cmath>

#include "fairygui/ByteBuffer.h"
#include "fairygui/InputEvent.h"
#include "fairygui/ScrollPane.h"

namespace fairygui {

using cocos2d::Vec2;

GScrollBar* GScrollBar::create() {
    auto* obj = new GScrollBar();
    obj->setTypeName("GScrollBar");
    // The autorelease pool takes over the first reference, so a caller that wants to keep the bar
    // must retain it or add it to a parent. A failed init gives null.
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GScrollBar::GScrollBar() = default;

GScrollBar::~GScrollBar() {
    // A script may keep the grip or an arrow after the bar goes: their
    // listeners name us.
    const EventTag tag(this);
    // anywhere() also reaches a part that was taken out of the bar, where ptr() would read null
    // and leave listeners that call a dead bar.
    if (GObject* grip = _grip.anywhere()) {
        for (int type : {UIEventType::TouchBegin, UIEventType::TouchMove, UIEventType::TouchEnd})
            grip->removeEventListener(type, tag);
    }
    for (const PartLink<GObject>* arrow : {&_arrowButton1, &_arrowButton2}) {
        if (GObject* a = arrow->anywhere()) a->removeEventListener(UIEventType::TouchBegin, tag);
    }
}

void GScrollBar::setScrollPane(ScrollPane* target, bool vertical) {
    // A bar without a pane would leave its grip handlers nothing to scroll.
    if (target == nullptr) return;
    // The pane is not retained, so the handlers ask ScrollPane::isLive before they use this
    // pointer.
    _target = target;
    _vertical = vertical;
}

void GScrollBar::setDisplayPerc(float value) {
    GObject* grip = _grip.ptr();
    GObject* bar = _bar.ptr();
    if (grip == nullptr || bar == nullptr) return;
    if (_vertical) {
        // Rounded down to whole units: a share of 0.25 on a bar 150 high gives 37.5, so the grip
        // becomes 37 high.
        if (!_fixedGripSize) grip->setHeight(std::floor(value * bar->getHeight()));
    } else {
        if (!_fixedGripSize) grip->setWidth(std::floor(value * bar->getWidth()));
    }
    // A new grip length changes the distance the grip can travel, so its position must be worked
    // out again from the stored _scrollPerc.
    placeGrip();
    grip->setVisible(value != 0 && value != 1);
}

void GScrollBar::setScrollPerc(float value) {
    _scrollPerc = value;
    placeGrip();
}

// The grip travels the bar's length less its own. With a bar of 150 at y 20, a grip of 37 and a
// fraction of 0.5, that is 113 * 0.5 + 20 = 76.5, rounded to 77.
void GScrollBar::placeGrip() {
    GObject* grip = _grip.ptr();
    GObject* bar = _bar.ptr();
    if (grip == nullptr || bar == nullptr) return;
    if (_vertical)
        grip->setY(std::round((bar->getHeight() - grip->getHeight()) * _scrollPerc + bar->getY()));
    else
        grip->setX(std::round((bar->getWidth() - grip->getWidth()) * _scrollPerc + bar->getX()));
}

float GScrollBar::getMinSize() {
    float size = 0;
    for (const PartLink<GObject>* arrow : {&_arrowButton1, &_arrowButton2}) {
        if (const GObject* a = arrow->ptr()) size += _vertical ? a->getHeight() : a->getWidth();
    }
    return size;
}

void GScrollBar::buildExtension(ByteBuffer* buffer) {
    // Without block 6 the flag stays false and the grip is resized with the visible share.
    if (buffer->seek(0, 6)) _fixedGripSize = buffer->readFlag();

    _grip = getChild("grip");
    _bar = getChild("bar");
    _arrowButton1 = getChild("arrow1");
    _arrowButton2 = getChild("arrow2");

    // The tag marks these listeners as this bar's, which lets the destructor remove them without
    // touching those of others.
    const EventTag tag(this);
    if (GObject* grip = _grip.ptr()) {
        grip->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onGripTouchBegin(c); }, tag);
        grip->addEventListener(UIEventType::TouchMove, [this](EventContext* c) { onGripTouchMove(c); }, tag);
        grip->addEventListener(UIEventType::TouchEnd, [this](EventContext* c) { onGripTouchEnd(c); }, tag);
    }
    addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onBarTouchBegin(c); }, tag);
    if (GObject* arrow = _arrowButton1.ptr())
        arrow->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onArrowButton1Click(c); }, tag);
    if (GObject* arrow = _arrowButton2.ptr())
        arrow->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onArrowButton2Click(c); }, tag);
}

void GScrollBar::onGripTouchBegin(EventContext* context) {
    GObject* grip = _grip.ptr();
    if (grip == nullptr || _bar.ptr() == nullptr || context->getInput() == nullptr) return;
    // Otherwise the press would bubble up to the bar's own TouchBegin listener and scroll the pane
    // as well.
    context->stopPropagation();
    context->captureTouch();
    _gripDragging = true;
    if (ScrollPane::isLive(_target)) _target->refreshBarVisibility();
    // Keeps the distance between pointer and grip origin: a press at y 60 on a grip at y 50 gives
    // 10, so the grip does not jump to the pointer on the first move.
    _dragOffset = globalToLocal(context->getInput()->getPosition()) - grip->getPosition();
}

void GScrollBar::onGripTouchMove(EventContext* context) {
    GObject* grip = _grip.ptr();
    GObject* bar = _bar.ptr();
    if (!ScrollPane::isLive(_target) || grip == nullptr || bar == nullptr || context->getInput() == nullptr) return;
    const Vec2 pt = globalToLocal(context->getInput()->getPosition());
    if (_vertical) {
        const float curY = pt.y - _dragOffset.y;
        // The reverse of placeGrip: with offset 10, bar y 20 and a travel of 120, a pointer at y
        // 90 gives (80 - 20) / 120 = 0.5. A grip as long as the bar has no travel, and 0 is sent
        // instead of dividing by it.
        const float diff = bar->getHeight() - grip->getHeight();
        _target->setPercY(diff == 0 ? 0 : (curY - bar->getY()) / diff, false);
    } else {
        const float curX = pt.x - _dragOffset.x;
        const float diff = bar->getWidth() - grip->getWidth();
        _target->setPercX(diff == 0 ? 0 : (curX - bar->getX()) / diff, false);
    }
}

void GScrollBar::onGripTouchEnd(EventContext*) {
    // Cleared before the pane is checked, so the drag state ends even when the pane is gone.
    _gripDragging = false;
    if (ScrollPane::isLive(_target)) _target->refreshBarVisibility();
}

void GScrollBar::onBarTouchBegin(EventContext* context) {
    context->stopPropagation();
    GObject* grip = _grip.ptr();
    if (!ScrollPane::isLive(_target) || grip == nullptr || context->getInput() == nullptr) return;
    // In the grip's own coordinates a negative value lies before the grip and scrolls back;
    // anything else scrolls forward.
    const Vec2 pt = grip->globalToLocal(context->getInput()->getPosition());
    if (_vertical) {
        if (pt.y < 0)
            _target->scrollUp(4, false);
        else
            _target->scrollDown(4, false);
    } else {
        if (pt.x < 0)
            _target->scrollLeft(4, false);
        else
            _target->scrollRight(4, false);
    }
}

void GScrollBar::onArrowButton1Click(EventContext* context) {
    // The arrow is a child of the bar, so an unstopped press would also reach onBarTouchBegin and
    // scroll twice.
    context->stopPropagation();
    if (!ScrollPane::isLive(_target)) return;
    if (_vertical)
        _target->scrollUp();
    else
        _target->scrollLeft();
}

void GScrollBar::onArrowButton2Click(EventContext* context) {
    context->stopPropagation();
    if (!ScrollPane::isLive(_target)) return;
    if (_vertical)
        _target->scrollDown();
    else
        _target->scrollRight();
}

}  // namespace fairygui
