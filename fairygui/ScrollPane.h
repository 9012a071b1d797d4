// Makes a component scroll: the pane owns the component's view (a clipping
// container holding the component's inner container) and scrolls by moving
// the inner container. Dragging with inertia and bounce-back, the mouse wheel,
// page mode with an optional page controller, snapping to items, looping for
// virtual lists, scroll bars, and a header and a footer for pull-to-refresh.
//
// Positions are top-down; the pane keeps its scroll position as positive
// numbers, the inner container sits at their negative.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"
#include "fairygui/Margin.h"
#include "fairygui/WeakControllerPtr.h"

namespace cocos2d {
class Camera;
class KeptTimer;
}

namespace fairygui {

class ByteBuffer;
class EventContext;
class FUIContainer;
class FUIInnerContainer;
class GComponent;
class GController;
class GObject;
class GScrollBar;

enum class ScrollType : int32_t {
    HORIZONTAL = 0,
    VERTICAL = 1,
    BOTH = 2,
};

enum class ScrollBarDisplayType : int32_t {
    DEFAULT = 0,
    VISIBLE = 1,
    AUTO = 2,  // only while scrolling or hovered
    HIDDEN = 3,
};

class ScrollPane : public cocos2d::Ref {
public:
    // Builds the clipping container into the owner's display node and moves
    // the owner's inner container into it.
    explicit ScrollPane(GComponent* owner);
    ~ScrollPane() override;
    // A pane that a script makes for a component: null unless the owner is a
    // live, initialised component. Such a pane holds its owner while it lives
    // (a pane the component makes is held by it instead).
    static ScrollPane* createForScript(GComponent* owner);
    // A pane that exists (a scroll bar a script pointed at a pane keeps only
    // its address).
    static bool isLive(const ScrollPane* pane);

    // Reads the settings from block 7 of the owner's data (current position).
    void setup(ByteBuffer* buffer);

    // Null once the owner is gone (a script may keep the pane longer): the
    // pane then scrolls nothing.
    GComponent* getOwner() const { return _owner; }
    // The owner's last step: it clears every link into the owner and its nodes.
    void ownerGone();
    GComponent* getHeader() const { return _header; }
    GComponent* getFooter() const { return _footer; }
    GScrollBar* getVtScrollBar() const { return _vtScrollBar; }
    GScrollBar* getHzScrollBar() const { return _hzScrollBar; }
    static ScrollPane* getDraggingPane() { return _draggingPane; }
    static int getGestureFlag() { return _gestureFlag; }
    FUIContainer* getMaskContainer() const { return _maskContainer; }

    ScrollType getScrollType() const { return _scrollType; }
    bool isBouncebackEffect() const { return _bouncebackEffect; }
    void setBouncebackEffect(bool value) { _bouncebackEffect = value; }
    bool isTouchEffect() const { return _touchEffect; }
    void setTouchEffect(bool value) { _touchEffect = value; }
    bool isInertiaDisabled() const { return _inertiaDisabled; }
    void setInertiaDisabled(bool value) { _inertiaDisabled = value; }
    bool isSnapToItem() const { return _snapToItem; }
    void setSnapToItem(bool value) { _snapToItem = value; }
    bool isPageMode() const { return _pageMode; }
    void setPageMode(bool value) { _pageMode = value; }
    // Not owned: null once the controller is gone.
    GController* getPageController() const { return _pageController.ptr(); }
    void setPageController(GController* value) { _pageController = value; }
    bool isMouseWheelEnabled() const { return _mouseWheelEnabled; }
    void setMouseWheelEnabled(bool value) { _mouseWheelEnabled = value; }
    float getDecelerationRate() const { return _decelerationRate; }
    void setDecelerationRate(float value) { _decelerationRate = value; }
    float getScrollStep() const { return _scrollStep; }
    float getMouseWheelStep() const { return _mouseWheelStep; }
    // 0 restores the default (25); the wheel step is twice the scroll step.
    void setScrollStep(float value);
    bool isDisplayOnLeft() const { return _displayOnLeft; }
    bool isDisplayInDemand() const { return _displayInDemand; }
    bool isFloating() const { return _floating; }
    bool isScrollBarDisplayAuto() const { return _scrollBarDisplayAuto; }
    bool isTouchAllowed() const { return _touchAllowed; }
    bool isDragged() const { return _dragged; }
    int getTweening() const { return _tweening; }
    const Margin& getScrollBarMargin() const { return _scrollBarMargin; }

