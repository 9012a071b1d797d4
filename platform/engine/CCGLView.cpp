/*
 * Connects the engine to its desktop window: GLView does the arithmetic between frame, design and
 * framebuffer sizes and routes input, while GLViewImpl owns an SDL window with its OpenGL context.
 * pollEvents takes SDL events, translates them and passes them to dispatchEvent, where filters may
 * swallow them before the callback and the engine's dispatcher see them. A change of frame size
 * goes through updateDesignResolution, which sets the scales and the viewport that drawing and
 * mouse positions both rely on. Context attributes have to be set before a view is created.
 * Display sizes come from a replaceable source that needs no window.
 */
#include "engine/CCGLView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include "engine/CCDesktop.h"
#include "engine/CCGLEntries.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCTouch.h"
#include "engine/CCTexture2D.h"
#include "engine/VirtualKeys.h"

namespace cocos2d {

namespace {

// Display queries need the video subsystem; keep it up only for the query
// when no window holds it.
class VideoSubsystem {
public:
    // SDL counts its InitSubSystem calls, so this raises the count and the destructor lowers it. A
    // window that already holds the subsystem is not disturbed by a query.
    VideoSubsystem() : _ok(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        // Only a successful start may be undone, otherwise the count would drop below what others
        // hold.
        if (_ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A copy would quit the subsystem a second time for a single start.
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool ok() const { return _ok; }

private:
    bool _ok;
};

// The video subsystem and the GL library stay loaded for the rest of the
// process once a view was made: unloading the GL driver with every window
// costs a reload per window and hides the driver's own allocations from leak
// reports behind an unloaded module.
bool ensureVideoForGL() {
    // Set only after both steps have worked, so a failed attempt is repeated with the next view.
    static bool ready = false;
    if (ready) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLViewImpl: SDL video: %s", SDL_GetError());
        return false;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        log("GLViewImpl: OpenGL library: %s", SDL_GetError());
        // Undoes the start above, so that a failure here does not keep the video subsystem up and
        // a retry begins from the same count.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    ready = true;
    return true;
}

Rect toRect(const SDL_Rect& r) {
    return Rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h));
}

// The display metrics as SDL reports them for the primary display.
class SdlDisplayMetrics : public DisplayMetricsSource {
public:
    Rect displayBounds() override {
        VideoSubsystem video;
        SDL_Rect r{0, 0, 0, 0};
        if (!video.ok() || SDL_GetDisplayBounds(0, &r) != 0) return Rect();
        return toRect(r);
    }
    Rect displayUsableBounds() override {
        VideoSubsystem video;
        SDL_Rect r{0, 0, 0, 0};
        if (!video.ok()) return Rect();
        // If the usable area is not available, the second call fills r with the full bounds. The
        // empty Rect is returned only when both calls fail.
        if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) return Rect();
        return toRect(r);
    }
    // Desktop Linux has no per-process display virtualisation: logical pixels
    // are physical pixels.
    float displayScale() override { return 1.0f; }
    // SDL can't tell a frame's caption height before a window exists; the
    // usable bounds already leave out panels, so no caption is reserved.
    int captionHeight() override { return 0; }
};

SdlDisplayMetrics s_sdlDisplayMetrics;
// The source that the static display queries ask, the SDL one unless setDisplayMetricsSource
// replaced it. The pointer is not owned: a replacement has to outlive its use or be taken out with
// null first.
std::atomic<DisplayMetricsSource*> s_displayMetrics{&s_sdlDisplayMetrics};

}  // namespace

GLContextAttrs GLView::s_glContextAttrs;

const char* GLView::EVENT_WINDOW_RESIZED = "glview_window_resized";

GLView::GLView() = default;
GLView::~GLView() { CC_SAFE_RELEASE_NULL(_mouseTouch); }

// The attributes are read when a view creates its window and context, so a change affects only
// views made afterwards.
void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { s_glContextAttrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return s_glContextAttrs; }

// ---------------------------------------------------------------- display metrics

Rect GLView::getDisplayBounds() { return s_displayMetrics.load()->displayBounds(); }

Rect GLView::getDisplayUsableBounds() { return s_displayMetrics.load()->displayUsableBounds(); }

