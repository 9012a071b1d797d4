/*
 * Arranges child widgets in a column, a row or relative to each other, draws a colour and a
 * picture behind them and can clip them. Changes to size, children or layout type only set a dirty
 * flag; visit runs the layout before drawing, and forceDoLayout runs it at once. Background
 * setters store their value first and pass it to a renderer if there is one, so they work in any
 * order. Focus moves along the layout's direction and is handed to the parent layout at the ends.
 * A separate component keeps an ordinary node's size and position tied to its parent through
 * percentages, margins and edges.
 */
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>

#include "engine/CCLayerColor.h"
#include "engine/CCRenderer.h"
#include "engine/ui/UIScale9Sprite.h"

namespace cocos2d {
namespace ui {

namespace {

// The lower z puts the colour beneath the picture; both are negative so that they lie behind the
// content.
constexpr int kLayoutColorZ = -2;
constexpr int kLayoutImageZ = -1;

bool LayoutFinite(float v) { return std::isfinite(v); }

// Takes ownership of a freshly allocated object: it comes back autoreleased if init succeeds,
// otherwise it is deleted and null is returned.
template <class T>
T* LayoutMade(T* made) {
    if (made->init()) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

// Sets the size after init, because init of a layout sets an empty size and would undo an earlier
// one.
template <class T>
T* LayoutMadeSized(const Size& size) {
    T* made = LayoutMade(new T());
    if (made != nullptr) made->setContentSize(size);
    return made;
}

// Margins are read through the base parameter type, so a child with a parameter of another layout
// kind still has its margins respected. Without a parameter a default margin is used.
LayoutParameter::Margin LayoutMarginOf(Widget* child) {
    LayoutParameter* p = child->getLayoutParameter();
    return p != nullptr ? p->getMargin() : LayoutParameter::Margin();
}

}  // namespace

Layout* Layout::create() { return LayoutMade(new Layout()); }
Ref* Layout::createInstance() { return create(); }

Layout::Layout() { ignoreContentAdaptWithSize(false); }

Layout::~Layout() {
    // These are the layout's own references, taken with retain when the renderers were made; the
    // protected child list holds its own.
    CC_SAFE_RELEASE(_backGroundImage);
    CC_SAFE_RELEASE(_colorRender);
    CC_SAFE_RELEASE(_gradientRender);
}

bool Layout::init() {
    if (!Widget::init()) return false;
    // Repeated after the base init, which may have switched it back since the constructor ran.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size());
    setAnchorPoint(Vec2(0.0f, 0.0f));
    return true;
}

Widget* Layout::createCloneInstance() { return Layout::create(); }

// Copies through the setters so that this layout builds renderers of its own rather than sharing
// the model's. A model that is not a Layout is ignored.
void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (layout == nullptr) return;
    setBackGroundImageScale9Enabled(layout->_backGroundScale9Enabled);
    setBackGroundImage(layout->_backGroundImageFileName, layout->_bgImageTexType);
    // Applied after the picture is loaded, so the insets are fitted to that picture.
    setBackGroundImageCapInsets(layout->_backGroundImageCapInsets);
    // The type comes first because it creates the renderer; the colour setters after it then
    // update that renderer as well as the fields.
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_cColor);
    setBackGroundColor(layout->_gStartColor, layout->_gEndColor);
    setBackGroundColorOpacity(layout->_cOpacity);
    setBackGroundColorVector(layout->_alongVector);
    setBackGroundImageColor(layout->_backGroundImageColor);
    setBackGroundImageOpacity(layout->_backGroundImageOpacity);
    setLayoutType(layout->getLayoutType());
    setClippingEnabled(layout->_clippingEnabled);
    setClippingType(layout->_clippingType);
    _loopFocus = layout->_loopFocus;
    _passFocusToChild = layout->_passFocusToChild;
}

// ----- background -----

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType) {
    // An empty name is the way to clear the picture.
    if (fileName.empty()) {
        removeBackGroundImage();
        return;
    }
    // The old picture goes before the new one is loaded, so a failed load leaves the layout
    // without a picture.
    if (_backGroundImage != nullptr) removeBackGroundImage();
    Scale9Sprite* image = texType == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(fileName)
                                                           : Scale9Sprite::create(fileName);
    if (image == nullptr) return;
    // Held by the layout too: a script that drops the protected children
    // leaves the layout's renderers valid (then merely not drawn).
    image->retain();
    _backGroundImage = image;
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    _backGroundImageTextureSize = image->getOriginalSize();
    addProtectedChild(image, kLayoutImageZ);
    // Mode, insets, colour and opacity are kept in the layout, so values set before any picture
    // existed take effect here, and they outlast a change of picture.
    image->setScale9Enabled(_backGroundScale9Enabled);
    image->setCapInsets(_backGroundImageCapInsets);
    image->setColor(_backGroundImageColor);
    image->setOpacity(_backGroundImageOpacity);
    // Called directly, as the size itself did not change: it centres the new picture and, in
    // nine-slice mode, stretches it.
    onSizeChanged();
}