    const cocos2d::Size& getContentSize() const { return _contentSize; }
    const cocos2d::Size& getViewSize() const { return _viewSize; }
    const cocos2d::Size& getOverlapSize() const { return _overlapSize; }
    const cocos2d::Size& getPageSize() const { return _pageSize; }

    float getPosX() const { return _xPos; }
    void setPosX(float value, bool ani = false);
    float getPosY() const { return _yPos; }
    void setPosY(float value, bool ani = false);
    float getPercX() const;
    void setPercX(float value, bool ani = false);
    float getPercY() const;
    void setPercY(float value, bool ani = false);
    bool isBottomMost() const;
    bool isRightMost() const;

    void scrollLeft(float ratio = 1, bool ani = false);
    void scrollRight(float ratio = 1, bool ani = false);
    void scrollUp(float ratio = 1, bool ani = false);
    void scrollDown(float ratio = 1, bool ani = false);
    void scrollTop(bool ani = false);
    void scrollBottom(bool ani = false);
    void scrollToView(GObject* obj, bool ani = false, bool setFirst = false);
    void scrollToView(const cocos2d::Rect& rect, bool ani = false, bool setFirst = false);
    bool isChildInView(GObject* obj) const;

    int getPageX() const;
    void setPageX(int value, bool ani = false);
    int getPageY() const;
    void setPageY(int value, bool ani = false);

    float getScrollingPosX() const;
    float getScrollingPosY() const;

    void lockHeader(int size);
    void lockFooter(int size);
    // Ends the drag for good: from now on only the wheel and the operations scroll.
    void cancelDragging();
    // The inner container's top-down y.
    float getFUIInnerContainerPosY() const;

    // ----- used by the owner and by lists -----
    void setContentSize(float wv, float hv);
    // The owner's size changed.
    void setSize(float wv, float hv);
    // The owner's size handling: setSize, then a pending immediate refresh.
    void onOwnerSizeChanged();
    void placeMaskContainer();
    void relayoutView();
    void resizeContentWhileScrolling(float deltaWidth, float deltaHeight, float deltaPosX, float deltaPosY);
    void refreshBarVisibility();
    // The owner's page-controller handling.
    void handleControllerChanged(GController* c);
    // The owner's hit test: a bar, header or footer that is hit; the owner when
    // the search goes on in its children; null when the point is clipped away.
    GObject* hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera);
    // 0 none, 1 horizontal, 2 vertical (virtual lists).
    int getLoop() const { return _loop; }
    void setLoop(int value) { _loop = value; }
    float loopPartLength(float division, int axis) const;
    bool isNeedRefresh() const { return _needRefresh; }

    static constexpr float kDefaultScrollStep = 25;
    static constexpr float kTweenTime = 0.5f;
    static constexpr float kDefaultTweenTime = 0.3f;
    static constexpr float kPullRatio = 0.5f;
    static constexpr float kTouchScrollSensitivity = 8;
    static constexpr float kPullReleaseThreshold = 10;
    static constexpr float kBounceStartMargin = 20;
    static constexpr float kVelocityDecay = 0.833f;
    static constexpr float kInertiaThreshold = 500;
    static constexpr float kPagingThreshold = 0.3f;
    static constexpr float kLoopSnap = 0.001f;

private:
    void removeOwnerListeners();
    void notePositionChange(bool ani);
    [[gnu::noinline]] void makeRefreshTimer();
    // unschedule(refresh key, this), through the kept timer once there is one.
    void endRefreshStep();
    void applyPendingScroll();
    void moveToPosition();
    void syncBarFractions();
    void refreshOneBar(GScrollBar* bar);
    void layoutPullBars();
    void syncPageController();
    cocos2d::Vec2 snapTarget(cocos2d::Vec2 pos, bool inertial);
    float snapToPage(float pos, int axis, bool inertial);
    bool wrapLoopPosition();
    void wrapLoopRequest(float& value, int axis);
    void wrapLoopTarget(cocos2d::Vec2& endPos);
    cocos2d::Vec2 coastTarget(cocos2d::Vec2 pos);
    void decayVelocity(float elapsedSeconds);
    void beginScrollTween(int type);
    void killTween();
    void endScrollTween();
    void stepScrollTween(float dt);
    float stepTweenAxis(int axis, float dt);
    float footerLimit(int axis, float lockedSize) const;
    cocos2d::Vec2 containerPos() const;
    void setContainerPos(const cocos2d::Vec2& pos);
    float axisOf(const cocos2d::Vec2& v, int axis) const { return axis == 0 ? v.x : v.y; }
    float& axisOf(cocos2d::Vec2& v, int axis) const { return axis == 0 ? v.x : v.y; }
    float axisOf(const cocos2d::Size& s, int axis) const { return axis == 0 ? s.width : s.height; }