// A source may report zero, a negative number, infinity or NaN. Those become 1, so callers can
// divide by the result.
float GLView::getDisplayScale() {
    const float scale = s_displayMetrics.load()->displayScale();
    return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

int GLView::getCaptionHeight() { return std::max(0, s_displayMetrics.load()->captionHeight()); }

void GLView::setDisplayMetricsSource(DisplayMetricsSource* source) {
    // Null restores the SDL source, so the stored pointer is never null and the queries above need
    // no check.
    s_displayMetrics.store(source != nullptr ? source : &s_sdlDisplayMetrics);
}

DisplayMetricsSource* GLView::getDisplayMetricsSource() { return s_displayMetrics.load(); }

// ---------------------------------------------------------------- sizes

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // The first frame size also becomes the design size, so a view without an explicit design
    // resolution works at scale 1. Later calls keep the design that was set.
    if (_designResolutionSize.width <= 0 || _designResolutionSize.height <= 0) {
        _designResolutionSize = _frameSize;
        _resolutionPolicy = ResolutionPolicy::SHOW_ALL;
        _requestedDesignSize = _designResolutionSize;
    }
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0 || policy == ResolutionPolicy::UNKNOWN) return;
    // The requested size is kept apart from the effective one because the FIXED policies derive a
    // new width or height. Starting from the request each time prevents the rounding of one resize
    // from being carried into the next.
    _requestedDesignSize = Size(width, height);
    _designResolutionSize = _requestedDesignSize;
    _resolutionPolicy = policy;
    updateDesignResolution();
}

// Derives scales, effective design size and viewport from the frame and the requested design. With
// a 1280 x 720 frame and a 960 x 640 design the raw scales are 1.333 and 1.125. SHOW_ALL takes
// 1.125 for both: the viewport is 1080 x 720 with bars of 100 at the sides. NO_BORDER takes 1.333:
// the viewport is 1280 x 853 and about 67 are cut off at the top and the bottom.
void GLView::updateDesignResolution() {
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _requestedDesignSize.width <= 0 ||
        _requestedDesignSize.height <= 0) {
        // Without both sizes a scale would divide by zero or become zero. The viewport is then the
        // plain frame, the scales keep their values and no event is sent.
        _viewPortRect = Rect(0.0f, 0.0f, _frameSize.width, _frameSize.height);
        return;
    }
    Size design = _requestedDesignSize;
    float sx = _frameSize.width / design.width;
    float sy = _frameSize.height / design.height;
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            // The height decides the scale and the width follows: 1280 / 1.125 is 1137.8, rounded
            // up to 1138 so that the design covers the whole frame.
            design.width = std::ceil(_frameSize.width / sx);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            design.height = std::ceil(_frameSize.height / sy);
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }
    _scaleX = sx;
    _scaleY = sy;
    _designResolutionSize = design;
    const float vw = design.width * sx;
    const float vh = design.height * sy;
    // Centres the viewport in the frame. The origin is negative when the scaled design is larger
    // than the frame, as with NO_BORDER.
    _viewPortRect = Rect((_frameSize.width - vw) / 2.0f, (_frameSize.height - vh) / 2.0f, vw, vh);
    // Sent last, when the fields already hold the new sizes. hasInstance is asked first so that a
    // resize does not create a Director, and views other than the Director's stay silent.
    if (Director::hasInstance() && Director::getInstance()->getOpenGLView() == this) {
        if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
            d->dispatchCustomEvent(EVENT_WINDOW_RESIZED, this);
    }
}

// With NO_BORDER part of the design lies outside the frame, so the visible part is the frame
// divided by the scale: 1280 x 720 at 1.333 shows 960 x 540 of a 960 x 640 design. With the other
// policies it is the effective design size.
Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER && _scaleX > 0 && _scaleY > 0) {
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    }
    return _designResolutionSize;
}

// The corner of the visible part in design coordinates. In the example of 540 visible out of 640,
// 50 are hidden below, so the origin is (0, 50).
Vec2 GLView::getVisibleOrigin() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        const Size visible = getVisibleSize();
        return Vec2((_designResolutionSize.width - visible.width) / 2.0f,
                    (_designResolutionSize.height - visible.height) / 2.0f);
    }
    return Vec2();
}

