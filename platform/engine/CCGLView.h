// The window with its OpenGL context (SDL2). Headless runs use
// SDL_VIDEODRIVER=offscreen, where Mesa gives a real context through EGL.
//
// Sizes: the frame size is the window's client size in design-independent
// "frame" pixels; the window itself is frame size x zoom factor. The design
// resolution maps world units onto the frame by the resolution policy.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The window system stays inside the engine: callers see only these names.
struct SDL_Window;
struct SDL_Cursor;
typedef void* SDL_GLContext;

#include "engine/CCInputEvent.h"

#include "engine/CCGeometry.h"
#include "engine/CCRef.h"

namespace cocos2d {

enum class ResolutionPolicy {
    EXACT_FIT,     // both axes stretched independently
    NO_BORDER,     // uniform, fills the frame, may crop
    SHOW_ALL,      // uniform, all visible, may letterbox
    FIXED_HEIGHT,  // design height kept, design width follows the frame
    FIXED_WIDTH,   // design width kept, design height follows the frame
    UNKNOWN,
};

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// Where the display metrics come from. The window system's own answers (SDL)
// are in place from the start; GLView::setDisplayMetricsSource puts another
// source in their place.
class DisplayMetricsSource {
public:
    virtual ~DisplayMetricsSource() = default;
    // Whole primary display, in logical pixels.
    virtual Rect displayBounds() = 0;
    // The display without panels / task bar.
    virtual Rect displayUsableBounds() = 0;
    // Physical / logical pixels of the display.
    virtual float displayScale() = 0;
    // Height of a window caption in logical pixels.
    virtual int captionHeight() = 0;
};

class Touch;
class Scene;
class Renderer;
class VRIRenderer;

class GLView : public Ref {
public:
    // Custom event sent through the Director's event dispatcher whenever the
    // frame or design size of the Director's view changes.
    static const char* EVENT_WINDOW_RESIZED;

    GLView();
    ~GLView() override;

    // Attributes used by the next window creation (set before creating the view).
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // ----- display metrics, as the installed source gives them -----
    static Rect getDisplayBounds();
    static Rect getDisplayUsableBounds();
    // 1.0 when the source gives no positive finite scale.
    static float getDisplayScale();
    // 0 or more.
    static int getCaptionHeight();
    // Puts `source` in place of the window system's own answers (nullptr: those
    // again). The caller keeps it alive while it is installed.
    static void setDisplayMetricsSource(DisplayMetricsSource* source);
    static DisplayMetricsSource* getDisplayMetricsSource();

    // ----- state -----
    virtual bool isOpenGLReady() = 0;
    // Closes the window and releases the context (idempotent).
    virtual void end() = 0;
    virtual void swapBuffers() = 0;
    // Handles pending window events: each goes to the event callback; close
    // requests go to the close-request callback (closing when it allows).
    virtual void pollEvents() = 0;
    virtual bool windowShouldClose() { return _shouldClose; }
    void setWindowShouldClose(bool close) { _shouldClose = close; }

    // ----- sizes -----
    virtual const Size& getFrameSize() const { return _frameSize; }
    virtual void setFrameSize(float width, float height);
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Frame pixels covered by the design area (origin bottom left).
    const Rect& getViewPortRect() const { return _viewPortRect; }
    // The viewport in drawable (framebuffer) pixels: frame viewport x zoom x
    // the drawable/window ratio.
    virtual Rect getFramebufferViewport() const;
    virtual void setFrameZoomFactor(float zoom);
    float getFrameZoomFactor() const { return _frameZoomFactor; }

    // The visible design area (origin and size); on a desktop the safe area
    // (free of notches and rounded corners) is all of it.
    Rect getVisibleRect() const;
    Rect getSafeAreaRect() const { return getVisibleRect(); }
    // Drawable pixels per frame pixel asked for by the program. False (and
    // nothing kept) when the view can't take it: the base view never can.
    virtual bool setContentScaleFactor(float scaleFactor);
    float getContentScaleFactor() const { return _scaleFactor; }
    // Drawable pixels per window pixel as the display gives them (1 on an
    // ordinary display, 2 on a high-density one).
    virtual int getRetinaFactor() const { return 1; }
    bool isRetinaDisplay() const { return getRetinaFactor() > 1; }

