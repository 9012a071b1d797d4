// The root's layers (modal layer, wait pane, popups, tooltips) and windows,
// on a running scene in an offscreen view; input as real window events, time
// from a manual clock, pixels read back from the view.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FuiPack.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCLayerColor.h"
#include "engine/CCScene.h"
#include "engine/CCTouch.h"
#include "engine/EventToLuaTrans.h"
#include "fairygui/DragDropManager.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GRoot.h"
#include "fairygui/InputProcessor.h"
#include "fairygui/PackageItem.h"
#include "fairygui/Transition.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIObjectFactory.h"
#include "fairygui/UIPackage.h"
#include "fairygui/Window.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "testing/WavWriter.h"

namespace GRoot_test {

using namespace fairygui;

namespace {

class TestRoot : public GRoot {
public:
    TestRoot() { setInstance(this); }
    ~TestRoot() override { setInstance(nullptr); }
};

// A filled box of one colour that remembers the text it was given.
class Box : public GObject {
public:
    static Box* create(const cocos2d::Color4B& colour, float w, float h) {
        auto* b = new Box(colour);
        b->setTypeName("GObject");
        b->init();
        b->setSize(w, h);
        b->autorelease();
        return b;
    }
    void setText(const std::string& text) override { _text = text; }
    const std::string& getText() const override { return _text; }

protected:
    explicit Box(const cocos2d::Color4B& c) : _colour(c) {}
    void handleInit() override {
        _displayObject = cocos2d::LayerColor::create(_colour);
        _displayObject->retain();
    }

private:
    cocos2d::Color4B _colour;
    std::string _text;
};

// Records what the event bridge is asked to do.
class BridgeRecorder : public IEventToLuaProxy {
public:
    std::vector<std::string> lines;
    void dispatchEvent(const std::string& key, const local& value) override {
        lines.push_back("send " + key + " " + value.asString());
    }
    void removeEvent(const std::string& key) override { lines.push_back("remove " + key); }
};

// A window that counts its hooks.
class CountingWindow : public Window {
public:
    static CountingWindow* create(const std::string& name, bool modal = false) {
        auto* w = new CountingWindow();
        w->setTypeName("Window");
        w->init();
        w->name = name;
        w->setModal(modal);
        w->setSize(100, 80);
        w->autorelease();
        return w;
    }
    int shown = 0, hidden = 0, inits = 0;

protected:
    void onShown() override {
        ++shown;
        Window::onShown();
    }
    void onHide() override { ++hidden; }
    void onInit() override { ++inits; }
};

class Source : public IUISource {
public:
    bool loaded = false;
    std::function<void()> done;
    bool isLoaded() const override { return loaded; }
    void load(const std::function<void()>& callback) override { done = callback; }
};

std::vector<std::string> ChildNames(GComponent* c) {
    std::vector<std::string> out;
    for (GObject* o : c->getChildren()) out.push_back(o->name.empty() ? o->getTypeName() : o->name);
    return out;
}

using Names = std::vector<std::string>;

const cocos2d::Color4B kRed(255, 0, 0, 255);
const cocos2d::Color4B kWhite(255, 255, 255, 255);

class RootStage : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        writePackage();
        scene = cocos2d::Scene::create();
        cocos2d::Director::getInstance()->runWithScene(scene);
        clock.stepDirector();
        root = new TestRoot();
        root->setTypeName("GRoot");
        ASSERT_TRUE(root->attachToScene(scene, 1000));
        EventToLuaTrans::getInstance()->setTransProxyCall(&bridge);
    }
    void TearDown() override {
        EventToLuaTrans::getInstance()->setTransProxyCall(nullptr);
        Window::setWindowShownCallback(nullptr);
        for (cocos2d::Ref* r : kept) r->release();
        kept.clear();
        if (root != nullptr) root->release();
        root = nullptr;
        UIPackage::removeAllPackages();
        UIObjectFactory::clearExtensions();
        UIConfig::tooltipsWin.clear();
        UIConfig::rootWaitPane.clear();
        UIConfig::windowWaitPane.clear();
        cocos2d::Director::destroyInstance();
    }

