// The Director runs one scene at a time and drives the frame:
//   time step -> scheduler update -> switch to a pending scene -> draw -> drain
//   the autorelease pool.
// It works without a window: mainLoop(dt) steps it by hand, and without a GL
// view it draws into a RecordingRenderer so tests can see what was drawn.
#pragma once

#include <atomic>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class ActionManager;
class Console;
class GLView;
class Node;
class ZRClientConsole;
class Renderer;
class RecordingRenderer;
class Scene;
class Scheduler;
class TextureCache;

class EventDispatcher;
class EventListenerCustom;

// The director's matrix stacks.
enum class MATRIX_STACK_TYPE { MATRIX_STACK_MODELVIEW, MATRIX_STACK_PROJECTION, MATRIX_STACK_TEXTURE };

class Director {
public:
    enum class Projection { _2D, _3D, DEFAULT = _2D };

    static Director* getInstance();
    // Ends everything at once: exits and releases the scenes, drops the view,
    // the renderer, the texture cache and the scheduler.
    static void destroyInstance();
    // True while an instance exists (getInstance() would not create one).
    static bool hasInstance();
    // Any thread: queues the call on the director's scheduler for the main thread.
    // False, and the call dropped, when there is no director or it is being
    // destroyed: a worker that outlives it writes into nothing.
    static bool postToMainThread(std::function<void()> call);

    Scheduler* getScheduler() const { return _scheduler; }
    // Touch, mouse, keyboard and named listeners.
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    // A point of the view (design units, y down) to desktop coordinates:
    // the window's position plus the point in window pixels.
    Vec2 convertWindowToScreen(const Vec2& point) const;
    // Stepped every frame after the scheduler.
    ActionManager* getActionManager() const { return _actionManager; }
    // The in-game console (not owned); none by default.
    ZRClientConsole* getClientConsole() const { return _clientConsole; }
    void setClientConsole(ZRClientConsole* console) { _clientConsole = console; }
    // View coordinates (y down) to engine coordinates (y up), and back.
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;
    // The engine's line-command console (listens only when asked to).
    Console* getConsole() const { return _console; }
    // Managers may be exchanged; null is refused (the frame needs them).
    void setScheduler(Scheduler* scheduler);
    void setActionManager(ActionManager* manager);
    void setEventDispatcher(EventDispatcher* dispatcher);
    // Drawn after the running scene, above it; retained.
    Node* getNotificationNode() const { return _notificationNode; }
    void setNotificationNode(Node* node);
    TextureCache* getTextureCache() const { return _textureCache; }
    // The GL renderer while a ready GL view is set, else the recording renderer.
    Renderer* getRenderer() const;
    // The renderer used when there is no GL view.
    RecordingRenderer* getRecordingRenderer() const { return _recordingRenderer; }

    // ----- scenes -----
    Scene* getRunningScene() const { return _runningScene; }
    // First scene; it enters at the next frame.
    void runWithScene(Scene* scene);
    // The running scene is replaced (and cleaned up) at the next frame; with no
    // running scene this is runWithScene.
    void replaceScene(Scene* scene);
    // The running scene stays on a stack (exited, not cleaned up).
    void pushScene(Scene* scene);
    // Back to the scene below; with none left, end().
    void popScene();
    // Back to the first scene of the stack (level 1).
    void popToRootScene() { popToSceneStackLevel(1); }
    // Pops until `level` scenes are left; 0 ends the director; a level at or
    // above the stack's height does nothing.
    void popToSceneStackLevel(int level);
    // Whether the scene that leaves at the next switch gets cleaned up.
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    // A scene was handed over and not yet switched in. True during the old
    // scene's onExit of that switch, false during the last scene's onExit at end.
    bool isNextScenePending() const { return _nextScene != nullptr; }
    Scene* getNextScene() const { return _nextScene; }

    // The next mainLoop call exits the running scene, drops the scenes and the
    // view and ends the application loop.
    void end();
    // end() was called and not yet carried out.
    bool isEndPending() const { return _purgeInNextLoop; }
    // The director has shut down (end() was carried out); runWithScene or
    // setOpenGLView starts it again.
    bool isEnded() const { return _purged; }

    // ----- the frame -----
    // One frame with the time since the previous frame (SystemClock, so a
    // ManualClock makes it deterministic; the first frame has dt 0).
    void mainLoop();
    // One frame with the given time step (tests).
    void mainLoop(float dt);
    // Draws the running scene (and the notification node) once. Frames,
    // drawing and restarts asked for while a frame runs (from a script the
    // scheduler is calling) only log: they would re-enter that frame.
    void drawScene();
    bool isInFrame() const { return _inFrame; }
    // Ends the scenes at the next frame and launches the application again.
    void restart();
    // Paused: scheduler and actions stand still, drawing goes on.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Stopped: frames do nothing until startAnimation.
    void stopAnimation();
    void startAnimation();
    bool isValid() const { return !_invalid; }
    // The next timed frame gets a time step of 0.
    void setNextDeltaTimeZero(bool zero) { _nextDeltaTimeZero = zero; }
    bool isNextDeltaTimeZero() const { return _nextDeltaTimeZero; }
    // Frames per second of the last frame, and its seconds.
    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    // Interval 1/60, stats off, 2-D projection, white-on-black defaults.
    void setDefaultValues();
    // GL switches the renderer sets per draw; kept for whoever asks.
    void setGLDefaultValues();
    void setAlphaBlending(bool on) { _alphaBlending = on; }
    bool isAlphaBlending() const { return _alphaBlending; }
    void setDepthTest(bool on) { _depthTest = on; }
    bool isDepthTest() const { return _depthTest; }
    // The view port the renderer uses: the view's.
    void setViewport();
    Rect getViewport() const { return _viewport; }
    // Resets the stacks and the defaults; true.
    bool init();