void Layout::removeBackGroundImage() {
    if (_backGroundImage == nullptr) return;
    removeProtectedChild(_backGroundImage);
    // Released after it has left the child list, so the pointer stays valid during the removal.
    _backGroundImage->release();
    _backGroundImage = nullptr;
    _backGroundImageFileName.clear();
    _backGroundImageTextureSize = Size();
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _backGroundImageCapInsets = capInsets;
    if (_backGroundImage != nullptr) {
        _backGroundImage->setCapInsets(capInsets);
        // Reads back what the sprite accepted, so a later copy or picture starts from the
        // corrected insets.
        _backGroundImageCapInsets = _backGroundImage->getCapInsets();
    }
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    _backGroundScale9Enabled = enabled;
    if (_backGroundImage != nullptr) {
        _backGroundImage->setScale9Enabled(enabled);
        // Switching nine-slice on needs the picture stretched to the layout, which onSizeChanged
        // does only in that mode.
        onSizeChanged();
    }
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    _backGroundImageColor = color;
    if (_backGroundImage != nullptr) _backGroundImage->setColor(color);
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    _backGroundImageOpacity = opacity;
    if (_backGroundImage != nullptr) _backGroundImage->setOpacity(opacity);
}

// Without a picture the result is a default ResourceData, whatever texture type was used last.
ResourceData Layout::getRenderFile() const {
    ResourceData data;
    if (_backGroundImage != nullptr) {
        data.type = static_cast<int>(_bgImageTexType);
        data.file = _backGroundImageFileName;
    }
    return data;
}

// Keeps at most one colour renderer: both kinds are dropped before the one for the new type is
// made. The same type again returns early, so the renderer is not rebuilt; other types than solid
// and gradient leave none.
void Layout::setBackGroundColorType(BackGroundColorType type) {
    if (_colorType == type) return;
    // The layout's own reference keeps each renderer alive through its removal; it is released and
    // set to null afterwards.
    if (_colorRender != nullptr) removeProtectedChild(_colorRender);
    if (_gradientRender != nullptr) removeProtectedChild(_gradientRender);
    CC_SAFE_RELEASE_NULL(_colorRender);
    CC_SAFE_RELEASE_NULL(_gradientRender);
    _colorType = type;
    if (type == BackGroundColorType::SOLID) {
        _colorRender = LayerColor::create(Color4B(_cColor, _cOpacity), _contentSize.width, _contentSize.height);
        _colorRender->retain();
        addProtectedChild(_colorRender, kLayoutColorZ);
    } else if (type == BackGroundColorType::GRADIENT) {
        _gradientRender = LayerGradient::create(Color4B(_gStartColor, _cOpacity), Color4B(_gEndColor, _cOpacity), _alongVector);
        _gradientRender->retain();
        addProtectedChild(_gradientRender, kLayoutColorZ);
    }
    // The gradient is created without a size, so it gets the layout's size here.
    placeColorBackground();
}

// Pushes the stored size, colours, opacity and vector to whichever renderer exists. The setters
// below only store a value and call this, so with no renderer the value waits for the next
// setBackGroundColorType.
void Layout::placeColorBackground() {
    if (_colorRender != nullptr) {
        _colorRender->setContentSize(_contentSize);
        _colorRender->setColor(_cColor);
        _colorRender->setOpacity(_cOpacity);
    }
    if (_gradientRender != nullptr) {
        _gradientRender->setContentSize(_contentSize);
        _gradientRender->setStartColor(_gStartColor);
        _gradientRender->setEndColor(_gEndColor);
        // One opacity serves both ends, so a gradient cannot fade from opaque to clear through
        // these setters.
        _gradientRender->setStartOpacity(_cOpacity);
        _gradientRender->setEndOpacity(_cOpacity);
        _gradientRender->setVector(_alongVector);
    }
}

void Layout::setBackGroundColor(const Color3B& color) {
    _cColor = color;
    placeColorBackground();
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    _gStartColor = startColor;
    _gEndColor = endColor;
    placeColorBackground();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _cOpacity = opacity;
    placeColorBackground();
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    // One non-finite component refuses the whole vector, and the old direction stays.
    if (!LayoutFinite(vector.x) || !LayoutFinite(vector.y)) return;
    _alongVector = vector;
    placeColorBackground();
}

