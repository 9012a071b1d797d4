/*
 * Layers windows, a modal backdrop, popups and tooltips as children of one root component, and
 * routes touches and sounds for them. A touch begin reaches onStageTouch through the input
 * processor's capture callback, which hides the tooltip and then closes popups outside the touched
 * object. Showing or removing a window or popup ends in adjustModalLayer, which recomputes the
 * backdrop's place from the child list. Popups are tracked by weak pointers, while the backdrop,
 * wait pane and tooltips are retained. The layer logic does nothing until setInstance has
 * registered a root.
 */
#include "fairygui/GRoot.h"

#include <cmath>

#include "engine/CCAudioEngine.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCLog.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "fairygui/GGraph.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/PackageItem.h"
#include "fairygui/Transition.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIPackage.h"
#include "fairygui/Window.h"

namespace fairygui {

int ContentScale::level = 0;
GRoot* GRoot::s_instance = nullptr;
bool GRoot::s_soundEnabled = true;
float GRoot::s_soundVolumeScale = 1.0f;

namespace {

// Together with the root as target this key names the tooltip timer; scheduling, checking and
// unscheduling must use the same pair.
const char* const kTooltipKey = "showTooltipWindow";

float Round(float v) { return std::round(v); }

}  // namespace

namespace {
// Transitions play their sounds through the root instance of the moment.
class RootSoundPlayer : public TransitionSoundPlayer {
public:
    void playSound(const std::string& url, float volume) override {
        if (GRoot* root = GRoot::getInstance()) root->playSound(url, volume);
    }
};
RootSoundPlayer g_rootSoundPlayer;
}  // namespace

// Clearing the instance removes the sound player only if it is still the one installed here, so a
// player set by other code stays in place.
void GRoot::setInstance(GRoot* root) {
    s_instance = root;
    if (root != nullptr)
        Transition::setSoundPlayer(&g_rootSoundPlayer);
    else if (Transition::getSoundPlayer() == &g_rootSoundPlayer)
        Transition::setSoundPlayer(nullptr);
}

// The result is autoreleased, so a caller that keeps it must retain it.
GRoot* GRoot::create(cocos2d::Scene* scene, int zOrder) {
    auto* root = new GRoot();
    root->setTypeName("GRoot");
    if (root->attachToScene(scene, zOrder)) {
        root->autorelease();
        return root;
    }
    delete root;
    return nullptr;
}

GRoot::GRoot() = default;

GRoot::~GRoot() {
    // The processor goes first because its capture callback points back at this root.
    delete _inputProcessor;
    _inputProcessor = nullptr;
    CC_SAFE_RELEASE_NULL(_modalWaitPane);
    CC_SAFE_RELEASE_NULL(_tooltipWin);
    CC_SAFE_RELEASE_NULL(_defaultTooltipWin);
    CC_SAFE_RELEASE_NULL(_modalLayer);
    // Director::getInstance would create a director if none existed, so this is checked first. The
    // timer and the resize listener both capture this root and must be gone before its memory is.
    if (cocos2d::Director::hasInstance()) {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (cocos2d::Scheduler* s = director->getScheduler()) s->unschedule(kTooltipKey, this);
        if (_windowSizeListener != nullptr && director->getEventDispatcher() != nullptr)
            director->getEventDispatcher()->removeEventListener(_windowSizeListener);
    }
    _windowSizeListener = nullptr;
    _popupStack.clear();
    _justClosedPopups.clear();
}

bool GRoot::attachToScene(cocos2d::Scene* scene, int zOrder) {
    // init comes first, since the later steps use the component it sets up. On failure create
    // deletes the root, and the destructor copes with the members that are still null.
    if (!init()) return false;
    _inputProcessor = new InputProcessor(this);
    _inputProcessor->setCaptureCallback([this](int eventType) { onStageTouch(eventType); });
    cocos2d::Director* director = cocos2d::Director::getInstance();
    _windowSizeListener = director->getEventDispatcher()->addCustomEventListener(
        cocos2d::GLView::EVENT_WINDOW_RESIZED, [this](cocos2d::EventCustom*) { onViewResized(); });
    // Run once by hand, because the listener reports later resizes and the root needs its size and
    // scale level now.
    onViewResized();
    if (scene != nullptr) scene->addChild(_displayObject, zOrder);
    return true;
}

void GRoot::onViewResized() {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Size size = director->getOpenGLView() != nullptr
                                   ? director->getOpenGLView()->getDesignResolutionSize()
                                   : director->getWinSize();
    setSize(size.width, size.height);
    const float f = director->getContentScaleFactor();
    // Tested from the highest threshold down, so the first match wins: a factor of 3.0 fails 3.5,
    // passes 2.5 and gives level 2.
    if (f >= 3.5f) {
        ContentScale::level = 3;
    } else if (f >= 2.5f) {
        ContentScale::level = 2;
    } else if (f >= 1.5f) {
        ContentScale::level = 1;
    } else {
        ContentScale::level = 0;
    }
}

void GRoot::onPositionUpdated() {
    // The root's top-left corner at the scene's top edge.
    if (_displayObject != nullptr) _displayObject->setPosition(0.0f, _size.height);
}

// ---------------------------------------------------------------- windows

void GRoot::showWindow(Window* win) {
    if (win == nullptr) return;
    addChild(win);
    adjustModalLayer();
}

void GRoot::hideWindow(Window* win) {
    // The window is left to its own hide effect rather than removed here; hideWindowImmediately is
    // the direct way.
    if (win != nullptr && win->getParent() != nullptr) win->playHideEffect();
}

void GRoot::hideWindowImmediately(Window* win) {
    if (win != nullptr && win->getParent() == this) removeChild(win);
    // Runs even when nothing was removed, so the backdrop also gets corrected for a window that
    // had already left.
    adjustModalLayer();
}

// Moves the window to the place of the topmost window, not to the end of the list, so other
// content above the windows stays above. With children A, B and a button, raising A finds B at
// index 1 and puts A there, below the button.
void GRoot::bringToFront(Window* win) {
    if (!IsLiveComponent(this) || win == nullptr) return;
    const int cnt = numChildren();
    int i;
    if (_modalLayer != nullptr && _modalLayer->getParent() != nullptr && !win->isModal()) {
        // While the backdrop is shown, a window that is not modal starts its search just below it
        // and so cannot be raised over a modal one. If the backdrop is at index 0 the search
        // starts at -1 and nothing moves.
        i = getChildIndex(_modalLayer) - 1;
    } else {
        i = cnt - 1;
    }
    for (; i >= 0; --i) {
        GObject* g = getChildAt(i);
        if (g == win) return;
        if (dynamic_cast<Window*>(g) != nullptr) {
            setChildIndex(win, i);
            return;
        }
    }
}

void GRoot::closeAllExceptModals() {
    // Closing changes _children, so the loop walks a copy. The extra references keep the copied
    // pointers valid if a closing window drops others.
    std::vector<GObject*> copy = _children;
    for (GObject* c : copy) c->retain();
    for (GObject* c : copy) {
        auto* win = dynamic_cast<Window*>(c);
        if (win != nullptr && !win->isModal()) hideWindowImmediately(win);
    }
    for (GObject* c : copy) c->release();
}

void GRoot::closeAllWindows() {
    std::vector<GObject*> copy = _children;
    for (GObject* c : copy) c->retain();
    for (GObject* c : copy) {
        if (auto* win = dynamic_cast<Window*>(c)) hideWindowImmediately(win);
    }
    for (GObject* c : copy) c->release();
}

Window* GRoot::getTopWindow() const {
    for (int i = static_cast<int>(_children.size()) - 1; i >= 0; --i) {
        if (auto* win = dynamic_cast<Window*>(_children[static_cast<size_t>(i)])) return win;
    }
    return nullptr;
}

// Windows that refuse to close on Esc are skipped, not treated as a stop, so the result may lie
// beneath one of them.
Window* GRoot::getTopWindowCanEscClose() const {
    for (int i = static_cast<int>(_children.size()) - 1; i >= 0; --i) {
        auto* win = dynamic_cast<Window*>(_children[static_cast<size_t>(i)]);
        if (win != nullptr && win->getCanEscClose()) return win;
    }
    return nullptr;
}

// ---------------------------------------------------------------- modal layer

void GRoot::createModalLayer() {
    GGraph* layer = GGraph::create();
    layer->drawRect(getWidth(), getHeight(), 0, cocos2d::Color4F(1, 1, 1, 1), UIConfig::modalTint);
    _modalLayer = layer;
    // This reference keeps the backdrop alive while it is out of the tree, so it can be reused for
    // the next modal window.
    _modalLayer->retain();
    _modalLayer->addRelation(this, RelationKind::Size);
}

GObject* GRoot::getModalLayer() {
    if (_modalLayer == nullptr) createModalLayer();
    return _modalLayer;
}

// Reads the backdrop's state instead of scanning windows, so the answer is as fresh as the last
// adjustModalLayer call.
bool GRoot::hasModalWindow() const { return _modalLayer != nullptr && _modalLayer->getParent() != nullptr; }

void GRoot::adjustModalLayer() {
    // Windows shown before a root is registered get no backdrop until a later call.
    if (s_instance == nullptr) return;
    if (_modalLayer == nullptr) createModalLayer();
    // A root missing from the registry has no children to scan.
    const bool live = IsLiveComponent(this);
    const int cnt = live ? numChildren() : 0;
    // The wait pane is moved to the end before the scan, so the indices read below already include
    // that move.
    if (live && _modalWaitPane != nullptr && _modalWaitPane->getParent() != nullptr)
        setChildIndex(_modalWaitPane, cnt - 1);
    // Searching from the top finds the highest modal window, and one backdrop beneath it covers
    // everything lower. With that window at index 1, a new backdrop goes in at 1 and pushes the
    // window to 2.
    for (int i = cnt - 1; i >= 0; --i) {
        auto* win = dynamic_cast<Window*>(getChildAt(i));
        if (win != nullptr && win->isModal()) {
            if (_modalLayer->getParent() == nullptr) {
                addChildAt(_modalLayer, i);
            } else {
                // The backdrop is already in the list, so moving it can shift the window's own
                // index; a plain insert at i would not allow for that.
                setChildIndexBefore(_modalLayer, i);
            }
            return;
        }
    }
    // No modal window is left, so the backdrop is taken out but kept for reuse.
    if (_modalLayer->getParent() != nullptr) removeChild(_modalLayer);
}

// ---------------------------------------------------------------- modal wait

GObject* GRoot::getModalWaitingPane() {
    if (UIConfig::rootWaitPane.empty()) return nullptr;
    if (_modalWaitPane == nullptr) {
        _modalWaitPane = UIPackage::createObjectFromURL(UIConfig::rootWaitPane);
        if (_modalWaitPane == nullptr) return nullptr;
        // Set before the pane is added, so it is sorted above siblings of lower order from the
        // start.
        _modalWaitPane->setSortingOrder(100006);
        _modalWaitPane->retain();
    }
    // Repeated on each request, so a pane that was created earlier takes the root's present size.
    _modalWaitPane->setSize(getWidth(), getHeight());
    _modalWaitPane->addRelation(this, RelationKind::Size);
    return _modalWaitPane;
}

void GRoot::showModalWait() {
    if (GObject* pane = getModalWaitingPane()) addChild(pane);
}

void GRoot::closeModalWait() {
    if (_modalWaitPane != nullptr && _modalWaitPane->getParent() != nullptr) removeChild(_modalWaitPane);
}

bool GRoot::isModalWaiting() const { return _modalWaitPane != nullptr && _modalWaitPane->onStage(); }

// ---------------------------------------------------------------- popups

void GRoot::showPopup(GObject* popup) {
    if (popup == nullptr) return;
    // Showing a popup that is already on the stack closes it, along with those opened above it,
    // and does not show it again.
    if (!_popupStack.empty() && hidePopup(popup)) return;
    _popupStack.emplace_back(popup);
    addChild(popup);
    if (!keepPopupIfAdded(popup)) return;
    adjustModalLayer();
    // A window keeps its own position; other popups are placed at the current input point.
    if (dynamic_cast<Window*>(popup) == nullptr) {
        const cocos2d::Vec2 pos = getPoupPosition(popup, nullptr, PopupDirection::AUTO);
        popup->setPosition(pos.x, pos.y);
    }
}

void GRoot::showPopup(GObject* popup, GObject* target, PopupDirection dir) {
    if (popup == nullptr) return;
    if (!_popupStack.empty() && hidePopup(popup)) return;
    _popupStack.emplace_back(popup);
    if (target != nullptr) {
        GObject* p = target;
        // Climbs from the target to its ancestor directly under this root, since sorting orders
        // compare between siblings. A popup at 0 against an ancestor at 5 becomes 5, and one
        // already at 5 becomes 6. This precedes addChild so the popup is inserted with the final
        // order.
        while (p != nullptr) {
            if (p->getParent() == this) {
                cocos2d::log("GRoot::showPopup: %d, %d", popup->getSortingOrder(), p->getSortingOrder());
                if (popup->getSortingOrder() < p->getSortingOrder()) {
                    popup->setSortingOrder(p->getSortingOrder());
                } else if (popup->getSortingOrder() == p->getSortingOrder()) {
                    popup->setSortingOrder(p->getSortingOrder() + 1);
                }
                break;
            }
            p = p->getParent();
        }
    }
    addChild(popup);
    if (!keepPopupIfAdded(popup)) return;
    adjustModalLayer();
    // A window is left where it is unless the caller named a target or a direction.
    if (dynamic_cast<Window*>(popup) != nullptr && target == nullptr && dir == PopupDirection::AUTO) return;
    const cocos2d::Vec2 pos = getPoupPosition(popup, target, dir);
    popup->setPosition(pos.x, pos.y);
}

bool GRoot::keepPopupIfAdded(GObject* popup) {
    if (popup->getParent() == this) return true;
    // Refused by addChild (a cycle, too deep a tree): a stack entry without a
    // parent would make the next show only take it off again.
    for (size_t i = _popupStack.size(); i-- > 0;) {
        // Walking backwards keeps the indices still to be visited valid after an erase.
        if (_popupStack[i].ptr() == popup) _popupStack.erase(_popupStack.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return false;
}

// When a popup's own button is pressed, the touch begin has already closed the popup before the
// click handler calls this. Finding it in _justClosedPopups leaves it closed; otherwise that same
// press would open it again.
void GRoot::togglePopup(GObject* popup) {
    for (const WeakPtr& w : _justClosedPopups) {
        if (w.ptr() == popup) return;
    }
    showPopup(popup);
}

void GRoot::togglePopup(GObject* popup, GObject* target, PopupDirection dir) {
    for (const WeakPtr& w : _justClosedPopups) {
        if (w.ptr() == popup) return;
    }
    showPopup(popup, target, dir);
}

void GRoot::hidePopup() {
    std::vector<WeakPtr> stack;
    // The stack is emptied before the first close, so popups shown by a close handler go onto a
    // fresh stack and survive this loop.
    stack.swap(_popupStack);
    for (const WeakPtr& w : stack) closePopup(w.ptr());
}

// Closes the popup and those opened after it, topmost first: with A, B, C on the stack, hiding B
// closes C, then B, and leaves A. Returns false if the popup is not on the stack; null means close
// the whole stack.
bool GRoot::hidePopup(GObject* popup) {
    if (popup == nullptr) {
        hidePopup();
        return true;
    }
    int k = -1;
    for (size_t i = 0; i < _popupStack.size(); ++i) {
        if (_popupStack[i].ptr() == popup) {
            k = static_cast<int>(i);
            break;
        }
    }
    if (k < 0) return false;
    // Taken off the stack before any closes: an exit handler may show or hide
    // popups meanwhile.
    std::vector<WeakPtr> closing(_popupStack.begin() + k, _popupStack.end());
    _popupStack.erase(_popupStack.begin() + k, _popupStack.end());
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) closePopup(it->ptr());
    return true;
}

void GRoot::closePopup(GObject* target) {
    // The pointer is null when a weakly held popup has already been destroyed, and a popup without
    // a parent is already off the screen.
    if (target == nullptr || target->getParent() == nullptr) return;
    if (auto* win = dynamic_cast<Window*>(target)) {
        win->playHideEffect();
    } else {
        removeChild(target);
    }
}

void GRoot::closePopupsOutside() {
    // The list describes a single touch, so it is emptied at the start of the next one, even with
    // no popup open.
    _justClosedPopups.clear();
    if (_popupStack.empty()) return;
    GObject* mc = _inputProcessor != nullptr ? _inputProcessor->getCurrentInput()->getTarget() : nullptr;
    // Walks up from the touched object. Reaching a popup means the touch was inside it, so it and
    // those below stay; reaching the root or running out of parents means the touch was outside,
    // and the whole stack closes.
    while (mc != nullptr && mc != this) {
        for (size_t i = 0; i < _popupStack.size(); ++i) {
            if (_popupStack[i].ptr() != mc) continue;
            // The ones above it, taken off before any closes (exit handlers
            // may change the stack).
            std::vector<WeakPtr> closing(_popupStack.begin() + static_cast<ptrdiff_t>(i) + 1, _popupStack.end());
            _popupStack.resize(i + 1);
            for (auto it = closing.rbegin(); it != closing.rend(); ++it) closePopup(it->ptr());
            return;
        }
        mc = mc->findParent();
    }
    std::vector<WeakPtr> stack;
    stack.swap(_popupStack);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        _justClosedPopups.push_back(*it);
        closePopup(it->ptr());
    }
}

// Works in root coordinates: below the target by default, above it for UP, or for AUTO when the
// space below is too short. DOWN keeps the place below even if the popup runs past the edge.
cocos2d::Vec2 GRoot::getPoupPosition(GObject* popup, GObject* target, PopupDirection dir) {
    cocos2d::Vec2 pos;
    cocos2d::Vec2 size;
    if (target != nullptr) {
        pos = globalToLocal(target->localToGlobal(cocos2d::Vec2::ZERO));
        // Both corners are converted, so a scaled target is measured as it appears in the root.
        const cocos2d::Vec2 br = globalToLocal(target->localToGlobal(cocos2d::Vec2(target->getWidth(), target->getHeight())));
        size = br - pos;
    } else {
        const cocos2d::Vec2 input = _inputProcessor != nullptr ? _inputProcessor->getCurrentInput()->getPosition()
                                                               : cocos2d::Vec2::ZERO;
        pos = globalToLocal(input);
    }
    // A missing popup is placed as if it had no size.
    const float popupWidth = popup != nullptr ? popup->getWidth() : 0.0f;
    const float popupHeight = popup != nullptr ? popup->getHeight() : 0.0f;
    float xx = pos.x;
    // Aligns the right edges instead. In a root 1000 wide, a target at 900 that is 80 wide with a
    // popup of 200 gives 900 + 80 - 200 = 780, so both end at 980.
    if (xx + popupWidth > getWidth()) xx = xx + size.x - popupWidth;
    float yy = pos.y + size.y;
    if (dir == PopupDirection::UP || (dir == PopupDirection::AUTO && yy + popupHeight > getHeight())) {
        // A target at y 500 with a popup 300 tall gives 199, leaving a gap of one unit.
        yy = pos.y - popupHeight - 1;
        if (yy < 0) {
            yy = 0;
            // There is no room above either, so the popup is pinned to the top and moved right by
            // half the target's width, leaving part of the target uncovered.
            xx += size.x / 2;
        }
    }
    return cocos2d::Vec2(Round(xx), Round(yy));
}

// ---------------------------------------------------------------- tooltips

void GRoot::showTooltips(const std::string& msg) {
    if (_defaultTooltipWin == nullptr) {
        if (UIConfig::tooltipsWin.empty()) return;
        _defaultTooltipWin = UIPackage::createObjectFromURL(UIConfig::tooltipsWin);
        if (_defaultTooltipWin == nullptr) return;
        // Touches pass through to what lies beneath the tooltip.
        _defaultTooltipWin->setTouchable(false);
        _defaultTooltipWin->retain();
    }
    // Each line of the message gets its own pair of double backquotes: they are closed before a
    // line break and reopened after it.
    std::string text = "``";
    for (char c : msg) {
        if (c == '\n') {
            text += "``\n``";
        } else {
            text += c;
        }
    }
    text += "``";
    _defaultTooltipWin->setText(text);
    showTooltipsWin(_defaultTooltipWin);
}

void GRoot::showTooltipsWin(GObject* tooltipWin) {
    // Held while it is the tooltip: a window its maker lets go of (a script's)
    // stays valid until the tooltip is hidden or replaced.
    if (tooltipWin != nullptr) tooltipWin->retain();
    // The new window was retained before the old one is released, so passing the current tooltip
    // again does not destroy it.
    if (_tooltipWin != nullptr) {
        if (_tooltipWin->getParent() != nullptr) removeChild(_tooltipWin);
        _tooltipWin->release();
    }
    _tooltipWin = tooltipWin;
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // A timer already running is not restarted. A tooltip replaced 0.06 seconds into the wait
    // appears when the first 0.1 seconds end, and the newest window is the one shown.
    if (!scheduler->isScheduled(kTooltipKey, this))
        scheduler->schedule([this](float) { showTooltipWindow(); }, this, 0.1f, false, kTooltipKey);
}

void GRoot::showTooltipWindow() {
    // The timer repeats, so it is stopped at its first tick. Hiding does not stop it, which is why
    // the pointer may be null here.
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kTooltipKey, this);
    if (_tooltipWin == nullptr) return;
    const cocos2d::Vec2 input =
        _inputProcessor != nullptr ? _inputProcessor->getCurrentInput()->getPosition() : cocos2d::Vec2::ZERO;
    const cocos2d::Vec2 pt = globalToLocal(cocos2d::Vec2(input.x + 10, input.y + 20));
    float xx = pt.x;
    float yy = pt.y;
    // In a root 1000 wide, a tooltip of 120 at x 950 would end at 1070, so it moves to 830 and
    // lies to the left of the point.
    if (xx + _tooltipWin->getWidth() > getWidth()) xx = xx - _tooltipWin->getWidth();
    if (yy + _tooltipWin->getHeight() > getHeight()) {
        yy = yy - _tooltipWin->getHeight() - 1;
        if (yy < 0) yy = 0;
    }
    _tooltipWin->setPosition(Round(xx), Round(yy));
    addChild(_tooltipWin);
}

