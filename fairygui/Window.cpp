/*
 * Implements a window whose content comes from one pane, with optional close button, drag area and
 * content area looked up inside that pane's "frame" child. Showing and removal go through GRoot,
 * while entering the stage drives the rest: the first onEnter starts initialisation, which waits
 * for the UI sources still to load, and later ones go straight to the show effect. Leaving the
 * stage closes the modal wait and then calls onHide. The window holds a reference on the pane,
 * frame, button, drag area, wait pane and sources, and gives them back in the destructor.
 */
#include "fairygui/Window.h"

#include <cmath>

#include "fairygui/GGraph.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

WindowShownCallback Window::s_windowShownCallback;

// Returns an autoreleased window, so a caller that keeps it must retain it or add it to a parent.
// When init fails, the window is not yet in the pool and is deleted directly.
Window* Window::create() {
    auto* win = new Window();
    win->setTypeName("Window");
    if (win->init()) {
        win->autorelease();
        return win;
    }
    delete win;
    return nullptr;
}

Window::Window() = default;

Window::~Window() {
    // A script may keep the pane and its parts: their Click and DragStart
    // listeners name this window and go with it.
    setCloseButton(nullptr);
    setDragArea(nullptr);
    CC_SAFE_RELEASE_NULL(_contentPane);
    CC_SAFE_RELEASE_NULL(_frame);
    CC_SAFE_RELEASE_NULL(_modalWaitPane);
    for (IUISource* source : _uiSources) source->release();
    _uiSources.clear();
}

void Window::handleInit() {
    GComponent::handleInit();
    addEventListener(UIEventType::TouchBegin, [this](EventContext*) {
        if (isShowing() && _bringToFontOnClick) bringToFront();
    });
}

void Window::setContentPane(GComponent* value) {
    if (_contentPane == value) return;
    if (_contentPane != nullptr) {
        removeChild(_contentPane);
        CC_SAFE_RELEASE_NULL(_frame);
        _contentArea = nullptr;  // it belonged to the old pane
        _contentPane->release();
    }
    _contentPane = value;
    if (_contentPane == nullptr) {
        _frame = nullptr;
        return;
    }
    _contentPane->retain();
    addChild(_contentPane);
    // The window takes the pane's size before the relation is added; from then on the pane follows
    // the window's size.
    setSize(_contentPane->getWidth(), _contentPane->getHeight());
    _contentPane->addRelation(this, RelationKind::Size);
    _frame = dynamic_cast<GComponent*>(_contentPane->getChild("frame"));
    if (_frame == nullptr) return;
    _frame->retain();
    setCloseButton(_frame->getChild("closeButton"));
    setDragArea(_frame->getChild("dragArea"));
    _contentArea = _frame->getChild("contentArea");
}

void Window::setCloseButton(GObject* value) {
    // The same button again: releasing it first could free it before it is retained.
    if (_closeButton == value) return;
    if (_closeButton != nullptr) {
        _closeButton->removeEventListener(UIEventType::Click, EventTag(this));
        _closeButton->release();
    }
    _closeButton = value;
    if (_closeButton != nullptr) {
        _closeButton->retain();
        _closeButton->addEventListener(UIEventType::Click, [this](EventContext*) { hide(); }, EventTag(this));
    }
}

void Window::setDragArea(GObject* value) {
    if (_dragArea == value) return;
    if (_dragArea != nullptr) {
        _dragArea->setDraggable(false);
        _dragArea->removeEventListener(UIEventType::DragStart, EventTag(this));
        _dragArea->release();
    }
    _dragArea = value;
    if (_dragArea == nullptr) return;
    _dragArea->retain();
    // An empty graph catches no touches: a transparent rectangle makes it.
    if (auto* graph = dynamic_cast<GGraph*>(_dragArea); graph != nullptr && graph->isEmpty()) {
        graph->drawRect(graph->getWidth(), graph->getHeight(), 0, cocos2d::Color4F(0, 0, 0, 0),
                        cocos2d::Color4F(0, 0, 0, 0));
    }
    _dragArea->setDraggable(true);
    _dragArea->addEventListener(
        UIEventType::DragStart,
        [this](EventContext* context) {
            // Cancels the area's own drag and moves the whole window with the same touch instead;
            // -1 is passed when the event carries no input.
            context->preventDefault();
            startDrag(context->getInput() != nullptr ? context->getInput()->getTouchId() : -1);
        },
        EventTag(this));
}

// ---------------------------------------------------------------- showing

void Window::show() {
    // A window that already has a parent only replays its effect. Otherwise GRoot shows it, and
    // the effect comes from onEnter or finishInit.
    if (_parent != nullptr) {
        playShowEffect();
        return;
    }
    if (GRoot* root = GRoot::getInstance()) root->showWindow(this);
}

void Window::hide() {
    if (isShowing()) playHideEffect();
}

void Window::hideImmediately() {
    if (GRoot* root = GRoot::getInstance()) root->hideWindowImmediately(this);
}

