// Scrolling containers. A scroll view moves an inner container behind its
// own (clipped) rectangle: dragged with inertia and bounce, scrolled to a
// place over a time on the scheduler, jumped; scroll bars show the place.
// A list view lays its items out in a line with margins and padding; a page
// view shows one page at a time with an indicator of dots.
#pragma once

#include <functional>
#include <vector>

#include "engine/CCFileUtils.h"
#include "engine/ui/UILayout.h"

namespace cocos2d {

class Sprite;

namespace ui {

class ScrollView : public Layout {
public:
    using Direction = ScrollDirection;
    using EventType = ScrollViewEventType;
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();
    static Ref* createInstance();
    ScrollView();
    ~ScrollView() override;
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Clamped to the scrolling range when bounce is off.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // ----- scrolling over a time (seconds) -----
    void scrollToBottom(float timeInSec, bool attenuated);
    void scrollToTop(float timeInSec, bool attenuated);
    void scrollToLeft(float timeInSec, bool attenuated);
    void scrollToRight(float timeInSec, bool attenuated);
    void scrollToTopLeft(float timeInSec, bool attenuated);
    void scrollToTopRight(float timeInSec, bool attenuated);
    void scrollToBottomLeft(float timeInSec, bool attenuated);
    void scrollToBottomRight(float timeInSec, bool attenuated);
    // Percent 0 = top / left, 100 = bottom / right.
    void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    Vec2 getScrolledPercentBothDirection() const;
    // ----- jumps -----
    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    void stopScroll();
    void stopAutoScroll();
    void stopOverallScroll();
    bool isScrolling() const { return _scrolling; }
    bool isAutoScrolling() const { return _autoScrolling; }

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    // A touch that moved less than this long (seconds) flings.
    void setTouchTotalTimeThreshold(float seconds);
    float getTouchTotalTimeThreshold() const { return _touchTotalTimeThreshold; }

    // ----- scroll bars -----
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarPositionFromCorner(const Vec2& position);
    void setScrollBarPositionFromCornerForVertical(const Vec2& position);
    Vec2 getScrollBarPositionFromCornerForVertical() const { return _barCornerVertical; }
    void setScrollBarPositionFromCornerForHorizontal(const Vec2& position);
    Vec2 getScrollBarPositionFromCornerForHorizontal() const { return _barCornerHorizontal; }
    // Finite and not negative only.
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const { return _barWidth; }
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const { return _barColor; }
    void setScrollBarOpacity(uint8_t opacity);
    uint8_t getScrollBarOpacity() const { return _barOpacity; }
    void setScrollBarAutoHideEnabled(bool enabled) { _barAutoHide = enabled; }
    bool isScrollBarAutoHideEnabled() const { return _barAutoHide; }
    void setScrollBarAutoHideTime(float seconds);
    float getScrollBarAutoHideTime() const { return _barAutoHideTime; }
    // The bars' drawn rectangles in the view's space (empty when hidden).
    Rect getVerticalScrollBarRect() const;
    Rect getHorizontalScrollBarRect() const;