// ----- clipping -----

void Layout::setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
void Layout::setClippingType(ClippingType type) { _clippingType = type; }

// Gives the layout's rectangle in world space, cut by the clipping layouts above it. If this one
// spans x 0..100 and the outer one 60..200, the result starts at 60 and is 40 wide.
Rect Layout::getClippingRect() {
    Rect rect = getNodeToWorldAffineTransform().apply(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
    // Parents that are not layouts, or do not clip, are passed over on the way up.
    for (Node* n = getParent(); n != nullptr; n = n->getParent()) {
        auto* layout = dynamic_cast<Layout*>(n);
        if (layout == nullptr || !layout->isClippingEnabled()) continue;
        const Rect outer = layout->getClippingRect();
        const float x0 = std::max(rect.getMinX(), outer.getMinX()), y0 = std::max(rect.getMinY(), outer.getMinY());
        const float x1 = std::min(rect.getMaxX(), outer.getMaxX()), y1 = std::min(rect.getMaxY(), outer.getMaxY());
        // Rectangles that do not meet would give a negative extent; it becomes 0.
        rect = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        // The nearest clipping layout is enough, because its own rectangle has already been cut by
        // those above it.
        break;
    }
    return rect;
}

// Lays out if needed, then draws with or without clipping. A hidden layout returns before laying
// out, so its children keep their old positions until it is shown or forceDoLayout is called.
void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible) return;
    if (_doLayoutDirty) doLayout();
    if (!_clippingEnabled || renderer == nullptr) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    // Computed here for the clip area only. Widget::visit still gets the parent's transform, as it
    // adds this node's own.
    const AffineTransform world = getNodeToParentAffineTransform().concat(parentTransform);
    const Rect area(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    // A scissor is an upright rectangle, so a rotated layout is clipped to the box around it. The
    // stencil path below draws the four transformed corners and follows the rotation.
    if (_clippingType == ClippingType::SCISSOR) {
        renderer->pushScissor(world.apply(area));
        Widget::visit(renderer, parentTransform);
        // Must match the push above, or the clip area would carry over to whatever is drawn next.
        renderer->popScissor();
        return;
    }
    // The order matters: prepare the stencil, draw the quad as its shape, switch to testing
    // against it, draw the content, then restore the state. The quad's white serves as shape, not
    // as visible colour.
    _stencilState.onBeforeVisit(renderer);
    const Vec2 corners[4] = {world.apply(Vec2(0.0f, 0.0f)), world.apply(Vec2(area.size.width, 0.0f)),
                             world.apply(Vec2(area.size.width, area.size.height)),
                             world.apply(Vec2(0.0f, area.size.height))};
    renderer->drawSolidQuad(corners, Color4B(255, 255, 255, 255));
    _stencilState.onAfterDrawStencil(renderer);
    Widget::visit(renderer, parentTransform);
    _stencilState.onAfterVisit(renderer);
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    placeColorBackground();
    if (_backGroundImage != nullptr) {
        // The picture is centred in both modes but resized only as a nine-slice; otherwise it
        // keeps its own size and may stick out of the layout or leave room.
        _backGroundImage->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
        if (_backGroundScale9Enabled) _backGroundImage->setPreferredSize(_contentSize);
    }
    _doLayoutDirty = true;
}

// ----- children -----

void Layout::addChild(Node* child) { addChild(child, child != nullptr ? child->getLocalZOrder() : 0); }
// A null child is given tag -1 here only so that it is not dereferenced; the next overload ignores
// it.
void Layout::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child != nullptr ? child->getTag() : -1); }

void Layout::addChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr) return;
    Widget::addChild(child, localZOrder, tag);
    // A widget is fitted to the layout's size as soon as it is added, while its place in a row or
    // column waits for the next layout run.
    if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(getLayoutSize());
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child == nullptr) return;
    Widget::addChild(child, localZOrder, name);
    if (auto* widget = dynamic_cast<Widget*>(child)) widget->updateSizeAndPosition(getLayoutSize());
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    Widget::removeChild(child, cleanup);
    // The remaining children close the gap when the layout next runs, not at once.
    _doLayoutDirty = true;
}

void Layout::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

// Only widgets take part in layout and focus; plain nodes among the children stay where they are
// put. The order of getChildren is kept, and it decides the order in rows and columns.
std::vector<Widget*> Layout::widgetChildren() const {
    std::vector<Widget*> out;
    for (Node* child : getChildren())
        if (auto* widget = dynamic_cast<Widget*>(child)) out.push_back(widget);
    return out;
}

// ----- layout -----

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    _doLayoutDirty = true;
}