    // ----- drawing area (design units, through the Director's renderer) -----
    bool isScissorEnabled() const;
    Rect getScissorRect() const;
    void setScissorInPoints(float x, float y, float width, float height);
    // The GL viewport over this design rectangle until the next frame begins.
    void setViewPortInPoints(float x, float y, float width, float height);
    // Draws the scene with the renderer; nothing without either.
    void renderScene(Scene* scene, Renderer* renderer);

    // ----- cursor, icon, keyboard (the desktop view acts; others keep nothing) -----
    // A picture file as the cursor; hotspot is the point of the picture that
    // points, in parts of its size from the bottom left ((0, 1): top left).
    virtual void setCursor(const std::string& filename, Vec2 hotspot = Vec2(0.0f, 1.0f));
    virtual void setDefaultCursor() {}
    virtual void setCursorVisible(bool visible) { _cursorVisible = visible; }
    bool isCursorVisible() const { return _cursorVisible; }
    // The window's icon from one picture file, or the largest readable of a list.
    virtual void setIcon(const std::string& filename);
    virtual void setIcon(const std::vector<std::string>& filelist);
    // Forgets the icon set: SDL can't hand a window its system icon back, so
    // the window shows the last picture until it is made again.
    void setDefaultIcon() { _iconPath.clear(); }
    const std::string& getIconPath() const { return _iconPath; }
    // Opens or closes the on-screen keyboard: on a desktop, the input method's text input.
    void setIMEKeyboardState(bool open) { setTextInputEnabled(open); }
    // No VR renderer on this platform: it is kept, never drawn with.
    VRIRenderer* getVR() const { return _vrRenderer; }
    void setVR(VRIRenderer* renderer) { _vrRenderer = renderer; }

    // ----- window -----
    void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }
    virtual void setWindowTitle(const std::string& title) { _viewName = title; }
    virtual void setWindowPosition(int x, int y) {
        _windowPosition = Vec2(static_cast<float>(x), static_cast<float>(y));
    }
    virtual Vec2 getWindowPosition() const { return _windowPosition; }
    // Native window; nullptr for views without one.
    virtual SDL_Window* getWindow() const { return nullptr; }

    // ----- callbacks -----
    void setEventCallback(std::function<void(const InputEvent&)> callback) { _eventCallback = std::move(callback); }
    // Asked first for every event: true drops it (no callback, no close or resize).
    void setEventFilter(std::function<bool(const InputEvent&)> filter) { _eventFilter = std::move(filter); }
    // Named filters of higher layers (a hook on the window's events): asked
    // before the filter above, the newest first; true drops the event. One per
    // name (a second add replaces it); they live and die with the view.
    void addEventFilter(const std::string& name, std::function<bool(const InputEvent&)> filter);
    void removeEventFilter(const std::string& name);
    bool hasEventFilter(const std::string& name) const;

    // The window system's text input (the input method): text events and
    // composition only while it is on; on when a window is made.
    virtual void setTextInputEnabled(bool on) { _textInputEnabled = on; }
    virtual bool isTextInputEnabled() const { return _textInputEnabled; }
    // Where the input method shows its composition (window pixels, y down).
    virtual void setTextInputRect(const Rect& rect) { _textInputRect = rect; }
    const Rect& getTextInputRect() const { return _textInputRect; }

    // Asked when the user closes the window; true allows closing. Without one
    // the window closes.
    void setCloseRequestCallback(std::function<bool()> callback) { _closeRequestCallback = std::move(callback); }
    // Minimised (true) / restored (false).
    void setMinimizeCallback(std::function<void(bool)> callback) { _minimizeCallback = std::move(callback); }