Rect GLView::getVisibleRect() const {
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

// The base view has no content scale to change and reports that; GLViewImpl stores one.
bool GLView::setContentScaleFactor(float) { return false; }

bool GLView::isScissorEnabled() const {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer != nullptr && renderer->isScissorEnabled();
}

Rect GLView::getScissorRect() const {
    Renderer* renderer = Director::getInstance()->getRenderer();
    return renderer != nullptr ? renderer->getScissorRect() : Rect();
}

// Scissor state is kept by the renderer alone. This view only forwards to it, so the getters above
// read back what the renderer has, and without a renderer the call does nothing.
void GLView::setScissorInPoints(float x, float y, float width, float height) {
    if (Renderer* renderer = Director::getInstance()->getRenderer())
        renderer->setScissorInPoints(Rect(x, y, width, height));
}

// Turns a rectangle in design units into framebuffer pixels: times the design scale gives frame
// units, times the ratio of framebuffer to frame viewport gives pixels. With a 1080 x 720 viewport
// at x = 100, scale 1.125 and zoom 2, x = 480 becomes 200 + 480 * 1.125 * 2 = 1280.
void GLView::setViewPortInPoints(float x, float y, float width, float height) {
    // NaN or infinity can't be converted to an integer in a defined way, so such a call leaves the
    // viewport as it is.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) return;
    // What is recorded or batched was meant for the viewport in effect.
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->drawPending();
    const Rect frame = getFramebufferViewport();
    // The ratio combines the zoom and, on GLViewImpl, the pixel density. An empty viewport gives 0
    // instead of a division by zero.
    const float toPixelsX = _viewPortRect.size.width > 0 ? frame.size.width / _viewPortRect.size.width : 0.0f;
    const float toPixelsY = _viewPortRect.size.height > 0 ? frame.size.height / _viewPortRect.size.height : 0.0f;
    glViewport(static_cast<GLint>(frame.origin.x + x * _scaleX * toPixelsX),
               static_cast<GLint>(frame.origin.y + y * _scaleY * toPixelsY),
               static_cast<GLsizei>(std::max(0.0f, width * _scaleX * toPixelsX)),
               static_cast<GLsizei>(std::max(0.0f, height * _scaleY * toPixelsY)));
}

void GLView::renderScene(Scene* scene, Renderer* renderer) {
    if (scene == nullptr || renderer == nullptr) return;
    scene->render(renderer, Mat4());
}

void GLView::setCursor(const std::string&, Vec2) {}

void GLView::setIcon(const std::string& filename) { setIcon(std::vector<std::string>{filename}); }

void GLView::setIcon(const std::vector<std::string>&) {}

// The viewport in window units, which is the frame's viewport times the zoom. GLViewImpl extends
// it for windows whose drawable has more pixels than that.
Rect GLView::getFramebufferViewport() const {
    return Rect(_viewPortRect.origin.x * _frameZoomFactor, _viewPortRect.origin.y * _frameZoomFactor,
                _viewPortRect.size.width * _frameZoomFactor, _viewPortRect.size.height * _frameZoomFactor);
}

void GLView::setFrameZoomFactor(float zoom) {
    // Zero, negative numbers and NaN fail the comparison and are ignored, because windowToDesign
    // divides by the zoom.
    if (zoom > 0.0f) _frameZoomFactor = zoom;
}

namespace {
// The KMOD masks cover the left and the right key, so either side sets the engine's single bit.
uint16_t Modifiers(Uint16 mod) {
    uint16_t m = 0;
    if (mod & KMOD_SHIFT) m |= InputEvent::kShift;
    if (mod & KMOD_CTRL) m |= InputEvent::kCtrl;
    if (mod & KMOD_ALT) m |= InputEvent::kAlt;
    return m;
}


// The queued control character of a key, as the window system's message
// translation gives one after the key's press: Backspace 8, Tab 9, Enter 13
// (10 with Ctrl), Esc 27, Ctrl with a letter 1 to 26. 0 for other keys.
int ControlCharOf(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    switch (k) {
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return ctrl ? 10 : 13;
        case SDLK_ESCAPE: return 27;
        default: break;
    }
    // Ctrl with C gives 3, since the letters' key codes follow one another from SDLK_a.
    if (ctrl && k >= SDLK_a && k <= SDLK_z) return static_cast<int>(k - SDLK_a) + 1;
    return 0;
}

// The window-system event type of those queued characters: registered with
// the first such character, 0 until then.
Uint32 s_charEventType = 0;

Uint32 CharEventType() {
    if (s_charEventType == 0) {
        // SDL returns the largest Uint32 when it has no event numbers left. The type then stays 0,
        // pollEvents queues no character, and the next such key tries again.
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) s_charEventType = type;
    }
    return s_charEventType;
}

// The engine's event for one window-system event (type None for the ones it
// does not report).
InputEvent Translate(const SDL_Event& e) {
    // The event starts as type None, and kinds without a case below leave it so. x and y carry
    // different things depending on the type: a position for buttons and moves, scroll amounts for
    // the wheel, the new size for a resize and the code for a character.
    InputEvent out;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.virtualKey = SdlKeyToVk(e.key.keysym.sym);
            out.keyCode = SdlKeyToEngineKey(e.key.keysym.sym);
            out.modifiers = Modifiers(e.key.keysym.mod);
            out.repeat = e.key.repeat != 0;
            out.windowId = e.key.windowID;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            // Buttons beyond the three named ones keep SDL's number; handleEngineInput maps them
            // further.
            out.button = e.button.button == SDL_BUTTON_LEFT     ? InputEvent::kLeft
                         : e.button.button == SDL_BUTTON_MIDDLE ? InputEvent::kMiddle
                         : e.button.button == SDL_BUTTON_RIGHT  ? InputEvent::kRight
                                                                : static_cast<int32_t>(e.button.button);
            out.x = e.button.x;
            out.y = e.button.y;
            // SDL's button events do not carry the modifier keys, so their present state is asked
            // for.
            out.modifiers = Modifiers(SDL_GetModState());
            out.windowId = e.button.windowID;
            break;
        case SDL_MOUSEMOTION:
            out.type = InputEvent::Type::MouseMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            out.windowId = e.motion.windowID;
            break;
        case SDL_MOUSEWHEEL:
            out.type = InputEvent::Type::MouseWheel;
            out.x = e.wheel.x;
            out.y = e.wheel.y;
            out.windowId = e.wheel.windowID;
            break;
        case SDL_TEXTINPUT:
            out.type = InputEvent::Type::TextInput;
            out.text = e.text.text;
            out.windowId = e.text.windowID;
            break;
        case SDL_QUIT:
            out.type = InputEvent::Type::Quit;
            break;
        case SDL_WINDOWEVENT:
            out.windowId = e.window.windowID;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: out.type = InputEvent::Type::WindowClose; break;
                case SDL_WINDOWEVENT_MAXIMIZED: out.type = InputEvent::Type::WindowMaximized; break;
                case SDL_WINDOWEVENT_MINIMIZED: out.type = InputEvent::Type::WindowMinimized; break;
                case SDL_WINDOWEVENT_RESTORED: out.type = InputEvent::Type::WindowRestored; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.type = InputEvent::Type::WindowResized;
                    out.x = e.window.data1;
                    out.y = e.window.data2;
                    break;
                default: break;
            }
            break;
        default:
            // The type is assigned at run time, so it can't be a case label. The test against 0
            // keeps an unregistered type from matching anything.
            if (s_charEventType != 0 && e.type == s_charEventType) {
                out.type = InputEvent::Type::Char;
                out.x = e.user.code;
                out.windowId = e.user.windowID;
            }
            break;
    }
    return out;
}
}  // namespace

