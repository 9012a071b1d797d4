/*
 * Drives the program frame by frame and owns the managers, renderers and scenes a frame needs.
 * Requests made during a frame are mostly just recorded: a scene change waits in _nextScene until
 * the updates are over, and an end or restart waits for the next mainLoop call. The stack holds
 * one reference to each scene and the running scene has another, so a scene can leave the stack
 * and still exit properly. _inFrame keeps frames from nesting. Posts from other threads reach the
 * scheduler under a lock; the frame itself runs without it.
 */
#include "engine/CCDirector.h"

#include <mutex>

#include "engine/CCAction.h"

#include "engine/CCApplication.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCConsole.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCFileUtils.h"
#include "engine/CCFont.h"
#include "engine/CCGLView.h"
#include "engine/CCLog.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"
#include "engine/CCUtils.h"
#include "os/Clock.h"

namespace cocos2d {

std::atomic<Director*> Director::s_instance{nullptr};

namespace {
// Posts from other threads read the director and its scheduler under this lock;
// destruction and a scheduler change take it too.
std::mutex& PostLock() {
    // Built on first use, so it is ready even for a call made while other globals are still being
    // initialized.
    static std::mutex lock;
    return lock;
}
// The director posts go to, under the post lock. Cleared before the director
// is deleted: the instance pointer itself stays set while its destructor runs
// (it may still reach getInstance), so posts must not read that one.
Director* g_postTarget = nullptr;
}  // namespace

bool Director::postToMainThread(std::function<void()> call) {
    // Held until the call is queued: destroyInstance() and setScheduler() take the same lock, so
    // neither can retire the scheduler between the test and its use. The mutex is not recursive,
    // so queuing must not post again.
    std::lock_guard<std::mutex> lock(PostLock());
    Director* d = g_postTarget;
    if (d == nullptr || d->_postsClosed || d->_scheduler == nullptr) return false;
    d->_scheduler->performFunctionInCocosThread(std::move(call));
    return true;
}

Director* Director::getInstance() {
    Director* d = s_instance.load();
    if (d == nullptr) {
        // The pointer is stored only after the constructor returns. Nothing built in there may
        // call getInstance(): it would still find null and start another director, without end.
        d = new Director();
        s_instance.store(d);
        std::lock_guard<std::mutex> lock(PostLock());
        g_postTarget = d;
    }
    return d;
}

void Director::destroyInstance() {
    Director* d = s_instance.load();
    if (d == nullptr) return;
    {
        // A post already under way finishes first, because it holds this lock; later ones find no
        // target and return false. From here on no worker can enter the scheduler that the delete
        // below tears down.
        std::lock_guard<std::mutex> lock(PostLock());
        d->_postsClosed = true;
        if (g_postTarget == d) g_postTarget = nullptr;
    }
    delete d;  // its destructor may still reach getInstance(), so clear afterwards
    s_instance.store(nullptr);
}

bool Director::hasInstance() { return s_instance.load() != nullptr; }

Director::Director() {
    _eventDispatcher = new EventDispatcher();
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _textureCache = new TextureCache();
    _recordingRenderer = new RecordingRenderer();
    _console = new Console();
    initMatrixStack();
}

Director::~Director() {
    // Scenes first: their exit and clean-up still need the scheduler.
    if (!_purged) purgeDirector();
    // The purge leaves this node alone, so it is released here, while the scheduler and the action
    // manager still exist.
    CC_SAFE_RELEASE_NULL(_notificationNode);
    // Objects autoreleased while the scenes left are destroyed now, while their destructors can
    // still reach the managers.
    PoolManager::getInstance()->getCurrentPool()->clear();
    CC_SAFE_RELEASE_NULL(_console);
    CC_SAFE_RELEASE_NULL(_textureCache);
    delete _recordingRenderer;
    _recordingRenderer = nullptr;
    // Nodes released from here on must not reach a half-gone scheduler.
    Scheduler* scheduler = _scheduler;
    _scheduler = nullptr;
    CC_SAFE_RELEASE(scheduler);
    ActionManager* actions = _actionManager;
    _actionManager = nullptr;
    CC_SAFE_RELEASE(actions);
    // Gives back the reference addCustomEventListener() took for each entry.
    for (const CustomListener& l : _customListeners) l.listener->release();
    _customListeners.clear();
    EventDispatcher* dispatcher = _eventDispatcher;
    _eventDispatcher = nullptr;
    CC_SAFE_RELEASE(dispatcher);
}

// The flip is its own inverse, so both directions share one formula: with a height of 640, y 100
// becomes 540 and 540 becomes 100. Without a view the height is 0 and y only changes its sign.
Vec2 Director::convertToGL(const Vec2& point) const { return Vec2(point.x, getWinSize().height - point.y); }

Vec2 Director::convertToUI(const Vec2& point) const { return Vec2(point.x, getWinSize().height - point.y); }

void Director::setScheduler(Scheduler* scheduler) {
    if (scheduler == nullptr) {
        log("Director: a null scheduler is refused");
        return;
    }
    if (scheduler == _scheduler) return;
    scheduler->retain();
    Scheduler* old = nullptr;
    {
        // Other threads read _scheduler in postToMainThread(), so the exchange needs the lock.
        // Just the pointers are swapped inside it; the old scheduler is let go after the lock is
        // free.
        std::lock_guard<std::mutex> lock(PostLock());
        old = _scheduler;
        _scheduler = scheduler;
    }
    // The old one may be running the very callback that swaps it: it lives to the frame's end.
    if (old != nullptr) old->autorelease();
}

void Director::setActionManager(ActionManager* manager) {
    if (manager == nullptr) {
        log("Director: a null action manager is refused");
        return;
    }
    if (manager == _actionManager) return;
    manager->retain();
    // Kept to the frame's end: the swap may come from one of its own actions.
    if (_actionManager != nullptr) _actionManager->autorelease();
    _actionManager = manager;
}

void Director::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == nullptr) {
        log("Director: a null event dispatcher is refused");
        return;
    }
    if (dispatcher == _eventDispatcher) return;
    dispatcher->retain();
    // Kept to the frame's end: the swap may come from one of its own listeners.
    if (_eventDispatcher != nullptr) _eventDispatcher->autorelease();
    _eventDispatcher = dispatcher;
}

