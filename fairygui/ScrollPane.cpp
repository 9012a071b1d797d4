#include "fairygui/ScrollPane.h"

#include "fairygui/FUIContainer.h"
#include "fairygui/GComponent.h"

namespace fairygui {

ScrollPane* ScrollPane::_draggingPane = nullptr;
int ScrollPane::_gestureFlag = 0;

ScrollPane::ScrollPane(GComponent* owner) : _owner(owner) { _container = owner->getInnerContainer(); }

ScrollPane::~ScrollPane() {
    if (_draggingPane == this) _draggingPane = nullptr;
}

void ScrollPane::setup(ByteBuffer*) {}
void ScrollPane::setScrollStep(float value) {
    _scrollStep = value == 0 ? kDefaultScrollStep : value;
    _mouseWheelStep = _scrollStep * 2;
}
void ScrollPane::setPosX(float value, bool) { _xPos = value; }
void ScrollPane::setPosY(float value, bool) { _yPos = value; }
float ScrollPane::getPercX() const { return 0; }
void ScrollPane::setPercX(float, bool) {}
float ScrollPane::getPercY() const { return 0; }
void ScrollPane::setPercY(float, bool) {}
bool ScrollPane::isBottomMost() const { return true; }
bool ScrollPane::isRightMost() const { return true; }
void ScrollPane::scrollLeft(float, bool) {}
void ScrollPane::scrollRight(float, bool) {}
void ScrollPane::scrollUp(float, bool) {}
void ScrollPane::scrollDown(float, bool) {}
void ScrollPane::scrollTop(bool) {}
void ScrollPane::scrollBottom(bool) {}
void ScrollPane::scrollToView(GObject*, bool, bool) {}
void ScrollPane::scrollToView(const cocos2d::Rect&, bool, bool) {}
bool ScrollPane::isChildInView(GObject*) const { return true; }
int ScrollPane::getPageX() const { return 0; }
void ScrollPane::setPageX(int, bool) {}
int ScrollPane::getPageY() const { return 0; }
void ScrollPane::setPageY(int, bool) {}
float ScrollPane::getScrollingPosX() const { return 0; }
float ScrollPane::getScrollingPosY() const { return 0; }
void ScrollPane::lockHeader(int) {}
void ScrollPane::lockFooter(int) {}
void ScrollPane::cancelDragging() { _touchAllowed = false; }
float ScrollPane::getFUIInnerContainerPosY() const { return 0; }
void ScrollPane::setContentSize(float wv, float hv) { _contentSize = cocos2d::Size(wv, hv); }
void ScrollPane::setSize(float, float) {}
void ScrollPane::onOwnerSizeChanged() {}
void ScrollPane::placeMaskContainer() {}
void ScrollPane::relayoutView() {}
void ScrollPane::resizeContentWhileScrolling(float, float, float, float) {}
void ScrollPane::refreshBarVisibility() {}
void ScrollPane::handleControllerChanged(GController*) {}
GObject* ScrollPane::hitTest(const cocos2d::Vec2&, const cocos2d::Camera*) { return _owner; }
float ScrollPane::loopPartLength(float division, int axis) const {
    return (axisOf(_contentSize, axis) + _owner->scrollLoopGap(axis)) / division;
}

}  // namespace fairygui
