// The scroll bar of a scroll pane: a "grip" on a "bar", sized by the visible
// share of the content and placed by the scroll position, with optional
// arrow buttons "arrow1" and "arrow2". Dragging the grip, pressing the bar
// and pressing the arrows scroll the pane.
#pragma once

#include "engine/CCGeometry.h"
#include "fairygui/GComponent.h"
#include "fairygui/PartLink.h"

namespace fairygui {

class EventContext;
class ScrollPane;

class GScrollBar : public GComponent {
public:
    static GScrollBar* create();

    GScrollBar();
    ~GScrollBar() override;

    // The pane the bar scrolls (not held) and its orientation.
    void setScrollPane(ScrollPane* target, bool vertical);
    ScrollPane* getScrollPane() const { return _target; }
    bool isVertical() const { return _vertical; }
    // Share of the content that is visible: sizes the grip and shows it only
    // for a share other than 0 and 1.
    void setDisplayPerc(float value);
    // Places the grip by the scroll fraction.
    void setScrollPerc(float value);
    float getScrollPerc() const { return _scrollPerc; }
    // Room the arrows take along the bar.
    float getMinSize();
    bool isGripDragging() const { return _gripDragging; }
    bool isFixedGripSize() const { return _fixedGripSize; }

    // Each part reads null once a script took it out of the bar (or it is gone).
    GObject* getGrip() const { return _grip.ptr(); }
    GObject* getBar() const { return _bar.ptr(); }
    GObject* getArrow1() const { return _arrowButton1.ptr(); }
    GObject* getArrow2() const { return _arrowButton2.ptr(); }

protected:
    void buildExtension(ByteBuffer* buffer) override;

private:
    void placeGrip();
    void onGripTouchBegin(EventContext* context);
    void onGripTouchMove(EventContext* context);
    void onGripTouchEnd(EventContext* context);
    void onBarTouchBegin(EventContext* context);
    void onArrowButton1Click(EventContext* context);
    void onArrowButton2Click(EventContext* context);

    bool _gripDragging = false;
    PartLink<GObject> _grip;
    PartLink<GObject> _arrowButton1;
    PartLink<GObject> _arrowButton2;
    PartLink<GObject> _bar;
    ScrollPane* _target = nullptr;
    bool _vertical = false;
    float _scrollPerc = 0;
    bool _fixedGripSize = false;
    cocos2d::Vec2 _dragOffset;
};

}  // namespace fairygui