void Director::setNotificationNode(Node* node) {
    if (node == _notificationNode) return;
    // Retained before the old node is released: the new one may be kept alive by the old one
    // alone, as its child for instance.
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(_notificationNode);
    _notificationNode = node;
}

Vec2 Director::convertWindowToScreen(const Vec2& point) const {
    if (_glView == nullptr) return point;
    const Rect& vp = _glView->getViewPortRect();
    const float zoom = _glView->getFrameZoomFactor();
    const Size& frame = _glView->getFrameSize();
    // Design (y down) -> frame points (y down) -> window pixels -> desktop.
    const float fx = vp.origin.x + point.x * _glView->getScaleX();
    // The view port's origin counts from the bottom, so the bracket is the gap above it. Example:
    // frame height 600, view port y 50 and height 500, scale 2, zoom 1.5, window y 50. A point at
    // y 20 gives (600 - 50 - 500) + 40 = 90, and on the desktop 50 + 90 * 1.5 = 185.
    const float fy = (frame.height - vp.origin.y - vp.size.height) + point.y * _glView->getScaleY();
    const Vec2 window = _glView->getWindowPosition();
    return Vec2(window.x + fx * zoom, window.y + fy * zoom);
}

Renderer* Director::getRenderer() const {
    if (_glRenderer != nullptr) return _glRenderer;
    return _recordingRenderer;
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) return;
    // An ended director skips its frames while _purged is set, so a new first scene has to clear
    // it.
    if (_purged && _runningScene == nullptr && _scenesStack.empty()) _purged = false;
    // replaceScene() hands back to this method only when nothing runs and the stack is empty, the
    // opposite of this test, so the two can't call each other endlessly.
    if (_runningScene != nullptr || !_scenesStack.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) return;
    if (_runningScene == nullptr && _scenesStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) return;
    _sendCleanupToScene = true;
    // Taken before the old top is released below, because both may be the same scene and the
    // release could otherwise destroy it.
    scene->retain();
    if (_scenesStack.empty()) {
        _scenesStack.push_back(scene);
    } else {
        Scene* old = _scenesStack.back();
        // Only the top entry changes, so scenes pushed below it stay. If the old top is running,
        // the director's separate reference keeps it alive until the switch.
        _scenesStack.back() = scene;
        old->release();
    }
    if (scene == _runningScene) {
        _nextScene = nullptr;  // a pending switch is called off
        return;
    }
    _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (scene == nullptr) return;
    // The flag describes the next switch, not this scene: a replace or pop asked for before that
    // switch sets it again, and the last request wins.
    _sendCleanupToScene = false;
    scene->retain();
    _scenesStack.push_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_scenesStack.empty()) return;
    Scene* top = _scenesStack.back();
    _scenesStack.pop_back();
    if (_scenesStack.empty()) {
        _scenesStack.push_back(top);  // the last scene leaves through end()
        end();
        return;
    }
    // Drops the stack's reference only. A running scene lives on through the director's own one
    // until setNextScene() has sent its exit calls.
    top->release();
    _sendCleanupToScene = true;
    _nextScene = _scenesStack.back();
}

