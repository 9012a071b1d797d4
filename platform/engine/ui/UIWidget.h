// The base widget: size and position policies (absolute or a percent of the
// parent), touch (swallowing, propagation to parents, interception by a
// scrolling parent), bright and highlight styles, flips, layout parameters,
// cloning and keyboard focus. Also the layout parameters every layout reads
// and the tree helpers.
#pragma once

#include <functional>
#include <string>

#include "engine/CCProtectedNode.h"
#include "engine/ui/UITypes.h"

namespace cocos2d {

class Camera;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
struct Vec3;

namespace ui {

class Layout;

// How a layout places one child: margins for every kind, gravity for linear
// layouts, alignment and names for relative ones.
class LayoutParameter : public Ref {
public:
    using Type = LayoutParameterType;
    struct Margin {
        float left = 0, top = 0, right = 0, bottom = 0;
        Margin() = default;
        Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
        bool operator==(const Margin& o) const {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
    };
    static LayoutParameter* create();
    LayoutParameter() = default;
    // Margins that are not finite are refused (the old ones stay).
    void setMargin(const Margin& margin);
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }
    // A new parameter of the same class with the same values (autoreleased).
    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    // Null copies nothing.
    virtual void copyProperties(LayoutParameter* model);

protected:
    Margin _margin;
    Type _layoutParameterType = Type::NONE;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    using LinearGravity = ui::LinearGravity;
    static LinearLayoutParameter* create();
    LinearLayoutParameter() { _layoutParameterType = Type::LINEAR; }
    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }
    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

private:
    LinearGravity _linearGravity = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    using RelativeAlign = ui::RelativeAlign;
    static RelativeLayoutParameter* create();
    RelativeLayoutParameter() { _layoutParameterType = Type::RELATIVE; }
    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    // The name of the sibling this widget is placed against.
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    // This widget's own name among its siblings.
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }
    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

    // Layout pass state: placed in this pass.
    bool _put = false;

private:
    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
};

class Widget : public ProtectedNode {
public:
    using FocusDirection = ui::FocusDirection;
    using PositionType = ui::PositionType;
    using SizeType = ui::SizeType;
    using TouchEventType = ui::TouchEventType;
    using TextureResType = ui::TextureResType;
    using BrightStyle = ui::BrightStyle;
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;

    // ----- state -----
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    void setHighlighted(bool highlight);
    bool isHighlighted() const { return _highlight; }