    // Package "Ui" with two plain component items, "Tip" and "Wait".
    void writePackage() {
        fuipack::Package p;
        p.id = "ui000001";
        p.name = "Ui";
        for (const char* name : {"Tip", "Wait"}) {
            fuipack::Component c;
            c.width = 60;
            c.height = 20;
            fuipack::Item item;
            item.type = 3;
            item.id = std::string("c_") + name;
            item.name = name;
            item.width = 60;
            item.height = 20;
            item.data = fuipack::writeComponent(p.strings, c);
            p.items.push_back(item);
        }
        fuipack::Item sound;
        sound.type = 2;
        sound.id = "s_click";
        sound.name = "click";
        sound.file = "click.wav";
        p.items.push_back(sound);
        ASSERT_TRUE(zrtest::WriteToneWav(dir.file("Ui_click.wav"), 300));
        const std::vector<uint8_t> bytes = fuipack::writePackage(p);
        std::ofstream out(dir.file("Ui.fui"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        ASSERT_NE(UIPackage::addPackage(dir.file("Ui")), nullptr);
    }

    // Held by the test for its whole length (hidden windows have no owner).
    template <class T>
    T* keep(T* obj) {
        obj->retain();
        kept.push_back(obj);
        return obj;
    }

    std::vector<cocos2d::Ref*> kept;
    zrtest::ManualClock clock;
    zrtest::OffscreenGL gl{320, 240};
    zrtest::SdlInput input{gl.view()};
    zrtest::TempDir dir{"groot"};
    BridgeRecorder bridge;
    cocos2d::Scene* scene = nullptr;
    TestRoot* root = nullptr;
};

}  // namespace

TEST_F(RootStage, ModalLayerSitsBelowTheTopModalWindow) {
    auto* a = keep(CountingWindow::create("a", true));
    auto* plain = keep(CountingWindow::create("plain"));
    auto* b = keep(CountingWindow::create("b", true));
    a->show();
    plain->show();
    EXPECT_EQ(ChildNames(root), (Names{"GGraph", "a", "plain"}));
    b->show();
    EXPECT_EQ(ChildNames(root), (Names{"a", "plain", "GGraph", "b"}));
    EXPECT_TRUE(root->hasModalWindow());
    // A non-modal window never comes above the modal layer.
    plain->bringToFront();
    EXPECT_EQ(ChildNames(root), (Names{"a", "plain", "GGraph", "b"}));
    a->bringToFront();  // modal: above the other windows
    EXPECT_EQ(ChildNames(root), (Names{"plain", "GGraph", "b", "a"}));
    b->hide();
    EXPECT_EQ(ChildNames(root), (Names{"plain", "GGraph", "a"}));
    a->hideImmediately();
    EXPECT_EQ(ChildNames(root), (Names{"plain"}));
    EXPECT_FALSE(root->hasModalWindow());
    EXPECT_EQ(root->getTopWindow(), plain);
    plain->setCanEscClose(false);
    EXPECT_EQ(root->getTopWindowCanEscClose(), nullptr);
    b->show();
    EXPECT_EQ(root->getTopWindowCanEscClose(), b);
    root->closeAllExceptModals();
    EXPECT_EQ(ChildNames(root), (Names{"GGraph", "b"}));
    root->closeAllWindows();
    EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(RootStage, ModalLayerDarkensWhatLiesBelow) {
    Box* background = Box::create(kWhite, 320, 240);
    root->addChild(background);
    auto* win = keep(CountingWindow::create("w", true));
    Box* content = Box::create(kRed, 50, 40);
    win->addChild(content);
    win->setPosition(100, 100);
    win->show();
    clock.stepDirector();
    const zrtest::PixelImage img = gl.renderNode(scene);
    // 255 * (1 - 0.4) over white outside the window, the window itself untouched.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(10, 10), cocos2d::Color4B(153, 153, 153, 255), 3))
        << int(img.colourAt(10, 10).r);
    const zrtest::PixelImage::Box red = img.boundingBoxOf(kRed);
    EXPECT_EQ(red.x, 100);
    EXPECT_EQ(red.y, 240 - 100 - 40);
    EXPECT_EQ(red.width, 50);
    EXPECT_EQ(red.height, 40);
    win->hide();
    const zrtest::PixelImage after = gl.renderNode(scene);
    EXPECT_TRUE(zrtest::PixelImage::near(after.colourAt(10, 10), kWhite));
}

TEST_F(RootStage, WaitPaneStaysOnTop) {
    {
        UIConfig::rootWaitPane = "ui://Ui/none";
        zrtest::LogCapture log;
        root->showModalWait();
        EXPECT_TRUE(log.contains("FairyGUI: resource not found - ui://Ui/none"));
        EXPECT_EQ(root->getModalWaitingPane(), nullptr);
    }
    UIConfig::rootWaitPane = "ui://Ui/Wait";
    root->showModalWait();
    GObject* pane = root->getModalWaitingPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getSortingOrder(), 100006);
    EXPECT_EQ(pane->getSize(), root->getSize());
    clock.stepDirector();
    EXPECT_TRUE(root->isModalWaiting());
    CountingWindow::create("w", true)->show();
    CountingWindow::create("v")->show();
    EXPECT_EQ(root->getChildren().back(), pane);
    root->closeModalWait();
    EXPECT_FALSE(root->isModalWaiting());
}

TEST_F(RootStage, PopupsCloseToggleAndOrder) {
    Box* popup = Box::create(kRed, 50, 50);
    popup->name = "popup";
    Box* inner = Box::create(kRed, 20, 20);
    inner->name = "inner";
    popup->retain();  // kept across frames while closed
    root->showPopup(popup);
    root->showPopup(inner);
    EXPECT_EQ(ChildNames(root), (Names{"popup", "inner"}));
    // Showing an open popup closes it and everything above it.
    root->showPopup(popup);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_FALSE(root->hasAnyPopup());
    // A touch outside every popup closes them; a toggle in the same touch does not reopen.
    root->showPopup(popup);
    clock.stepDirector();
    bool toggled = false;
    Box* opener = Box::create(kWhite, 30, 30);
    opener->setPosition(250, 200);
    root->addChild(opener);
    opener->addEventListener(UIEventType::Click, [&](EventContext*) {
        root->togglePopup(popup);
        toggled = true;
    });
    input.click(260, 210);
    EXPECT_TRUE(toggled);
    EXPECT_EQ(popup->getParent(), nullptr);
    // Sorting order against the target's top-level ancestor (order 5).
    GComponent* holder = GComponent::create();
    holder->setSortingOrder(5);
    Box* target = Box::create(kWhite, 10, 10);
    holder->addChild(target);
    root->addChild(holder);
    struct Case {
        int own, expected;
    };
    for (const Case c : {Case{2, 5}, Case{5, 6}, Case{7, 7}}) {
        Box* p = Box::create(kRed, 10, 10);
        p->setSortingOrder(c.own);
        zrtest::LogCapture log;
        root->showPopup(p, target, PopupDirection::AUTO);
        EXPECT_EQ(p->getSortingOrder(), c.expected) << c.own;
        EXPECT_TRUE(log.contains("GRoot::showPopup: " + std::to_string(c.own) + ", 5"));
        root->hidePopup();
    }
    popup->release();
}

// A popup the root refuses (its tree would be too deep) does not stay on the
// popup stack: the next show tries again instead of only closing it.
TEST_F(RootStage, ARefusedPopupLeavesNoEntryOnTheStack) {
    // The deepest tree a free component takes; under the root it is one too deep.
    GComponent* deep = GComponent::create();
    for (;;) {
        GComponent* above = GComponent::create();
        if (above->addChild(deep) == nullptr) break;
        deep = above;
    }
    deep->retain();
    Box* target = Box::create(kWhite, 10, 10);
    root->addChild(target);
    const std::vector<std::function<void()>> shows = {
        [&] { root->showPopup(deep); },
        [&] { root->showPopup(deep, target, PopupDirection::DOWN); },
    };
    for (size_t i = 0; i < shows.size(); ++i) {
        for (int round = 0; round < 2; ++round) {
            zrtest::LogCapture log;
            shows[i]();
            EXPECT_EQ(log.count("GComponent::addChild: a tree deeper than 512 levels is refused"), 1u) << i;
            EXPECT_EQ(deep->getParent(), nullptr) << i;
            EXPECT_FALSE(root->hasAnyPopup()) << i;
        }
    }
    // A popup shown after it opens and closes as usual.
    Box* popup = Box::create(kRed, 20, 20);
    root->showPopup(popup, target, PopupDirection::DOWN);
    EXPECT_EQ(popup->getParent(), root);
    EXPECT_TRUE(root->hasAnyPopup());
    root->hidePopup();
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(root->hasAnyPopup());
    deep->release();
}

TEST_F(RootStage, PopupPositionsNearTheEdges) {
    InputProcessor* p = root->getInputProcessor();
    struct Case {
        float px, py, w, h;
        PopupDirection dir;
        cocos2d::Vec2 expected;
    };
    const Case cases[] = {
        {100.4f, 50.0f, 40, 30, PopupDirection::AUTO, {100, 50}},  // below the pointer
        {100.0f, 220.0f, 40, 30, PopupDirection::AUTO, {100, 189}}, // no room below: above the pointer
        {100.0f, 20.0f, 40, 30, PopupDirection::UP, {100, 0}},      // no room above either: y 0
        {300.0f, 50.0f, 40, 30, PopupDirection::AUTO, {260, 50}},   // right edge
    };
    for (const Case& c : cases) {
        p->setInput(root, cocos2d::Vec2(c.px, c.py), 0);
        Box* popup = Box::create(kRed, c.w, c.h);
        EXPECT_EQ(root->getPoupPosition(popup, nullptr, c.dir), c.expected) << c.px << "," << c.py;
    }
    // With a target: below it, or above it when there is no room.
    Box* target = Box::create(kWhite, 50, 20);
    target->setPosition(30, 200);
    root->addChild(target);
    Box* popup = Box::create(kRed, 40, 30);
    EXPECT_EQ(root->getPoupPosition(popup, target, PopupDirection::DOWN), cocos2d::Vec2(30, 220));
    EXPECT_EQ(root->getPoupPosition(popup, target, PopupDirection::AUTO), cocos2d::Vec2(30, 169));
}

TEST_F(RootStage, TooltipAppearsAfterATenthBesideThePointer) {
    UIConfig::tooltipsWin = "ui://Ui/Tip";
    Box* tip = nullptr;
    UIObjectFactory::setPackageItemExtension("ui://Ui/Tip", [&tip](PackageItem*, bool&) -> GObject* {
        tip = Box::create(kRed, 60, 20);
        return tip;
    });
    Box* hot = Box::create(kWhite, 40, 40);
    hot->setPosition(80, 60);
    hot->setTooltips("a\nb");
    root->addChild(hot);
    clock.stepDirector();
    input.move(100, 100);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getText(), "``a``\n``b``");
    EXPECT_FALSE(tip->isTouchable());
    clock.stepDirector(3, 0.03f);  // 0.09 s
    EXPECT_EQ(tip->getParent(), nullptr);
    clock.stepDirector(1, 0.02f);
    ASSERT_EQ(tip->getParent(), root);
    EXPECT_EQ(tip->getPosition(), cocos2d::Vec2(110, 120));
    const zrtest::PixelImage img = gl.renderNode(scene);
    const zrtest::PixelImage::Box red = img.boundingBoxOf(kRed);
    EXPECT_EQ(red.x, 110);
    EXPECT_EQ(red.y, 240 - 120 - 20);
    EXPECT_EQ(red.width, 60);
    EXPECT_EQ(red.height, 20);
    // Leaving the object hides it; a touch anywhere hides it too.
    input.move(300, 230);
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_EQ(root->getTooltipWindow(), nullptr);
}

