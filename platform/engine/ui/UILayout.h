// Containers that place their widget children: absolute, vertical,
// horizontal or relative layout by each child's layout parameter, with a
// background (solid colour, gradient, image with nine slices) and clipping
// (stencil or scissor). The boxes are layouts of a fixed type; the layout
// component places its owner on its parent's size.
#pragma once

#include "engine/CCComponent.h"
#include "engine/CCStencilStateManager.h"
#include "engine/ui/UIWidget.h"

namespace cocos2d {

// Only pointers to the two layers are kept here, so their names are enough; code that calls into
// them must include their full headers.
class LayerColor;
class LayerGradient;

namespace ui {

// Needed before the class below because the background image is held as a pointer to it.
class Scale9Sprite;

// A widget that arranges its widget children and draws a background behind them. Setters change
// the state and doLayout does the placing, either at once through forceDoLayout or before the next
// drawing through the flag that requestDoLayout raises. The state is protected, so subclasses can
// set it directly, as the boxes below do in their constructors.
class Layout : public Widget {
public:
    using Type = LayoutType;
    using ClippingType = LayoutClippingType;
    using BackGroundColorType = LayoutBackGroundColorType;

    static Layout* create();
    static Ref* createInstance();
    Layout();
    ~Layout() override;
    bool init() override;

    // ----- background -----
    // An empty name removes the image.
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    // Clamped to the image (no slice of negative size).
    void setBackGroundImageCapInsets(const Rect& capInsets);
    // Returns a reference to the member, as the other const reference getters here do: it follows
    // later changes and must not outlive the layout. Copy the value to keep it.
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    ResourceData getRenderFile() const;
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    // The two gradient ends are held apart from the single colour, so getBackGroundColor does not
    // report either of them.
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundColor() const { return _cColor; }
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    // The parameter holds 0 to 255, and a wider integer is cut to its low eight bits on the way
    // in: 256 arrives as 0, not as full opacity.
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _cOpacity; }
    // The gradient's direction (from start to end colour).
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }

    // ----- clipping -----
    virtual void setClippingEnabled(bool enabled);
    // Independent of the clipping type, which holds a value (stencil at first) even while clipping
    // is off.
    bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    // The clipping rectangle in world space (intersected with clipping ancestors').
    Rect getClippingRect();

    // ----- layout -----
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    // Lays out now.
    void forceDoLayout();
    // Lays out before the next drawing.
    void requestDoLayout() { _doLayoutDirty = true; }
    // Virtual, so a subclass can put its own placement here; the linear and relative helpers below
    // are not virtual and cannot be replaced one by one.
    virtual void doLayout();

    // ----- focus -----
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;

    // Null adds nothing.
    void addChild(Node* child) override;
    // All four overloads are declared together because declaring one addChild in a class hides the
    // inherited others. A subclass that overrides just one hides the rest in the same way, unless
    // it brings them back with a using declaration.
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // The default for cleanup is taken from the static type of the pointer in the call, not from
    // the object, so an override with another default would act differently depending on how it is
    // called.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    // The clone's type is decided here, so a subclass has to override this to be cloned as itself,
    // as each box below does.
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    // The widget children in child order.
    std::vector<Widget*> widgetChildren() const;
    void layoutLinearVertical(const Size& size);
    void layoutLinearHorizontal(const Size& size);
    void layoutRelative(const Size& size);
    void placeColorBackground();

    Type _layoutType = Type::ABSOLUTE;
    // Starts true, so a new layout already counts as waiting for its first pass without a call to
    // requestDoLayout.
    bool _doLayoutDirty = true;
    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    // Background
    Scale9Sprite* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    Rect _backGroundImageCapInsets;
    bool _backGroundScale9Enabled = false;
    Color3B _backGroundImageColor = Color3B(255, 255, 255);
    uint8_t _backGroundImageOpacity = 255;
    Size _backGroundImageTextureSize;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    // Both colour layers start null, matching the starting type NONE, so code that reaches for
    // either must allow for its absence. Being raw pointers, they release nothing by themselves
    // when the layout is destroyed.
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _cColor = Color3B(255, 255, 255);
    // Both ends start white, so a gradient shows no change of colour until at least one end is
    // set.
    Color3B _gStartColor = Color3B(255, 255, 255);
    Color3B _gEndColor = Color3B(255, 255, 255);
    // Points straight down, since y grows upwards in cocos2d: by default the start colour is at
    // the top and the end colour at the bottom.
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    uint8_t _cOpacity = 255;
    // Held by value, so each layout has its own stencil state, which lives exactly as long as the
    // layout; this is why its header is included above.
    StencilStateManager _stencilState;
};

// A layout that starts out horizontal. The base initialises the type to ABSOLUTE first, then the
// constructor body replaces it, so the type is already right when any init function runs.
class HBox : public Layout {
public:
    static HBox* create();
    // The create functions here hide those of Layout, so HBox::create gives a box and not a plain
    // layout.
    static HBox* create(const Size& size);
    HBox() { _layoutType = Type::HORIZONTAL; }
    bool initWithSize(const Size& size);

protected:
    // Uses the create without a size, so the new box does not get this one's size at this step.
    Widget* createCloneInstance() override { return HBox::create(); }
};

// The vertical counterpart of HBox: only the type set in the constructor and the class made by
// create and cloning differ.
class VBox : public Layout {
public:
    static VBox* create();
    static VBox* create(const Size& size);
    VBox() { _layoutType = Type::VERTICAL; }
    bool initWithSize(const Size& size);

protected:
    Widget* createCloneInstance() override { return VBox::create(); }
};