    // ----- geometry -----
    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;
    void setPosition(const Vec2& position) override;
    using Node::setPosition;
    // Fractions of the parent's size; used while the position type is PERCENT.
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return _positionPercent; }
    void setPositionType(PositionType type);
    PositionType getPositionType() const { return _positionType; }
    void setContentSize(const Size& size) override;
    // Fractions of the parent's size; used while the size type is PERCENT.
    // Values that are not finite are refused.
    virtual void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return _sizePercent; }
    void setSizeType(SizeType type);
    SizeType getSizeType() const { return _sizeType; }
    // The size asked for (the content size follows it unless ignored).
    const Size& getCustomSize() const { return _customSize; }
    virtual const Size& getLayoutSize() { return _contentSize; }
    // On: the widget keeps its renderer's own size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    // Re-derives the percent size and position from the parent's size.
    void updateSizeAndPosition();
    void updateSizeAndPosition(const Size& parentSize);
    Vec2 getWorldPosition() const;
    virtual void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }
    void setUnifySizeEnabled(bool enable) { _unifySize = enable; }
    bool isUnifySizeEnabled() const { return _unifySize; }
    void setLayoutComponentEnabled(bool enable) { _usingLayoutComponent = enable; }
    bool isLayoutComponentEnabled() const { return _usingLayoutComponent; }

    // ----- layout parameter (retained; null removes it) -----
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const { return _layoutParameter; }

    // ----- touch -----
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    // The world point inside the widget's content rectangle (camera and the
    // point out-parameter are not used by this engine's flat views).
    virtual bool hitTest(const Vec2& worldPoint, const Camera* camera, Vec3* p) const;
    // False when a clipping ancestor layout hides the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint);
    // A child's touch offered to this widget (scrolling containers take drags).
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // Hands the event to the nearest widget ancestor's interceptTouchEvent.
    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventListener = callback; }

    // ----- names and tags for editors and scripts -----
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }

    // ----- cloning -----
    // A new widget of the same class with the same properties and clones of
    // the widget children (autoreleased).
    Widget* clone();
    virtual Widget* createCloneInstance();
    void copyProperties(Widget* model);
    virtual void copySpecialProperties(Widget* model) { (void)model; }
    virtual void copyClonedWidgetChildren(Widget* model);

    // ----- focus -----
    bool isFocused() const { return _focused; }
    void setFocused(bool focus);
    bool isFocusEnabled() const { return _focusEnabled; }
    void setFocusEnabled(bool enable) { _focusEnabled = enable; }
    // The widget the focus goes to from `current` in that direction; a plain
    // widget keeps it (layouts look among their children).
    virtual Widget* findNextFocusedWidget(FocusDirection direction, Widget* current);
    void requestFocus();
    static Widget* getCurrentFocusedWidget();
    // On: direction keys move the focus (navigateFocus).
    static void enableDpadNavigation(bool enable);
    static bool isDpadNavigationEnabled() { return s_dpadEnabled; }
    // A direction key: the focus moves from the focused widget to the next
    // one in that direction; false when navigation is off or nothing moved.
    static bool navigateFocus(FocusDirection direction);
    // The focus moves from `lost` to `gained` (either may be null).
    void dispatchFocusEvent(Widget* lost, Widget* gained);
    virtual void onFocusChange(Widget* lost, Widget* gained);
    // The first focusable widget in this subtree (a layout's children first).
    Widget* firstFocusable();
    // Told of every focus change (after the widgets' own flags changed).
    std::function<void(Widget*, Widget*)> onFocusChanged;
    // Asked first by findNextFocusedWidget; a non-null answer wins.
    std::function<Widget*(FocusDirection)> onNextFocusedWidget;

    void onEnter() override;
    void onExit() override;

protected:
    // The widget's size changed: renderers and percent children follow.
    virtual void onSizeChanged();
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // The touch ended on the widget (click) / away from it.
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // The parent's size for percent sizes and positions (its layout size
    // for a widget parent); zero without a parent.
    Size parentSizeForPercent() const;
    static Widget* s_focusedWidget;
    static bool s_dpadEnabled;

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _ignoreSize = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _unifySize = false;
    bool _usingLayoutComponent = false;
    bool _focused = false;
    bool _focusEnabled = true;
    bool _hitted = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    SizeType _sizeType = SizeType::ABSOLUTE;
    PositionType _positionType = PositionType::ABSOLUTE;
    Vec2 _sizePercent;
    Vec2 _positionPercent;
    Size _customSize;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    int _actionTag = 0;
    std::string _callbackName;
    std::string _callbackType;
    LayoutParameter* _layoutParameter = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventListener;
};

// Tree and text helpers for widget trees.
class Helper {
public:
    // The first widget in `root`'s subtree (root included) with that tag /
    // name / action tag; null for a null root or none found.
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);
    // `length` code points from code point `start`, both clamped to the
    // text; invalid UTF-8 gives "".
    static std::string getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                                std::string::size_type length);
    // Lays out the node's widget children by their layout components; null
    // does nothing.
    static void doLayout(Node* rootNode);
    static void changeLayoutSystemActiveState(bool active) { s_layoutSystemActive = active; }
    static bool isLayoutSystemActive() { return s_layoutSystemActive; }
    // Insets kept inside a texture of that size: no slice of negative size.
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);
    // The node's bounding box in world (screen) space; zero for null.
    static Rect convertBoundingBoxToScreen(Node* node);

private:
    static bool s_layoutSystemActive;
};

}  // namespace ui
}  // namespace cocos2d