// A tooltip window its maker lets go of (a script's, released at the end of
// the frame) is held by the root until it is hidden or replaced.
TEST_F(RootStage, TooltipWindowIsHeldWhileShown) {
    Box* tip = Box::create(kRed, 60, 20);  // autoreleased: gone at the frame's end unless held
    root->showTooltipsWin(tip);
    EXPECT_EQ(tip->getReferenceCount(), 2u);
    clock.stepDirector(2, 0.1f);
    ASSERT_EQ(root->getTooltipWindow(), tip);
    EXPECT_EQ(tip->getParent(), root);
    Box* other = Box::create(kWhite, 10, 10);
    tip->retain();
    root->showTooltipsWin(other);  // replacing lets the first one go
    EXPECT_EQ(tip->getReferenceCount(), 1u);
    EXPECT_EQ(tip->getParent(), nullptr);
    tip->release();
    root->hideTooltips();
    EXPECT_EQ(root->getTooltipWindow(), nullptr);
}

// A touch on the tooltip window itself: the root hides (and frees) it before
// the touch reaches its target; the touch goes on without it.
TEST_F(RootStage, TouchingTheTooltipWindowThatTheTouchHides) {
    Box* tip = Box::create(kRed, 60, 20);  // held by the root only
    root->showTooltipsWin(tip);
    clock.stepDirector(2, 0.1f);
    ASSERT_EQ(tip->getParent(), root);
    tip->setPosition(100, 100);
    Box* popup = Box::create(kWhite, 10, 10);
    root->showPopup(popup);
    popup->setPosition(0, 0);
    int touched = 0;
    tip->addEventListener(UIEventType::TouchBegin, [&](EventContext*) { ++touched; });
    const WeakPtr weakTip(tip);
    input.press(110, 105);
    EXPECT_EQ(root->getTooltipWindow(), nullptr);
    EXPECT_EQ(touched, 1);              // the touch still reached it
    EXPECT_FALSE(root->hasAnyPopup());  // a touch outside the popup
    clock.stepDirector();
    EXPECT_EQ(weakTip.ptr(), nullptr);  // let go at the frame's end
    input.move(112, 105);
    input.release(112, 105);
}