void GRoot::hideTooltips() {
    if (_tooltipWin == nullptr) return;
    GObject* shown = _tooltipWin;
    // Cleared before the removal, so a handler that runs during it finds no tooltip and cannot
    // give up the same reference twice.
    _tooltipWin = nullptr;
    if (shown->getParent() != nullptr) removeChild(shown);
    // Let go at the frame's end: a touch on the window itself hides it, and
    // that touch still walks up from it and delivers to it.
    shown->autorelease();
}

void GRoot::onStageTouch(int eventType) {
    if (eventType != UIEventType::TouchBegin) return;
    hideTooltips();
    // Depends on the input processor having set the current target before it calls back.
    closePopupsOutside();
}

// ---------------------------------------------------------------- input, coordinates

GObject* GRoot::getTouchTarget() const {
    return _inputProcessor != nullptr ? _inputProcessor->getCurrentInput()->getTarget() : nullptr;
}

cocos2d::Vec2 GRoot::getTouchPosition(int touchId) const {
    return _inputProcessor != nullptr ? _inputProcessor->getTouchPosition(touchId) : cocos2d::Vec2::ZERO;
}

// Flips y against the root's height, so 600 in a root 640 high becomes 40. rootToWorld applies the
// same flip before converting, which undoes this one.
cocos2d::Vec2 GRoot::worldToRoot(const cocos2d::Vec2& pt) const {
    cocos2d::Vec2 p = _displayObject->convertToNodeSpace(pt);
    p.y = getHeight() - p.y;
    return p;
}

cocos2d::Vec2 GRoot::rootToWorld(const cocos2d::Vec2& pt) const {
    cocos2d::Vec2 p = pt;
    p.y = getHeight() - p.y;
    return _displayObject->convertToWorldSpace(p);
}

// ---------------------------------------------------------------- sound

void GRoot::playSound(const std::string& url, float volumeScale) {
    if (!s_soundEnabled) return;
    PackageItem* item = UIPackage::getItemByURL(url);
    if (item == nullptr || item->file.empty() || item->owner == nullptr) return;
    // A click plays it outside any script call: the package's rule holds.
    const auto rule = item->owner->getScriptOrigin().confine();
    // The local rule lives until the function returns, so it covers this call. The sound does not
    // loop, and its volume is the product of both scales: 0.5 with a global 0.8 plays at 0.4.
    cocos2d::AudioEngine::play2d(item->file, false, volumeScale * s_soundVolumeScale);
}

}  // namespace fairygui