void Director::popToSceneStackLevel(int level) {
    if (level == 0) {
        end();
        return;
    }
    // With four scenes, level 2 pops two and the second from the bottom comes next; level 4 or
    // more changes nothing. As level 0 has been dealt with, at least one scene remains for the
    // back() after the loop.
    if (level < 0 || static_cast<size_t>(level) >= _scenesStack.size()) return;
    while (_scenesStack.size() > static_cast<size_t>(level)) {
        Scene* top = _scenesStack.back();
        _scenesStack.pop_back();
        // The running scene leaves through the switch below (it holds its
        // own reference); the others only leave the stack.
        if (top->isRunning() && top != _runningScene) {
            top->onExit();
            top->cleanup();
        }
        top->release();
    }
    _sendCleanupToScene = true;
    _nextScene = _scenesStack.back();
}

void Director::setNextScene() {
    Scene* next = _nextScene;
    next->retain();  // a callback below may replace it again
    if (_runningScene != nullptr) {
        // isNextScenePending() stays true while the old scene leaves.
        Scene* old = _runningScene;
        old->onExitTransitionDidStart();
        old->onExit();
        if (_sendCleanupToScene) old->cleanup();
        // Cleared before the release, so code run by the old scene's destructor finds no running
        // scene instead of one being destroyed.
        _runningScene = nullptr;
        old->release();
    }
    // A request made by the old scene's exit calls is kept. If B is coming in and the old scene's
    // onExit() asks for C, B still enters now and C follows at the next frame.
    if (_nextScene == next) _nextScene = nullptr;
    _runningScene = next;  // takes the reference taken above
    next->onEnter();
    if (_runningScene == next) next->onEnterTransitionDidFinish();
}

void Director::releaseScenes() {
    // The list is emptied before any scene is released: a destructor that reaches the stack sees
    // it empty and can't disturb this loop.
    std::vector<Scene*> stack;
    stack.swap(_scenesStack);
    for (Scene* s : stack) s->release();
}

// Sets a flag only, since the caller may be a callback of the very scene or scheduler the purge
// takes down.
void Director::end() { _purgeInNextLoop = true; }

const char* const Director::EVENT_RESET = "director_reset";

int Director::addCustomEventListener(const std::string& eventName, std::function<void()> callback) {
    // Ids start at 1, so 0 tells the caller that nothing was added.
    if (_eventDispatcher == nullptr) return 0;
    const int id = _nextCustomListenerId++;
    EventListenerCustom* listener = _eventDispatcher->addCustomEventListener(
        eventName, [cb = std::move(callback)](EventCustom*) {
            // Calling an empty std::function throws, so an empty callback is accepted and does
            // nothing.
            if (cb) cb();
        });
    // This reference keeps the pointer behind the id valid even if the dispatcher lets the
    // listener go on its own.
    listener->retain();
    _customListeners.push_back({id, listener});
    return id;
}