// For callers that need final positions before the next visit.
void Layout::forceDoLayout() {
    _doLayoutDirty = true;
    doLayout();
}

void Layout::doLayout() {
    // Cleared before the work, so a change that marks the layout dirty during the run leads to
    // another run.
    _doLayoutDirty = false;
    const Size size = getLayoutSize();
    switch (getLayoutType()) {
        case Type::VERTICAL: layoutLinearVertical(size); break;
        case Type::HORIZONTAL: layoutLinearHorizontal(size); break;
        case Type::RELATIVE: layoutRelative(size); break;
        // Children of an absolute layout keep the positions their owner gave them.
        case Type::ABSOLUTE: break;
    }
}

// Stacks the children from the top down; top is the edge still free. In a 100x200 layout, a 40x30
// child with anchor 0.5 and margins of 5 goes to (25, 180), its bottom edge is 165 and the next
// child starts from 160. Visibility is not looked at, so hidden children keep their room.
void Layout::layoutLinearVertical(const Size& size) {
    float top = size.height;
    for (Widget* child : widgetChildren()) {
        auto* p = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter());
        const LayoutParameter::Margin m = LayoutMarginOf(child);
        const LinearGravity gravity = p != nullptr ? p->getGravity() : LinearGravity::NONE;
        const Size cs = child->getContentSize();
        const Vec2 ap = child->getAnchorPoint();
        float x = ap.x * cs.width;
        float y = top - (1.0f - ap.y) * cs.height;
        // For that child right gravity gives x = 100 - 20 - 5 = 75 and centring gives 50. Centring
        // leaves the side margins out; gravities not named here fall back to the left.
        if (gravity == LinearGravity::RIGHT) x = size.width - (1.0f - ap.x) * cs.width - m.right;
        else if (gravity == LinearGravity::CENTER_HORIZONTAL) x = size.width / 2.0f - cs.width * (0.5f - ap.x);
        else x += m.left;
        y -= m.top;
        child->setPosition(Vec2(x, y));
        // Taken from the child after it was moved, so its bottom boundary already includes the top
        // margin.
        top = child->getBottomBoundary() - m.bottom;
    }
}

// The same scheme from left to right, with left as the free edge. In a 200x100 layout, a 40x30
// child with anchor 0.5 and margins of 5 goes to (25, 80); its right edge is 45, so the next
// starts from 50.
void Layout::layoutLinearHorizontal(const Size& size) {
    float left = 0.0f;
    for (Widget* child : widgetChildren()) {
        auto* p = dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter());
        const LayoutParameter::Margin m = LayoutMarginOf(child);
        const LinearGravity gravity = p != nullptr ? p->getGravity() : LinearGravity::NONE;
        const Size cs = child->getContentSize();
        const Vec2 ap = child->getAnchorPoint();
        float x = left + ap.x * cs.width + m.left;
        float y = size.height - (1.0f - ap.y) * cs.height;
        // Gravity here acts on the height only. Without bottom or centre gravity the child hangs
        // from the top, less its top margin.
        if (gravity == LinearGravity::BOTTOM) y = ap.y * cs.height + m.bottom;
        else if (gravity == LinearGravity::CENTER_VERTICAL) y = size.height / 2.0f - cs.height * (0.5f - ap.y);
        else y -= m.top;
        child->setPosition(Vec2(x, y));
        left = child->getRightBoundary() + m.right;
    }
}

