// The view's window-event filters, the control characters queued after their
// keys, the input method switch and the clipboard, on a real offscreen window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCClipboard.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/DisplayMetricsFake.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "engine/CCRenderer.h"
#include "engine/CCTexture2D.h"

using namespace cocos2d;

namespace {

class ViewInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
        gl.view()->pollEvents();  // whatever earlier tests left in the queue
    }
    void TearDown() override { Director::destroyInstance(); }

    zrtest::OffscreenGL gl{64, 64};
    zrtest::SdlInput input{gl.view()};
};

std::string Describe(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::KeyDown: return "down " + std::to_string(e.virtualKey);
        case InputEvent::Type::KeyUp: return "up " + std::to_string(e.virtualKey);
        case InputEvent::Type::Char: return "char " + std::to_string(e.x);
        case InputEvent::Type::TextInput: return "text " + e.text;
        default: return "other";
    }
}

}  // namespace

TEST_F(ViewInput, KeysQueueTheirControlCharactersAfterThemselves) {
    struct Case {
        const char* key;
        int modifiers;
        std::vector<std::string> expected;
    };
    const int ctrl = zrtest::SdlInput::ctrl();
    const Case cases[] = {
        {"Backspace", 0, {"down 8", "char 8", "up 8"}},
        {"Tab", 0, {"down 9", "char 9", "up 9"}},
        {"Return", 0, {"down 13", "char 13", "up 13"}},
        {"Return", ctrl, {"down 13", "char 10", "up 13"}},
        {"Keypad Enter", 0, {"down 13", "char 13", "up 13"}},
        {"Escape", 0, {"down 27", "char 27", "up 27"}},
        {"A", ctrl, {"down 65", "char 1", "up 65"}},
        {"V", ctrl, {"down 86", "char 22", "up 86"}},
        {"X", ctrl, {"down 88", "char 24", "up 88"}},
        {"A", 0, {"down 65", "up 65"}},  // printable keys come as text instead
        {"Left", 0, {"down 37", "up 37"}},
        {"Delete", 0, {"down 46", "up 46"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        gl.view()->setEventCallback([&](const InputEvent& e) { seen.push_back(Describe(e)); });
        input.key(c.key, c.modifiers);
        EXPECT_EQ(seen, c.expected) << c.key << " " << c.modifiers;
    }
    gl.view()->setEventCallback(nullptr);
}

TEST_F(ViewInput, NamedFiltersComeFirstNewestFirstOnePerName) {
    GLView* view = gl.view();
    std::vector<std::string> order;
    bool dropText = false;
    view->setEventFilter([&](const InputEvent& e) {
        if (e.type == InputEvent::Type::TextInput) order.push_back("main");
        return false;
    });
    view->addEventFilter("a", [&](const InputEvent& e) {
        if (e.type == InputEvent::Type::TextInput) order.push_back("a1");
        return false;
    });
    // Replaces the first "a" and keeps its place among the names: last added asks first.
    view->addEventFilter("b", [&](const InputEvent& e) {
        if (e.type == InputEvent::Type::TextInput) order.push_back("b");
        return dropText && e.type == InputEvent::Type::TextInput;
    });
    view->addEventFilter("a", [&](const InputEvent& e) {
        if (e.type == InputEvent::Type::TextInput) order.push_back("a2");
        return false;
    });
    EXPECT_TRUE(view->hasEventFilter("a"));
    std::vector<std::string> delivered;
    view->setEventCallback([&](const InputEvent& e) {
        if (e.type == InputEvent::Type::TextInput) delivered.push_back(e.text);
    });
    input.text("x");
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "b", "main"}));
    EXPECT_EQ(delivered, (std::vector<std::string>{"x"}));

    order.clear();
    dropText = true;
    input.text("y");
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "b"}));
    EXPECT_EQ(delivered.size(), 1u);

    view->removeEventFilter("a");
    view->removeEventFilter("b");
    EXPECT_FALSE(view->hasEventFilter("a"));
    order.clear();
    input.text("z");
    EXPECT_EQ(order, (std::vector<std::string>{"main"}));
    view->setEventFilter(nullptr);
    view->setEventCallback(nullptr);
}

TEST_F(ViewInput, TextLongerThanOneEventArrivesWhole) {
    std::string got;
    gl.view()->setEventCallback([&](const InputEvent& e) {
        if (e.type == InputEvent::Type::TextInput) got += e.text;
    });
    const std::string text = "你好世界，这是一段比一个事件更长的文字abc";
    input.text(text.c_str());
    EXPECT_EQ(got, text);
    gl.view()->setEventCallback(nullptr);
}

TEST_F(ViewInput, InputMethodSwitchAndCompositionPlace) {
    GLView* view = gl.view();
    view->setTextInputEnabled(false);
    EXPECT_FALSE(view->isTextInputEnabled());
    EXPECT_FALSE(SDL_IsTextInputActive());
    view->setTextInputEnabled(true);
    EXPECT_TRUE(view->isTextInputEnabled());
    EXPECT_TRUE(SDL_IsTextInputActive());
    view->setTextInputRect(Rect(12, 30, 0, 0));
    EXPECT_EQ(view->getTextInputRect().origin, Vec2(12, 30));
}