void Director::removeCustomEventListener(int id) {
    for (auto it = _customListeners.begin(); it != _customListeners.end(); ++it) {
        if (it->id == id) {
            EventListenerCustom* listener = it->listener;
            // The entry goes first and the listener's reference last, as the dispatcher still
            // needs a live object to remove. Erasing invalidates the iterator, hence the return
            // right after; an unknown id falls through without effect.
            _customListeners.erase(it);
            if (_eventDispatcher != nullptr) _eventDispatcher->removeEventListener(listener);
            listener->release();
            return;
        }
    }
}

void Director::dispatchCustomEvent(const std::string& eventName) {
    if (_eventDispatcher != nullptr) _eventDispatcher->dispatchCustomEvent(eventName);
}

// The order matters: scenes leave while the scheduler still works, and textures and the GL
// renderer go before the view whose context they belong to. The managers themselves and the
// notification node stay, so the director can be started again.
void Director::purgeDirector() {
    _purgeInNextLoop = false;
    // The last scene leaves with nothing pending: that tells it the program ends.
    _nextScene = nullptr;
    if (_runningScene != nullptr) {
        Scene* old = _runningScene;
        old->onExitTransitionDidStart();
        old->onExit();
        // Sent whatever _sendCleanupToScene says: at the end no scene comes back from the stack.
        old->cleanup();
        _runningScene = nullptr;
        old->release();
    }
    releaseScenes();
    if (_scheduler != nullptr) _scheduler->unscheduleAll();
    // Sent after the scheduler is cleared, so anything a listener schedules in answer isn't wiped
    // along with the old entries.
    dispatchCustomEvent(EVENT_RESET);
    // Font atlases hold textures of this view's context: a later director
    // (another run in the same process) must build its own.
    FontAtlasCache::purgeCachedData();
    if (_textureCache != nullptr) _textureCache->removeAllTextures();
    if (_glRenderer != nullptr) {
        delete _glRenderer;
        _glRenderer = nullptr;
    }
    if (_glView != nullptr) {
        _glView->end();
        _glView->release();
        _glView = nullptr;
    }
    _purged = true;
}

// ---------------------------------------------------------------- the frame

void Director::mainLoop() {
    // Tested here as well as in the overload: a refused call must leave the time stamp and the
    // zero-step flag alone, or the next real frame would get a wrong time step.
    if (_inFrame) {
        log("Director: mainLoop inside a frame is ignored");
        return;
    }
    const int64_t now = SystemClock::nowNs();
    float dt = 0.0f;
    if (_hasLastTime) {
        const int64_t elapsed = now - _lastTimeNs;
        // Divided as double to keep precision: 20,000,000 ns become 0.02 s. A clock that stands
        // still or runs backwards gives 0.
        dt = elapsed > 0 ? static_cast<float>(static_cast<double>(elapsed) / 1e9) : 0.0f;
    }
    _hasLastTime = true;
    _lastTimeNs = now;
    // Good for one frame. The time stamp has already moved on, so the frame after this one
    // measures from here and not from before the gap.
    if (_nextDeltaTimeZero) {
        dt = 0.0f;
        _nextDeltaTimeZero = false;
    }
    mainLoop(dt);
}