namespace {

// The position of a child of size cs, anchor ap, for one alignment, against
// the layout's size or the target's boundaries (l, r, b, t).
Vec2 LayoutRelativePlace(RelativeAlign align, const Size& parent, const Size& cs, const Vec2& ap,
                         const LayoutParameter::Margin& m, Widget* target) {
    // These are positions of the anchor point, not of a corner. For a child 40 wide with anchor
    // 0.5 and no margins in a parent 200 wide, leftX is 20, centerX 100 and rightX 180. Margins
    // push inwards from the edges and do not count when centred.
    const float leftX = ap.x * cs.width + m.left;
    const float rightX = parent.width - (1.0f - ap.x) * cs.width - m.right;
    const float centerX = parent.width / 2.0f - (0.5f - ap.x) * cs.width;
    const float topY = parent.height - (1.0f - ap.y) * cs.height - m.top;
    const float bottomY = ap.y * cs.height + m.bottom;
    const float centerY = parent.height / 2.0f - (0.5f - ap.y) * cs.height;
    // Alignments against the parent are answered here without looking at the target; those against
    // a sibling fall through to the part below.
    switch (align) {
        case RelativeAlign::NONE:
        case RelativeAlign::PARENT_TOP_LEFT: return Vec2(leftX, topY);
        case RelativeAlign::PARENT_TOP_CENTER_HORIZONTAL: return Vec2(centerX, topY);
        case RelativeAlign::PARENT_TOP_RIGHT: return Vec2(rightX, topY);
        case RelativeAlign::PARENT_LEFT_CENTER_VERTICAL: return Vec2(leftX, centerY);
        case RelativeAlign::CENTER_IN_PARENT: return Vec2(centerX, centerY);
        case RelativeAlign::PARENT_RIGHT_CENTER_VERTICAL: return Vec2(rightX, centerY);
        case RelativeAlign::PARENT_LEFT_BOTTOM: return Vec2(leftX, bottomY);
        case RelativeAlign::PARENT_BOTTOM_CENTER_HORIZONTAL: return Vec2(centerX, bottomY);
        case RelativeAlign::PARENT_RIGHT_BOTTOM: return Vec2(rightX, bottomY);
        default: break;
    }
    // Placed against a sibling; without one, at the top left.
    if (target == nullptr) return Vec2(leftX, topY);
    // Example: a target spanning x 50..110 and y 40..60, and a 20x10 child with anchor 0.5 and no
    // margins. Above gives y 65 and below 35; left of it gives x 40 and right of it 120. Aligned
    // to its left edge, centre and right edge, x is 60, 80 and 100.
    const float l = target->getLeftBoundary(), r = target->getRightBoundary();
    const float b = target->getBottomBoundary(), t = target->getTopBoundary();
    const float tw = r - l, th = t - b;
    // The margin facing the target makes the gap: bottom when above it, top when below, right when
    // to its left and left when to its right.
    const float aboveY = t + ap.y * cs.height + m.bottom;
    const float belowY = b - (1.0f - ap.y) * cs.height - m.top;
    const float leftOfX = l - (1.0f - ap.x) * cs.width - m.right;
    const float rightOfX = r + ap.x * cs.width + m.left;
    const float alignLeftX = l + ap.x * cs.width + m.left;
    const float alignCenterX = l + tw / 2.0f - (0.5f - ap.x) * cs.width;
    const float alignRightX = r - (1.0f - ap.x) * cs.width - m.right;
    const float alignTopY = t - (1.0f - ap.y) * cs.height - m.top;
    const float alignCenterY = b + th / 2.0f - (0.5f - ap.y) * cs.height;
    const float alignBottomY = b + ap.y * cs.height + m.bottom;
    switch (align) {
        case RelativeAlign::LOCATION_ABOVE_LEFTALIGN: return Vec2(alignLeftX, aboveY);
        case RelativeAlign::LOCATION_ABOVE_CENTER: return Vec2(alignCenterX, aboveY);
        case RelativeAlign::LOCATION_ABOVE_RIGHTALIGN: return Vec2(alignRightX, aboveY);
        case RelativeAlign::LOCATION_LEFT_OF_TOPALIGN: return Vec2(leftOfX, alignTopY);
        case RelativeAlign::LOCATION_LEFT_OF_CENTER: return Vec2(leftOfX, alignCenterY);
        case RelativeAlign::LOCATION_LEFT_OF_BOTTOMALIGN: return Vec2(leftOfX, alignBottomY);
        case RelativeAlign::LOCATION_RIGHT_OF_TOPALIGN: return Vec2(rightOfX, alignTopY);
        case RelativeAlign::LOCATION_RIGHT_OF_CENTER: return Vec2(rightOfX, alignCenterY);
        case RelativeAlign::LOCATION_RIGHT_OF_BOTTOMALIGN: return Vec2(rightOfX, alignBottomY);
        case RelativeAlign::LOCATION_BELOW_LEFTALIGN: return Vec2(alignLeftX, belowY);
        case RelativeAlign::LOCATION_BELOW_CENTER: return Vec2(alignCenterX, belowY);
        default: return Vec2(alignRightX, belowY);
    }
}

}  // namespace

