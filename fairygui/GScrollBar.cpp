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
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GScrollBar::GScrollBar() = default;

GScrollBar::~GScrollBar() = default;

void GScrollBar::setScrollPane(ScrollPane* target, bool vertical) {
    // A bar without a pane would leave its grip handlers nothing to scroll.
    if (target == nullptr) return;
    _target = target;
    _vertical = vertical;
}

void GScrollBar::setDisplayPerc(float value) {
    if (_grip == nullptr || _bar == nullptr) return;
    if (_vertical) {
        if (!_fixedGripSize) _grip->setHeight(std::floor(value * _bar->getHeight()));
    } else {
        if (!_fixedGripSize) _grip->setWidth(std::floor(value * _bar->getWidth()));
    }
    placeGrip();
    _grip->setVisible(value != 0 && value != 1);
}

void GScrollBar::setScrollPerc(float value) {
    _scrollPerc = value;
    placeGrip();
}

void GScrollBar::placeGrip() {
    if (_grip == nullptr || _bar == nullptr) return;
    if (_vertical)
        _grip->setY(std::round((_bar->getHeight() - _grip->getHeight()) * _scrollPerc + _bar->getY()));
    else
        _grip->setX(std::round((_bar->getWidth() - _grip->getWidth()) * _scrollPerc + _bar->getX()));
}

float GScrollBar::getMinSize() {
    if (_vertical)
        return (_arrowButton1 != nullptr ? _arrowButton1->getHeight() : 0) +
               (_arrowButton2 != nullptr ? _arrowButton2->getHeight() : 0);
    return (_arrowButton1 != nullptr ? _arrowButton1->getWidth() : 0) +
           (_arrowButton2 != nullptr ? _arrowButton2->getWidth() : 0);
}

void GScrollBar::buildExtension(ByteBuffer* buffer) {
    if (buffer->seek(0, 6)) _fixedGripSize = buffer->readFlag();

    _grip = getChild("grip");
    _bar = getChild("bar");
    _arrowButton1 = getChild("arrow1");
    _arrowButton2 = getChild("arrow2");

    const EventTag tag(this);
    if (_grip != nullptr) {
        _grip->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onGripTouchBegin(c); }, tag);
        _grip->addEventListener(UIEventType::TouchMove, [this](EventContext* c) { onGripTouchMove(c); }, tag);
        _grip->addEventListener(UIEventType::TouchEnd, [this](EventContext* c) { onGripTouchEnd(c); }, tag);
    }
    addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onBarTouchBegin(c); }, tag);
    if (_arrowButton1 != nullptr)
        _arrowButton1->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onArrowButton1Click(c); }, tag);
    if (_arrowButton2 != nullptr)
        _arrowButton2->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onArrowButton2Click(c); }, tag);
}

void GScrollBar::onGripTouchBegin(EventContext* context) {
    if (_bar == nullptr || context->getInput() == nullptr) return;
    context->stopPropagation();
    context->captureTouch();
    _gripDragging = true;
    if (ScrollPane::isLive(_target)) _target->refreshBarVisibility();
    _dragOffset = globalToLocal(context->getInput()->getPosition()) - _grip->getPosition();
}

void GScrollBar::onGripTouchMove(EventContext* context) {
    if (!ScrollPane::isLive(_target) || _bar == nullptr || context->getInput() == nullptr) return;
    const Vec2 pt = globalToLocal(context->getInput()->getPosition());
    if (_vertical) {
        const float curY = pt.y - _dragOffset.y;
        const float diff = _bar->getHeight() - _grip->getHeight();
        _target->setPercY(diff == 0 ? 0 : (curY - _bar->getY()) / diff, false);
    } else {
        const float curX = pt.x - _dragOffset.x;
        const float diff = _bar->getWidth() - _grip->getWidth();
        _target->setPercX(diff == 0 ? 0 : (curX - _bar->getX()) / diff, false);
    }
}

void GScrollBar::onGripTouchEnd(EventContext*) {
    _gripDragging = false;
    if (ScrollPane::isLive(_target)) _target->refreshBarVisibility();
}

void GScrollBar::onBarTouchBegin(EventContext* context) {
    context->stopPropagation();
    if (!ScrollPane::isLive(_target) || _grip == nullptr || context->getInput() == nullptr) return;
    const Vec2 pt = _grip->globalToLocal(context->getInput()->getPosition());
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