void Window::toggleShow() {
    if (_parent != nullptr) {
        playHideEffect();
    } else if (GRoot* root = GRoot::getInstance()) {
        root->showWindow(this);
    }
}

void Window::toggleStatus() {
    if (isTop()) {
        hide();
    } else {
        show();
    }
}

bool Window::isTop() const {
    // The last child is drawn on top: with three children, only index 2 passes.
    return _parent != nullptr && _parent->getChildIndex(this) == _parent->numChildren() - 1;
}

void Window::bringToFront() {
    if (GRoot* root = GRoot::getInstance()) root->bringToFront(this);
}

void Window::playShowEffect() { onShown(); }

// hide and toggleShow leave the removal to this step, so whatever runs here must end in
// hideImmediately or the window stays up.
void Window::playHideEffect() { hideImmediately(); }

void Window::onInit() {}

void Window::onShown() {
    if (s_windowShownCallback) s_windowShownCallback(this);
}

void Window::onHide() {}

bool Window::queryHook(void*, void*) { return false; }

void Window::Update(float) {}

// ---------------------------------------------------------------- modal wait

void Window::showModalWait(int requestingCmd) {
    // Zero keeps the command recorded earlier. The command is stored even when no wait pane is
    // configured, so closeModalWait can still match it.
    if (requestingCmd != 0) _requestingCmd = requestingCmd;
    if (UIConfig::windowWaitPane.empty()) return;
    if (_modalWaitPane == nullptr) {
        _modalWaitPane = UIPackage::createObjectFromURL(UIConfig::windowWaitPane);
        if (_modalWaitPane == nullptr) return;
        _modalWaitPane->retain();
    }
    if (GObject* area = _contentArea.ptr()) {
        // An area set by hand without a frame is taken in this window's coordinates.
        cocos2d::Vec2 pt;
        if (_frame != nullptr) {
            // The area's position is relative to the frame, so the frame's origin is first brought
            // into window coordinates and cut to whole units. An origin of (10.6, 4.2) with the
            // area at (5, 30) puts the pane at (15, 34).
            pt = globalToLocal(_frame->localToGlobal(cocos2d::Vec2::ZERO));
            pt = cocos2d::Vec2(std::trunc(pt.x), std::trunc(pt.y));
        }
        _modalWaitPane->setPosition(pt.x + area->getX(), pt.y + area->getY());
        _modalWaitPane->setSize(area->getWidth(), area->getHeight());
    } else {
        _modalWaitPane->setSize(getWidth(), getHeight());
    }
    addChild(_modalWaitPane);
}

bool Window::closeModalWait(int requestingCmd) {
    // A non-zero command closes only its own wait: after showModalWait(7), closing with 9 returns
    // false and the pane stays, while 7 or 0 closes it.
    if (requestingCmd != 0 && _requestingCmd != requestingCmd) return false;
    _requestingCmd = 0;
    if (_modalWaitPane != nullptr && _modalWaitPane->getParent() != nullptr) removeChild(_modalWaitPane);
    return true;
}

// ---------------------------------------------------------------- initialisation

void Window::addUISource(IUISource* source) {
    if (source == nullptr) return;
    // One reference is taken per entry, so a source added twice is released twice. Add sources
    // before the window first enters the stage, because initWindow does nothing once
    // initialisation is done.
    source->retain();
    _uiSources.push_back(source);
}

void Window::initWindow() {
    if (_inited || _loading) return;
    if (!_uiSources.empty()) {
        _loading = false;
        // Copies: a source may report loaded from inside load().
        const std::vector<IUISource*> sources = _uiSources;
        for (IUISource* source : sources) {
            if (!source->isLoaded()) {
                source->load([this]() { onSourcesLoaded(); });
                // Set even when load() has already reported back. In that case onSourcesLoaded may
                // have run finishInit, and this flag stops the check after the loop from running
                // it again.
                _loading = true;
            }
        }
        if (!_loading) finishInit();
    } else {
        finishInit();
    }
}

void Window::finishInit() {
    // Set before the script event and onInit, so that a nested initWindow or onSourcesLoaded
    // returns at once.
    _inited = true;
    sendLuaEvent("onFirstEnter");
    onInit();
    // The window may have been hidden while its sources loaded; the effect then waits for the next
    // onEnter.
    if (isShowing()) playShowEffect();
}

void Window::onSourcesLoaded() {
    if (_inited) return;
    for (IUISource* source : _uiSources) {
        // Runs once per reporting source and goes on only when none is pending: with two sources,
        // the first report returns here and the second finishes.
        if (!source->isLoaded()) return;
    }
    finishInit();
}

void Window::onEnter() {
    GComponent::onEnter();
    if (_inited) {
        // While sources are still loading neither branch runs, and finishInit plays the effect
        // later.
        playShowEffect();
    } else if (!_loading) {
        initWindow();
    }
}

void Window::onExit() {
    GComponent::onExit();
    closeModalWait();
    onHide();
}

}  // namespace fairygui