void Layout::layoutRelative(const Size& size) {
    const std::vector<Widget*> children = widgetChildren();
    auto paramOf = [](Widget* w) { return dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter()); };
    // The marks are left over from the previous run and must be cleared, or those children would
    // be skipped as already placed.
    for (Widget* child : children)
        if (RelativeLayoutParameter* p = paramOf(child)) p->_put = false;
    size_t left = children.size();
    bool forced = false;
    // Passes until every child is placed; children that wait on each other in
    // a cycle are placed in one forced pass against where the others stand.
    for (size_t pass = 0; left > 0 && pass <= children.size() + 1; ++pass) {
        bool progress = false;
        for (Widget* child : children) {
            RelativeLayoutParameter* p = paramOf(child);
            if (p != nullptr && p->_put) continue;
            Widget* target = nullptr;
            if (p != nullptr && !p->getRelativeToWidgetName().empty()) {
                // The first sibling with the wanted name is the target. The child itself is
                // excluded, so one that names itself has no target, as with an unknown name, and a
                // sibling alignment then puts it at the top left.
                for (Widget* other : children) {
                    RelativeLayoutParameter* op = paramOf(other);
                    if (other != child && op != nullptr && op->getRelativeName() == p->getRelativeToWidgetName()) {
                        target = other;
                        break;
                    }
                }
                // A target that has not been placed yet would give an outdated position, so the
                // child waits for a later pass. If A hangs on B and B comes after it, B is placed
                // in the first pass and A in the second.
                if (target != nullptr && !paramOf(target)->_put && !forced) continue;
            }
            const RelativeAlign align = p != nullptr ? p->getAlign() : RelativeAlign::NONE;
            if (p == nullptr) {
                --left;
                progress = true;
                continue;  // a child without a relative parameter stays where it is
            }
            child->setPosition(LayoutRelativePlace(align, size, child->getContentSize(), child->getAnchorPoint(),
                                                   p->getMargin(), target));
            p->_put = true;
            --left;
            progress = true;
        }
        // Nothing moved on in this pass. With A hanging on B and B on A, the next pass is forced:
        // A is placed against B's old position, then B against A's new one.
        if (!progress) {
            if (forced) break;
            forced = true;
        }
    }
}

// ----- focus -----

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // The callback, if set, has the first say; when it returns null the ordinary search goes on.
    if (onNextFocusedWidget) {
        if (Widget* chosen = onNextFocusedWidget(direction)) {
            dispatchFocusEvent(current, chosen);
            return chosen;
        }
    }
    std::vector<Widget*> focusable;
    for (Widget* w : widgetChildren())
        if (w->isFocusEnabled() && w->isVisible()) focusable.push_back(w);
    // The focus is arriving at this layout rather than moving between its children: hand it to the
    // first usable child if that is wanted, otherwise let the base search on from this layout.
    if (current == this || current == nullptr) {
        if (_passFocusToChild && !focusable.empty()) {
            Widget* first = focusable.front()->firstFocusable();
            dispatchFocusEvent(current, first);
            return first;
        }
        return Widget::findNextFocusedWidget(direction, this);
    }
    const auto at = std::find(focusable.begin(), focusable.end(), current);
    const bool vertical = getLayoutType() == Type::VERTICAL;
    const bool horizontal = getLayoutType() == Type::HORIZONTAL;
    // Stays 0 when the direction runs across the layout, or when the layout is neither a row nor a
    // column.
    int step = 0;
    if (vertical && direction == FocusDirection::UP) step = -1;
    if (vertical && direction == FocusDirection::DOWN) step = 1;
    if (horizontal && direction == FocusDirection::LEFT) step = -1;
    if (horizontal && direction == FocusDirection::RIGHT) step = 1;
    if (at == focusable.end() || step == 0) {
        // The parent is asked with this layout as the current widget, so it moves to this layout's
        // neighbour. If the direct parent is not a layout, the focus stays where it is.
        if (auto* parent = dynamic_cast<Layout*>(getParent())) return parent->findNextFocusedWidget(direction, this);
        return current;
    }
    const long index = static_cast<long>(at - focusable.begin()) + step;
    const long count = static_cast<long>(focusable.size());
    Widget* next = nullptr;
    if (index >= 0 && index < count) next = focusable[static_cast<size_t>(index)];
    else if (_loopFocus) next = focusable[static_cast<size_t>((index + count) % count)];
    else if (auto* parent = dynamic_cast<Layout*>(getParent())) return parent->findNextFocusedWidget(direction, this);
    else return current;
    // If the neighbour is a container, the focus goes to its first focusable widget; without one,
    // the neighbour itself takes it.
    next = next->firstFocusable() != nullptr ? next->firstFocusable() : next;
    dispatchFocusEvent(current, next);
    return next;
}

// ---------------------------------------------------------------- boxes

HBox* HBox::create() { return LayoutMade(new HBox()); }
HBox* HBox::create(const Size& size) { return LayoutMadeSized<HBox>(size); }
// For a box the caller has allocated itself. The static create with a size does not come through
// here but sets the size after init in the same way.
bool HBox::initWithSize(const Size& size) {
    if (!init()) return false;
    setContentSize(size);
    return true;
}

VBox* VBox::create() { return LayoutMade(new VBox()); }
VBox* VBox::create(const Size& size) { return LayoutMadeSized<VBox>(size); }
bool VBox::initWithSize(const Size& size) {
    if (!init()) return false;
    setContentSize(size);
    return true;
}