void Director::mainLoop(float dt) {
    if (_inFrame) {  // a frame can't start inside a frame
        log("Director: mainLoop inside a frame is ignored");
        return;
    }
    // The purge takes the place of a frame: nothing is updated or drawn in this call.
    if (_purgeInNextLoop) {
        const bool relaunch = _restartPending;
        _restartPending = false;
        purgeDirector();
        // What the leaving scenes autoreleased is destroyed before a relaunch starts building new
        // objects.
        PoolManager::getInstance()->getCurrentPool()->clear();
        // _purged is still set at this point; frames resume once the launch code sets a view or
        // runs a scene. _inFrame is off, so that code may draw.
        if (relaunch) {
            initMatrixStack();
            if (Application* app = Application::getInstance()) app->applicationDidFinishLaunching();
        }
        return;
    }
    // Comes after the purge test, so end() and restart() are carried out even while the animation
    // is stopped.
    if (_purged || _invalid) return;
    _inFrame = true;
    // A NaN differs from itself, so it becomes 0 like a negative step. The rate below then avoids
    // dividing by zero: 0.02 s gives 50 frames per second, 0 gives 0.
    _deltaTime = dt < 0.0f || dt != dt ? 0.0f : dt;
    _secondsPerFrame = _deltaTime;
    _frameRate = _deltaTime > 0.0f ? 1.0f / _deltaTime : 0.0f;
    if (_console->isListening()) _console->poll();
    if (!_paused) {
        _scheduler->update(_deltaTime);
        // Actions run on scheduler time: the time scale stretches them too (a
        // negative or NaN scale from a script stops them instead of reversing).
        const float actionDt = _deltaTime * _scheduler->getTimeScale();
        _actionManager->update(actionDt >= 0.0f ? actionDt : 0.0f);
    }
    // Placed where the scheduler and action callbacks have returned, so a scene isn't taken away
    // under its own update, and before drawing, so the new scene shows in this very frame. It
    // happens while paused too.
    if (_nextScene != nullptr) setNextScene();
    drawFrame();
    ++_totalFrames;
    _inFrame = false;
    // Objects replaced during the frame, such as an old scheduler or action manager, live until
    // here. The guard is already down, so their destructors run outside the frame.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::drawScene() {
    if (_inFrame) {
        log("Director: drawScene inside a frame is ignored");
        return;
    }
    // A stopped director may still draw. No pending scene is switched in, no frame is counted and
    // the pool isn't drained.
    if (_purged) return;
    _inFrame = true;
    drawFrame();
    _inFrame = false;
}

void Director::restart() {
    if (_inFrame) {
        log("Director: restart inside a frame is ignored");
        return;
    }
    _restartPending = true;
    _purgeInNextLoop = true;
}

void Director::pause() {
    if (_paused) return;
    _paused = true;
}

void Director::resume() {
    // Without this test, a resume() on a director that isn't paused would cost the next timed
    // frame its step. The flag set below counts for mainLoop() only; mainLoop(dt) uses the step it
    // is given.
    if (!_paused) return;
    _paused = false;
    _nextDeltaTimeZero = true;
}

void Director::stopAnimation() { _invalid = true; }

void Director::startAnimation() {
    _invalid = false;
    _nextDeltaTimeZero = true;
}