// Built like the two boxes above, but starts with the relative type.
class RelativeBox : public Layout {
public:
    static RelativeBox* create();
    static RelativeBox* create(const Size& size);
    RelativeBox() { _layoutType = Type::RELATIVE; }
    bool initWithSize(const Size& size);

protected:
    Widget* createCloneInstance() override { return RelativeBox::create(); }
};

// Places its owner on the owner's parent's size: a position by edges and
// margins or by percent, a size absolute, by percent or stretched between
// the margins. Values that are not finite are refused.
class LayoutComponent : public Component {
public:
    using HorizontalEdge = ui::HorizontalEdge;
    using VerticalEdge = ui::VerticalEdge;
    static LayoutComponent* create();
    // The node's component named "__ui_layout", made and attached when it has
    // none; null for a null node.
    static LayoutComponent* bindLayoutComponent(Node* node);
    // The name is the key by which bindLayoutComponent finds the component on a node. If it were
    // changed, the lookup would miss this one and attach another.
    LayoutComponent() { _name = "__ui_layout"; }

    void setUsingPercentContentSize(bool on);
    bool getUsingPercentContentSize() const { return _usingPercentContentSize; }
    void setPercentContentSize(const Vec2& percent);
    // Built from the same two fields that getPercentWidth and getPercentHeight return, so the pair
    // and the single getters always agree.
    Vec2 getPercentContentSize() const { return Vec2(_percentWidth, _percentHeight); }
    void setAnchorPosition(const Vec2& point);
    // Anchor, position and size have no fields in this class, so their getters return by value
    // rather than giving a reference to stored state.
    Vec2 getAnchorPosition() const;
    void setPosition(const Vec2& position);
    Vec2 getPosition() const;
    // Only stores the flag, like the other inline switches of this class: nothing moves until the
    // layout is refreshed.
    void setPositionPercentXEnabled(bool on) { _positionPercentXEnabled = on; }
    bool isPositionPercentXEnabled() const { return _positionPercentXEnabled; }
    void setPositionPercentX(float percent);
    float getPositionPercentX() const { return _positionPercentX; }
    void setPositionPercentYEnabled(bool on) { _positionPercentYEnabled = on; }
    bool isPositionPercentYEnabled() const { return _positionPercentYEnabled; }
    void setPositionPercentY(float percent);
    float getPositionPercentY() const { return _positionPercentY; }
    void setHorizontalEdge(HorizontalEdge edge);
    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    void setVerticalEdge(VerticalEdge edge);
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }
    void setLeftMargin(float margin);
    float getLeftMargin() const { return _leftMargin; }
    void setRightMargin(float margin);
    float getRightMargin() const { return _rightMargin; }
    void setTopMargin(float margin);
    float getTopMargin() const { return _topMargin; }
    void setBottomMargin(float margin);
    float getBottomMargin() const { return _bottomMargin; }
    void setSize(const Size& size);
    Size getSize() const;
    void setSizeWidth(float width);
    // Calls getSize and keeps one side of it, so it costs a full getSize; call that once when both
    // sides are needed.
    float getSizeWidth() const { return getSize().width; }
    void setSizeHeight(float height);
    float getSizeHeight() const { return getSize().height; }
    void setPercentWidthEnabled(bool on) { _percentWidthEnabled = on; }
    bool isPercentWidthEnabled() const { return _percentWidthEnabled; }
    void setPercentWidth(float percent);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentHeightEnabled(bool on) { _percentHeightEnabled = on; }
    bool isPercentHeightEnabled() const { return _percentHeightEnabled; }
    void setPercentHeight(float percent);
    float getPercentHeight() const { return _percentHeight; }
    void setStretchWidthEnabled(bool on) { _stretchWidthEnabled = on; }
    bool isStretchWidthEnabled() const { return _stretchWidthEnabled; }
    void setStretchHeightEnabled(bool on) { _stretchHeightEnabled = on; }
    bool isStretchHeightEnabled() const { return _stretchHeightEnabled; }
    // Percent size and position both on or both off.
    void setPercentOnlyEnabled(bool on);
    // Stores the flag without placing the owner; a component starts active.
    void setActiveEnabled(bool on) { _actived = on; }
    // Places the owner now (nothing without an owner with a parent).
    void refreshLayout();

private:
    Size parentSize() const;
    HorizontalEdge _horizontalEdge = HorizontalEdge::NONE;
    VerticalEdge _verticalEdge = VerticalEdge::NONE;
    // With all margins at zero, a stretched side spans the whole parent. On a parent 100 wide,
    // margins of 10 left and 20 right leave 70 between them.
    float _leftMargin = 0, _rightMargin = 0, _bottomMargin = 0, _topMargin = 0;
    bool _positionPercentXEnabled = false;
    bool _positionPercentYEnabled = false;
    float _positionPercentX = 0, _positionPercentY = 0;
    bool _usingPercentContentSize = false;
    // Separate from the flag for the percent content size above, and one for each axis, so width
    // can follow the parent while height stays absolute.
    bool _percentWidthEnabled = false;
    bool _percentHeightEnabled = false;
    float _percentWidth = 0, _percentHeight = 0;
    bool _stretchWidthEnabled = false;
    bool _stretchHeightEnabled = false;
    bool _actived = true;
};

}  // namespace ui
}  // namespace cocos2d