TEST(Clipboard, UnicodeTextRoundTripsWithAndWithoutVideo) {
    const std::u16string samples[] = {u"abc", u"你好，世界", u"a\U0001F600b", u""};
    // Without any window (video stays up once a view was made in this
    // process): the in-process clipboard.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        for (const std::u16string& s : samples) {
            EXPECT_TRUE(Clipboard::setText(s));
            EXPECT_EQ(Clipboard::getText(), s);
        }
    }
    // An unpaired surrogate is not text: nothing changes.
    EXPECT_FALSE(Clipboard::setText(std::u16string(1, char16_t(0xD800))));
    EXPECT_EQ(Clipboard::getText(), u"");
    // With a window: the window system's clipboard, UTF-8 inside.
    zrtest::OffscreenGL gl{32, 32};
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    for (const std::u16string& s : samples) {
        EXPECT_TRUE(Clipboard::setText(s));
        EXPECT_EQ(Clipboard::getText(), s);
    }
    Director::destroyInstance();
}

// The desktop view's scale factor, icon, cursor and drawing area on a real
// offscreen window: a positive factor is taken, the largest readable picture
// of a list becomes the icon, an unreadable one changes nothing, the scissor
// goes to the Director's renderer in design units.
TEST_F(ViewInput, ScaleIconCursorAndScissor) {
    GLViewImpl* view = gl.view();
    EXPECT_FALSE(view->setContentScaleFactor(0.0f));
    EXPECT_FALSE(view->setContentScaleFactor(-1.0f));
    EXPECT_EQ(view->getContentScaleFactor(), 1.0f);
    EXPECT_TRUE(view->setContentScaleFactor(2.0f));
    EXPECT_EQ(view->getContentScaleFactor(), 2.0f);
    EXPECT_EQ(view->getRetinaFactor(), 1);
    EXPECT_FALSE(view->isRetinaDisplay());

    zrtest::TempDir dir("view-icons");
    const auto write = [&](const std::string& name, int size) {
        std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4, 200);
        Image* image = new Image();
        ASSERT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), size, size));
        ASSERT_TRUE(image->saveToFile(dir.path() + "/" + name));
        image->release();
    };
    write("small.png", 16);
    write("large.png", 32);
    view->setIcon(std::vector<std::string>{dir.path() + "/small.png", dir.path() + "/missing.png",
                                           dir.path() + "/large.png"});
    EXPECT_EQ(view->getIconPath(), dir.path() + "/large.png");
    view->setIcon(dir.path() + "/missing.png");
    EXPECT_EQ(view->getIconPath(), dir.path() + "/large.png");
    view->setIcon(dir.path() + "/small.png");
    EXPECT_EQ(view->getIconPath(), dir.path() + "/small.png");
    view->setDefaultIcon();
    EXPECT_EQ(view->getIconPath(), "");

    // A cursor picture (the offscreen driver may have no cursors: then it is
    // refused with the driver's reason and nothing changes).
    view->setCursor(dir.path() + "/small.png");
    view->setCursor(dir.path() + "/missing.png", Vec2(0.5f, 0.5f));
    view->setDefaultCursor();
    view->setCursorVisible(false);
    EXPECT_FALSE(view->isCursorVisible());
    view->setCursorVisible(true);
    EXPECT_TRUE(view->isCursorVisible());

    view->setIMEKeyboardState(false);
    EXPECT_FALSE(view->isTextInputEnabled());
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isTextInputEnabled());

    Renderer* renderer = gl.renderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(view->isScissorEnabled());
    view->setScissorInPoints(4.0f, 6.0f, 10.0f, 12.0f);
    EXPECT_TRUE(view->isScissorEnabled());
    EXPECT_EQ(view->getScissorRect().origin.x, 4.0f);
    EXPECT_EQ(view->getScissorRect().size.height, 12.0f);
    renderer->setScissorTestEnabled(false);
    EXPECT_FALSE(view->isScissorEnabled());
    EXPECT_EQ(view->getVR(), nullptr);
}

// A viewport change in the middle of a frame: what the frame recorded before
// it is drawn in the viewport it was recorded under, what follows in the new one.
TEST_F(ViewInput, AViewportChangeDrawsWhatWasRecordedBeforeIt) {
    const zrtest::PixelImage shot = gl.render([&](Renderer* renderer) {
        renderer->drawSolidRect(Vec2(0, 0), Vec2(64, 64), Color4F(0, 1, 0, 1));
        gl.view()->setViewPortInPoints(0, 0, 32, 32);
    });
    // Whole: the green quad was not squeezed into the lower left quarter.
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(48, 16), Color4B(0, 255, 0, 255), 8));
    EXPECT_TRUE(zrtest::PixelImage::near(shot.colourAt(16, 48), Color4B(0, 255, 0, 255), 8));
    gl.view()->setViewPortInPoints(0, 0, 64, 64);
}

// The full-screen view covers the display (a fake one here), without a frame.
TEST(ViewFullScreen, CoversTheDisplay) {
    GLViewImpl* view = nullptr;
    {
        DisplayMetricsFake display(320, 200);
        view = GLViewImpl::createWithFullScreen("full");
    }
    if (view == nullptr) GTEST_SKIP() << "no offscreen GL context";
    EXPECT_EQ(view->getFrameSize().width, 320.0f);
    EXPECT_EQ(view->getFrameSize().height, 200.0f);
    EXPECT_EQ(view->getViewName(), "full");
    view->end();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