    // Window pixels (y down) to design units (y down).
    Vec2 windowToDesign(float x, float y) const;
    // Hands a window event to the Director's event dispatcher as engine
    // events: the left button is touch 0 (and a mouse event), other buttons,
    // moves and the wheel are mouse events (wheel towards the user = positive
    // scroll y), keys are keyboard events. Only for the Director's view.
    void handleEngineInput(const InputEvent& event);
    // The touches in progress: touch 0 while the left button is down.
    std::vector<Touch*> getAllTouches() const {
        return _mouseTouch != nullptr ? std::vector<Touch*>{_mouseTouch} : std::vector<Touch*>{};
    }

protected:
    void updateDesignResolution();
    // False when the filter dropped the event.
    bool dispatchEvent(const InputEvent& event);

    static GLContextAttrs s_glContextAttrs;

    Size _frameSize;
    Size _requestedDesignSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    Rect _viewPortRect;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _frameZoomFactor = 1.0f;
    std::string _viewName;
    Vec2 _windowPosition;
    bool _shouldClose = false;
    std::function<void(const InputEvent&)> _eventCallback;
    std::function<bool(const InputEvent&)> _eventFilter;
    std::vector<std::pair<std::string, std::function<bool(const InputEvent&)>>> _namedFilters;
    bool _textInputEnabled = true;
    Rect _textInputRect;
    std::function<bool()> _closeRequestCallback;
    std::function<void(bool)> _minimizeCallback;
    float _scaleFactor = 1.0f;
    bool _cursorVisible = true;
    std::string _iconPath;  // the icon file in use; empty: the window's own
    VRIRenderer* _vrRenderer = nullptr;
    Touch* _mouseTouch = nullptr;  // touch 0 while the left button is down
    Vec2 _cursor;                  // last cursor position, design units (y down)
};

// The SDL2 window + OpenGL 2.1 context.
class GLViewImpl : public GLView {
public:
    // Window of rect.size x zoom, at rect.origin. borderless: no system frame
    // (used for the window that fills the desktop). nullptr when SDL, the window
    // or the context can't be created (the reason is logged).
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f,
                                      bool resizable = false, bool borderless = false);
    // 960 x 640 at zoom 1.
    static GLViewImpl* create(const std::string& viewName);
    // A borderless window over the whole primary display.
    static GLViewImpl* createWithFullScreen(const std::string& viewName);

    GLViewImpl();
    ~GLViewImpl() override;

    bool isOpenGLReady() override { return _context != nullptr; }
    void end() override;
    void swapBuffers() override;
    void pollEvents() override;

    void setFrameSize(float width, float height) override;
    void setFrameZoomFactor(float zoom) override;
    Rect getFramebufferViewport() const override;
    void setWindowTitle(const std::string& title) override;
    void setWindowPosition(int x, int y) override;
    Vec2 getWindowPosition() const override;
    SDL_Window* getWindow() const override { return _window; }
    SDL_GLContext getContext() const { return _context; }
    void setTextInputEnabled(bool on) override;
    bool isTextInputEnabled() const override;
    void setTextInputRect(const Rect& rect) override;
    // Makes this view's context current (after another view's was).
    void makeCurrent();

    bool setContentScaleFactor(float scaleFactor) override;
    int getRetinaFactor() const override;
    void setCursor(const std::string& filename, Vec2 hotspot = Vec2(0.0f, 1.0f)) override;
    void setDefaultCursor() override;
    void setCursorVisible(bool visible) override;
    using GLView::setIcon;
    void setIcon(const std::vector<std::string>& filelist) override;

protected:
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable,
                      bool borderless);
    void resizeWindow();

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    SDL_Cursor* _pictureCursor = nullptr;  // the picture cursor in use, owned
    bool _minimized = false;
    bool _offscreenDriver = false;  // SDL's offscreen video driver (headless runs)
};

}  // namespace cocos2d