    // ----- matrix stacks (model-view, projection per index, texture) -----
    // A stack holds at least its base matrix and at most kMaxMatrixDepth;
    // pushes past that, pops of the base and unknown indexes only log.
    static constexpr size_t kMaxMatrixDepth = 64;
    static constexpr unsigned kMaxProjectionStacks = 16;
    void initMatrixStack();
    void initProjectionMatrixStack(unsigned int count);
    void resetMatrixStack() { initMatrixStack(); }
    size_t getProjectionMatrixStackSize() const { return _projectionStacks.size(); }
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    Mat4 getMatrix(MATRIX_STACK_TYPE type) const;
    size_t getMatrixStackDepth(MATRIX_STACK_TYPE type) const;
    void pushProjectionMatrix(unsigned int index);
    void popProjectionMatrix(unsigned int index);
    void loadProjectionIdentityMatrix(unsigned int index);
    void loadProjectionMatrix(const Mat4& mat, unsigned int index);
    void multiplyProjectionMatrix(const Mat4& mat, unsigned int index);
    Mat4 getProjectionMatrix(unsigned int index) const;
    float getDeltaTime() const { return _deltaTime; }
    uint64_t getTotalFrames() const { return _totalFrames; }
    // Seconds per frame the application loop aims at (1/60 by default).
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }

    // ----- view -----
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _glView; }
    // The design size (the view's; zero without a view).
    Size getWinSize() const;
    // Texture pixels per point (1 by default); sprite frames divide pixel
    // sizes by it. Values of 0 or below are ignored.
    void setContentScaleFactor(float factor) {
        if (factor > 0) _contentScaleFactor = factor;
    }
    float getContentScaleFactor() const { return _contentScaleFactor; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The part of the view that no notch covers: the visible rectangle.
    Rect getSafeAreaRect() const;
    // Distance of the eye for the 3-D projection of the window.
    float getZEye() const;
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }
    // Only 2-D drawing exists; the value is kept for whoever asks.
    void setProjection(Projection projection) { _projection = projection; }
    Projection getProjection() const { return _projection; }

    // ----- memory -----
    // Drops the cached textures nothing uses.
    void purgeCachedData();
    // Memory tidy of the client: textures drops the cached textures nothing
    // uses; full also forgets the file lookup caches.
    void memoryTidy(bool full, bool textures);

    // ----- custom events of the director -----
    // Sent when the director resets: scenes dropped, the scheduler cleared.
    static const char* const EVENT_RESET;
    // A listener of one of the director's events; the id removes it. These
    // are named listeners of the event dispatcher.
    int addCustomEventListener(const std::string& eventName, std::function<void()> callback);
    void removeCustomEventListener(int id);
    void dispatchCustomEvent(const std::string& eventName);

private:
    Director();
    ~Director();
    void drawFrame();
    std::vector<Mat4>* matrixStack(MATRIX_STACK_TYPE type, unsigned int index, const char* what);
    const std::vector<Mat4>* matrixStack(MATRIX_STACK_TYPE type, unsigned int index) const;
    void setNextScene();
    void purgeDirector();
    void releaseScenes();

    // Read from pump threads (hasInstance) while the main thread creates it.
    static std::atomic<Director*> s_instance;

    Scheduler* _scheduler = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    ActionManager* _actionManager = nullptr;
    ZRClientConsole* _clientConsole = nullptr;
    TextureCache* _textureCache = nullptr;
    RecordingRenderer* _recordingRenderer = nullptr;
    Renderer* _glRenderer = nullptr;
    GLView* _glView = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    std::vector<Scene*> _scenesStack;  // retained
    bool _sendCleanupToScene = false;

    bool _purgeInNextLoop = false;
    bool _purged = false;
    bool _postsClosed = false;  // under the post lock: destruction has begun
    bool _inFrame = false;
    bool _restartPending = false;
    bool _paused = false;
    bool _invalid = false;
    bool _nextDeltaTimeZero = false;
    bool _alphaBlending = true;
    bool _depthTest = false;
    float _frameRate = 0.0f;
    float _secondsPerFrame = 0.0f;
    Rect _viewport;
    Console* _console = nullptr;
    Node* _notificationNode = nullptr;  // retained
    std::vector<Mat4> _modelViewStack;
    std::vector<Mat4> _textureStack;
    std::vector<std::vector<Mat4>> _projectionStacks;

    float _deltaTime = 0.0f;
    float _contentScaleFactor = 1.0f;
    bool _hasLastTime = false;
    int64_t _lastTimeNs = 0;
    uint64_t _totalFrames = 0;
    double _animationInterval = 1.0 / 60.0;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool _displayStats = false;
    struct CustomListener {
        int id;
        EventListenerCustom* listener;  // retained
    };
    std::vector<CustomListener> _customListeners;
    int _nextCustomListenerId = 1;
    Projection _projection = Projection::DEFAULT;
};

}  // namespace cocos2d