void Director::setDefaultValues() {
    _animationInterval = 1.0 / 60.0;
    _displayStats = false;
    _projection = Projection::DEFAULT;
    _clearColor = Color4F(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::setGLDefaultValues() {
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
}

void Director::setViewport() {
    const Size win = getWinSize();
    // A copy in design units taken at the call: later changes of the view don't reach it, and
    // drawFrame() works out its own rectangle.
    _viewport = Rect(0.0f, 0.0f, win.width, win.height);
}

// Scenes, view and managers are left as they are, and so is _purged: an ended director stays
// ended.
bool Director::init() {
    setDefaultValues();
    initMatrixStack();
    _paused = false;
    _invalid = false;
    return true;
}

Rect Director::getSafeAreaRect() const {
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

// Proportional to the design height: 640 gives about 554.3, and without a view the result is 0.
float Director::getZEye() const { return getWinSize().height / 1.154700538379252f; }

// ---------------------------------------------------------------- matrix stacks

namespace {

// Returns a * b for matrices stored column by column, with column c and row r at m[c * 4 + r]. For
// column vectors b therefore takes effect first. Example: r.m[4] is a.m[0]*b.m[4] + a.m[4]*b.m[5]
// + a.m[8]*b.m[6] + a.m[12]*b.m[7].
Mat4 DirectorMultiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k) v += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

}  // namespace

void Director::initMatrixStack() {
    // One base matrix per stack, so back() has an element to return; pops stop at depth 1 to keep
    // it that way.
    _modelViewStack.assign(1, Mat4());
    _textureStack.assign(1, Mat4());
    _projectionStacks.assign(1, std::vector<Mat4>(1, Mat4()));
}

void Director::initProjectionMatrixStack(unsigned int count) {
    // Zero is refused because the calls without an index work on projection stack 0. An accepted
    // count drops all earlier projection matrices, even when the number stays the same.
    if (count == 0 || count > kMaxProjectionStacks) {
        log("Director: %u projection stacks refused (1 to %u)", count, kMaxProjectionStacks);
        return;
    }
    _projectionStacks.assign(count, std::vector<Mat4>(1, Mat4()));
}

std::vector<Mat4>* Director::matrixStack(MATRIX_STACK_TYPE type, unsigned int index, const char* what) {
    // The cast to const picks the other overload, which does the lookup; casting const away again
    // is sound because this object isn't const here. This version adds the log line for calls that
    // change a stack, while the getters stay silent.
    auto* stack = const_cast<std::vector<Mat4>*>(static_cast<const Director*>(this)->matrixStack(type, index));
    if (stack == nullptr) log("Director: %s of an unknown matrix stack (%d, %u)", what, static_cast<int>(type), index);
    return stack;
}

const std::vector<Mat4>* Director::matrixStack(MATRIX_STACK_TYPE type, unsigned int index) const {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
        return &_modelViewStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return &_textureStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        // The index matters for projections alone; the other two types ignore it.
        return index < _projectionStacks.size() ? &_projectionStacks[index] : nullptr;
    }
    // Reached by a value outside the enum, such as a number cast to it.
    return nullptr;
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) {
        pushProjectionMatrix(0);
        return;
    }
    if (std::vector<Mat4>* s = matrixStack(type, 0, "push")) {
        if (s->size() >= kMaxMatrixDepth) {
            log("Director: matrix stack %d is full", static_cast<int>(type));
            return;
        }
        // The new top starts as a copy of the current one, so later loads and multiplications
        // leave the saved matrix intact. A vector accepts a reference to its own element here,
        // even when it has to grow.
        s->push_back(s->back());
    }
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) {
        popProjectionMatrix(0);
        return;
    }
    if (std::vector<Mat4>* s = matrixStack(type, 0, "pop")) {
        if (s->size() <= 1) {
            log("Director: matrix stack %d keeps its base matrix", static_cast<int>(type));
            return;
        }
        s->pop_back();
    }
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) { loadMatrix(type, Mat4()); }

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    if (std::vector<Mat4>* s = matrixStack(type, 0, "load")) s->back() = mat;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    // The new matrix goes on the right, so it acts on a point before the transforms already on the
    // stack.
    if (std::vector<Mat4>* s = matrixStack(type, 0, "multiply")) s->back() = DirectorMultiply(s->back(), mat);
}

Mat4 Director::getMatrix(MATRIX_STACK_TYPE type) const {
    const std::vector<Mat4>* s = matrixStack(type, 0);
    // Returned by value, so later pushes and pops don't affect the caller; an unknown type gives a
    // default matrix.
    return s != nullptr ? s->back() : Mat4();
}

size_t Director::getMatrixStackDepth(MATRIX_STACK_TYPE type) const {
    const std::vector<Mat4>* s = matrixStack(type, 0);
    return s != nullptr ? s->size() : 0;
}

void Director::pushProjectionMatrix(unsigned int index) {
    if (std::vector<Mat4>* s = matrixStack(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, index, "push")) {
        if (s->size() >= kMaxMatrixDepth) {
            log("Director: projection stack %u is full", index);
            return;
        }
        s->push_back(s->back());
    }
}

void Director::popProjectionMatrix(unsigned int index) {
    if (std::vector<Mat4>* s = matrixStack(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, index, "pop")) {
        if (s->size() <= 1) {
            log("Director: projection stack %u keeps its base matrix", index);
            return;
        }
        s->pop_back();
    }
}

void Director::loadProjectionIdentityMatrix(unsigned int index) { loadProjectionMatrix(Mat4(), index); }