    // The event slot: one listener, replaced by the next.
    void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    // The inner container holds the view's children.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void setLayoutType(Type type) override;
    Type getLayoutType() const override;
    void doLayout() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onSizeChanged() override;
    // The container's lowest and highest positions.
    float minContainerX() const;
    float minContainerY() const;
    Vec2 clampToRange(const Vec2& position) const;
    // How far the container is outside its range (0, 0 inside).
    Vec2 outOfBoundary(const Vec2& position) const;
    void moveInnerContainer(const Vec2& delta, bool canStartBounce);
    void startAutoScroll(const Vec2& target, float timeInSec, bool attenuated);
    void handlePress(const Vec2& worldPoint);
    void handleMove(const Vec2& worldPoint);
    void handleRelease(const Vec2& worldPoint);
    void dispatchScrollEvent(EventType type);
    void scrollStopped();
    virtual void onScrollStopped() {}

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaScrollEnabled = true;
    float _touchTotalTimeThreshold = 0.5f;
    bool _scrolling = false;
    bool _autoScrolling = false;
    // Drag state
    Vec2 _lastWorldPoint;
    float _elapsed = 0.0f;
    // Recent moves (time, delta) for the fling speed.
    std::vector<std::pair<float, Vec2>> _recentMoves;
    bool _dragging = false;
    // Auto scroll state
    Vec2 _autoStart;
    Vec2 _autoTarget;
    float _autoTotal = 0.0f;
    float _autoElapsed = 0.0f;
    bool _autoAttenuated = false;
    bool _autoBounce = false;
    // Bars
    bool _scrollBarEnabled = true;
    Vec2 _barCornerVertical = Vec2(20.0f, 20.0f);
    Vec2 _barCornerHorizontal = Vec2(20.0f, 20.0f);
    float _barWidth = 4.0f;
    Color3B _barColor = Color3B(52, 65, 87);
    uint8_t _barOpacity = 102;
    bool _barAutoHide = true;
    float _barAutoHideTime = 0.2f;
    float _barIdle = 0.0f;
    ccScrollViewCallback _eventCallback;
};

class ListView : public ScrollView {
public:
    using Gravity = ListViewGravity;
    using MagneticType = ListViewMagneticType;
    using EventType = ListViewEventType;
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();
    static Ref* createInstance();
    ListView();
    ~ListView() override;

    // The model that pushBackDefaultItem / insertDefaultItem clone (retained).
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    // Null adds nothing.
    void pushBackCustomItem(Widget* item);
    // An index past the end appends.
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    // Out-of-range indices do nothing.
    void removeItem(ssize_t index);
    void removeAllItems();
    // Null outside the list.
    Widget* getItem(ssize_t index) const;
    // In list order (the list holds a reference to each).
    const std::vector<Widget*>& getItems() const { return _items; }
    // -1 for null or a widget that is not an item.
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    // Finite values only.
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setPadding(float l, float t, float r, float b);
    void setLeftPadding(float l);
    void setTopPadding(float t);
    void setRightPadding(float r);
    void setBottomPadding(float b);
    float getLeftPadding() const { return _leftPadding; }
    float getTopPadding() const { return _topPadding; }
    float getRightPadding() const { return _rightPadding; }
    float getBottomPadding() const { return _bottomPadding; }
    void setScrollDuration(float time);
    float getScrollDuration() const { return _scrollTime; }
    void setMagneticType(MagneticType type) { _magneticType = type; }
    MagneticType getMagneticType() const { return _magneticType; }
    void setMagneticAllowedOutOfBoundary(bool allowed) { _magneticAllowedOutOfBoundary = allowed; }
    bool getMagneticAllowedOutOfBoundary() const { return _magneticAllowedOutOfBoundary; }

    // The item nearest a point given as fractions of the view (anchors of
    // the view and of the item).
    Widget* getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint);
    Widget* getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    Widget* getCenterItemInCurrentView();
    Widget* getLeftmostItemInCurrentView();
    Widget* getRightmostItemInCurrentView();
    Widget* getTopmostItemInCurrentView();
    Widget* getBottommostItemInCurrentView();
    // Moves so that the item's anchor point lies on the view's.
    void jumpToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float timeInSec);
    // -1 for none; other values outside the list are ignored.
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }
    void setCurSelectedIndex(int itemIndex);

    void addEventListener(const ccListViewCallback& callback) { _listViewEventCallback = callback; }
    using ScrollView::addEventListener;
    void setDirection(Direction direction) override;
    void doLayout() override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void remedyLayoutParameter(Widget* item);
    void onScrollStopped() override;
    Vec2 itemTargetPosition(Widget* item, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const;

    Widget* _model = nullptr;
    std::vector<Widget*> _items;  // retained
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    bool _magneticAllowedOutOfBoundary = true;
    float _leftPadding = 0, _topPadding = 0, _rightPadding = 0, _bottomPadding = 0;
    float _scrollTime = 0.5f;
    float _itemsMargin = 0;
    ssize_t _curSelectedIndex = -1;
    ccListViewCallback _listViewEventCallback;
};