void GLView::addEventFilter(const std::string& name, std::function<bool(const InputEvent&)> filter) {
    // Names stay unique because an old filter of that name goes first. The new one is added at the
    // end, so it counts as the newest and is asked first. An empty function only removes.
    removeEventFilter(name);
    if (filter) _namedFilters.emplace_back(name, std::move(filter));
}

void GLView::removeEventFilter(const std::string& name) {
    for (auto it = _namedFilters.begin(); it != _namedFilters.end(); ++it) {
        if (it->first == name) {
            _namedFilters.erase(it);
            // The erase makes the iterator invalid, and since names are unique there is nothing
            // further to look for.
            return;
        }
    }
}

bool GLView::hasEventFilter(const std::string& name) const {
    for (const auto& f : _namedFilters)
        if (f.first == name) return true;
    return false;
}

namespace {
// The side-specific virtual key of a modifier's engine key code; 0 for others.
int SideKeyOf(int32_t keyCode) {
    switch (keyCode) {
        case InputEvent::kKeyLeftShift: return VK_LSHIFT;
        case InputEvent::kKeyRightShift: return VK_RSHIFT;
        case InputEvent::kKeyLeftCtrl: return VK_LCONTROL;
        case InputEvent::kKeyRightCtrl: return VK_RCONTROL;
        case InputEvent::kKeyLeftAlt: return VK_LMENU;
        case InputEvent::kKeyRightAlt: return VK_RMENU;
        default: return 0;
    }
}
}  // namespace

// Passes one event through the stages: key state, named filters, the single filter, the callback,
// then the engine's dispatcher. False means that a filter swallowed it, and pollEvents then skips
// its own window handling too. An event of type None returns true, so that this handling still
// runs.
bool GLView::dispatchEvent(const InputEvent& event) {
    if (event.type == InputEvent::Type::None) return true;
    // Held keys follow every key event the view sees, before any filter, so
    // the game's key-state queries agree with what was processed.
    if (event.type == InputEvent::Type::KeyDown || event.type == InputEvent::Type::KeyUp)
        desktop::NoteKeyEvent(event.virtualKey, SideKeyOf(event.keyCode), event.type == InputEvent::Type::KeyDown);
    // A filter may add or remove filters: ask a copy, newest first.
    if (!_namedFilters.empty()) {
        // A filter removed by another one during this event is still asked, since it remains in
        // the copy. The first one that returns true ends the event for everybody after it.
        auto filters = _namedFilters;
        for (auto it = filters.rbegin(); it != filters.rend(); ++it)
            if (it->second(event)) return false;
    }
    if (_eventFilter && _eventFilter(event)) return false;
    if (_eventCallback) _eventCallback(event);
    handleEngineInput(event);
    return true;
}

// Window position to design position, both counted from the top left. The zoom is undone first,
// then the viewport's margin is taken off, then the design scale. With the 1280 x 720 frame,
// margin 100 and scale 1.125, the point (640, 360) becomes (480, 320), the middle of a 960 x 640
// design.
Vec2 GLView::windowToDesign(float x, float y) const {
    const float fx = x / _frameZoomFactor;
    const float fy = y / _frameZoomFactor;
    // The viewport's origin counts from the bottom, as in OpenGL, while window positions count
    // from the top. This is the margin above the viewport.
    const float top = _frameSize.height - _viewPortRect.origin.y - _viewPortRect.size.height;
    return Vec2((fx - _viewPortRect.origin.x) / _scaleX, (fy - top) / _scaleY);
}