// A handler that disposes of the object it was touched on (or clicked): the
// listeners after it and every later read of the event find no target, and
// the pointer goes on without it.
TEST_F(RootStage, AHandlerThatDisposesOfTheTouchedObject) {
    struct Case {
        const char* name;
        int disposingEvent;
    };
    for (const Case& c : {Case{"touch begin", UIEventType::TouchBegin}, Case{"click", UIEventType::Click}}) {
        SCOPED_TRACE(c.name);
        Box* box = Box::create(kRed, 40, 40);
        box->name = "box";
        root->addChild(box);
        box->setPosition(100, 100);
        clock.stepDirector();  // the frame's pool lets go: the root holds it alone
        const WeakPtr weakBox(box);
        box->addEventListener(c.disposingEvent, [&](EventContext*) { root->removeChild(box); });
        Names seen;
        const auto targetName = [](EventContext* context) {
            GObject* target = context->getInput()->getTarget();
            return target != nullptr ? target->name : std::string("none");
        };
        const EventTag tag(&seen);
        root->addEventListener(c.disposingEvent, [&](EventContext* e) { seen.push_back(targetName(e)); }, tag);
        root->addEventListener(UIEventType::KeyDown, [&](EventContext* e) { seen.push_back(targetName(e)); }, tag);
        input.move(110, 110);
        input.press(110, 110);
        if (c.disposingEvent == UIEventType::Click) input.release(110, 110);
        EXPECT_EQ(weakBox.ptr(), nullptr);  // freed by its own handler
        GObject* later = root->getTouchTarget();
        EXPECT_EQ(later != nullptr ? later->name : std::string("none"), "none");
        input.key("a");
        input.move(115, 112);
        input.release(115, 112);
        // The root's listener after the box's, then the key's (the root's own).
        EXPECT_EQ(seen, Names({"none", ""}));
        for (int type : {c.disposingEvent, UIEventType::KeyDown}) root->removeEventListener(type, tag);
    }
}

// A touch whose end never reaches the root (its listeners paused meanwhile):
// the engine lets its touch object go at the release, while the root's input
// still names it until the next touch; a key's listener reads it then.
TEST_F(RootStage, ATouchWhoseEndNeverCameStaysReadable) {
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    std::vector<cocos2d::Vec2> touches;
    root->addEventListener(UIEventType::KeyDown, [&](EventContext* c) {
        if (cocos2d::Touch* t = c->getInput()->getTouch()) touches.push_back(t->getLocation());
    });
    input.press(50, 60);
    dispatcher->pauseEventListenersForTarget(root->displayObject());
    input.release(50, 60);
    dispatcher->resumeEventListenersForTarget(root->displayObject());
    input.key("a");
    EXPECT_EQ(touches, std::vector<cocos2d::Vec2>({cocos2d::Vec2(50, 240 - 60)}));
    // The next touch goes as usual, and after its end a key names no touch.
    int clicks = 0;
    root->addEventListener(UIEventType::Click, [&](EventContext*) { ++clicks; });
    input.click(70, 80);
    input.key("a");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(touches.size(), 1u);
}

// A popup's exit handler that hides or shows popups while the stack is being
// closed: every popup closes once, a popup shown meanwhile stays.
TEST_F(RootStage, PopupExitHandlersMayChangeTheStack) {
    Box* first = keep(Box::create(kRed, 10, 10));
    Box* second = keep(Box::create(kRed, 10, 10));
    Box* third = keep(Box::create(kRed, 10, 10));
    Box* late = keep(Box::create(kWhite, 10, 10));
    int exits = 0;
    third->addEventListener(UIEventType::Exit, [&](EventContext*) {
        ++exits;
        root->hidePopup();  // everything else goes from inside the loop
    });
    root->showPopup(first);
    root->showPopup(second);
    root->showPopup(third);
    EXPECT_TRUE(root->hidePopup(first));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(root->hasAnyPopup());
    for (Box* b : {first, second, third}) EXPECT_EQ(b->getParent(), nullptr);
    // Closing from outside: the exit handler opens a new popup meanwhile.
    third->removeEventListeners();
    third->addEventListener(UIEventType::Exit, [&](EventContext*) {
        ++exits;
        root->hidePopup(second);
        root->showPopup(late);
    });
    root->showPopup(first);
    root->showPopup(second);
    root->showPopup(third);
    first->setPosition(0, 0);
    first->setSize(100, 100);
    second->setPosition(200, 10);
    third->setPosition(200, 50);
    clock.stepDirector();
    input.press(5, 5);  // inside the first: the ones above it close
    input.release(5, 5);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(first->getParent(), root);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(third->getParent(), nullptr);
    EXPECT_EQ(late->getParent(), root);
    root->hidePopup();
}