class PageView : public ListView {
public:
    using EventType = PageViewEventType;
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();
    static Ref* createInstance();
    PageView();
    ~PageView() override;

    // Pages take the view's size; null adds nothing.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    // Out-of-range indices are ignored.
    void scrollToPage(ssize_t index);
    void scrollToPage(ssize_t index, float time);
    void scrollToItem(ssize_t itemIndex);
    void scrollToItem(ssize_t itemIndex, float time);
    void setCurrentPageIndex(ssize_t index);
    ssize_t getCurrentPageIndex() const { return _currentPageIndex; }
    void setAutoScrollStopEpsilon(float epsilon);

    // ----- indicator -----
    void setIndicatorEnabled(bool enabled);
    bool getIndicatorEnabled() const { return _indicator != nullptr; }
    // The indicator's centre as fractions of the view.
    void setIndicatorPositionAsAnchorPoint(const Vec2& positionAsAnchorPoint);
    const Vec2& getIndicatorPositionAsAnchorPoint() const { return _indicatorPositionAsAnchorPoint; }
    void setIndicatorPosition(const Vec2& position);
    const Vec2& getIndicatorPosition() const;
    void setIndicatorSpaceBetweenIndexNodes(float spaceBetweenIndexNodes);
    float getIndicatorSpaceBetweenIndexNodes() const { return _indicatorSpace; }
    void setIndicatorSelectedIndexColor(const Color3B& color);
    const Color3B& getIndicatorSelectedIndexColor() const { return _indicatorSelectedColor; }
    void setIndicatorIndexNodesColor(const Color3B& color);
    const Color3B& getIndicatorIndexNodesColor() const { return _indicatorNodesColor; }
    void setIndicatorSelectedIndexOpacity(uint8_t opacity);
    uint8_t getIndicatorSelectedIndexOpacity() const { return _indicatorSelectedOpacity; }
    void setIndicatorIndexNodesOpacity(uint8_t opacity);
    uint8_t getIndicatorIndexNodesOpacity() const { return _indicatorNodesOpacity; }
    // Finite, positive scales only.
    void setIndicatorIndexNodesScale(float scale);
    float getIndicatorIndexNodesScale() const { return _indicatorScale; }
    void setIndicatorIndexNodesTexture(const std::string& texName, TextureResType texType = TextureResType::LOCAL);
    // The indicator node (null while disabled).
    Node* getIndicator() const { return _indicator; }

    void addEventListener(const ccPageViewCallback& callback) { _pageViewEventCallback = callback; }
    void doLayout() override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    void onScrollStopped() override;
    void refreshIndicator();

    ssize_t _currentPageIndex = -1;
    float _autoScrollStopEpsilon = 0.001f;
    Node* _indicator = nullptr;  // protected child
    Vec2 _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    float _indicatorSpace = 23.0f;
    Color3B _indicatorSelectedColor = Color3B(200, 200, 200);
    Color3B _indicatorNodesColor = Color3B(255, 255, 255);
    uint8_t _indicatorSelectedOpacity = 255;
    uint8_t _indicatorNodesOpacity = 255;
    float _indicatorScale = 1.0f;
    std::string _indicatorTexture;
    // Read again at every later refresh (a layout, a page added): under the
    // scripts' rule when a script named it.
    FileUtils::ScriptOrigin _indicatorTextureOrigin;
    TextureResType _indicatorTexType = TextureResType::LOCAL;
    Vec2 _indicatorPosition;
    ccPageViewCallback _pageViewEventCallback;
};

}  // namespace ui
}  // namespace cocos2d