// Turns an event into the engine's touch, mouse and keyboard events. Only the view that the
// Director uses does so, and a view without a Director does not create one.
void GLView::handleEngineInput(const InputEvent& event) {
    if (!Director::hasInstance()) return;
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    if (dispatcher == nullptr || director->getOpenGLView() != this) return;
    const float designHeight = _designResolutionSize.height;
    // Listeners also get the position counted from the bottom: 100 below the top of a 640 high
    // design is 540. The height is read once for the whole event.
    auto toWorld = [designHeight](const Vec2& p) { return Vec2(p.x, designHeight - p.y); };
    auto mouseEvent = [&](EventMouse::MouseEventType type, const Vec2& at) {
        EventMouse m(type);
        m.setCursorPosition(at, toWorld(at));
        return m;
    };
    auto engineButton = [](int32_t button) {
        switch (button) {
            case InputEvent::kLeft: return EventMouse::MouseButton::BUTTON_LEFT;
            case InputEvent::kRight: return EventMouse::MouseButton::BUTTON_RIGHT;
            case InputEvent::kMiddle: return EventMouse::MouseButton::BUTTON_MIDDLE;
            // For the further buttons the engine's numbers are one below SDL's, so button 4
            // becomes 3.
            default: return static_cast<EventMouse::MouseButton>(button - 1);
        }
    };
    switch (event.type) {
        case InputEvent::Type::MouseDown:
        case InputEvent::Type::MouseUp: {
            const bool down = event.type == InputEvent::Type::MouseDown;
            _cursor = windowToDesign(static_cast<float>(event.x), static_cast<float>(event.y));
            if (event.button == InputEvent::kLeft) {
                // The left button acts as one finger with id 0. A second press without a release
                // in between starts no new touch, and a release without a press ends none.
                if (down && _mouseTouch == nullptr) {
                    _mouseTouch = new Touch();
                    _mouseTouch->setTouchInfo(0, _cursor, toWorld(_cursor));
                    dispatcher->dispatchTouchEvent(EventTouch::EventCode::BEGAN, _mouseTouch);
                } else if (!down && _mouseTouch != nullptr) {
                    Touch* touch = _mouseTouch;
                    // The member is cleared before the listeners run. If one of them leads back
                    // into this view, it finds no touch in progress, and the touch can't be ended
                    // or released twice.
                    _mouseTouch = nullptr;
                    touch->setTouchInfo(0, _cursor, toWorld(_cursor));
                    dispatcher->dispatchTouchEvent(EventTouch::EventCode::ENDED, touch);
                    touch->release();
                }
            }
            EventMouse m = mouseEvent(down ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP,
                                      _cursor);
            m.setMouseButton(engineButton(event.button));
            dispatcher->dispatchMouseEvent(&m);
            break;
        }
        case InputEvent::Type::MouseMove: {
            _cursor = windowToDesign(static_cast<float>(event.x), static_cast<float>(event.y));
            // The pointer counts as a moving finger only between press and release of the left
            // button. The mouse event below is sent in both cases.
            if (_mouseTouch != nullptr) {
                _mouseTouch->setTouchInfo(0, _cursor, toWorld(_cursor));
                dispatcher->dispatchTouchEvent(EventTouch::EventCode::MOVED, _mouseTouch);
            }
            EventMouse m = mouseEvent(EventMouse::MouseEventType::MOUSE_MOVE, _cursor);
            dispatcher->dispatchMouseEvent(&m);
            break;
        }
        case InputEvent::Type::MouseWheel: {
            // A wheel event's x and y are scroll amounts, so the position comes from the last
            // button or move event.
            EventMouse m = mouseEvent(EventMouse::MouseEventType::MOUSE_SCROLL, _cursor);
            // Towards the user (SDL: negative y) scrolls on to later content.
            m.setScrollData(static_cast<float>(event.x), static_cast<float>(-event.y));
            dispatcher->dispatchMouseEvent(&m);
            break;
        }
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp: {
            EventKeyboard k(static_cast<EventKeyboard::KeyCode>(event.keyCode),
                            event.type == InputEvent::Type::KeyDown);
            dispatcher->dispatchKeyboardEvent(&k);
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------- GLViewImpl

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                                       bool resizable, bool borderless) {
    auto* view = new GLViewImpl();
    // A failed view was never handed out, so it is deleted directly. On success the pool takes
    // over the reference from new, and the caller has to retain the view to keep it.
    if (!view->initWithRect(viewName, rect, frameZoomFactor, resizable, borderless)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

GLViewImpl* GLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0.0f, 0.0f, 960.0f, 640.0f), 1.0f, false, false);
}

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) {
    // Full screen here means a window without a border that covers the display, with no change of
    // display mode. If the bounds can't be read they are empty, and initWithRect refuses the size.
    return createWithRect(viewName, getDisplayBounds(), 1.0f, false, true);
}