TEST_F(RootStage, SizeAndScaleLevelFollowTheView) {
    cocos2d::Director* d = cocos2d::Director::getInstance();
    struct Case {
        float factor;
        int level;
    };
    for (const Case c : {Case{1.0f, 0}, Case{1.49f, 0}, Case{1.5f, 1}, Case{2.5f, 2}, Case{3.49f, 2}, Case{3.5f, 3}}) {
        d->setContentScaleFactor(c.factor);
        gl.view()->setDesignResolutionSize(300, 200, cocos2d::ResolutionPolicy::EXACT_FIT);
        EXPECT_EQ(ContentScale::level, c.level) << c.factor;
    }
    EXPECT_EQ(root->getSize(), cocos2d::Size(300, 200));
    d->setContentScaleFactor(1.0f);
    ContentScale::level = 0;
}

// The root's content scale level is what package items pick their
// high-resolution variant by: a view at scale 2 shows the variant.
TEST_F(RootStage, ImagesTakeTheHighResolutionVariantOfTheRootsScale) {
    fuipack::Package p;
    p.id = "hires001";
    p.name = "HiRes";
    fuipack::Item atlas;
    atlas.type = 4;
    atlas.id = "a0";
    atlas.file = "atlas0.png";
    fuipack::Item base;
    base.id = "i0";
    base.name = "img";
    base.width = 10;
    base.height = 10;
    base.highResIds = {"i1"};
    fuipack::Item twice = base;
    twice.id = "i1";
    twice.name = "img@2x";
    twice.width = 20;
    twice.height = 20;
    twice.highResIds.clear();
    p.items = {atlas, base, twice};
    p.sprites = {{"i0", "a0", 0, 0, 10, 10}, {"i1", "a0", 0, 10, 20, 20}};
    const std::vector<uint8_t> bytes = fuipack::writePackage(p);
    std::ofstream(dir.file("HiRes.fui"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    UIPackage* pkg = UIPackage::addPackage(dir.file("HiRes"));
    ASSERT_NE(pkg, nullptr);

    cocos2d::Director* d = cocos2d::Director::getInstance();
    struct Case {
        float factor;
        const char* shownId;
    };
    for (const Case c : {Case{2.0f, "i1"}, Case{1.0f, "i0"}}) {
        d->setContentScaleFactor(c.factor);
        gl.view()->setDesignResolutionSize(320, 240, cocos2d::ResolutionPolicy::EXACT_FIT);
        auto* image = dynamic_cast<GImage*>(UIPackage::createObject("HiRes", "img"));
        ASSERT_NE(image, nullptr) << c.factor;
        PackageItem* shown = pkg->getItem(c.shownId);
        ASSERT_NE(shown->spriteFrame, nullptr) << c.factor;
        EXPECT_EQ(image->getContent()->getSpriteFrame(), shown->spriteFrame) << c.factor;
        EXPECT_EQ(image->getSize(), cocos2d::Size(10, 10)) << c.factor;  // laid out at the base size
    }
    d->setContentScaleFactor(1.0f);
    ContentScale::level = 0;
}

// ---------------------------------------------------------------- windows

TEST_F(RootStage, ShowTwiceNotifiesTwiceAndToggles) {
    int callbacks = 0;
    Window::setWindowShownCallback([&](Window*) { ++callbacks; });
    auto* w = keep(CountingWindow::create("w"));
    w->show();
    clock.stepDirector();
    w->show();
    EXPECT_EQ(ChildNames(root), (Names{"w"}));
    EXPECT_EQ(w->shown, 2);
    EXPECT_EQ(callbacks, 2);
    w->toggleShow();
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(w->shown, 2);
    EXPECT_EQ(w->hidden, 1);
    w->toggleShow();
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(w->shown, 3);
    // Not on top: toggleStatus shows it again and leaves the order.
    auto* v = keep(CountingWindow::create("v"));
    v->show();
    w->toggleStatus();
    EXPECT_EQ(ChildNames(root), (Names{"w", "v"}));
    EXPECT_EQ(w->shown, 4);
    v->toggleStatus();
    EXPECT_FALSE(v->isShowing());
    EXPECT_EQ(w->inits, 1);
}

TEST_F(RootStage, ModalWaitAnswersForItsCommand) {
    UIConfig::windowWaitPane = "ui://Ui/Wait";
    auto* w = keep(CountingWindow::create("w"));
    w->show();
    w->showModalWait(7);
    GObject* pane = w->getModalWaitingPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getParent(), w);
    EXPECT_EQ(pane->getSize(), w->getSize());
    EXPECT_FALSE(w->closeModalWait(5));
    EXPECT_EQ(pane->getParent(), w);
    EXPECT_EQ(w->getRequestingCmd(), 7);
    EXPECT_TRUE(w->closeModalWait(0));
    EXPECT_EQ(pane->getParent(), nullptr);
    w->showModalWait(3);
    EXPECT_TRUE(w->closeModalWait(3));
    // Leaving the display drops the pane and the command.
    w->showModalWait(4);
    w->hide();
    EXPECT_EQ(pane->getParent(), nullptr);
    EXPECT_EQ(w->getRequestingCmd(), 0);
}

// A 200x150 content pane whose frame holds a close button and a content area.
struct FramedPane {
    GComponent* pane;
    GComponent* frame;
    Box* close;
    Box* area;
};
static FramedPane MakeFramedPane() {
    FramedPane f;
    f.pane = GComponent::create();
    f.pane->setSize(200, 150);
    f.frame = GComponent::create();
    f.frame->name = "frame";
    f.frame->setSize(200, 150);
    f.close = Box::create(kRed, 20, 20);
    f.close->name = "closeButton";
    f.close->setPosition(170, 10);
    f.area = Box::create(kWhite, 100, 50);
    f.area->name = "contentArea";
    f.area->setPosition(20, 40);
    f.frame->addChild(f.close);
    f.frame->addChild(f.area);
    f.pane->addChild(f.frame);
    return f;
}

TEST_F(RootStage, ContentPaneFrameParts) {
    const FramedPane parts = MakeFramedPane();
    GComponent* pane = parts.pane;
    GComponent* frame = parts.frame;
    Box* close = parts.close;
    Box* area = parts.area;
    auto* w = keep(CountingWindow::create("w"));
    w->setContentPane(pane);
    EXPECT_EQ(w->getSize(), cocos2d::Size(200, 150));
    EXPECT_EQ(w->getFrame(), frame);
    EXPECT_EQ(w->getCloseButton(), close);
    EXPECT_EQ(w->getContentArea(), area);
    EXPECT_EQ(w->getDragArea(), nullptr);
    w->setSize(260, 180);  // the pane follows the window's size
    EXPECT_EQ(pane->getSize(), cocos2d::Size(260, 180));
    // The wait pane covers the content area.
    UIConfig::windowWaitPane = "ui://Ui/Wait";
    w->setPosition(10, 10);
    w->show();
    w->showModalWait();
    EXPECT_EQ(w->getModalWaitingPane()->getPosition(), cocos2d::Vec2(20, 40));
    EXPECT_EQ(w->getModalWaitingPane()->getSize(), cocos2d::Size(100, 50));
    w->closeModalWait();
    clock.stepDirector();
    // The close button hides the window.
    input.click(10 + 175, 10 + 15);
    EXPECT_FALSE(w->isShowing());
    w->setContentPane(nullptr);
    EXPECT_EQ(w->getFrame(), nullptr);
}

// Frame parts that are gone or set again: nothing freed is used.
TEST_F(RootStage, WindowFramePartsThatAreGoneOrSetAgain) {
    UIConfig::windowWaitPane = "ui://Ui/Wait";
    auto framedPane = [] { return MakeFramedPane().pane; };

    // The current close button set again, held by the window alone.
    auto* w = keep(CountingWindow::create("w"));
    w->setContentPane(framedPane());
    clock.stepDirector();  // the frame drops what the autorelease pool held
    GObject* close = w->getCloseButton();
    ASSERT_NE(close, nullptr);
    w->getFrame()->removeChild(close);
    w->setCloseButton(close);
    EXPECT_EQ(w->getCloseButton(), close);
    EXPECT_EQ(close->getReferenceCount(), 1u);
    EXPECT_TRUE(close->hasEventListener(UIEventType::Click, EventTag(w)));

    // The pane replaced by one without a frame: the old content area went with the old pane.
    w->setContentPane(GComponent::create());
    clock.stepDirector();  // the old pane and its parts are destroyed here
    EXPECT_EQ(w->getFrame(), nullptr);
    EXPECT_EQ(w->getContentArea(), nullptr);
    w->setSize(120, 90);
    w->show();
    w->showModalWait();
    ASSERT_NE(w->getModalWaitingPane(), nullptr);
    EXPECT_EQ(w->getModalWaitingPane()->getSize(), cocos2d::Size(120, 90));
    w->closeModalWait();

    // A content area set by hand on a window without a frame: placed in the window's coordinates.
    Box* area = Box::create(kWhite, 40, 30);
    area->setPosition(5, 6);
    w->getContentPane()->addChild(area);
    w->setContentArea(area);
    clock.stepDirector();
    w->showModalWait();
    EXPECT_EQ(w->getModalWaitingPane()->getPosition(), cocos2d::Vec2(5, 6));
    EXPECT_EQ(w->getModalWaitingPane()->getSize(), cocos2d::Size(40, 30));
    w->closeModalWait();
    // The area destroyed while the window keeps it: no longer used.
    w->getContentPane()->removeChild(area);  // its last owner
    EXPECT_EQ(w->getContentArea(), nullptr);
    w->showModalWait();
    EXPECT_EQ(w->getModalWaitingPane()->getSize(), cocos2d::Size(120, 90));
}

// A content pane a script keeps after its window is gone: its close button and
// drag area no longer answer for the freed window.
TEST_F(RootStage, PaneKeptPastItsWindowLeavesNoWindowListeners) {
    const FramedPane parts = MakeFramedPane();
    Box* drag = Box::create(kWhite, 100, 20);
    drag->name = "dragArea";
    parts.frame->addChild(drag);
    GComponent* pane = keep(parts.pane);
    {
        cocos2d::AutoreleasePool frame;
        Window* w = CountingWindow::create("w");
        w->setContentPane(pane);
        ASSERT_EQ(w->getCloseButton(), parts.close);
        ASSERT_EQ(w->getDragArea(), drag);
        EXPECT_TRUE(parts.close->hasEventListener(UIEventType::Click, EventTag(w)));
    }  // the window is destroyed here
    EXPECT_EQ(parts.close->getListenerEntryCount(), 0u);
    EXPECT_EQ(drag->getListenerEntryCount(), 0u);
    EXPECT_FALSE(drag->isDraggable());
    parts.close->dispatchEvent(UIEventType::Click);
    drag->dispatchEvent(UIEventType::DragStart);
}

TEST_F(RootStage, FirstEnterWaitsForUISources) {
    auto* w = keep(CountingWindow::create("w"));
    w->setLuaEventName("winKey");
    auto* source = new Source();
    w->addUISource(source);
    source->release();
    w->show();
    clock.stepDirector();
    EXPECT_FALSE(w->isInited());
    EXPECT_EQ(w->inits, 0);
    ASSERT_TRUE(source->done);
    source->loaded = true;
    bridge.lines.clear();
    source->done();
    source->done();  // a second report changes nothing
    EXPECT_TRUE(w->isInited());
    EXPECT_EQ(w->inits, 1);
    EXPECT_EQ(w->shown, 1);
    EXPECT_EQ(bridge.lines, (std::vector<std::string>{"send winKey onFirstEnter"}));
}

TEST_F(RootStage, DraggingFollowsThePointer) {
    auto* w = keep(CountingWindow::create("w"));
    w->setPosition(50, 50);
    auto* pane = GComponent::create();
    pane->setSize(100, 80);
    auto* frame = GComponent::create();
    frame->name = "frame";
    frame->setSize(100, 80);
    Box* drag = Box::create(kWhite, 100, 20);
    drag->name = "dragArea";
    frame->addChild(drag);
    pane->addChild(frame);
    w->setContentPane(pane);
    w->show();
    clock.stepDirector();
    ASSERT_TRUE(drag->isDraggable());
    std::vector<std::string> events;
    w->addEventListener(UIEventType::DragMove, [&](EventContext*) { events.push_back("move"); });
    input.press(60, 60);
    input.move(61, 61);  // under 2 units: no drag yet
    EXPECT_EQ(w->getPosition(), cocos2d::Vec2(50, 50));
    EXPECT_EQ(GObject::getDraggingObject(), nullptr);
    input.move(63, 60);
    EXPECT_EQ(GObject::getDraggingObject(), w);
    input.move(100, 90);
    EXPECT_EQ(w->getPosition(), cocos2d::Vec2(87, 80));
    input.release(100, 90);
    EXPECT_EQ(GObject::getDraggingObject(), nullptr);
    EXPECT_FALSE(events.empty());
    // A prevented DragStart keeps the object in place.
    Box* free = Box::create(kRed, 30, 30);
    free->setPosition(200, 150);
    root->addChild(free);
    free->setDraggable(true);
    free->addEventListener(UIEventType::DragStart, [](EventContext* c) { c->preventDefault(); });
    clock.stepDirector();
    input.press(210, 160);
    input.move(240, 190);
    input.release(240, 190);
    EXPECT_EQ(free->getPosition(), cocos2d::Vec2(200, 150));
    // Bounds narrower than the object pin it to their left and top edges.
    free->removeEventListener(UIEventType::DragStart);
    free->setDragBounds(cocos2d::Rect(190, 140, 10, 10));
    input.press(210, 160);
    input.move(260, 200);
    EXPECT_EQ(free->getPosition(), cocos2d::Vec2(190, 140));
    input.move(100, 100);
    EXPECT_EQ(free->getPosition(), cocos2d::Vec2(190, 140));
    input.release(100, 100);
}

// ---------------------------------------------------------------- drag and drop

namespace {

// Stands in for the loader class: remembers its icon.
class IconBox : public Box {
public:
    static IconBox* create() {
        auto* b = new IconBox();
        b->init();
        b->autorelease();
        return b;
    }
    void setIcon(const std::string& url) override { icon = url; }
    const std::string& getIcon() const override { return icon; }
    std::string icon;

private:
    IconBox() : Box(cocos2d::Color4B(0, 0, 255, 255)) {}
};

}  // namespace

TEST_F(RootStage, DragAndDropDeliversToTheFirstListeningComponent) {
    UIObjectFactory::setLoaderExtension([] { return IconBox::create(); });
    DragDropManager* dd = DragDropManager::getInstance();
    auto* agent = dynamic_cast<IconBox*>(dd->getAgent());
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->isTouchable());
    EXPECT_TRUE(agent->isDraggable());
    EXPECT_EQ(agent->getSize(), cocos2d::Size(100, 100));
    EXPECT_EQ(agent->getPivot(), cocos2d::Vec2(0.5f, 0.5f));
    EXPECT_TRUE(agent->isPivotAsAnchor());
    EXPECT_EQ(agent->getSortingOrder(), 100004);

    Box* slot = Box::create(kWhite, 30, 30);
    slot->setPosition(10, 10);
    root->addChild(slot);
    slot->addEventListener(UIEventType::TouchBegin, [&](EventContext* c) {
        dd->startDrag("ui://Ui/icon", cocos2d::Value("sword"), c->getInput()->getTouchId());
        dd->startDrag("ui://Ui/other", cocos2d::Value("shield"), c->getInput()->getTouchId());  // ignored
    });
    // A bag with a plain image inside; the bag listens for Drop under a tag.
    GComponent* bag = GComponent::create();
    bag->setPosition(150, 100);
    bag->setSize(120, 100);
    Box* image = Box::create(kRed, 50, 50);
    image->setPosition(10, 10);
    bag->addChild(image);
    root->addChild(bag);
    std::vector<std::string> drops;
    bag->addEventListener(
        UIEventType::Drop, [&](EventContext* c) { drops.push_back(c->getDataValue().asString()); }, EventTag(bag));
    clock.stepDirector();

    input.press(20, 20);
    EXPECT_TRUE(dd->isDragging());
    EXPECT_EQ(agent->icon, "ui://Ui/icon");
    EXPECT_EQ(agent->getPosition(), cocos2d::Vec2(20, 20));  // centred on the pointer
    input.move(100, 80);
    input.move(170, 120);
    EXPECT_EQ(agent->getPosition(), cocos2d::Vec2(170, 120));
    input.release(170, 120);  // over the image inside the bag
    EXPECT_FALSE(dd->isDragging());
    EXPECT_EQ(drops, (std::vector<std::string>{"sword"}));

    // Cancelled: the agent goes at once and the end of the touch drops nothing.
    clock.advanceMs(1000);
    input.press(20, 20);
    EXPECT_TRUE(dd->isDragging());
    dd->cancel();
    EXPECT_FALSE(dd->isDragging());
    EXPECT_TRUE(dd->getSourceData().isNull());
    input.move(170, 120);
    input.release(170, 120);
    EXPECT_EQ(drops.size(), 1u);

    // Nobody listening where it ends: the agent is just removed.
    clock.advanceMs(1000);
    input.press(20, 20);
    input.move(300, 220);
    input.release(300, 220);
    EXPECT_FALSE(dd->isDragging());
    EXPECT_EQ(drops.size(), 1u);
}