RelativeBox* RelativeBox::create() { return LayoutMade(new RelativeBox()); }
RelativeBox* RelativeBox::create(const Size& size) { return LayoutMadeSized<RelativeBox>(size); }
bool RelativeBox::initWithSize(const Size& size) {
    if (!init()) return false;
    setContentSize(size);
    return true;
}

// ---------------------------------------------------------------- layout component

LayoutComponent* LayoutComponent::create() { return LayoutMade(new LayoutComponent()); }

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node) {
    if (node == nullptr) return nullptr;
    // The component is looked up by name, so binding the same node again returns the one it has,
    // with its settings.
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent("__ui_layout"))) return existing;
    LayoutComponent* made = create();
    // Null tells the caller that the node did not accept the component.
    return node->addComponent(made) ? made : nullptr;
}

// Without an owner or a parent this is an empty size, so code dividing by it has to test for zero
// first.
Size LayoutComponent::parentSize() const {
    if (_owner == nullptr || _owner->getParent() == nullptr) return Size();
    return _owner->getParent()->getContentSize();
}

void LayoutComponent::setUsingPercentContentSize(bool on) {
    _usingPercentContentSize = on;
    // Switches both axes together, overriding earlier separate choices.
    _percentWidthEnabled = _percentHeightEnabled = on;
    refreshLayout();
}

void LayoutComponent::setPercentContentSize(const Vec2& percent) {
    // A NaN stored here would reach the node's size on the next refresh, so a bad component
    // refuses both values.
    if (!LayoutFinite(percent.x) || !LayoutFinite(percent.y)) return;
    _percentWidth = percent.x;
    _percentHeight = percent.y;
    refreshLayout();
}

void LayoutComponent::setAnchorPosition(const Vec2& point) {
    if (_owner == nullptr || !LayoutFinite(point.x) || !LayoutFinite(point.y)) return;
    _owner->setAnchorPoint(point);
    // The margins stay as they are, so a node held to an edge is moved to keep its distance from
    // it with the new anchor.
    refreshLayout();
}

Vec2 LayoutComponent::getAnchorPosition() const { return _owner != nullptr ? _owner->getAnchorPoint() : Vec2(); }

// Moves the owner at once and records the same place as percentages and margins, so a later
// refresh can start from any of them. In a 200x100 parent, a 40x20 node with anchor 0.5 at (50,
// 30) gives percentages 0.25 and 0.3 and margins left 30, right 130, bottom 20 and top 60. It does
// not call refreshLayout.
void LayoutComponent::setPosition(const Vec2& position) {
    if (_owner == nullptr || !LayoutFinite(position.x) || !LayoutFinite(position.y)) return;
    _owner->setPosition(position);
    const Size ps = parentSize();
    const Size s = _owner->getContentSize();
    const Vec2 ap = _owner->getAnchorPoint();
    _positionPercentX = ps.width > 0 ? position.x / ps.width : 0.0f;
    _positionPercentY = ps.height > 0 ? position.y / ps.height : 0.0f;
    _leftMargin = position.x - ap.x * s.width;
    _rightMargin = ps.width - (position.x + (1.0f - ap.x) * s.width);
    _bottomMargin = position.y - ap.y * s.height;
    _topMargin = ps.height - (position.y + (1.0f - ap.y) * s.height);
}

Vec2 LayoutComponent::getPosition() const { return _owner != nullptr ? _owner->getPosition() : Vec2(); }

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge) {
    // The margins are not measured again here; the edge uses those last set or recorded by
    // setPosition.
    _horizontalEdge = edge;
    refreshLayout();
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge) {
    _verticalEdge = edge;
    refreshLayout();
}

void LayoutComponent::setPositionPercentX(float percent) {
    if (!LayoutFinite(percent)) return;
    // Has an effect only while the horizontal position percentage is enabled or the edge is
    // CENTER; until then the value is just kept.
    _positionPercentX = percent;
    refreshLayout();
}

void LayoutComponent::setPositionPercentY(float percent) {
    if (!LayoutFinite(percent)) return;
    _positionPercentY = percent;
    refreshLayout();
}

void LayoutComponent::setLeftMargin(float margin) {
    if (!LayoutFinite(margin)) return;
    // Used for the left edge and for width stretching, and otherwise stored without moving the
    // node. The right margin works likewise for the right edge.
    _leftMargin = margin;
    refreshLayout();
}

void LayoutComponent::setRightMargin(float margin) {
    if (!LayoutFinite(margin)) return;
    _rightMargin = margin;
    refreshLayout();
}

