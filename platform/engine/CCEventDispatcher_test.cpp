// The engine's listeners: drawing order, claiming and swallowing of touches,
// removal while dispatching, named events and the input switches; window
// events turned into engine events by a real offscreen view.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTouch.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {

// Each test starts with a fresh director whose scene is already running, because SetUp passes one
// zero-length frame after runWithScene. TearDown destroys the director, so listeners and switches
// do not leak into the next test. The callbacks write into the shared log, and the tests compare
// its order.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.0f);
        d = Director::getInstance()->getEventDispatcher();
    }
    void TearDown() override { Director::destroyInstance(); }

    // The claim argument becomes the result of onTouchBegan, which decides whether the listener
    // hears the rest of the touch. Every callback writes its name and phase to log, so a listener
    // that was passed over shows up as a missing line.
    EventListenerTouchOneByOne* touchListener(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value since the callbacks run long after this
        // helper has returned.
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

// Listeners tied to nodes are asked in the reverse of the drawing order. The scene draws low
// (order 1), then under (a child of high at -1), then high (order 5), so a touch is offered to
// high, under and low.
TEST_F(Dispatcher, TopmostDrawnNodeFirstAndSwallowing) {
    Node* low = Node::create();
    Node* high = Node::create();
    Node* under = Node::create();
    scene->addChild(high, 5);
    scene->addChild(low, 1);
    high->addChild(under, -1);  // drawn before `high` itself
    Node* off = Node::create();  // not in the running scene
    // This node has no parent to own it, so the test holds it until the release at the end.
    off->retain();
    touchListener(low, "low", true, false);
    touchListener(under, "under", true, false);
    // This listener answers false, so it must be asked first and then hear nothing more of the
    // touch.
    touchListener(high, "high", false, false);
    touchListener(off, "off", true, false);
    Touch t;
    t.setTouchInfo(0, Vec2(1, 1), Vec2(1, 1));
    d->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    // The listener of the node outside the scene would have claimed the touch, yet it is missing
    // here: it was not asked at all.
    EXPECT_EQ(log, (Lines{"high began", "under began", "low began"}));
    log.clear();
    // Only the claimers get the rest of the touch.
    d->dispatchTouchEvent(EventTouch::EventCode::MOVED, &t);
    d->dispatchTouchEvent(EventTouch::EventCode::ENDED, &t);
    // Moves and ends go to the claimers in the same order as the offer, under before low.
    EXPECT_EQ(log, (Lines{"under moved", "low moved", "under ended", "low ended"}));
    log.clear();
    // A swallowing claimer ends the offer.
    auto* top = touchListener(high, "top", true, true);
    d->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    // Two listeners now sit on the same node and are asked in the order they were added. The first
    // declines and the second claims and swallows, so under and low are not reached.
    EXPECT_EQ(log, (Lines{"high began", "top began"}));
    d->removeEventListener(top);
    off->release();
}

// A listener removed by an earlier one in the same dispatch must not be called any more, and a
// listener tied to a node must go when the node is destroyed.
TEST_F(Dispatcher, RemovalDuringDispatchAndNodeDestruction) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 2);
    scene->addChild(b, 1);
    EventListenerTouchOneByOne* second = touchListener(b, "b", true, false);
    auto* first = EventListenerTouchOneByOne::create();
    // The node of this listener has the higher order and is asked first. It declines the touch, so
    // the removal alone can explain why b is not asked.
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
    // The count is taken after the removal above, so the difference of one below belongs to the
    // listener on node a.
    const size_t before = d->getListenerCount();
    scene->removeChild(a);
    Director::getInstance()->mainLoop(0.0f);  // the node goes, and with it its listener
    EXPECT_EQ(d->getListenerCount(), before - 1);
}

// Covers custom events matched by name, the keyboard switch and the reset event of the director.
TEST_F(Dispatcher, NamedEventsAndSwitches) {
    int resized = 0, reset = 0;
    EventListenerCustom* l = d->addCustomEventListener("x", [&](EventCustom* e) {
        ++resized;
        EXPECT_EQ(e->getEventName(), "x");
    });
    d->addCustomEventListener(Director::EVENT_RESET, [&](EventCustom*) { ++reset; });
    d->dispatchCustomEvent("x");
    // Nobody listens for this name, so the dispatch must leave the counter at 1.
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
    // The first switch belongs to the keyboard. The same press is sent once with it off and once
    // with it on, so the switch is the one difference between the two results.
    d->setSwitch(false, true, true, true);
    d->dispatchKeyboardEvent(&press);
    EXPECT_EQ(keys, 0);
    EXPECT_FALSE(d->isKeyboardEnabled());
    d->setSwitch(true, true, true, true);
    d->dispatchKeyboardEvent(&press);
    EXPECT_EQ(keys, 1);
    Director::getInstance()->end();
    // The director finishes in the loop that follows end(), so the reset count is read after one
    // more pass, and it must be exactly one.
    Director::getInstance()->mainLoop(0.0f);
    EXPECT_EQ(reset, 1);
}