// Another monitor's TouchEnd disposes of the object under the pointer before
// the drag ends: the drop reads the gone target as none and goes nowhere.
TEST_F(RootStage, DropAfterTheTargetWasDisposedGoesNowhere) {
    UIObjectFactory::setLoaderExtension([] { return IconBox::create(); });
    DragDropManager* dd = DragDropManager::getInstance();
    Box* slot = Box::create(kWhite, 30, 30);
    slot->setPosition(10, 10);
    root->addChild(slot);
    GComponent* bag = GComponent::create();
    bag->setPosition(150, 100);
    bag->setSize(120, 100);
    Box* image = Box::create(kRed, 50, 50);
    image->setPosition(10, 10);
    bag->addChild(image);
    root->addChild(bag);
    // A monitor ahead of the drag agent: the slot captures the touch before the
    // drag starts.
    slot->addEventListener(UIEventType::TouchBegin, [](EventContext* c) { c->captureTouch(); });
    slot->addEventListener(UIEventType::TouchBegin, [&](EventContext* c) {
        dd->startDrag("ui://Ui/icon", cocos2d::Value("sword"), c->getInput()->getTouchId());
    });
    int ends = 0;
    slot->addEventListener(UIEventType::TouchEnd, [&](EventContext*) {
        if (ends++ != 0) return;
        image->removeFromParent();  // its only holder: destroyed here
    });
    std::vector<std::string> drops;
    bag->addEventListener(UIEventType::Drop, [&](EventContext* c) { drops.push_back(c->getDataValue().asString()); });
    clock.stepDirector();

    input.press(20, 20);
    ASSERT_TRUE(dd->isDragging());
    input.move(100, 80);
    input.move(170, 120);
    input.release(170, 120);  // over the image, which the slot's TouchEnd disposes of
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(dd->isDragging());
    EXPECT_TRUE(drops.empty());
}