    // Tells the owner's listeners; false when one of them took the owner away
    // (the step stops then). The caller holds the pane if it goes on.
    bool dispatchOwnerEvent(int eventType);
    void onTouchBegin(EventContext* context);
    void onTouchMove(EventContext* context);
    void onTouchEnd(EventContext* context);
    void onMouseWheel(EventContext* context);
    void onRollOver(EventContext* context);
    void onRollOut(EventContext* context);

    ScrollType _scrollType = ScrollType::VERTICAL;
    float _scrollStep = kDefaultScrollStep;
    float _mouseWheelStep = kDefaultScrollStep * 2;
    Margin _scrollBarMargin;
    bool _bouncebackEffect = true;
    bool _touchEffect = true;
    bool _scrollBarDisplayAuto = false;
    bool _vScrollNone = false;
    bool _hScrollNone = false;
    bool _needRefresh = false;
    int _refreshBarAxis = 0;
    bool _displayOnLeft = false;
    bool _snapToItem = false;
    bool _displayInDemand = false;
    bool _mouseWheelEnabled = true;
    bool _inertiaDisabled = false;
    float _decelerationRate = 0.967f;
    bool _pageMode = false;
    bool _floating = false;
    bool _dontClipMargin = false;
    float _xPos = 0;
    float _yPos = 0;
    cocos2d::Size _viewSize;
    cocos2d::Size _contentSize;
    cocos2d::Size _overlapSize;
    cocos2d::Size _pageSize{1, 1};
    cocos2d::Vec2 _containerPos;
    cocos2d::Vec2 _beginTouchPos;
    cocos2d::Vec2 _lastTouchPos;
    cocos2d::Vec2 _lastTouchGlobalPos;
    cocos2d::Vec2 _velocity;
    float _velocityScale = 1;
    uint64_t _lastMoveTime = 0;
    bool _dragged = false;
    bool _isHoldAreaDone = false;
    int _aniFlag = 0;
    int _loop = 0;
    bool _hover = false;
    bool _touchAllowed = true;
    int _headerLockedSize = 0;
    int _footerLockedSize = 0;
    int _tweening = 0;
    // The event the pane is dispatching on its owner right now (0 none).
    int _dispatchingEvent = 0;
    cocos2d::Vec2 _tweenStart;
    cocos2d::Vec2 _tweenChange;
    cocos2d::Vec2 _tweenTime;
    cocos2d::Vec2 _tweenDuration;

    GComponent* _owner = nullptr;
    FUIContainer* _maskContainer = nullptr;
    FUIInnerContainer* _container = nullptr;
    GScrollBar* _hzScrollBar = nullptr;
    GScrollBar* _vtScrollBar = nullptr;
    GComponent* _header = nullptr;
    GComponent* _footer = nullptr;
    WeakControllerPtr _pageController;

    // The refresh step's timer, made with the first position change and armed
    // again with each later one.
    std::unique_ptr<cocos2d::KeptTimer> _refreshTimer;

    static ScrollPane* _draggingPane;
    bool _holdsOwner = false;
    static int _gestureFlag;
};

}  // namespace fairygui