GLViewImpl::GLViewImpl() = default;

// end can be called any number of times, so a view that was already ended is destroyed in the same
// way. It runs first, so the window is gone before the picture cursor is freed.
GLViewImpl::~GLViewImpl() {
    end();
    if (_pictureCursor != nullptr) SDL_FreeCursor(_pictureCursor);
}

// Builds window and context in the order SDL requires: attributes first, then the window, then the
// context, then what depends on a current context. If the window or the context fails, end clears
// up what exists, which also marks the view as closing.
bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable,
                              bool borderless) {
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        log("GLViewImpl: bad window size %gx%g", static_cast<double>(rect.size.width),
            static_cast<double>(rect.size.height));
        return false;
    }
    if (!ensureVideoForGL()) return false;
    _viewName = viewName;
    _frameZoomFactor = frameZoomFactor > 0.0f ? frameZoomFactor : 1.0f;

    const GLContextAttrs& a = s_glContextAttrs;
    // Attributes are global in SDL and would otherwise remain from an earlier view. They take
    // effect when the window is created, so they are set before that.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisamplingCount);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (borderless) flags |= SDL_WINDOW_BORDERLESS;
    // The window is the frame times the zoom: 960 x 640 at 0.75 opens as 720 x 480. The position
    // is not zoomed.
    const int w = static_cast<int>(std::lround(rect.size.width * _frameZoomFactor));
    const int h = static_cast<int>(std::lround(rect.size.height * _frameZoomFactor));
    _window = SDL_CreateWindow(viewName.c_str(), static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y),
                               std::max(1, w), std::max(1, h), flags);
    if (_window == nullptr) {
        log("GLViewImpl: window: %s", SDL_GetError());
        end();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        log("GLViewImpl: OpenGL context: %s", SDL_GetError());
        end();
        return false;
    }
    // The texture and entry point calls below work with the current context, so it has to be this
    // one before they run.
    SDL_GL_MakeCurrent(_window, _context);
    const char* driver = SDL_GetCurrentVideoDriver();
    // Remembered for swapBuffers, which treats this driver differently.
    _offscreenDriver = driver != nullptr && SDL_strcmp(driver, "offscreen") == 0;
    SDL_GL_SetSwapInterval(0);  // the application loop paces the frames itself
    Texture2D::contextCreated();
    ResolveScriptGLEntries();
    // Comes last because it computes the design resolution and the viewport. The window already
    // has the matching size, so resizeWindow normally finds nothing to change.
    setFrameSize(rect.size.width, rect.size.height);
    return true;
}

// Takes the view down in reverse order: textures and entry points learn of the loss while the
// context still exists, then the context goes, then its window. The pointers are set to null, so a
// second call does nothing more and the other methods see that the window is gone.
void GLViewImpl::end() {
    if (_context != nullptr) {
        Texture2D::contextLost();
        ForgetScriptGLEntries();
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    _shouldClose = true;
}

void GLViewImpl::makeCurrent() {
    // Switching contexts can be costly, so it is done only if another one is current.
    if (_window != nullptr && _context != nullptr && SDL_GL_GetCurrentContext() != _context) {
        SDL_GL_MakeCurrent(_window, _context);
    }
}

void GLViewImpl::swapBuffers() {
    if (_window == nullptr || _context == nullptr) return;
    // The offscreen driver's swap does not hand the queued commands to the GPU:
    // without this every frame stays queued and memory grows with run time. A
    // flush alone still lets a few MB pile up per few hundred frames; waiting for
    // the queue to drain keeps it flat (headless runs have no display to pace).
    if (_offscreenDriver) glFinish();
    SDL_GL_SwapWindow(_window);
}

// Empties SDL's queue once. Events go to dispatchEvent whichever window they belong to, but the
// window handling below it reacts only to this view's own window.
void GLViewImpl::pollEvents() {
    if (_window == nullptr) return;
    const Uint32 id = SDL_GetWindowID(_window);
    // Lives for one call only: it joins the close and the quit event of the same round into one
    // question, while a later round asks again.
    bool closeHandled = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            // Its character follows the key through the queue, after whatever
            // the key's own handling does.
            if (const int code = ControlCharOf(event.key); code != 0 && CharEventType() != 0) {
                // Zeroed first, so that the fields not set here hold no random values. Ctrl with
                // C, for example, queues code 3 for the window that had the key.
                SDL_Event ch{};
                ch.type = CharEventType();
                ch.user.windowID = event.key.windowID;
                ch.user.code = code;
                SDL_PushEvent(&ch);
            }
        }
        // A swallowed event ends here, so a filter can also hold back a close, a minimise or a
        // resize of this window.
        if (!dispatchEvent(Translate(event))) continue;
        bool closeRequest = false;
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == id) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequest = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag limits the callback to real changes. SDL also reports RESTORED when
                    // a window leaves the maximised state, and that must not count as coming back
                    // from minimised.
                    if (!_minimized) {
                        _minimized = true;
                        if (_minimizeCallback) _minimizeCallback(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (_minimized) {
                        _minimized = false;
                        if (_minimizeCallback) _minimizeCallback(false);
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Only a window the user can resize takes its frame size from the event. For a
                    // fixed one the size is set by the program through resizeWindow, and the event
                    // merely confirms it.
                    if ((SDL_GetWindowFlags(_window) & SDL_WINDOW_RESIZABLE) != 0 && event.window.data1 > 0 &&
                        event.window.data2 > 0) {
                        // The base class's method is called on purpose: the override would go on
                        // to resize the window that has just reported its size. Dividing by the
                        // zoom gives the frame, so 720 x 480 at 0.75 is 960 x 640.
                        GLView::setFrameSize(static_cast<float>(event.window.data1) / _frameZoomFactor,
                                             static_cast<float>(event.window.data2) / _frameZoomFactor);
                    }
                    break;
                default:
                    break;
            }
        } else if (event.type == SDL_QUIT) {
            // Closing the last window also posts SDL_QUIT: ask only once.
            closeRequest = !closeHandled;
        }
        if (closeRequest && !closeHandled) {
            closeHandled = true;
            // Without a callback the close is allowed. The view only records it in _shouldClose
            // and is not taken down here.
            const bool allow = _closeRequestCallback ? _closeRequestCallback() : true;
            if (allow) _shouldClose = true;
        }
        if (_window == nullptr) break;  // a callback ended the view
    }
}