TEST_F(RootStage, SoundsPlayOnlyPackageSoundsAndOnlyWhenEnabled) {
    cocos2d::AudioEngine::stopAll();
    GRoot::setSoundEnabled(false);
    root->playSound("ui://Ui/click");
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 0);
    GRoot::setSoundEnabled(true);
    root->playSound("ui://Ui/none");
    root->playSound("ui://Ui/Tip");  // an item without a sound file
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 0);
    GRoot::setSoundVolumeScale(0.8f);
    root->playSound("ui://Ui/click", 0.5f);
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 1);
    GRoot::setSoundVolumeScale(1.0f);
    cocos2d::AudioEngine::end();
}

TEST_F(RootStage, TransitionSoundsPlayThroughTheRootInstance) {
    cocos2d::AudioEngine::stopAll();
    TransitionSoundPlayer* player = Transition::getSoundPlayer();
    ASSERT_NE(player, nullptr);  // the root instance installed it
    player->playSound("ui://Ui/click", 1.0f);
    EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 1);
    cocos2d::AudioEngine::end();
    {
        // Without a root instance transitions play nothing.
        GRoot* saved = GRoot::getInstance();
        struct Swap : GRoot {
            static void Set(GRoot* r) { setInstance(r); }
        };
        Swap::Set(nullptr);
        EXPECT_EQ(Transition::getSoundPlayer(), nullptr);
        Swap::Set(saved);
    }
}

