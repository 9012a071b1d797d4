/*
 * Scrolls a component's inner container inside a clipping mask and keeps the bars, the pull header
 * and footer and the page controller in step with it. A position is held twice: _xPos and _yPos
 * run from 0 up to the overlap, while the container runs from 0 down to minus the overlap. Setters
 * record a position and arm a timer; applyPendingScroll then snaps it, moves the container at once
 * or by a tween of type 1, and dispatches Scroll. Touches move the container directly, and their
 * release starts a tween of type 2 that coasts, snaps or springs back. Listeners run in the middle
 * of these steps and may take the owner away, which ownerGone marks by clearing _owner.
 */
#include "fairygui/ScrollPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GScrollBar.h"
#include "fairygui/GTween.h"
#include "fairygui/InputEvent.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIPackage.h"
#include "os/Clock.h"

namespace fairygui {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

// The pane that has claimed the current drag. While it is set, onTouchMove of other panes returns
// early, so nested panes do not move together.
ScrollPane* ScrollPane::_draggingPane = nullptr;
// Shared by all panes during one gesture: bit 1 says a vertical pane is testing it, bit 2 a
// horizontal one, and a pane that scrolls both ways sets it to 3.
int ScrollPane::_gestureFlag = 0;

namespace {

// The timer keys as strings made once (every scrolled frame asks for the
// refresh step and schedules it), never destroyed: panes may go away during
// static destruction.
const std::string& ScrollTweenKey() {
    static const std::string* key = new std::string("fairygui.ScrollPane.tween");
    return *key;
}
const std::string& ScrollRefreshKey() {
    static const std::string* key = new std::string("fairygui.ScrollPane.refresh");
    return *key;
}

// The configuration names no default bar display, so "default" shows the bars.
constexpr ScrollBarDisplayType kConfigDefaultBarDisplay = ScrollBarDisplayType::DEFAULT;

// Null when there is no Director, as may happen while the program shuts down, so callers test the
// result before use.
cocos2d::Scheduler* scheduler() {
    return cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getScheduler() : nullptr;
}

void logSetup(const char* format, const std::string& url) {
    // The format must hold exactly one %s, for the url. A text longer than 511 characters is cut
    // off by snprintf, not written past the buffer.
    char text[512];
    std::snprintf(text, sizeof(text), format, url.c_str());
    cocos2d::log("%s : %s", "fairygui::ScrollPane::setup", text);
}

// Bars, headers and footers are built while their owner is built. A package
// whose part names its owner (or an ancestor) would nest without end, and each
// level builds up to four parts: past this depth a part is not built.
constexpr int kMaxPartDepth = 3;
// Counts the createPart calls now on the stack. It is shared by all panes because each nested part
// may bring a pane of its own.
int s_partDepth = 0;

// The object at `url`, or null when parts already nest too deep.
GObject* createPart(const std::string& url) {
    // Depths 0, 1 and 2 build and a fourth nested call gets null, which the callers in setup log
    // like any other part that could not be made.
    if (s_partDepth >= kMaxPartDepth) return nullptr;
    ++s_partDepth;
    GObject* obj = UIPackage::createObjectFromURL(url);
    --s_partDepth;
    return obj;
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Eased fraction of a tween at time t of d: quick at first, slow at the end. Half way through, u
// is -0.5 and the result 0.875. d must not be 0; stepTweenAxis handles time >= duration before it
// calls this.
float cubicOut(float t, float d) {
    const float u = t / d - 1;
    return u * u * u + 1;
}

// Frame time of the engine (a 60 Hz frame when none has run yet).
float frameTime() {
    // onTouchMove divides by the result, so a frame time of 0 has to be replaced.
    float dt = cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getDeltaTime() : 0;
    return dt > 0 ? dt : 1.0f / 60.0f;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

namespace {
// Addresses of the panes that exist now: the constructor adds its own and the destructor takes it
// out.
std::unordered_set<const ScrollPane*>& LiveScrollPanes() {
    static std::unordered_set<const ScrollPane*> panes;
    return panes;
}

// Keeps an engine object alive to the end of a step that runs listeners and
// then goes on: a listener may free the owner, whose destructor drops the pane.
class Held {
public:
    // The object must not be null. The release at the end of the scope may free it, so nothing may
    // use the object after the guard unless someone else holds it.
    explicit Held(cocos2d::Ref* ref) : _ref(ref) { _ref->retain(); }
    ~Held() { _ref->release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    cocos2d::Ref* _ref;
};
}  // namespace

// Compares the address without reading through it, so it may be asked about a pane that is already
// deleted. A new pane at the same address answers true.
bool ScrollPane::isLive(const ScrollPane* pane) { return pane != nullptr && LiveScrollPanes().count(pane) != 0; }

// Puts a mask container between the owner's node and its inner container, so that the content can
// move while the mask stays in place and clips it. The owner needs both nodes by now; sizes and
// bars come later, from setup.
ScrollPane::ScrollPane(GComponent* owner) : _owner(owner) {
    LiveScrollPanes().insert(this);
    _maskContainer = FUIContainer::create();
    _maskContainer->setCascadeOpacityEnabled(true);
    _owner->displayObject()->addChild(_maskContainer);

    _container = _owner->getInnerContainer();
    _container->setPosition2(0, 0);
    // Leaving its old parent may drop the last reference to the container. The extra one keeps it
    // alive until the mask has taken it in.
    _container->retain();
    if (_container->getParent() != nullptr) _container->getParent()->removeChild(_container, false);
    _maskContainer->addChild(_container, 1);
    _container->release();

    // The pane's address marks its listeners, so removeOwnerListeners can take off these and leave
    // those of others.
    const EventTag tag(this);
    _owner->addEventListener(UIEventType::MouseWheel, [this](EventContext* c) { onMouseWheel(c); }, tag);
    _owner->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onTouchBegin(c); }, tag);
    _owner->addEventListener(UIEventType::TouchMove, [this](EventContext* c) { onTouchMove(c); }, tag);
    _owner->addEventListener(UIEventType::TouchEnd, [this](EventContext* c) { onTouchEnd(c); }, tag);
    _owner->addEventListener(
        UIEventType::Exit,
        [this](EventContext*) {
            // A drag cut short by Exit would otherwise leave the static pointer set, and every
            // other pane would go on ignoring touch moves.
            if (_draggingPane == this) _draggingPane = nullptr;
        },
        tag);
}

ScrollPane* ScrollPane::createForScript(GComponent* owner) {
    // The live check comes first because the two calls after it read through the pointer. A null
    // result means that no pane was made and nothing was retained.
    if (!FindLiveComponent(owner) || owner->displayObject() == nullptr || owner->getInnerContainer() == nullptr)
        return nullptr;
    auto* pane = new ScrollPane(owner);
    // This reference is given back in the destructor, which looks at _holdsOwner. Panes made by
    // the plain constructor hold no reference to their owner.
    owner->retain();
    pane->_holdsOwner = true;
    return pane;
}

ScrollPane::~ScrollPane() {
    // Done first, so that isLive already answers false while the rest of the pane is taken down.
    LiveScrollPanes().erase(this);
    if (cocos2d::Scheduler* s = scheduler()) {
        // Both timer callbacks capture this pane and must not fire once it is gone.
        s->unschedule(ScrollTweenKey(), this);
        s->unschedule(ScrollRefreshKey(), this);
    }
    // A fading bar's tween would touch the bar after we let it go.
    for (GScrollBar* bar : {_hzScrollBar, _vtScrollBar}) {
        if (bar == nullptr) continue;
        TweenFactory::kill(bar, TweenProperty::Alpha, false);
        bar->release();
    }
    _hzScrollBar = _vtScrollBar = nullptr;
    if (_header != nullptr) _header->release();
    if (_footer != nullptr) _footer->release();
    _header = _footer = nullptr;
    if (_draggingPane == this) _draggingPane = nullptr;
    // The owner goes away with us in practice; when it does not, it keeps no
    // listener that names this pane.
    if (_owner != nullptr && FindLiveComponent(_owner)) removeOwnerListeners();
    // Comes last because it may free the owner, which removing the listeners still needs.
    if (_holdsOwner) _owner->release();
}

// Covers the five types added in the constructor and the two that setup adds for bars that show
// themselves on hover. A listener added for another type has to be listed here too, or it would
// outlive the pane.
void ScrollPane::removeOwnerListeners() {
    const EventTag tag(this);
    for (int type : {UIEventType::MouseWheel, UIEventType::TouchBegin, UIEventType::TouchMove, UIEventType::TouchEnd,
                     UIEventType::Exit, UIEventType::RollOver, UIEventType::RollOut})
        _owner->removeEventListener(type, tag);
}

// Cuts the pane loose from an owner that is going away, while a guard or a script may still hold
// the pane. Afterwards _owner is null, which the setters and the timer steps test before they
// touch a node. A running tween is dropped without a ScrollEnd.
void ScrollPane::ownerGone() {
    // No step runs later: the tween and the refresh read the owner's nodes.
    if (cocos2d::Scheduler* s = scheduler()) s->unschedule(ScrollTweenKey(), this);
    endRefreshStep();
    _tweening = 0;
    _needRefresh = false;
    if (_draggingPane == this) _draggingPane = nullptr;
    if (_owner == nullptr) return;
    // Needs _owner, so it has to run before the pointer is cleared.
    removeOwnerListeners();
    _owner = nullptr;
    _maskContainer = nullptr;  // a node of the owner's, gone with them
    _container = nullptr;
}

// Reads the pane's settings from the buffer, builds the bars and pull parts they name and lays
// everything out. Each read moves the buffer on, so the order of the reads is the data format and
// must not change.
void ScrollPane::setup(ByteBuffer* buffer) {
    if (_owner == nullptr) return;
    _scrollType = static_cast<ScrollType>(buffer->readInt8());
    auto display = static_cast<ScrollBarDisplayType>(buffer->readInt8());
    const int flags = buffer->readInt32();
    // The four margins are in the data only when this flag is set; reading them regardless would
    // shift everything that follows.
    if (buffer->readFlag()) {
        _scrollBarMargin.top = static_cast<float>(buffer->readInt32());
        _scrollBarMargin.bottom = static_cast<float>(buffer->readInt32());
        _scrollBarMargin.left = static_cast<float>(buffer->readInt32());
        _scrollBarMargin.right = static_cast<float>(buffer->readInt32());
    }
    // The order is vertical bar, horizontal bar, header, footer. All four are read even if the
    // scroll type or display leaves some unused.
    const std::string vtScrollBarRes = buffer->readStrRef();
    const std::string hzScrollBarRes = buffer->readStrRef();
    const std::string headerRes = buffer->readStrRef();
    const std::string footerRes = buffer->readStrRef();

    // Each option is one bit: flags of 5 set _displayOnLeft (1) and _displayInDemand (4) and leave
    // _snapToItem (2) off.
    _displayOnLeft = (flags & 1) != 0;
    _snapToItem = (flags & 2) != 0;
    _displayInDemand = (flags & 4) != 0;
    _pageMode = (flags & 8) != 0;
    // Two bits serve one option, so that the data can also leave it open: 16 turns it on, 32 turns
    // it off, and with neither the member keeps its value. The bounce option below works alike
    // with 64 and 128.
    if (flags & 16)
        _touchEffect = true;
    else if (flags & 32)
        _touchEffect = false;
    if (flags & 64)
        _bouncebackEffect = true;
    else if (flags & 128)
        _bouncebackEffect = false;
    _inertiaDisabled = (flags & 256) != 0;
    // This bit has the opposite sense: when it is set, clipping is off.
    _maskContainer->setClippingEnabled((flags & 512) == 0);
    _floating = (flags & 1024) != 0;
    _dontClipMargin = (flags & 2048) != 0;

    if (display == ScrollBarDisplayType::DEFAULT) display = kConfigDefaultBarDisplay;
    if (display == ScrollBarDisplayType::DEFAULT) display = ScrollBarDisplayType::VISIBLE;

    if (display == ScrollBarDisplayType::HIDDEN) {
        // Hidden bars also switch the mouse wheel off, so such a pane is moved by touch or by
        // code.
        _mouseWheelEnabled = false;
    } else {
        auto makeBar = [this](const std::string& res, const std::string& fallback, bool vertical) -> GScrollBar* {
            // No resource and no configured default: nothing is created, which is logged.
            const std::string url = res.empty() ? fallback : res;
            // The cast gives null both for a part that was not built and for one that is no scroll
            // bar, so both cases end in the log.
            auto* bar = dynamic_cast<GScrollBar*>(createPart(url));
            if (bar == nullptr) {
                logSetup("FairyGUI: cannot create scrollbar from %s", url);
                return nullptr;
            }
            // The pane's own reference, given back in the destructor.
            bar->retain();
            bar->setScrollPane(this, vertical);
            bar->_alignToBL = true;
            _owner->displayObject()->addChild(bar->displayObject());
            return bar;
        };
        if (_scrollType == ScrollType::VERTICAL || _scrollType == ScrollType::BOTH)
            _vtScrollBar = makeBar(vtScrollBarRes, UIConfig::vScrollBarUrl, true);
        if (_scrollType == ScrollType::HORIZONTAL || _scrollType == ScrollType::BOTH)
            _hzScrollBar = makeBar(hzScrollBarRes, UIConfig::hScrollBarUrl, false);

        _scrollBarDisplayAuto = display == ScrollBarDisplayType::AUTO;
        if (_scrollBarDisplayAuto) {
            // Automatic bars start hidden. refreshOneBar shows them while the pane is hovered,
            // dragged or tweening, or while their grip is dragged.
            if (_vtScrollBar != nullptr) _vtScrollBar->setVisible(false);
            if (_hzScrollBar != nullptr) _hzScrollBar->setVisible(false);
            const EventTag tag(this);
            _owner->addEventListener(UIEventType::RollOver, [this](EventContext* c) { onRollOver(c); }, tag);
            _owner->addEventListener(UIEventType::RollOut, [this](EventContext* c) { onRollOut(c); }, tag);
        }
    }

    auto makePullBar = [this](const std::string& res, const char* message) -> GComponent* {
        // A pane without a header or footer is normal, so an empty name is not logged. A missing
        // bar is.
        if (res.empty()) return nullptr;
        auto* com = dynamic_cast<GComponent*>(createPart(res));
        if (com == nullptr) {
            logSetup(message, res);
            return nullptr;
        }
        com->retain();
        com->setVisible(false);
        com->_alignToBL = true;
        _owner->displayObject()->addChild(com->displayObject());
        return com;
    };
    _header = makePullBar(headerRes, "FairyGUI: cannot create scrollPane header from %s");
    _footer = makePullBar(footerRes, "FairyGUI: cannot create scrollPane footer from %s");
    // The pull axis is y unless the pane scrolls horizontally only. Without a header or footer the
    // member keeps its initial value.
    if (_header != nullptr || _footer != nullptr)
        _refreshBarAxis = (_scrollType == ScrollType::VERTICAL || _scrollType == ScrollType::BOTH) ? 1 : 0;

    // Comes last because the view size depends on the bars built above.
    setSize(_owner->getWidth(), _owner->getHeight());
}

// ---------------------------------------------------------------- container position

Vec2 ScrollPane::containerPos() const { return _container->getPosition2(); }

void ScrollPane::setContainerPos(const Vec2& pos) { _container->setPosition2(pos); }

// ---------------------------------------------------------------- sizes

void ScrollPane::setScrollStep(float value) {
    // A step of 0 selects the default. The wheel moves twice the step, so a step of 30 gives 60
    // for each wheel event.
    _scrollStep = value == 0 ? kDefaultScrollStep : value;
    _mouseWheelStep = _scrollStep * 2;
}

// Lays out the bars, then takes from the given size what the bars and the owner's margins use up.
// The rest is the view: a width of 200 with a vertical bar of 10 and margins of 5 and 5 leaves
// 180.
void ScrollPane::setSize(float wv, float hv) {
    if (_owner == nullptr) return;
    const Margin& margin = _owner->getMargin();
    if (_hzScrollBar != nullptr) {
        _hzScrollBar->setY(hv - _hzScrollBar->getHeight());
        if (_vtScrollBar != nullptr) {
            // The horizontal bar leaves out the vertical bar's width, so the two do not overlap in
            // the corner.
            _hzScrollBar->setWidth(wv - _vtScrollBar->getWidth() - _scrollBarMargin.left - _scrollBarMargin.right);
            _hzScrollBar->setX(_scrollBarMargin.left + (_displayOnLeft ? _vtScrollBar->getWidth() : 0));
        } else {
            _hzScrollBar->setWidth(wv - _scrollBarMargin.left - _scrollBarMargin.right);
            _hzScrollBar->setX(_scrollBarMargin.left);
        }
    }
    if (_vtScrollBar != nullptr) {
        if (!_displayOnLeft) _vtScrollBar->setX(wv - _vtScrollBar->getWidth());
        if (_hzScrollBar != nullptr)
            _vtScrollBar->setHeight(hv - _hzScrollBar->getHeight() - _scrollBarMargin.top - _scrollBarMargin.bottom);
        else
            _vtScrollBar->setHeight(hv - _scrollBarMargin.top - _scrollBarMargin.bottom);
        _vtScrollBar->setY(_scrollBarMargin.top);
    }

    _viewSize = Size(wv, hv);
    // A floating bar lies over the content and takes no room from the view.
    if (_hzScrollBar != nullptr && !_floating) _viewSize.height -= _hzScrollBar->getHeight();
    if (_vtScrollBar != nullptr && !_floating) _viewSize.width -= _vtScrollBar->getWidth();
    _viewSize.width -= margin.left + margin.right;
    _viewSize.height -= margin.top + margin.bottom;
    // A view of at least 1 by 1 keeps the page size above 0, and the paging code divides by it.
    _viewSize.width = std::max(1.0f, _viewSize.width);
    _viewSize.height = std::max(1.0f, _viewSize.height);
    _pageSize = _viewSize;

    // The mask is placed from _viewSize and relayoutView works from it too, so both have to follow
    // the lines above.
    placeMaskContainer();
    relayoutView();
}

void ScrollPane::onOwnerSizeChanged() {
    if (_owner == nullptr) return;
    setSize(_owner->getWidth(), _owner->getHeight());
    // setSize may have clamped the position. Noting a change without animation applies it in the
    // refresh step and tells the Scroll listeners.
    notePositionChange(false);
}

void ScrollPane::setContentSize(float wv, float hv) {
    if (_owner == nullptr) return;
    // An unchanged size must not cost a new layout.
    if (_contentSize.width == wv && _contentSize.height == hv) return;
    _contentSize = Size(wv, hv);
    relayoutView();
}

void ScrollPane::placeMaskContainer() {
    if (_owner == nullptr) return;
    const Margin& margin = _owner->getMargin();
    float mx;
    if (_displayOnLeft && _vtScrollBar != nullptr && !_floating)
        mx = std::floor(margin.left + _vtScrollBar->getWidth());
    else
        mx = std::floor(margin.left);
    float my = std::floor(margin.top);
    mx += _owner->getAlignOffset().x;
    my += _owner->getAlignOffset().y;
    // Nodes measure y from the bottom while the margin counts from the top, hence the subtraction:
    // an owner 300 high with a view of 270 and my of 10 puts the mask at y 20.
    _maskContainer->setPosition(Vec2(mx, _owner->getHeight() - _viewSize.height - my));
}

// Brings everything that follows from the view and content sizes up to date. The order matters:
// the overlap comes before the clamps that use it, and the container position before the bars and
// the page controller that read it.
void ScrollPane::relayoutView() {
    if (_owner == nullptr) return;
    if (_displayInDemand) {
        // Without _displayInDemand both flags stay as they are, and content that fits does not
        // hide its bar.
        _vScrollNone = _contentSize.height <= _viewSize.height;
        _hScrollNone = _contentSize.width <= _viewSize.width;
    }
    if (_vtScrollBar != nullptr) {
        // The visible share of the content: a view of 200 on content of 800 gives 0.25, and
        // content that fits gives 1. Empty content gives 0 instead of dividing by zero.
        _vtScrollBar->setDisplayPerc(_contentSize.height == 0 ? 0
                                                               : std::min(1.0f, _viewSize.height / _contentSize.height));
    }
    if (_hzScrollBar != nullptr) {
        _hzScrollBar->setDisplayPerc(_contentSize.width == 0 ? 0 : std::min(1.0f, _viewSize.width / _contentSize.width));
    }
    refreshBarVisibility();

    _maskContainer->setContentSize(_viewSize);
    const Margin& margin = _owner->getMargin();
    // placeMaskContainer shifts the mask by the align offset, to the right and downwards. The clip
    // shifts the other way, so the visible area stays where it would be without an offset.
    Rect clip(-_owner->getAlignOffset().x, _owner->getAlignOffset().y, _viewSize.width, _viewSize.height);
    // A bar that is not needed gives its strip back to the visible area.
    if (_vScrollNone && _vtScrollBar != nullptr) clip.size.width += _vtScrollBar->getWidth();
    if (_hScrollNone && _hzScrollBar != nullptr) clip.size.height += _hzScrollBar->getHeight();
    if (_dontClipMargin) {
        clip.origin.x -= margin.left;
        clip.size.width += margin.left + margin.right;
        clip.origin.y -= margin.top;
        clip.size.height += margin.top + margin.bottom;
    }
    _maskContainer->setClippingRegion(clip);

    if (_vtScrollBar != nullptr) _vtScrollBar->onPositionUpdated();
    if (_hzScrollBar != nullptr) _hzScrollBar->onPositionUpdated();
    if (_header != nullptr) _header->onPositionUpdated();
    if (_footer != nullptr) _footer->onPositionUpdated();

    // The overlap is how far the content can travel, rounded up: content of 500 in a view of 200.5
    // gives 300. On an axis the scroll type does not move it is 0, and other methods take 0 to
    // mean that the axis cannot scroll.
    if (_scrollType == ScrollType::HORIZONTAL || _scrollType == ScrollType::BOTH)
        _overlapSize.width = std::ceil(std::max(0.0f, _contentSize.width - _viewSize.width));
    else
        _overlapSize.width = 0;
    if (_scrollType == ScrollType::VERTICAL || _scrollType == ScrollType::BOTH)
        _overlapSize.height = std::ceil(std::max(0.0f, _contentSize.height - _viewSize.height));
    else
        _overlapSize.height = 0;

    // Content that shrank pulls the position back: with _yPos at 300 and an overlap that is now
    // 100, _yPos becomes 100.
    _xPos = clampf(_xPos, 0, _overlapSize.width);
    _yPos = clampf(_yPos, 0, _overlapSize.height);

    // The container stays in its range; on the pull axis a locked header or
    // footer widens it.
    Vec2 pos = containerPos();
    for (int axis = 0; axis < 2; ++axis) {
        float& v = axisOf(pos, axis);
        if (axis == _refreshBarAxis) {
            // With an overlap of 300, a locked header of 50 and a locked footer of 40, the
            // container may stand anywhere from -340 to 50 instead of from -300 to 0.
            v = clampf(v, -footerLimit(axis, static_cast<float>(_footerLockedSize)), static_cast<float>(_headerLockedSize));
        } else {
            v = clampf(v, -axisOf(_overlapSize, axis), 0);
        }
    }
    setContainerPos(pos);

    if (_header != nullptr) {
        if (_refreshBarAxis == 0)
            _header->setHeight(_viewSize.height);
        else
            _header->setWidth(_viewSize.width);
    }
    if (_footer != nullptr) {
        if (_refreshBarAxis == 0)
            _footer->setHeight(_viewSize.height);
        else
            _footer->setWidth(_viewSize.width);
    }

    syncBarFractions();
    if (_pageMode) syncPageController();
}

float ScrollPane::footerLimit(int axis, float lockedSize) const {
    // How far the container may go past 0 at the end while a footer of lockedSize is kept open.
    // Overlap 300 and size 40 give 340. Content that fits uses its free space first: content 180
    // in a view of 200 needs 20 more for a footer of 40, and content 100 needs 0.
    const float overlap = axisOf(_overlapSize, axis);
    if (overlap != 0) return overlap + lockedSize;
    return std::max(0.0f, axisOf(_contentSize, axis) + lockedSize - axisOf(_viewSize, axis));
}

// ---------------------------------------------------------------- positions

void ScrollPane::setPosX(float value, bool ani) {
    // Records the wanted position; the container follows in applyPendingScroll. The bounds are
    // settled first because the clamp depends on the overlap.
    if (_owner == nullptr) return;
    _owner->ensureBoundsCorrect();
    // _loop is 1 for a horizontal loop and 2 for a vertical one. The request has to wrap before
    // the clamp, which would otherwise stop it at the edge.
    if (_loop == 1) wrapLoopRequest(value, 0);
    value = clampf(value, 0, _overlapSize.width);
    // An unchanged position arms no timer, so it brings no Scroll event.
    if (value != _xPos) {
        _xPos = value;
        notePositionChange(ani);
    }
}

void ScrollPane::setPosY(float value, bool ani) {
    if (_owner == nullptr) return;
    _owner->ensureBoundsCorrect();
    if (_loop == 2) wrapLoopRequest(value, 1);
    value = clampf(value, 0, _overlapSize.height);
    if (value != _yPos) {
        _yPos = value;
        notePositionChange(ani);
    }
}

// An axis that cannot scroll reports 0 instead of dividing by an overlap of 0.
float ScrollPane::getPercX() const { return _overlapSize.width == 0 ? 0 : _xPos / _overlapSize.width; }

void ScrollPane::setPercX(float value, bool ani) {
    if (_owner == nullptr) return;
    _owner->ensureBoundsCorrect();
    // The fraction is cut to 0..1 and taken of the overlap: 0.25 of an overlap of 400 is position
    // 100.
    setPosX(_overlapSize.width * clampf(value, 0, 1), ani);
}

float ScrollPane::getPercY() const { return _overlapSize.height == 0 ? 0 : _yPos / _overlapSize.height; }

void ScrollPane::setPercY(float value, bool ani) {
    if (_owner == nullptr) return;
    _owner->ensureBoundsCorrect();
    setPosY(_overlapSize.height * clampf(value, 0, 1), ani);
}

// A pane with nothing to scroll counts as being at its end.
bool ScrollPane::isBottomMost() const { return _yPos == _overlapSize.height || _overlapSize.height == 0; }

bool ScrollPane::isRightMost() const { return _xPos == _overlapSize.width || _overlapSize.width == 0; }

void ScrollPane::scrollLeft(float ratio, bool ani) {
    // The ratio multiplies a whole page in page mode and the scroll step otherwise: a step of 30
    // and a ratio of 2 move 60. setPosX keeps the result in range.
    setPosX(_xPos - (_pageMode ? _pageSize.width : _scrollStep) * ratio, ani);
}

void ScrollPane::scrollRight(float ratio, bool ani) {
    setPosX(_xPos + (_pageMode ? _pageSize.width : _scrollStep) * ratio, ani);
}

void ScrollPane::scrollUp(float ratio, bool ani) {
    setPosY(_yPos - (_pageMode ? _pageSize.height : _scrollStep) * ratio, ani);
}

void ScrollPane::scrollDown(float ratio, bool ani) {
    setPosY(_yPos + (_pageMode ? _pageSize.height : _scrollStep) * ratio, ani);
}

void ScrollPane::scrollTop(bool ani) { setPercY(0, ani); }

void ScrollPane::scrollBottom(bool ani) { setPercY(1, ani); }

void ScrollPane::scrollToView(GObject* obj, bool ani, bool setFirst) {
    if (obj == nullptr || _owner == nullptr) return;
    const Held self(this);
    _owner->ensureBoundsCorrect();
    // A position still waiting for its timer is applied first, since snapping or a Scroll listener
    // may change it and what is in view is judged from it.
    if (_needRefresh) applyPendingScroll();
    if (_owner == nullptr) return;  // a Scroll listener took the owner away
    Rect rect(obj->getX(), obj->getY(), obj->getWidth(), obj->getHeight());
    // The object may sit deeper than the owner's own children; its rectangle is then carried over
    // into the owner's space.
    if (obj->getParent() != _owner && obj->getParent() != nullptr) rect = obj->getParent()->transformRect(rect, _owner);
    scrollToView(rect, ani, setFirst);
}

// Moves each axis as far as needed to show the rectangle, given in the owner's space. An axis on
// which it is already in view stays put unless setFirst is set.
void ScrollPane::scrollToView(const Rect& rect, bool ani, bool setFirst) {
    if (_owner == nullptr) return;
    const Held self(this);
    _owner->ensureBoundsCorrect();
    if (_needRefresh) applyPendingScroll();
    if (_owner == nullptr) return;  // a Scroll listener took the owner away

    if (_overlapSize.height > 0) {
        const float bottom = _yPos + _viewSize.height;
        // A rectangle that starts at or before the view, or is too big to fit in it, is lined up
        // with the view's start.
        if (setFirst || rect.origin.y <= _yPos || rect.size.height >= _viewSize.height) {
            // In page mode the target is the start of the page that holds the rectangle's origin:
            // with pages of 200, an origin of 450 gives 400.
            if (_pageMode)
                setPosY(std::floor(rect.origin.y / _pageSize.height) * _pageSize.height, ani);
            else
                setPosY(rect.origin.y, ani);
        } else if (rect.getMaxY() > bottom) {
            if (_pageMode)
                setPosY(std::floor(rect.origin.y / _pageSize.height) * _pageSize.height, ani);
            else if (rect.size.height <= _viewSize.height / 2)
                setPosY(rect.origin.y + rect.size.height * 2 - _viewSize.height, ani);
            else
                setPosY(rect.getMaxY() - _viewSize.height, ani);
        }
    }
    if (_overlapSize.width > 0) {
        const float right = _xPos + _viewSize.width;
        if (setFirst || rect.origin.x <= _xPos || rect.size.width >= _viewSize.width) {
            if (_pageMode)
                setPosX(std::floor(rect.origin.x / _pageSize.width) * _pageSize.width, ani);
            else
                setPosX(rect.origin.x, ani);
        } else if (rect.getMaxX() > right) {
            if (_pageMode)
                setPosX(std::floor(rect.origin.x / _pageSize.width) * _pageSize.width, ani);
            else if (rect.size.width <= _viewSize.width / 2)
                setPosX(rect.origin.x + rect.size.width * 2 - _viewSize.width, ani);
            else
                setPosX(rect.getMaxX() - _viewSize.width, ani);
        }
    }
    // A move without animation is finished here and not left to the timer, so the container is in
    // place when the call returns.
    if (!ani && _needRefresh && _owner != nullptr) applyPendingScroll();
}

// Compares the object's own position with the view, without any conversion, so it must be a direct
// child of the scrolled content. Being partly visible is enough, and an axis that cannot scroll is
// not tested.
bool ScrollPane::isChildInView(GObject* obj) const {
    if (obj == nullptr || _owner == nullptr) return false;
    const Vec2 pos = containerPos();
    if (_overlapSize.height > 0) {
        // The container position is negative once scrolled: an object at 500 with the container at
        // -400 stands at 100 in the view.
        const float d = obj->getY() + pos.y;
        if (d <= -obj->getHeight() || d >= _viewSize.height) return false;
    }
    if (_overlapSize.width > 0) {
        const float d = obj->getX() + pos.x;
        if (d <= -obj->getWidth() || d >= _viewSize.width) return false;
    }
    return true;
}

int ScrollPane::getPageX() const {
    if (!_pageMode) return 0;
    int page = static_cast<int>(std::floor(_xPos / _pageSize.width));
    // Rounds to the nearer page. With pages of 200, position 310 is 110 into page 1 and counts as
    // page 2, while exactly 100 into a page still counts as that page.
    if (_xPos - page * _pageSize.width > _pageSize.width * 0.5f) ++page;
    return page;
}

void ScrollPane::setPageX(int value, bool ani) {
    if (_owner == nullptr) return;
    if (!_pageMode) return;
    _owner->ensureBoundsCorrect();
    // A page past the end is not refused: setPosX clamps it to the last position. Outside page
    // mode the call does nothing.
    if (_overlapSize.width > 0) setPosX(value * _pageSize.width, ani);
}

int ScrollPane::getPageY() const {
    if (!_pageMode) return 0;
    int page = static_cast<int>(std::floor(_yPos / _pageSize.height));
    if (_yPos - page * _pageSize.height > _pageSize.height * 0.5f) ++page;
    return page;
}

void ScrollPane::setPageY(int value, bool ani) {
    if (_owner == nullptr) return;
    if (!_pageMode) return;
    _owner->ensureBoundsCorrect();
    if (_overlapSize.height > 0) setPosY(value * _pageSize.height, ani);
}

// Without an owner the container is gone: the last set position stands.
float ScrollPane::getScrollingPosX() const {
    // Follows the container through a tween, while _xPos already holds the target of a tween of
    // type 1. The clamp hides a pull past the edge: a container at 30 reads as 0.
    return _owner != nullptr ? clampf(-containerPos().x, 0, _overlapSize.width) : _xPos;
}

float ScrollPane::getScrollingPosY() const {
    return _owner != nullptr ? clampf(-containerPos().y, 0, _overlapSize.height) : _yPos;
}

float ScrollPane::getFUIInnerContainerPosY() const {
    // The raw container position, with no clamp and no change of sign: negative when scrolled
    // down, positive while pulled past the top.
    return _container != nullptr ? _container->getPositionY2() : -_yPos;
}

// Inline: setPosX and setPosY note every scrolled frame.
inline void ScrollPane::notePositionChange(bool ani) {
    // _aniFlag gathers the requests made before the next refresh: 0 is none, 1 animated, -1 at
    // once. One request without animation settles it, and a later animated one does not turn it
    // back.
    if (_aniFlag == 0)
        _aniFlag = ani ? 1 : -1;
    else if (_aniFlag == 1 && !ani)
        _aniFlag = -1;
    _needRefresh = true;
    cocos2d::Scheduler* s = scheduler();
    if (s == nullptr) return;
    // One timer for the pane's life: a scroll arms it on every frame.
    if (!_refreshTimer) makeRefreshTimer();
    s->scheduleKept(*_refreshTimer);
}

void ScrollPane::makeRefreshTimer() {
    _refreshTimer =
        std::make_unique<cocos2d::KeptTimer>([this](float) { applyPendingScroll(); }, this, ScrollRefreshKey());
}

// Inline (with dispatchOwnerEvent): the scroll's refresh step runs both on every frame.
inline void ScrollPane::endRefreshStep() {
    cocos2d::Scheduler* s = scheduler();
    if (s == nullptr) return;
    if (_refreshTimer)
        s->unscheduleKept(*_refreshTimer);
    else
        s->unschedule(ScrollRefreshKey(), this);
}

// Carries out the position that the setters recorded. The timer is stopped and the flag cleared
// before anything moves, so a listener that scrolls again can be told apart below.
void ScrollPane::applyPendingScroll() {
    const Held self(this);
    endRefreshStep();
    _needRefresh = false;
    if (_owner == nullptr) return;  // nothing to move once the owner went
    if (_pageMode || _snapToItem) {
        // Snapping works on container positions, which have the opposite sign, so the position is
        // negated on the way in and out.
        const Vec2 pos = snapTarget(Vec2(-_xPos, -_yPos), false);
        _xPos = -pos.x;
        _yPos = -pos.y;
    }
    moveToPosition();
    if (!dispatchOwnerEvent(UIEventType::Scroll)) return;
    if (_needRefresh) {
        // A Scroll listener moved the pane again: that position stands at once.
        _needRefresh = false;
        // Takes off the timer that the listener's request armed. The second move is made here,
        // without another Scroll event.
        endRefreshStep();
        moveToPosition();
    }
    syncBarFractions();
    // Cleared last, so a request from within the listener is merged with the one being applied: if
    // that one was immediate, the second move is immediate too.
    _aniFlag = 0;
}

// Takes the container to _xPos and _yPos, by a tween of type 1 when every request asked for
// animation and no finger is dragging, and otherwise at once.
void ScrollPane::moveToPosition() {
    if (_aniFlag == 1 && !_dragged) {
        Vec2 pos = containerPos();
        Vec2 target;
        if (_overlapSize.width > 0) {
            // Tween targets are whole units: position 120.7 gives a container target of -120.
            target.x = -std::trunc(_xPos);
        } else if (pos.x != 0) {
            // An axis that cannot scroll goes to 0 without a tween; its target stays 0, so it adds
            // nothing to the change.
            pos.x = 0;
            setContainerPos(pos);
        }
        if (_overlapSize.height > 0) {
            target.y = -std::trunc(_yPos);
        } else if (pos.y != 0) {
            pos.y = 0;
            setContainerPos(pos);
        }
        if (target == pos) {
            if (_tweening != 0) killTween();
            if (_owner == nullptr) return;  // an end listener took the owner away
        } else {
            _tweenDuration = Vec2(kTweenTime, kTweenTime);
            _tweenStart = pos;
            _tweenChange = target - pos;
            beginScrollTween(1);
        }
    } else {
        // Ending a tween of type 1 jumps to its old target, so it has to come before the new
        // position is set, which would otherwise be overwritten.
        if (_tweening != 0) killTween();
        if (_owner == nullptr) return;  // an end listener took the owner away
        setContainerPos(Vec2(std::trunc(-_xPos), std::trunc(-_yPos)));
        // An animated move is not wrapped here but at the end of its tween, in stepScrollTween.
        if (_loop != 0) wrapLoopPosition();
    }
    if (_pageMode) syncPageController();
}

// ---------------------------------------------------------------- bars

void ScrollPane::syncBarFractions() {
    // Most panes show the position nowhere (no bars, no header or footer).
    if (_vtScrollBar == nullptr && _hzScrollBar == nullptr && _header == nullptr && _footer == nullptr) return;
    const Vec2 pos = containerPos();
    if (_vtScrollBar != nullptr) {
        // The clamp keeps a pull past the edge from pushing the bar beyond its ends. With an
        // overlap of 300 and the container at -150 the fraction is 0.5.
        _vtScrollBar->setScrollPerc(_overlapSize.height == 0 ? 0
                                                             : clampf(-pos.y, 0, _overlapSize.height) / _overlapSize.height);
    }
    if (_hzScrollBar != nullptr) {
        _hzScrollBar->setScrollPerc(_overlapSize.width == 0 ? 0
                                                            : clampf(-pos.x, 0, _overlapSize.width) / _overlapSize.width);
    }
    layoutPullBars();
}

void ScrollPane::refreshBarVisibility() {
    if (_owner == nullptr) return;
    if (_vtScrollBar != nullptr) {
        // A bar is hidden when the view is no longer than its smallest size or when the content
        // fits. In other cases refreshOneBar decides.
        if (_viewSize.height <= _vtScrollBar->getMinSize() || _vScrollNone)
            _vtScrollBar->setVisible(false);
        else
            refreshOneBar(_vtScrollBar);
    }
    if (_hzScrollBar != nullptr) {
        if (_viewSize.width <= _hzScrollBar->getMinSize() || _hScrollNone)
            _hzScrollBar->setVisible(false);
        else
            refreshOneBar(_hzScrollBar);
    }
}

void ScrollPane::refreshOneBar(GScrollBar* bar) {
    // A fade that was started earlier would hide a bar that is in use again, so it is stopped
    // before anything else.
    if (_scrollBarDisplayAuto) TweenFactory::kill(bar, TweenProperty::Alpha, false);
    if (_scrollBarDisplayAuto && !_hover && _tweening == 0 && !_dragged && !bar->isGripDragging()) {
        if (bar->isVisible()) {
            // Waits half a second and fades out over another half. Alpha goes back to 1 once the
            // bar is hidden. The callback holds a plain pointer to the bar, which is why the
            // destructor kills this tween before it releases the bar.
            TweenFactory::to(1, 0, 0.5f)
                ->setDelay(0.5f)
                ->onComplete([bar]() {
                    bar->setAlpha(1);
                    bar->setVisible(false);
                })
                ->setTarget(bar, TweenProperty::Alpha);
        }
    } else {
        bar->setAlpha(1);
        bar->setVisible(true);
    }
}

// Stretches the header or footer over the gap that a pull opens along the pull axis, and hides it
// when there is no gap.
void ScrollPane::layoutPullBars() {
    if (_header == nullptr && _footer == nullptr) return;
    const int axis = _refreshBarAxis;
    const float pos = axisOf(containerPos(), axis);
    const float max = axisOf(_overlapSize, axis);
    if (_header != nullptr) {
        if (pos > 0) {
            _header->setVisible(true);
            // The header is as long as the pull: a container at 30 gives a header of 30.
            if (axis == 0)
                _header->setWidth(pos);
            else
                _header->setHeight(pos);
        } else {
            _header->setVisible(false);
        }
    }
    if (_footer != nullptr) {
        // When the content fits in the view, a locked footer shows even without a pull.
        if (pos < -max || (max == 0 && _footerLockedSize >= 1)) {
            _footer->setVisible(true);
            const float view = axisOf(_viewSize, axis);
            const float content = axisOf(_contentSize, axis);
            float p;
            // The footer starts where the content ends. Content 500 in a view of 200 with the
            // container at -330 gives a start of 170 and a size of 300 subtracted from 330, which
            // is 30. For content of 100 that fits, with a locked size of 40 and no pull, it sits
            // at 160 with size 40.
            if (max > 0)
                p = pos + content;
            else
                p = std::max(std::min(pos + view, view - _footerLockedSize), view - content);
            const float size = max > 0 ? -max - pos : view - p;
            if (axis == 0) {
                _footer->setX(p);
                _footer->setWidth(size);
            } else {
                _footer->setY(p);
                _footer->setHeight(size);
            }
        } else {
            _footer->setVisible(false);
        }
    }
}

// Keeps a gap of the given size open at the start for the header; 0 closes it again.
void ScrollPane::lockHeader(int size) {
    if (_owner == nullptr) return;
    if (_headerLockedSize == size) return;
    _headerLockedSize = size;
    // onTouchEnd reads the locked size right after this dispatch and starts the tween itself, so a
    // second one here would get in its way.
    if (_dispatchingEvent == UIEventType::PullDownRelease) return;
    const float pos = axisOf(containerPos(), _refreshBarAxis);
    // Moves the container when it stands at the start or is pulled past it: locking 50 from 0
    // gives a change of 50, and unlocking from there gives -50. A pane scrolled further in keeps
    // its place.
    if (pos >= 0) {
        _tweenStart = containerPos();
        _tweenChange = Vec2::ZERO;
        axisOf(_tweenChange, _refreshBarAxis) = static_cast<float>(_headerLockedSize) - axisOf(_tweenStart, _refreshBarAxis);
        _tweenDuration = Vec2(kDefaultTweenTime, kDefaultTweenTime);
        beginScrollTween(2);
    }
}

void ScrollPane::lockFooter(int size) {
    if (_owner == nullptr) return;
    if (_footerLockedSize == size) return;
    _footerLockedSize = size;
    // As with the header, onTouchEnd takes up the new size after this dispatch.
    if (_dispatchingEvent == UIEventType::PullUpRelease) return;
    const float pos = axisOf(containerPos(), _refreshBarAxis);
    if (pos >= 0) {
        _tweenStart = containerPos();
        _tweenChange = Vec2::ZERO;
        const float max = footerLimit(_refreshBarAxis, static_cast<float>(_footerLockedSize));
        axisOf(_tweenChange, _refreshBarAxis) = -max - axisOf(_tweenStart, _refreshBarAxis);
        _tweenDuration = Vec2(kDefaultTweenTime, kDefaultTweenTime);
        beginScrollTween(2);
    }
}

void ScrollPane::cancelDragging() {
    if (_draggingPane == this) _draggingPane = nullptr;
    _gestureFlag = 0;
    _dragged = false;
    _touchAllowed = false;
}

// ---------------------------------------------------------------- paging and snapping

void ScrollPane::syncPageController() {
    GController* c = _pageController.ptr();
    // A controller in the middle of its own change is left alone, so that the pane and the
    // controller do not set each other in turn.
    if (c == nullptr || c->changing) return;
    // A pane that scrolls both ways reports its vertical page, matching handleControllerChanged
    // below.
    const int index = (_scrollType == ScrollType::VERTICAL || _scrollType == ScrollType::BOTH) ? getPageY() : getPageX();
    // Its Changed must not scroll us back.
    // The owner holds the pane: both stay whole for the rest of this step.
    if (index < c->getPageCount()) _pageController.selectUnlinked(index, _owner);
}

void ScrollPane::handleControllerChanged(GController* c) {
    // Controllers other than the one linked to this pane are ignored.
    if (c == nullptr || _owner == nullptr || _pageController != c) return;
    if (_scrollType == ScrollType::HORIZONTAL)
        setPageX(c->getSelectedIndex(), true);
    else
        setPageY(c->getSelectedIndex(), true);
}

// Gives the container position at which a move to pos should come to rest. inertial is true for a
// finger's release and false for a requested position.
Vec2 ScrollPane::snapTarget(Vec2 pos, bool inertial) {
    if (_pageMode) {
        pos.x = snapToPage(pos.x, 0, inertial);
        pos.y = snapToPage(pos.y, 1, inertial);
    } else if (_snapToItem) {
        const Vec2 s = _owner->getSnappingPosition(-pos);
        // Items snap strictly between the two ends. At or past an end the position stays, so the
        // end can be reached even if no item starts there.
        if (pos.x < 0 && pos.x > -_overlapSize.width) pos.x = -s.x;
        if (pos.y < 0 && pos.y > -_overlapSize.height) pos.y = -s.y;
    }
    return pos;
}

// Picks the page for a container position on one axis. The choice depends on the way it was moved:
// going forward takes kPagingThreshold of a page to turn it, and going back mirrors that.
float ScrollPane::snapToPage(float pos, int axis, bool inertial) {
    const float pageSize = axisOf(_pageSize, axis);
    const float content = axisOf(_contentSize, axis);
    const float overlap = axisOf(_overlapSize, axis);
    const int lastPage = static_cast<int>(std::ceil(content / pageSize)) - 1;
    int page;
    if (pos > 0) {
        page = 0;
    } else if (pos < -overlap) {
        page = lastPage;
    } else {
        page = static_cast<int>(std::floor(-pos / pageSize));
        // The distance is measured from where the drag began on a release, and otherwise from
        // where the container stands now.
        const float change = inertial ? pos - axisOf(_containerPos, axis) : pos - axisOf(containerPos(), axis);
        // The last page may be shorter: with content 500 and pages of 200, page 2 has 100 left, so
        // turning to it is measured against 100.
        const float testPageSize = std::min(pageSize, content - (page + 1) * pageSize);
        const float delta = -pos - page * pageSize;
        // After more than a whole page of movement the direction no longer counts, and the nearer
        // page wins.
        if (std::fabs(change) > pageSize) {
            if (delta > testPageSize * 0.5f) ++page;
        } else if (delta > testPageSize * (change < 0 ? kPagingThreshold : 1 - kPagingThreshold)) {
            ++page;
        }
        // A short last page lines up with the end of the content: page 2 of 200 would be -400, but
        // an overlap of 300 makes it -300.
        pos = std::max(-page * pageSize, -overlap);
    }
    if (inertial) {
        const float oldPos = axisOf(_tweenStart, axis);
        int oldPage;
        if (oldPos > 0)
            oldPage = 0;
        else if (oldPos < -overlap)
            oldPage = lastPage;
        else
            oldPage = static_cast<int>(std::floor(-oldPos / pageSize));
        const int startPage = static_cast<int>(std::floor(-axisOf(_containerPos, axis) / pageSize));
        // A fling moves one page at most.
        if (std::abs(page - startPage) > 1 && std::abs(oldPage - startPage) <= 1) {
            page = page > startPage ? startPage + 1 : startPage - 1;
            pos = -page * pageSize;
        }
    }
    return pos;
}

// ---------------------------------------------------------------- loop

float ScrollPane::loopPartLength(float division, int axis) const {
    // Content length plus the loop gap, split into division parts: content 990 with a gap of 10
    // gives 500 for a division of 2.
    return (axisOf(_contentSize, axis) + _owner->scrollLoopGap(axis)) / division;
}

// Moves the position by half the loop length when it gets to an end, so scrolling can go on. This
// goes unseen only if both halves of the content look the same. With 1000 in all and an overlap of
// 800, position 800 becomes 300. The result tells onTouchMove to move its drag origin along.
bool ScrollPane::wrapLoopPosition() {
    bool changed = false;
    if (_loop == 1 && _overlapSize.width > 0) {
        if (_xPos < kLoopSnap) {
            _xPos += loopPartLength(2, 0);
            changed = true;
        } else if (_xPos >= _overlapSize.width) {
            _xPos -= loopPartLength(2, 0);
            changed = true;
        }
    } else if (_loop == 2 && _overlapSize.height > 0) {
        if (_yPos < kLoopSnap) {
            _yPos += loopPartLength(2, 1);
            changed = true;
        } else if (_yPos >= _overlapSize.height) {
            _yPos -= loopPartLength(2, 1);
            changed = true;
        }
    }
    if (changed) {
        // The container is set at once, without a tween, since the jump must not show.
        setContainerPos(Vec2(std::trunc(-_xPos), std::trunc(-_yPos)));
    }
    return changed;
}

// Wraps a requested position and also moves the container to a matching place, so that an
// animation goes on in the direction asked for. The value is changed in place for the caller's
// clamp.
void ScrollPane::wrapLoopRequest(float& value, int axis) {
    const float overlap = axisOf(_overlapSize, axis);
    if (overlap == 0) return;
    float pos = axis == 0 ? _xPos : _yPos;
    bool moved = false;
    if (value < kLoopSnap) {
        value += loopPartLength(2, axis);
        if (value > pos) {
            const float part = loopPartLength(6, axis);
            pos = clampf(pos + std::ceil((value - pos) / part) * part, 0, overlap);
            moved = true;
        }
    } else if (value >= overlap) {
        value -= loopPartLength(2, axis);
        if (value < pos) {
            // The container moves by sixths of the loop length, enough of them to pass the target.
            // With 1000 in all, an overlap of 800, pos 780 and a request of 850, the value becomes
            // 350 and three sixths take pos to 280, which leaves the same 70 to go.
            const float part = loopPartLength(6, axis);
            pos = clampf(pos - std::ceil((pos - value) / part) * part, 0, overlap);
            moved = true;
        }
    }
    if (moved) {
        Vec2 c = containerPos();
        axisOf(c, axis) = -std::trunc(pos);
        setContainerPos(c);
    }
}

// Lets a coast run past the end of a loop by shifting its start and end together, so its length
// stays the same. With half a loop of 500, a coast from -100 to 50 becomes one from -600 to -450.
// The container takes up the shifted start on the first tween step.
void ScrollPane::wrapLoopTarget(Vec2& endPos) {
    const int axis = _loop == 1 ? 0 : (_loop == 2 ? 1 : -1);
    if (axis < 0) return;
    const float overlap = axisOf(_overlapSize, axis);
    const float part = loopPartLength(2, axis);
    float& end = axisOf(endPos, axis);
    float& start = axisOf(_tweenStart, axis);
    if (end > 0) {
        const float tmp = start - part;
        // The shift is made only if the new start is a position the container can have; otherwise
        // the coast ends at the edge as usual.
        if (tmp <= 0 && tmp >= -overlap) {
            end -= part;
            start = tmp;
        }
    } else if (end < -overlap) {
        const float tmp = start + part;
        if (tmp <= 0 && tmp >= -overlap) {
            end += part;
            start = tmp;
        }
    }
}

// ---------------------------------------------------------------- tweens

void ScrollPane::beginScrollTween(int type) {
    // The caller sets _tweenStart, _tweenChange and _tweenDuration beforehand. Type 1 goes to a
    // requested position; type 2 follows a release or a lock, writes its progress to _xPos and
    // _yPos and may bounce.
    _tweenTime = Vec2::ZERO;
    _tweening = type;
    cocos2d::Scheduler* s = scheduler();
    // A tween restarted while another runs keeps the timer that is already scheduled.
    if (s != nullptr && !s->isScheduled(ScrollTweenKey(), this))
        s->schedule([this](float dt) { stepScrollTween(dt); }, this, 0.0f, false, ScrollTweenKey());
    // Follows the change of _tweening, which is what makes automatic bars show.
    refreshBarVisibility();
}

void ScrollPane::killTween() { endScrollTween(); }

void ScrollPane::endScrollTween() {
    const Held self(this);
    // A tween of type 1 that is cut short jumps to its target and reports it with Scroll. One of
    // type 2 stops where it is. Both then send ScrollEnd.
    if (_tweening == 1 && _owner != nullptr) {
        setContainerPos(_tweenStart + _tweenChange);
        // A listener that took the owner away ended the tween with it (ownerGone).
        if (!dispatchOwnerEvent(UIEventType::Scroll)) return;
    }
    _tweening = 0;
    if (cocos2d::Scheduler* s = scheduler()) s->unschedule(ScrollTweenKey(), this);
    dispatchOwnerEvent(UIEventType::ScrollEnd);
}

void ScrollPane::stepScrollTween(float dt) {
    if (_owner == nullptr) return;
    const Held self(this);
    const float nx = stepTweenAxis(0, dt);
    const float ny = stepTweenAxis(1, dt);
    setContainerPos(Vec2(nx, ny));
    if (_tweening == 2) {
        // In type 2 the container leads and the position follows. In type 1 the position already
        // holds the target and must be left alone.
        if (_overlapSize.width > 0) _xPos = clampf(-nx, 0, _overlapSize.width);
        if (_overlapSize.height > 0) _yPos = clampf(-ny, 0, _overlapSize.height);
        if (_pageMode) syncPageController();
    }
    // stepTweenAxis sets an axis's change to 0 when it is done, so the tween is over once both are
    // 0.
    if (_tweenChange.x == 0 && _tweenChange.y == 0) {
        // Cleared before the bars are refreshed and the listeners run: automatic bars can then
        // fade, and a tween started by a listener is not wiped out afterwards.
        _tweening = 0;
        if (cocos2d::Scheduler* s = scheduler()) s->unschedule(ScrollTweenKey(), this);
        wrapLoopPosition();
        syncBarFractions();
        refreshBarVisibility();
        // ScrollEnd follows only if the owner outlived the Scroll dispatch.
        if (dispatchOwnerEvent(UIEventType::Scroll)) dispatchOwnerEvent(UIEventType::ScrollEnd);
    } else {
        syncBarFractions();
        dispatchOwnerEvent(UIEventType::Scroll);
    }
}

// Moves one axis on by dt and returns its new container position. It changes the tween's own time,
// duration, start and change in place, which is how an axis ends or turns into a bounce.
float ScrollPane::stepTweenAxis(int axis, float dt) {
    float& change = axisOf(_tweenChange, axis);
    // A finished axis stays where the container is while the other one runs on.
    if (change == 0) return axisOf(containerPos(), axis);
    float& time = axisOf(_tweenTime, axis);
    float& duration = axisOf(_tweenDuration, axis);
    float& start = axisOf(_tweenStart, axis);
    time += dt;
    float value;
    if (time >= duration) {
        value = start + change;
        change = 0;
    } else {
        // Steps are whole units from the start: a change of -100 is at -87 half way through, as
        // 0.875 of it is cut to a whole number.
        value = start + std::trunc(change * cubicOut(time, duration));
    }
    float upper = 0;
    float lower = -axisOf(_overlapSize, axis);
    // A locked header or footer moves the limit, so the tween can rest with it open instead of
    // being sent back to the content's edge.
    if (_headerLockedSize > 0 && _refreshBarAxis == axis) upper = static_cast<float>(_headerLockedSize);
    if (_footerLockedSize > 0 && _refreshBarAxis == axis)
        lower = -footerLimit(axis, static_cast<float>(_footerLockedSize));

    if (_tweening == 2 && _bouncebackEffect) {
        // Turns round when it has overshot by more than kBounceStartMargin, or when it ended past
        // the limit at all. Ending at 30 with a limit of 0 starts a new stretch from 30 with a
        // change of -30, whose sign no longer meets the first test.
        if ((value > upper + kBounceStartMargin && change > 0) || (value > upper && change == 0)) {
            time = 0;
            duration = kDefaultTweenTime;
            change = upper - value;
            start = value;
        } else if ((value < lower - kBounceStartMargin && change < 0) || (value < lower && change == 0)) {
            time = 0;
            duration = kDefaultTweenTime;
            change = lower - value;
            start = value;
        }
    } else {
        // Without a bounce the axis stops at the limit and is finished, whatever time it has left.
        if (value > upper) {
            value = upper;
            change = 0;
        } else if (value < lower) {
            value = lower;
            change = 0;
        }
    }
    return value;
}

// ---------------------------------------------------------------- input

inline bool ScrollPane::dispatchOwnerEvent(int eventType) {
    // A copy, because _owner may be cleared while the listeners run.
    GComponent* owner = _owner;
    if (owner == nullptr) return false;
    // A listener that frees the owner frees it here, after the dispatch: its
    // destructor then cuts the pane loose, which both holds keep alive.
    const Held self(this);
    {
        const Held held(owner);
        // Dispatches can nest, so the outer event is put back afterwards. lockHeader and
        // lockFooter read _dispatchingEvent to see whether a release is being handled.
        const int previous = _dispatchingEvent;
        _dispatchingEvent = eventType;
        owner->dispatchEvent(eventType);
        _dispatchingEvent = previous;
    }
    // False means the owner is gone, and a caller that gets it should stop before it touches the
    // nodes.
    return _owner != nullptr;
}

void ScrollPane::decayVelocity(float elapsedSeconds) {
    // Time without movement wears the speed down, counted in frames of 1/60 second with the first
    // left out: 0.05 seconds gives 2 frames and the decay squared. Gaps of up to two frames change
    // nothing.
    const float frames = elapsedSeconds * 60 - 1;
    if (frames > 1) {
        const float factor = std::pow(kVelocityDecay, frames);
        _velocity.x *= factor;
        _velocity.y *= factor;
    }
}

void ScrollPane::onTouchBegin(EventContext* context) {
    if (!_touchAllowed || !_touchEffect) return;
    InputEvent* evt = context->getInput();
    if (evt == nullptr) return;
    context->captureTouch();
    const Vec2 pt = _owner->globalToLocal(evt->getPosition());

    if (_tweening != 0) {
        // A touch on a moving pane stops it. The click is cancelled so that stopping does not also
        // press what lies under the finger, and _dragged is set so that a release without any move
        // still goes through onTouchEnd and settles the pane.
        killTween();
        if (_owner == nullptr) return;
        InputProcessor* processor = evt->getProcessor() ? evt->getProcessor() : InputProcessor::getActiveProcessor();
        if (processor != nullptr) processor->cancelClick(evt->getTouchId());
        _dragged = true;
    } else {
        _dragged = false;
    }
    // Container and touch point are stored together: onTouchMove works out each position from this
    // pair.
    _containerPos = containerPos();
    _beginTouchPos = _lastTouchPos = pt;
    _lastTouchGlobalPos = evt->getPosition();
    _isHoldAreaDone = false;
    _velocity = Vec2::ZERO;
    _velocityScale = 1;
    _lastMoveTime = SystemClock::nowMs();
}

// Decides whether the gesture belongs to this pane and, once it does, moves the container with the
// finger, measures the speed for the coast and reports the scroll.
void ScrollPane::onTouchMove(EventContext* context) {
    if (!_touchAllowed || !_touchEffect) return;
    // Another pane's drag, or an object being dragged, has first claim on the finger.
    if ((_draggingPane != nullptr && _draggingPane != this) || GObject::getDraggingObject() != nullptr) return;
    InputEvent* evt = context->getInput();
    if (evt == nullptr) return;
    const Vec2 pt = _owner->globalToLocal(evt->getPosition());

    bool sv = false, sh = false;
    if (_scrollType == ScrollType::VERTICAL) {
        // Up to the sensitivity distance the touch may still be a tap. Once past it,
        // _isHoldAreaDone stays set until the next touch begins and the test is skipped.
        if (!_isHoldAreaDone) {
            _gestureFlag |= 1;
            const float diff = std::fabs(_beginTouchPos.y - pt.y);
            if (diff < kTouchScrollSensitivity) return;
            // A horizontal pane is testing the same gesture: the larger distance wins.
            if ((_gestureFlag & 2) != 0 && diff < std::fabs(_beginTouchPos.x - pt.x)) return;
        }
        sv = true;
    } else if (_scrollType == ScrollType::HORIZONTAL) {
        if (!_isHoldAreaDone) {
            _gestureFlag |= 2;
            const float diff = std::fabs(_beginTouchPos.x - pt.x);
            if (diff < kTouchScrollSensitivity) return;
            if ((_gestureFlag & 1) != 0 && diff < std::fabs(_beginTouchPos.y - pt.y)) return;
        }
        sh = true;
    } else {
        _gestureFlag = 3;
        if (!_isHoldAreaDone) {
            if (std::fabs(_beginTouchPos.y - pt.y) < kTouchScrollSensitivity &&
                std::fabs(_beginTouchPos.x - pt.x) < kTouchScrollSensitivity)
                return;
        }
        sv = sh = true;
    }

    // Measured from where the drag began and not added up move by move, so rounding does not build
    // up. With the container at -100 and the finger going from 300 to 260, the result is -140.
    Vec2 newPos = _containerPos + pt - _beginTouchPos;
    newPos.x = std::trunc(newPos.x);
    newPos.y = std::trunc(newPos.y);
    Vec2 pos = containerPos();
    // Within range the position passes unchanged. Past an edge the part beyond it is multiplied by
    // kPullRatio and capped by the header's or footer's maxSize, or else by that ratio of the
    // view. Without the bounce effect it stops at the edge.
    auto pull = [this](float v, int axis) -> float {
        const float overlap = axisOf(_overlapSize, axis);
        const float view = axisOf(_viewSize, axis);
        if (v > 0) {
            if (!_bouncebackEffect) return 0;
            const float headerMax = _header != nullptr ? axisOf(_header->maxSize, axis) : 0;
            if (headerMax != 0) return std::trunc(std::min(v * kPullRatio, headerMax));
            return std::trunc(std::min(v * kPullRatio, view * kPullRatio));
        }
        if (v < -overlap) {
            if (!_bouncebackEffect) return -overlap;
            const float footerMax = _footer != nullptr ? axisOf(_footer->maxSize, axis) : 0;
            if (footerMax > 0)
                return std::trunc(std::max((v + overlap) * kPullRatio, -footerMax)) - overlap;
            return std::trunc(std::max((v + overlap) * kPullRatio, -view * kPullRatio)) -
                   overlap;
        }
        return v;
    };
    if (sv) pos.y = pull(newPos.y, 1);
    if (sh) pos.x = pull(newPos.x, 0);
    setContainerPos(pos);

    const uint64_t now = SystemClock::nowMs();
    const float deltaTime = frameTime();
    decayVelocity(static_cast<float>(now - _lastMoveTime) / 1000.0f);
    Vec2 deltaPosition = pt - _lastTouchPos;
    // Movement along an axis this gesture does not scroll must not feed the speed.
    if (!sh) deltaPosition.x = 0;
    if (!sv) deltaPosition.y = 0;
    const Vec2 sample(deltaPosition.x / deltaTime, deltaPosition.y / deltaTime);
    // Smooths the speed: each sample counts in proportion to the frame time, about 0.17 for a
    // frame of 1/60 second, so one jerky move does not decide the coast.
    const float weight = deltaTime * 10;
    _velocity = _velocity + (sample - _velocity) * weight;
    const Vec2 deltaGlobal = _lastTouchGlobalPos - evt->getPosition();
    // How far the finger went on the screen for each unit in the owner's space: 10 against 20
    // gives 0.5. coastTarget needs it to judge the speed in screen units.
    if (deltaPosition.x != 0)
        _velocityScale = std::fabs(deltaGlobal.x / deltaPosition.x);
    else if (deltaPosition.y != 0)
        _velocityScale = std::fabs(deltaGlobal.y / deltaPosition.y);

    _lastTouchPos = pt;
    _lastTouchGlobalPos = evt->getPosition();
    _lastMoveTime = now;

    if (_overlapSize.width > 0) _xPos = clampf(-pos.x, 0, _overlapSize.width);
    if (_overlapSize.height > 0) _yPos = clampf(-pos.y, 0, _overlapSize.height);

    if (_loop != 0) {
        const Vec2 before = containerPos();
        // The wrap moved the container by half a loop. The drag origin moves with it, or the next
        // touch move would jump back.
        if (wrapLoopPosition()) _containerPos += containerPos() - before;
    }

    _draggingPane = this;
    _dragged = true;
    _isHoldAreaDone = true;
    syncBarFractions();
    refreshBarVisibility();
    if (_pageMode) syncPageController();
    dispatchOwnerEvent(UIEventType::Scroll);
}

// Ends the drag and works out where the container should settle: back at the edge if it was pulled
// past it, and otherwise where coasting, looping and snapping lead. The result is run as a tween
// of type 2.
void ScrollPane::onTouchEnd(EventContext*) {
    // Comes before the other checks, so the claim on the drag is given up even if touch has been
    // switched off meanwhile.
    if (_draggingPane == this) _draggingPane = nullptr;
    if (!_touchAllowed) return;
    _gestureFlag = 0;
    if (!_dragged || !_touchEffect) {
        _dragged = false;
        return;
    }
    _dragged = false;

    _tweenStart = containerPos();
    Vec2 endPos = _tweenStart;
    bool pastEdge = false;
    for (int axis = 0; axis < 2; ++axis) {
        float& v = axisOf(endPos, axis);
        const float overlap = axisOf(_overlapSize, axis);
        if (v > 0) {
            v = 0;
            pastEdge = true;
        } else if (v < -overlap) {
            v = -overlap;
            pastEdge = true;
        }
    }

    if (pastEdge) {
        _tweenChange = endPos - _tweenStart;
        // The change points back to the edge, so a pull of 50 past the start gives -50 and counts
        // as a pull down, while a pull past the end gives a positive change.
        if (_tweenChange.x < -kPullReleaseThreshold || _tweenChange.y < -kPullReleaseThreshold)
            dispatchOwnerEvent(UIEventType::PullDownRelease);
        else if (_tweenChange.x > kPullReleaseThreshold || _tweenChange.y > kPullReleaseThreshold)
            dispatchOwnerEvent(UIEventType::PullUpRelease);

        float& end = axisOf(endPos, _refreshBarAxis);
        // A listener may have locked the header or footer during the dispatch. The tween then
        // rests with it open, at 50 for a header locked to 50 instead of at 0.
        if (_headerLockedSize > 0 && end == 0) {
            end = static_cast<float>(_headerLockedSize);
            _tweenChange = endPos - _tweenStart;
        } else if (_footerLockedSize > 0 && end == -axisOf(_overlapSize, _refreshBarAxis)) {
            end = -footerLimit(_refreshBarAxis, static_cast<float>(_footerLockedSize));
            _tweenChange = endPos - _tweenStart;
        }
        _tweenDuration = Vec2(kDefaultTweenTime, kDefaultTweenTime);
    } else {
        if (!_inertiaDisabled) {
            decayVelocity(static_cast<float>(SystemClock::nowMs() - _lastMoveTime) / 1000.0f);
            // Also sets _tweenDuration for both axes, as the other branch does by hand.
            endPos = coastTarget(_tweenStart);
        } else {
            _tweenDuration = Vec2(kDefaultTweenTime, kDefaultTweenTime);
        }
        const Vec2 oldChange = endPos - _tweenStart;
        wrapLoopTarget(endPos);
        if (_pageMode || _snapToItem) endPos = snapTarget(endPos, true);
        _tweenChange = endPos - _tweenStart;
        if (_tweenChange.x == 0 && _tweenChange.y == 0) {
            // _dragged is off by now, so automatic bars can begin to fade although no tween
            // follows.
            refreshBarVisibility();
            return;
        }
        if (_pageMode || _snapToItem) {
            // A snap that shortens the coast shortens its time too.
            for (int axis = 0; axis < 2; ++axis) {
                const float change = axisOf(_tweenChange, axis);
                const float old = axisOf(oldChange, axis);
                if (change != 0 && std::fabs(change) < std::fabs(old)) {
                    float& duration = axisOf(_tweenDuration, axis);
                    // A coast of 400 in 2 seconds that snaps to 200 takes 1 second, which keeps
                    // its pace. The default time is the lower limit.
                    duration = std::max(kDefaultTweenTime, std::fabs(change / old) * duration);
                }
            }
        }
    }
    beginScrollTween(2);
}

// Works out how far a release carries each axis and for how long. It scales _velocity in place.
Vec2 ScrollPane::coastTarget(Vec2 pos) {
    for (int axis = 0; axis < 2; ++axis) {
        float& p = axisOf(pos, axis);
        float& v = axisOf(_velocity, axis);
        const float overlap = axisOf(_overlapSize, axis);
        float duration = 0;
        if (p > 0) {
            p = 0;
        } else if (p < -overlap) {
            p = -overlap;
        } else {
            float s = std::fabs(v) * _velocityScale;
            float ratio = 0;
            // The coast sets in gradually above the threshold: at 1.5 times kInertiaThreshold the
            // ratio is 0.5 squared, or 0.25, and from twice the threshold on it is 1.
            if (s > kInertiaThreshold) ratio = std::min(1.0f, std::pow((s - kInertiaThreshold) / kInertiaThreshold, 2.0f));
            // A rate outside (0, 1) has no usable logarithm: no coasting then.
            if (ratio != 0 && _decelerationRate > 0 && _decelerationRate < 1) {
                s *= ratio;
                v *= ratio;
                // The time in which a speed multiplied by the rate on each frame of 1/60 second
                // falls from s to 60. For s of 6000 and a rate of 0.967 that is about 137 frames,
                // or 2.3 seconds.
                duration = std::log(60 / s) / std::log(_decelerationRate) / 60;
                p += std::trunc(v * duration * 0.4f);
            }
        }
        // An axis that does not coast still gets a duration, since the other axis or a snap may
        // start the tween.
        axisOf(_tweenDuration, axis) = std::max(duration, kDefaultTweenTime);
    }
    return pos;
}

void ScrollPane::onMouseWheel(EventContext* context) {
    if (!_mouseWheelEnabled) return;
    InputEvent* evt = context->getInput();
    const int delta = evt != nullptr ? evt->getMouseWheelDelta() : 0;
    const float d = delta > 0 ? 1.0f : -1.0f;
    // The wheel moves a pane sideways only when it can scroll that way and not vertically.
    if (_overlapSize.width > 0 && _overlapSize.height == 0) {
        const float step = _pageMode ? _pageSize.width : _mouseWheelStep;
        setPosX(_xPos + d * step, false);
    } else {
        const float step = _pageMode ? _pageSize.height : _mouseWheelStep;
        setPosY(_yPos + d * step, false);
    }
}

void ScrollPane::onRollOver(EventContext*) {
    // refreshOneBar reads _hover to keep automatic bars shown while the pointer is over the owner.
    _hover = true;
    refreshBarVisibility();
}

void ScrollPane::onRollOut(EventContext*) {
    _hover = false;
    refreshBarVisibility();
}

// ---------------------------------------------------------------- hit test and content changes

GObject* ScrollPane::hitTest(const Vec2& worldPoint, const cocos2d::Camera* camera) {
    if (_owner == nullptr) return nullptr;
    // Bars, header and footer are asked before the clip test because they hang on the owner's
    // node, outside the mask.
    for (GComponent* part : std::initializer_list<GComponent*>{_vtScrollBar, _hzScrollBar}) {
        if (part == nullptr) continue;
        if (GObject* target = part->hitTest(worldPoint, camera)) return target;
    }
    for (GComponent* part : {_header, _footer}) {
        if (part == nullptr || part->displayObject()->getParent() == nullptr) continue;
        if (GObject* target = part->hitTest(worldPoint, camera)) return target;
    }
    if (_maskContainer->isClippingEnabled()) {
        // The clipping region is given in the mask's own space, so the point is converted to it. A
        // point outside hits nothing, and one inside is answered with the owner.
        const Vec2 p = _maskContainer->convertToNodeSpace(worldPoint);
        if (!_maskContainer->getClippingRegion().containsPoint(p)) return nullptr;
    }
    return _owner;
}

// Applies a change of the content's size, or of the place of what is in view, without a visible
// jump while the pane is tweening or being dragged.
void ScrollPane::resizeContentWhileScrolling(float deltaWidth, float deltaHeight, float deltaPosX, float deltaPosY) {
    if (_owner == nullptr) return;
    // Noted before relayoutView changes the overlap, since afterwards the old end could not be
    // recognised.
    const bool rightmost = _xPos == _overlapSize.width;
    const bool bottommost = _yPos == _overlapSize.height;
    _contentSize.width += deltaWidth;
    _contentSize.height += deltaHeight;
    relayoutView();

    if (_tweening == 1) {
        // In a tween of type 1 the position holds the target, so rightmost means it was heading
        // for the end. It is sent to the new end: from a start of -100, an overlap grown from 300
        // to 400 gives a change of -300.
        if (deltaWidth != 0 && rightmost && _tweenChange.x < 0) {
            _xPos = _overlapSize.width;
            _tweenChange.x = -_xPos - _tweenStart.x;
        }
        if (deltaHeight != 0 && bottommost && _tweenChange.y < 0) {
            _yPos = _overlapSize.height;
            _tweenChange.y = -_yPos - _tweenStart.y;
        }
    } else if (_tweening == 2 || _dragged) {
        // Keep the content under the finger (or on its way): shift the
        // container and the origin the motion is measured from.
        Vec2& origin = _tweening == 2 ? _tweenStart : _containerPos;
        Vec2 pos = containerPos();
        // If 60 was added above the content in view, a container at -200 goes to -260 and the
        // origin moves by the same 60, so the next step or touch move goes on from there.
        if (deltaPosX != 0) {
            pos.x -= deltaPosX;
            origin.x -= deltaPosX;
            _xPos = -pos.x;
        }
        if (deltaPosY != 0) {
            pos.y -= deltaPosY;
            origin.y -= deltaPosY;
            _yPos = -pos.y;
        }
        setContainerPos(pos);
    } else {
        Vec2 pos = containerPos();
        // A resting pane that stood at the end stays at the end when the content grows or shrinks.
        if (deltaWidth != 0 && rightmost) {
            _xPos = _overlapSize.width;
            pos.x = -_xPos;
        }
        if (deltaHeight != 0 && bottommost) {
            _yPos = _overlapSize.height;
            pos.y = -_yPos;
        }
        setContainerPos(pos);
    }
    if (_pageMode) syncPageController();
}

}  // namespace fairygui