void GLViewImpl::setFrameSize(float width, float height) {
    // The base computes the new design values first, because resizeWindow reads the frame size
    // that it stores.
    GLView::setFrameSize(width, height);
    resizeWindow();
}

void GLViewImpl::setFrameZoomFactor(float zoom) {
    GLView::setFrameZoomFactor(zoom);
    resizeWindow();
}

// Makes the window fit frame times zoom, with at least one pixel each way. The size is compared
// first, so that a call which changes nothing sends no request to the window system.
void GLViewImpl::resizeWindow() {
    if (_window == nullptr) return;
    const int w = std::max(1, static_cast<int>(std::lround(_frameSize.width * _frameZoomFactor)));
    const int h = std::max(1, static_cast<int>(std::lround(_frameSize.height * _frameZoomFactor)));
    int cw = 0, ch = 0;
    SDL_GetWindowSize(_window, &cw, &ch);
    if (cw != w || ch != h) SDL_SetWindowSize(_window, w, h);
}

// On displays with a higher pixel density the drawable is larger than the window. The base
// viewport is in window units and is scaled by the ratio: a drawable of 1600 x 1200 in an 800 x
// 600 window doubles the values. With equal or unknown sizes it is returned unchanged.
Rect GLViewImpl::getFramebufferViewport() const {
    Rect vp = GLView::getFramebufferViewport();
    if (_window == nullptr) return vp;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0 || (ww == dw && wh == dh)) return vp;
    const float rx = static_cast<float>(dw) / static_cast<float>(ww);
    const float ry = static_cast<float>(dh) / static_cast<float>(wh);
    return Rect(vp.origin.x * rx, vp.origin.y * ry, vp.size.width * rx, vp.size.height * ry);
}

void GLViewImpl::setTextInputEnabled(bool on) {
    // The base keeps the setting as well, so there is an answer when no window exists.
    GLView::setTextInputEnabled(on);
    if (_window == nullptr) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool GLViewImpl::isTextInputEnabled() const {
    // With a window SDL is asked for the real state, which other code may have changed; otherwise
    // the value kept by the base counts.
    return _window != nullptr ? SDL_IsTextInputActive() == SDL_TRUE : GLView::isTextInputEnabled();
}

void GLViewImpl::setTextInputRect(const Rect& rect) {
    GLView::setTextInputRect(rect);
    if (_window == nullptr) return;
    // SDL takes whole window coordinates, so fractions are cut off. The values are passed on
    // without any conversion from design units.
    SDL_Rect r{static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y), static_cast<int>(rect.size.width),
               static_cast<int>(rect.size.height)};
    SDL_SetTextInputRect(&r);
}

void GLViewImpl::setWindowTitle(const std::string& title) {
    GLView::setWindowTitle(title);
    if (_window != nullptr) SDL_SetWindowTitle(_window, title.c_str());
}

void GLViewImpl::setWindowPosition(int x, int y) {
    GLView::setWindowPosition(x, y);
    if (_window != nullptr) SDL_SetWindowPosition(_window, x, y);
}