void LayoutComponent::setTopMargin(float margin) {
    if (!LayoutFinite(margin)) return;
    // The vertical counterpart: it counts for the top edge and height stretching, as the bottom
    // margin does for the bottom edge and stretching.
    _topMargin = margin;
    refreshLayout();
}

void LayoutComponent::setBottomMargin(float margin) {
    if (!LayoutFinite(margin)) return;
    _bottomMargin = margin;
    refreshLayout();
}

void LayoutComponent::setSize(const Size& size) {
    if (_owner == nullptr || !LayoutFinite(size.width) || !LayoutFinite(size.height)) return;
    _owner->setContentSize(size);
    const Size ps = parentSize();
    // The percentages are derived again so that the refresh below does not undo the new size: 50
    // in a parent 200 wide is stored as 0.25, which gives 50 back. Stretching, if on, still
    // replaces it.
    _percentWidth = ps.width > 0 ? size.width / ps.width : 0.0f;
    _percentHeight = ps.height > 0 ? size.height / ps.height : 0.0f;
    refreshLayout();
}

Size LayoutComponent::getSize() const { return _owner != nullptr ? _owner->getContentSize() : Size(); }

// The other dimension is read from the owner, so it stays as it is now.
void LayoutComponent::setSizeWidth(float width) { setSize(Size(width, getSize().height)); }
void LayoutComponent::setSizeHeight(float height) { setSize(Size(getSize().width, height)); }

void LayoutComponent::setPercentWidth(float percent) {
    if (!LayoutFinite(percent)) return;
    _percentWidth = percent;
    refreshLayout();
}

void LayoutComponent::setPercentHeight(float percent) {
    if (!LayoutFinite(percent)) return;
    _percentHeight = percent;
    refreshLayout();
}

void LayoutComponent::setPercentOnlyEnabled(bool on) {
    // Sets the four percentage switches for size and position together; edges and stretching are
    // left alone and still take precedence in refreshLayout.
    _percentWidthEnabled = _percentHeightEnabled = on;
    _positionPercentXEnabled = _positionPercentYEnabled = on;
    refreshLayout();
}

// Works out the size, then the position, from the stored values and the parent's present size.
// Later steps win: stretching over size percentages, edges over position percentages. While
// inactive or without a parent nothing is moved, and the stored values wait for the next refresh.
void LayoutComponent::refreshLayout() {
    if (!_actived || _owner == nullptr || _owner->getParent() == nullptr) return;
    const Size ps = parentSize();
    Size s = _owner->getContentSize();
    if (_percentWidthEnabled) s.width = ps.width * _percentWidth;
    if (_percentHeightEnabled) s.height = ps.height * _percentHeight;
    // In a parent 200 wide, margins of 10 and 20 leave 170. Margins wider than the parent give 0,
    // not a negative size.
    if (_stretchWidthEnabled) s.width = std::max(0.0f, ps.width - _leftMargin - _rightMargin);
    if (_stretchHeightEnabled) s.height = std::max(0.0f, ps.height - _topMargin - _bottomMargin);
    _owner->setContentSize(s);
    // The position comes after the size because the edge formulas use the new s. With that width
    // of 170 and anchor 0.5, LEFT gives 10 + 85 = 95 and RIGHT gives 200 - 20 - 85 = 95.
    const Vec2 ap = _owner->getAnchorPoint();
    Vec2 pos = _owner->getPosition();
    if (_positionPercentXEnabled) pos.x = ps.width * _positionPercentX;
    switch (_horizontalEdge) {
        case HorizontalEdge::LEFT: pos.x = _leftMargin + ap.x * s.width; break;
        case HorizontalEdge::RIGHT: pos.x = ps.width - _rightMargin - (1.0f - ap.x) * s.width; break;
        // CENTER places the anchor at the stored percentage, so it is the parent's middle only
        // when that is 0.5.
        case HorizontalEdge::CENTER: pos.x = ps.width * _positionPercentX; break;
        // Without an edge, x is the percentage position if that is enabled, otherwise the owner's
        // present one.
        case HorizontalEdge::NONE: break;
    }
    if (_positionPercentYEnabled) pos.y = ps.height * _positionPercentY;
    switch (_verticalEdge) {
        case VerticalEdge::BOTTOM: pos.y = _bottomMargin + ap.y * s.height; break;
        case VerticalEdge::TOP: pos.y = ps.height - _topMargin - (1.0f - ap.y) * s.height; break;
        case VerticalEdge::CENTER: pos.y = ps.height * _positionPercentY; break;
        case VerticalEdge::NONE: break;
    }
    _owner->setPosition(pos);
}

}  // namespace ui
}  // namespace cocos2d