// A listener that dispatches its own event again: the nesting stops at the
// fixed depth with a log line, and the dispatcher works on afterwards.
TEST_F(Dispatcher, SelfDispatchStopsAtTheFixedDepth) {
    zrtest::LogCapture lines;
    int depth = 0, deepest = 0, calls = 0;
    d->addCustomEventListener("again", [&](EventCustom*) {
        ++calls;
        // The depth is raised before the nested dispatch and lowered after it, so deepest holds
        // the largest number of callbacks open at one time.
        deepest = std::max(deepest, ++depth);
        d->dispatchCustomEvent("again");
        --depth;
    });
    d->dispatchCustomEvent("again");
    EXPECT_EQ(deepest, 250);
    // The 250th callback dispatches once more and that dispatch is refused, so the number of calls
    // equals the depth.
    EXPECT_EQ(calls, 250);
    EXPECT_TRUE(lines.hasLine("EventDispatcher: events nested deeper than 250 are not dispatched"));
    d->dispatchCustomEvent("again");
    // A second run reaches the full depth again, which shows that the dispatcher's own nesting
    // count went back to zero after the refusal.
    EXPECT_EQ(calls, 2 * 250);
}

// While a listener is asked the event names its node, and keeps it alive even
// when the listener takes the node out of the scene; afterwards it names none.
TEST_F(Dispatcher, CurrentTargetIsTheAskedNodeAndStaysAlive) {
    Node* node = Node::create();
    scene->addChild(node);
    Node* seen = nullptr;
    int seenTag = 0;
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](EventKeyboard::KeyCode, Event* e) {
        seen = e->getCurrentTarget();
        // The tag is read after this removal, through the event, so the read works only if the
        // event itself still holds the node.
        scene->removeChild(node);  // its last owner outside the event
        seenTag = e->getCurrentTarget()->getTag();
    };
    node->setTag(41);
    d->addEventListenerWithSceneGraphPriority(k, node);
    auto* fixed = EventListenerKeyboard::create();
    // Starts as a real node so that the null expected below proves that the callback ran and found
    // no target. A listener with a fixed priority belongs to no node.
    Node* fixedTarget = node;
    fixed->onKeyPressed = [&](EventKeyboard::KeyCode, Event* e) { fixedTarget = e->getCurrentTarget(); };
    d->addEventListenerWithFixedPriority(fixed, 1);
    EventKeyboard press(EventKeyboard::KeyCode::KEY_ENTER, true);
    d->dispatchEvent(&press);
    EXPECT_EQ(seen, node);
    EXPECT_EQ(seenTag, 41);
    EXPECT_EQ(fixedTarget, nullptr);
    // The event lives on the stack and outlasts the dispatch, so it must not keep pointing at a
    // node it no longer holds.
    EXPECT_EQ(press.getCurrentTarget(), nullptr);
}