Vec2 GLViewImpl::getWindowPosition() const {
    // Without a window this is the last position that was set. With one SDL is asked, since the
    // user may have moved it.
    if (_window == nullptr) return _windowPosition;
    int x = 0, y = 0;
    SDL_GetWindowPosition(_window, &x, &y);
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace cocos2d

namespace cocos2d {

namespace {

// An SDL surface over a copy of the picture's RGBA8 pixels; null when the
// file can't be read (logged).
SDL_Surface* GLViewPictureSurface(const std::string& filename) {
    // The image is local and goes away with the call, so its pixels have to be copied. The surface
    // belongs to the caller, who must free it.
    Image image;
    if (filename.empty() || !image.initWithImageFile(filename) || image.getData() == nullptr) {
        log("GLView: cannot read the picture '%s'", filename.c_str());
        return nullptr;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is how the picture's
    // data is laid out.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.getWidth(), image.getHeight(), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return nullptr;
    const size_t row = static_cast<size_t>(image.getWidth()) * 4;
    // Copied row by row because a surface may pad its rows: pitch is the distance between them and
    // can be larger than width * 4.
    for (int y = 0; y < image.getHeight(); ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    image.getData() + static_cast<size_t>(y) * row, row);
    return surface;
}

}  // namespace

bool GLViewImpl::setContentScaleFactor(float scaleFactor) {
    // The comparison is written so that NaN fails it too. Only a finite number above zero is
    // stored, and it is stored without resizing anything.
    if (!(scaleFactor > 0.0f) || !std::isfinite(scaleFactor)) return false;
    _scaleFactor = scaleFactor;
    return true;
}

int GLViewImpl::getRetinaFactor() const {
    if (_window == nullptr) return 1;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    // A whole number, at least 1: a drawable of 1600 in a window of 800 gives 2, and one of 1200
    // still gives 1.
    return ww > 0 && dw >= 2 * ww ? dw / ww : 1;
}

// Shows a picture as the mouse cursor. If the picture can't be read or the cursor can't be made,
// the present cursor stays.
void GLViewImpl::setCursor(const std::string& filename, Vec2 hotspot) {
    if (_window == nullptr) return;
    SDL_Surface* surface = GLViewPictureSurface(filename);
    if (surface == nullptr) return;
    // The hot spot is a fraction of the picture from 0 to 1. NaN or infinity falls back to the
    // left edge here and to the top edge below.
    const float hx = std::clamp(std::isfinite(hotspot.x) ? hotspot.x : 0.0f, 0.0f, 1.0f);
    const float hy = std::clamp(std::isfinite(hotspot.y) ? hotspot.y : 1.0f, 0.0f, 1.0f);
    // The hot spot counts from the bottom left; SDL's from the top left, in pixels.
    const int x = std::min(surface->w - 1, static_cast<int>(hx * static_cast<float>(surface->w)));
    // For a picture 32 high, 1 gives row 0 at the top and 0.25 gives row 24. 0 would give 32, one
    // past the last row, and is held at 31.
    const int y = std::min(surface->h - 1, static_cast<int>((1.0f - hy) * static_cast<float>(surface->h)));
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, std::max(0, x), std::max(0, y));
    SDL_FreeSurface(surface);
    if (cursor == nullptr) {
        log("GLView: cannot make a cursor of '%s': %s", filename.c_str(), SDL_GetError());
        return;
    }
    SDL_SetCursor(cursor);
    // The old cursor is freed only after the new one has been set, so the cursor on screen is
    // never the one being freed.
    if (_pictureCursor != nullptr) SDL_FreeCursor(_pictureCursor);
    _pictureCursor = cursor;
}

void GLViewImpl::setDefaultCursor() {
    if (_window == nullptr) return;
    // The default goes in first for the same reason. SDL owns it, so it is neither stored nor
    // freed here.
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (_pictureCursor != nullptr) SDL_FreeCursor(_pictureCursor);
    _pictureCursor = nullptr;
}

void GLViewImpl::setCursorVisible(bool visible) {
    GLView::setCursorVisible(visible);
    if (_window != nullptr) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Loads the pictures one after another and holds at most the best and the present one. Unreadable
// ones are skipped, and if none can be read the icon and its recorded path stay as they are.
void GLViewImpl::setIcon(const std::vector<std::string>& filelist) {
    if (_window == nullptr) return;
    // One icon per window here: the largest picture of the list.
    SDL_Surface* best = nullptr;
    std::string bestPath;
    for (const std::string& path : filelist) {
        SDL_Surface* surface = GLViewPictureSurface(path);
        if (surface == nullptr) continue;
        // Compared by area: of 16 x 16, 48 x 48 and 32 x 32 the second wins. With equal areas the
        // earlier one in the list stays.
        if (best == nullptr || surface->w * surface->h > best->w * best->h) {
            if (best != nullptr) SDL_FreeSurface(best);
            best = surface;
            bestPath = path;
        } else {
            SDL_FreeSurface(surface);
        }
    }
    if (best == nullptr) return;
    SDL_SetWindowIcon(_window, best);
    // SDL takes its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(best);
    _iconPath = bestPath;
}


}  // namespace cocos2d