void Director::loadProjectionMatrix(const Mat4& mat, unsigned int index) {
    if (std::vector<Mat4>* s = matrixStack(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, index, "load")) s->back() = mat;
}

void Director::multiplyProjectionMatrix(const Mat4& mat, unsigned int index) {
    if (std::vector<Mat4>* s = matrixStack(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, index, "multiply"))
        s->back() = DirectorMultiply(s->back(), mat);
}

Mat4 Director::getProjectionMatrix(unsigned int index) const {
    const std::vector<Mat4>* s = matrixStack(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, index);
    return s != nullptr ? s->back() : Mat4();
}

void Director::drawFrame() {
    Renderer* renderer = getRenderer();
    const bool gl = renderer == _glRenderer && _glView != nullptr;
    if (gl) {
        // Leaves before beginFrame(), so a view that isn't ready skips the whole frame, with no
        // clear and no swap.
        if (!_glView->isOpenGLReady()) return;
        if (auto* impl = dynamic_cast<GLViewImpl*>(_glView)) impl->makeCurrent();
        renderer->beginFrame(_glView->getDesignResolutionSize(), _glView->getFramebufferViewport());
    } else {
        const Size win = getWinSize();
        renderer->beginFrame(win, Rect(0.0f, 0.0f, win.width, win.height));
    }
    renderer->clear(_clearColor);
    if (_runningScene != nullptr) Node::visitHeld(_runningScene, renderer, AffineTransform::IDENTITY);
    if (_notificationNode != nullptr) Node::visitHeld(_notificationNode, renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
    // Screen captures read the frame here, before the swap.
    if (gl) dispatchCustomEvent(utils::kEventAfterDraw);
    if (gl) _glView->swapBuffers();
}

void Director::setAnimationInterval(double interval) {
    // A NaN fails this comparison too, so the old interval stays.
    if (interval > 0.0) _animationInterval = interval;
}

// ---------------------------------------------------------------- view

void Director::setOpenGLView(GLView* view) {
    if (view == _glView) return;
    // The renderer goes while its view is still held, since its GL objects belong to that view's
    // context.
    if (_glRenderer != nullptr) {
        delete _glRenderer;
        _glRenderer = nullptr;
    }
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(_glView);
    _glView = view;
    _purged = false;
    // The view must be ready at this call: this is where the GL renderer is made, and setting the
    // same view again returns early. The context is made current first because init() works in it.
    if (_glView != nullptr && _glView->isOpenGLReady()) {
        if (auto* impl = dynamic_cast<GLViewImpl*>(_glView)) impl->makeCurrent();
        auto* renderer = new GLRenderer();
        if (renderer->init()) {
            _glRenderer = renderer;
        } else {
            // The view stays set, so sizes still come from it, but drawFrame() takes the recording
            // path and swaps no buffers.
            log("Director: the GL renderer could not start; drawing is recorded only");
            delete renderer;
        }
    }
}

Size Director::getWinSize() const { return _glView != nullptr ? _glView->getDesignResolutionSize() : Size(); }

Size Director::getWinSizeInPixels() const {
    if (_glView == nullptr) return Size();
    // In framebuffer pixels and for the view port alone, so it can differ from the design size and
    // from the whole window.
    return _glView->getFramebufferViewport().size;
}

Size Director::getVisibleSize() const { return _glView != nullptr ? _glView->getVisibleSize() : Size(); }

Vec2 Director::getVisibleOrigin() const { return _glView != nullptr ? _glView->getVisibleOrigin() : Vec2(); }

// ---------------------------------------------------------------- memory

void Director::purgeCachedData() {
    if (_textureCache != nullptr) _textureCache->removeUnusedTextures();
}

void Director::memoryTidy(bool full, bool textures) {
    // The autorelease pool is not drained here: callers run inside a frame and
    // may still hold objects autoreleased in it.
    if (textures) purgeCachedData();
    if (full) FileUtils::getInstance()->purgeCachedEntries();
}

}  // namespace cocos2d