// Copies carry every callback of their kind; checkAvailable tells a listener
// that can be of use; the ids are what hasEventListener asks for.
TEST_F(Dispatcher, ClonesChecksAndIds) {
    int calls = 0;
    auto* one = EventListenerTouchOneByOne::create();
    auto* all = EventListenerTouchAllAtOnce::create();
    auto* keys = EventListenerKeyboard::create();
    auto* mouse = EventListenerMouse::create();
    auto* custom = EventListenerCustom::create("n", [&](EventCustom*) { ++calls; });
    auto* acc = new EventListenerAcceleration();
    acc->autorelease();
    // One row for each kind of listener. The give function sets the callback, and the row's flag
    // says what checkAvailable answers before that: the mouse listener passes without a callback,
    // and the custom one was created with its callback.
    const struct {
        EventListener* listener;
        bool bare;      // available before a callback is set
        const char* id;
        std::function<void()> give;
    } rows[] = {
        {one, false, "__cc_touch_one_by_one", [&] { one->onTouchBegan = [&](Touch*, Event*) { return ++calls > 0; }; }},
        {all, false, "__cc_touch_all_at_once", [&] { all->onTouchesEnded = [&](const std::vector<Touch*>&, Event*) { ++calls; }; }},
        {keys, false, "__cc_keyboard", [&] { keys->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { ++calls; }; }},
        {mouse, true, "__cc_mouse", [&] { mouse->onMouseUp = [&](EventMouse*) { ++calls; }; }},
        {custom, true, "n", [] {}},
        {acc, false, "__cc_acceleration", [&] { acc->init([&](Acceleration*, Event*) { ++calls; }); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(r.listener->checkAvailable(), r.bare);
        r.give();
        EXPECT_TRUE(r.listener->checkAvailable());
        // The copy is made after give has run, so it has a callback to carry over.
        EventListener* copy = r.listener->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, r.listener);
        EXPECT_EQ(copy->getType(), r.listener->getType());
        EXPECT_TRUE(copy->checkAvailable());
        // The original is not added to the dispatcher, so its id must be unknown until the copy is
        // registered.
        EXPECT_FALSE(d->hasEventListener(r.id));
        d->addEventListenerWithFixedPriority(copy, 1);
        EXPECT_TRUE(d->hasEventListener(r.id));
    }
    // The flag is set after the loop, when the registered copy already exists, so it is checked on
    // a new clone.
    one->setSwallowTouches(true);
    EXPECT_TRUE(one->clone()->isSwallowTouches());
    // The copies hear what the originals would.
    d->dispatchCustomEvent("n");
    EventKeyboard release(EventKeyboard::KeyCode::KEY_ENTER, false);
    d->dispatchEvent(&release);
    EventMouse up(EventMouse::MouseEventType::MOUSE_UP);
    d->dispatchEvent(&up);
    Touch t;
    t.setTouchInfo(1, 5.0f, 5.0f);
    d->dispatchTouchEvent(EventTouch::EventCode::BEGAN, &t);
    d->dispatchTouchEvent(EventTouch::EventCode::ENDED, &t);
    d->dispatchAccelerationEvent(Acceleration{});
    // Each registered copy counts once: custom event, key release, mouse up, touch began, touches
    // ended and acceleration make 6.
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(EventListenerAcceleration().clone(), nullptr);  // nothing to copy
    d->removeEventListenersForType(EventListener::Type::CUSTOM);
    EXPECT_FALSE(d->hasEventListener("n"));
    // Removing by type must leave the listeners of other kinds in place.
    EXPECT_TRUE(d->hasEventListener("__cc_mouse"));
}

// A script may make a plain event of any type: only an event of the kind's
// class reaches that kind's listeners; a disabled dispatcher asks no one.
TEST_F(Dispatcher, DispatchEventGoesByClassAndEnabledFlag) {
    int downs = 0, named = 0;
    auto* m = EventListenerMouse::create();
    m->onMouseDown = [&](EventMouse*) { ++downs; };
    d->addEventListenerWithFixedPriority(m, 1);
    d->addCustomEventListener("c", [&](EventCustom*) { ++named; });
    // The last value is no named type. None of these plain events may be taken for the derived
    // class that its type suggests, and an unknown type must be ignored as well.
    for (Event::Type type : {Event::Type::TOUCH, Event::Type::KEYBOARD, Event::Type::ACCELERATION, Event::Type::MOUSE,
                             Event::Type::FOCUS, Event::Type::GAME_CONTROLLER, Event::Type::CUSTOM, static_cast<Event::Type>(99)}) {
        Event plain(type);
        d->dispatchEvent(&plain);
    }
    // A null event is accepted and does nothing.
    d->dispatchEvent(nullptr);
    EXPECT_EQ(downs + named, 0);
    EventMouse down(EventMouse::MouseEventType::MOUSE_DOWN);
    EventCustom c("c");
    d->setEnabled(false);
    d->dispatchEvent(&down);
    d->dispatchEvent(&c);
    d->dispatchCustomEvent("c");
    EXPECT_EQ(downs + named, 0);
    d->setEnabled(true);
    d->dispatchEvent(&down);
    d->dispatchEvent(&c);
    // Exactly one call each: what was sent while the dispatcher was disabled is dropped, not kept
    // for later.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(named, 1);
}

// Pushes SDL events through the real queue and checks which engine events come out. It does not
// use the fixture, so it starts the director and destroys it by itself.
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
        // The window counts y from the top and the engine from the bottom: in a view 100 high, the
        // press at y 10 is logged as 90.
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

    // SDL copies the event into its queue, so the caller may change and reuse the same variable.
    // Polling after each push keeps the log in the order of the pushes.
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
    // The right and middle buttons give mouse events 1 and 2 but no touch line; the touch comes
    // from the left button.
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    e.button.button = SDL_BUTTON_MIDDLE;
    push(e);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    // The sign is turned round on the way: -2 here is logged as scroll 2.
    w.wheel.y = -2;  // towards the user
    push(w);
    // Left and right modifiers have codes of their own, and so do the two enter keys: the one on
    // the keypad gives 35, the main one 164.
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
    // Changing the design resolution must announce the resize once, even though the window keeps
    // its size.
    EXPECT_EQ(resized, 1);
    Director::destroyInstance();
}
