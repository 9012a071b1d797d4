// The engine's listeners: drawing order, claiming and swallowing of touches,
// removal while dispatching, named events and the input switches; window
// events turned into engine events by a real offscreen view.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "engine/CCTouch.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.0f);
        d = Director::getInstance()->getEventDispatcher();
    }
    void TearDown() override { Director::destroyInstance(); }

    EventListenerTouchOneByOne* touchListener(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + " ended"); };
        d->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    Scene* scene = nullptr;
    EventDispatcher* d = nullptr;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(Dispatcher, TopmostDrawnNodeFirstAndSwallowing) {
    Node* low = Node::create();
    Node* high = Node::create();
    Node* under = Node::create();
    scene->addChild(high, 5);
    scene->addChild(low, 1);
    high->addChild(under, -1);  // drawn before `high` itself
    Node* off = Node::create();  // not in the running scene
    off->retain();
    touchListener(low, "low", true, false);
    touchListener(under, "under", true, false);
    touchListener(high, "high", false, false);
    touchListener(off, "off", true, false);
    Touch t;
    t.setTouchInfo(0, Vec2(1, 1), Vec2(1, 1));
    d->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    EXPECT_EQ(log, (Lines{"high began", "under began", "low began"}));
    log.clear();
    // Only the claimers get the rest of the touch.
    d->dispatchTouchEvent(EventTouch::EventCode::MOVED, &t);
    d->dispatchTouchEvent(EventTouch::EventCode::ENDED, &t);
    EXPECT_EQ(log, (Lines{"under moved", "low moved", "under ended", "low ended"}));
    log.clear();
    // A swallowing claimer ends the offer.
    auto* top = touchListener(high, "top", true, true);
    d->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    EXPECT_EQ(log, (Lines{"high began", "top began"}));
    d->removeEventListener(top);
    off->release();
}

TEST_F(Dispatcher, RemovalDuringDispatchAndNodeDestruction) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 2);
    scene->addChild(b, 1);
    EventListenerTouchOneByOne* second = touchListener(b, "b", true, false);
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a began");
        d->removeEventListener(second);
        return false;
    };
    d->addEventListenerWithSceneGraphPriority(first, a);
    Touch t;
    t.setTouchInfo(0, Vec2(1, 1), Vec2(1, 1));
    d->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    EXPECT_EQ(log, (Lines{"a began"}));
    const size_t before = d->getListenerCount();
    scene->removeChild(a);
    Director::getInstance()->mainLoop(0.0f);  // the node goes, and with it its listener
    EXPECT_EQ(d->getListenerCount(), before - 1);
}

TEST_F(Dispatcher, NamedEventsAndSwitches) {
    int resized = 0, reset = 0;
    EventListenerCustom* l = d->addCustomEventListener("x", [&](EventCustom* e) {
        ++resized;
        EXPECT_EQ(e->getEventName(), "x");
    });
    d->addCustomEventListener(Director::EVENT_RESET, [&](EventCustom*) { ++reset; });
    d->dispatchCustomEvent("x");
    d->dispatchCustomEvent("y");
    EXPECT_EQ(resized, 1);
    d->removeEventListener(l);
    d->dispatchCustomEvent("x");
    EXPECT_EQ(resized, 1);
    int keys = 0;
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
    d->addEventListenerWithSceneGraphPriority(k, scene);
    EventKeyboard press(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    d->setSwitch(false, true, true, true);
    d->dispatchKeyboardEvent(&press);
    EXPECT_EQ(keys, 0);
    EXPECT_FALSE(d->isKeyboardEnabled());
    d->setSwitch(true, true, true, true);
    d->dispatchKeyboardEvent(&press);
    EXPECT_EQ(keys, 1);
    Director::getInstance()->end();
    Director::getInstance()->mainLoop(0.0f);
    EXPECT_EQ(reset, 1);
}

TEST(DispatcherView, WindowEventsBecomeEngineEvents) {
    zrtest::OffscreenGL gl(200, 100);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(0.0f);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> log;
    auto* t = EventListenerTouchOneByOne::create();
    t->onTouchBegan = [&](Touch* touch, Event*) {
        log.push_back("touch " + std::to_string(touch->getID()) + " " + std::to_string(int(touch->getLocation().x)) +
                      "," + std::to_string(int(touch->getLocation().y)));
        return true;
    };
    t->onTouchEnded = [&](Touch*, Event*) { log.push_back("touch end"); };
    d->addEventListenerWithSceneGraphPriority(t, scene);
    auto* m = EventListenerMouse::create();
    m->onMouseDown = [&](EventMouse* e) { log.push_back("down " + std::to_string(int(e->getMouseButton()))); };
    m->onMouseScroll = [&](EventMouse* e) { log.push_back("scroll " + std::to_string(int(e->getScrollY()))); };
    d->addEventListenerWithSceneGraphPriority(m, scene);
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) { log.push_back("key " + std::to_string(int(code))); };
    d->addEventListenerWithSceneGraphPriority(k, scene);
    int resized = 0;
    d->addCustomEventListener(GLView::EVENT_WINDOW_RESIZED, [&](EventCustom*) { ++resized; });

    auto push = [&](SDL_Event e) {
        SDL_PushEvent(&e);
        gl.view()->pollEvents();
    };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 10;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    e.button.button = SDL_BUTTON_MIDDLE;
    push(e);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -2;  // towards the user
    push(w);
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT,
                            SDLK_APPLICATION, SDLK_KP_ENTER, SDLK_RETURN}) {
        SDL_Event kd{};
        kd.type = SDL_KEYDOWN;
        kd.key.keysym.sym = key;
        push(kd);
    }
    EXPECT_EQ(log, (Lines{"touch 0 30,90", "down 0", "touch end", "down 1", "down 2", "scroll 2", "key 6", "key 12",
                          "key 13", "key 14", "key 15", "key 16", "key 17", "key 18", "key 35", "key 164"}));
    gl.view()->setDesignResolutionSize(100, 50, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(resized, 1);
    Director::destroyInstance();
}
