#include "engine/CCDirector.h"

#include "engine/CCAction.h"

#include "engine/CCAutoreleasePool.h"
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

Director* Director::getInstance() {
    Director* d = s_instance.load();
    if (d == nullptr) {
        d = new Director();
        s_instance.store(d);
    }
    return d;
}

void Director::destroyInstance() {
    Director* d = s_instance.load();
    if (d == nullptr) return;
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
}

Director::~Director() {
    // Scenes first: their exit and clean-up still need the scheduler.
    if (!_purged) purgeDirector();
    PoolManager::getInstance()->getCurrentPool()->clear();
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
    for (const CustomListener& l : _customListeners) l.listener->release();
    _customListeners.clear();
    EventDispatcher* dispatcher = _eventDispatcher;
    _eventDispatcher = nullptr;
    delete dispatcher;
}

Vec2 Director::convertToGL(const Vec2& point) const { return Vec2(point.x, getWinSize().height - point.y); }

Vec2 Director::convertWindowToScreen(const Vec2& point) const {
    if (_glView == nullptr) return point;
    const Rect& vp = _glView->getViewPortRect();
    const float zoom = _glView->getFrameZoomFactor();
    const Size& frame = _glView->getFrameSize();
    // Design (y down) -> frame points (y down) -> window pixels -> desktop.
    const float fx = vp.origin.x + point.x * _glView->getScaleX();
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
    if (_purged && _runningScene == nullptr && _scenesStack.empty()) _purged = false;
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
    scene->retain();
    if (_scenesStack.empty()) {
        _scenesStack.push_back(scene);
    } else {
        Scene* old = _scenesStack.back();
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
    top->release();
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
        _runningScene = nullptr;
        old->release();
    }
    if (_nextScene == next) _nextScene = nullptr;
    _runningScene = next;  // takes the reference taken above
    next->onEnter();
    if (_runningScene == next) next->onEnterTransitionDidFinish();
}

void Director::releaseScenes() {
    std::vector<Scene*> stack;
    stack.swap(_scenesStack);
    for (Scene* s : stack) s->release();
}

void Director::end() { _purgeInNextLoop = true; }

const char* const Director::EVENT_RESET = "director_reset";

int Director::addCustomEventListener(const std::string& eventName, std::function<void()> callback) {
    if (_eventDispatcher == nullptr) return 0;
    const int id = _nextCustomListenerId++;
    EventListenerCustom* listener = _eventDispatcher->addCustomEventListener(
        eventName, [cb = std::move(callback)](EventCustom*) {
            if (cb) cb();
        });
    listener->retain();
    _customListeners.push_back({id, listener});
    return id;
}

void Director::removeCustomEventListener(int id) {
    for (auto it = _customListeners.begin(); it != _customListeners.end(); ++it) {
        if (it->id == id) {
            EventListenerCustom* listener = it->listener;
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

void Director::purgeDirector() {
    _purgeInNextLoop = false;
    // The last scene leaves with nothing pending: that tells it the program ends.
    _nextScene = nullptr;
    if (_runningScene != nullptr) {
        Scene* old = _runningScene;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        _runningScene = nullptr;
        old->release();
    }
    releaseScenes();
    if (_scheduler != nullptr) _scheduler->unscheduleAll();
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
    const int64_t now = SystemClock::nowNs();
    float dt = 0.0f;
    if (_hasLastTime) {
        const int64_t elapsed = now - _lastTimeNs;
        dt = elapsed > 0 ? static_cast<float>(static_cast<double>(elapsed) / 1e9) : 0.0f;
    }
    _hasLastTime = true;
    _lastTimeNs = now;
    mainLoop(dt);
}

void Director::mainLoop(float dt) {
    if (_inFrame) return;  // a frame can't start inside a frame
    if (_purgeInNextLoop) {
        purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
        return;
    }
    if (_purged) return;
    _inFrame = true;
    _deltaTime = dt < 0.0f ? 0.0f : dt;
    _scheduler->update(_deltaTime);
    // Actions run on scheduler time: the time scale stretches them too (a
    // negative or NaN scale from a script stops them instead of reversing).
    const float actionDt = _deltaTime * _scheduler->getTimeScale();
    _actionManager->update(actionDt >= 0.0f ? actionDt : 0.0f);
    if (_nextScene != nullptr) setNextScene();
    drawScene();
    ++_totalFrames;
    _inFrame = false;
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void Director::drawScene() {
    Renderer* renderer = getRenderer();
    const bool gl = renderer == _glRenderer && _glView != nullptr;
    if (gl) {
        if (!_glView->isOpenGLReady()) return;
        if (auto* impl = dynamic_cast<GLViewImpl*>(_glView)) impl->makeCurrent();
        renderer->beginFrame(_glView->getDesignResolutionSize(), _glView->getFramebufferViewport());
    } else {
        const Size win = getWinSize();
        renderer->beginFrame(win, Rect(0.0f, 0.0f, win.width, win.height));
    }
    renderer->clear(_clearColor);
    if (_runningScene != nullptr) _runningScene->visit(renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
    // Screen captures read the frame here, before the swap.
    if (gl) dispatchCustomEvent(utils::kEventAfterDraw);
    if (gl) _glView->swapBuffers();
}

void Director::setAnimationInterval(double interval) {
    if (interval > 0.0) _animationInterval = interval;
}

// ---------------------------------------------------------------- view

void Director::setOpenGLView(GLView* view) {
    if (view == _glView) return;
    if (_glRenderer != nullptr) {
        delete _glRenderer;
        _glRenderer = nullptr;
    }
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(_glView);
    _glView = view;
    _purged = false;
    if (_glView != nullptr && _glView->isOpenGLReady()) {
        if (auto* impl = dynamic_cast<GLViewImpl*>(_glView)) impl->makeCurrent();
        auto* renderer = new GLRenderer();
        if (renderer->init()) {
            _glRenderer = renderer;
        } else {
            log("Director: the GL renderer could not start; drawing is recorded only");
            delete renderer;
        }
    }
}

Size Director::getWinSize() const { return _glView != nullptr ? _glView->getDesignResolutionSize() : Size(); }

Size Director::getWinSizeInPixels() const {
    if (_glView == nullptr) return Size();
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