TEST_F(RootStage, AnEmptyGraphAsDragAreaCatchesTouches) {
    auto* w = keep(CountingWindow::create("w"));
    auto* pane = GComponent::create();
    pane->setSize(100, 80);
    auto* frame = GComponent::create();
    frame->name = "frame";
    frame->setSize(100, 80);
    GGraph* drag = GGraph::create();
    drag->name = "dragArea";
    drag->setSize(100, 20);
    frame->addChild(drag);
    pane->addChild(frame);
    EXPECT_TRUE(drag->isEmpty());
    w->setContentPane(pane);
    EXPECT_FALSE(drag->isEmpty());
    EXPECT_EQ(drag->getFillColor().a, 0.0f);
    w->setPosition(50, 50);
    w->show();
    clock.stepDirector();
    input.press(60, 60);
    input.move(63, 60);  // the drag starts here
    input.move(93, 80);
    EXPECT_EQ(w->getPosition(), cocos2d::Vec2(80, 70));
    input.release(93, 80);
    // Nothing of it is drawn.
    const zrtest::PixelImage img = gl.renderNode(scene);
    EXPECT_EQ(img.countOf(cocos2d::Color4B(0, 0, 0, 255), 0), static_cast<size_t>(320 * 240));
}

}  // namespace GRoot_test
