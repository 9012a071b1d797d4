// Real pixels: an offscreen SDL window with a Mesa GL context, the GL
// renderer drawing textured and solid quads, read back with glReadPixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <unistd.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCDesktop.h"
#include "engine/DisplayMetricsFake.h"
#include "engine/VirtualKeys.h"
#include "engine/CCRenderer.h"
#include "engine/CCScene.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"

using namespace cocos2d;

namespace {

// The fixture gives the window and the design area this same size, so one world unit is one pixel
// and expected boxes can be read as world coordinates, until a test changes the design size or the
// zoom.
constexpr int W = 64;
constexpr int H = 48;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // bottom row first

    // Nothing checks the range: x and y must lie inside width and height, and rgba must be filled.
    // y counts from the bottom, like world coordinates. With width 64, pixel (9, 19) starts at
    // byte (19 * 64 + 9) * 4 = 4900.
    Color4B at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    // The one-byte channels are promoted to int before the subtraction, so a negative difference
    // does not wrap. Alpha has to match as well, and a difference equal to tol still passes.
    static bool near(const Color4B& a, const Color4B& b, int tol) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
               std::abs(a.a - b.a) <= tol;
    }
    // x, y, width, height of every pixel near the colour; width 0 when none.
    Rect boxOf(const Color4B& c, int tol = 2) const {
        // The minimums start past the last column and row and the maximums at -1, so the first
        // match sets all four. An x1 still at -1 afterwards means that no pixel matched.
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!near(at(x, y), c, tol)) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) return Rect();
        // Both ends are pixels that matched, hence the + 1: columns 14 to 23 give a width of 10.
        // The box spans separate patches and holes of the colour alike, so it proves extent, not
        // solid filling.
        return Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                    static_cast<float>(y1 - y0 + 1));
    }
};

::testing::AssertionResult colourIs(const Pixels& px, int x, int y, const Color4B& want, int tol = 2) {
    const Color4B got = px.at(x, y);
    if (Pixels::near(got, want, tol)) return ::testing::AssertionSuccess();
    // The casts make the stream print channel values as numbers; as bytes they would come out as
    // characters.
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(got.r) << "," << int(got.g)
                                         << "," << int(got.b) << "," << int(got.a) << " want " << int(want.r) << ","
                                         << int(want.g) << "," << int(want.b) << "," << int(want.a);
}

// A node that draws a solid rectangle over its content size.
class SolidNode : public Node {
public:
    // The node comes back autoreleased: add it to a parent or retain it before the pool is
    // cleared, or the pointer dangles.
    static SolidNode* create(const Size& size, const Color4F& color) {
        auto* n = new SolidNode();
        n->setContentSize(size);
        n->_fill = color;
        n->autorelease();
        return n;
    }
    void draw(Renderer* renderer, const AffineTransform& t) override {
        // Each corner goes through the transform by itself, so a rotated or skewed node keeps its
        // shape. The order is the bottom-left, bottom-right, top-right, top-left one that
        // drawSolidQuad expects.
        const Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(_contentSize.width, 0)),
                                 t.apply(Vec2(_contentSize.width, _contentSize.height)),
                                 t.apply(Vec2(0, _contentSize.height))};
        renderer->drawSolidQuad(corners, Color4B(_fill));
    }

private:
    Color4F _fill;
};

// 2 x 2 texture, top row red | green, bottom row blue | white.
Texture2D* quadrantTexture() {
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto* t = new Texture2D();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a pointer.
    EXPECT_TRUE(t->initWithData(px, 16, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    // Nearest sampling keeps each texel a flat block when it is scaled up. With linear filtering
    // the four colours would run into each other and the exact boxes the tests expect would
    // shrink.
    t->setAliasTexParameters();
    t->autorelease();
    return t;
}

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // an explicit choice (a real display) wins
        // A director left by an earlier test goes before the new view is made, so this test starts
        // with its own view and renderer.
        Director::destroyInstance();
        view = GLViewImpl::createWithRect("gfx-test", Rect(0, 0, W, H));
        ASSERT_NE(view, nullptr) << "no offscreen GL context";
        view->setDesignResolutionSize(W, H, ResolutionPolicy::EXACT_FIT);
        // The view is handed over before the renderer is asked for, since a GL renderer needs a
        // current context when it is created.
        Director::getInstance()->setOpenGLView(view);
        renderer = Director::getInstance()->getRenderer();
        // A recording renderer would return no pixels, and Pixels::at would then index an empty
        // vector. Stopping here gives a clear failure instead.
        ASSERT_NE(dynamic_cast<GLRenderer*>(renderer), nullptr);
    }
    void TearDown() override {
        Director::destroyInstance();
        // The pool still holds references to autoreleased nodes and textures. Clearing it keeps
        // them from carrying over into the next test.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Draws one frame of the tree under root and returns its pixels. A null root gives the bare
    // clear colour, and the root is visited with the identity as its parent transform.
    Pixels render(Node* root, const Color4F& clear = Color4F(0, 0, 0, 1)) {
        renderer->beginFrame(view->getDesignResolutionSize(), view->getFramebufferViewport());
        renderer->clear(clear);
        if (root != nullptr) root->visit(renderer, AffineTransform::IDENTITY);
        Pixels px;
        px.width = W;
        px.height = H;
        // There is no endFrame: the read itself draws what the frame recorded and flushes the
        // batch. The next beginFrame then starts over.
        px.rgba = renderer->readPixels(0, 0, W, H);
        return px;
    }

    // A frame drawn by `draw` straight into the renderer.
    template <class F>
    Pixels renderWith(F draw) {
        // The callback runs after the clear is recorded and before the read, so what it checks is
        // a frame not yet drawn. Vertex arrays local to the callback may go when it returns,
        // because drawTriangles copies them as it records.
        renderer->beginFrame(view->getDesignResolutionSize(), view->getFramebufferViewport());
        renderer->clear(Color4F(0, 0, 0, 1));
        draw(renderer);
        Pixels px;
        px.width = W;
        px.height = H;
        px.rgba = renderer->readPixels(0, 0, W, H);
        return px;
    }

    // Plain pointers taken in SetUp and not released by the fixture. Neither is to be used once
    // TearDown has destroyed the director.
    GLViewImpl* view = nullptr;
    Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(OffscreenTest, ContextHasTheRequestedBuffers) {
    EXPECT_TRUE(view->isOpenGLReady());
    int r = 0, a = 0, depth = 0, stencil = 0;
    // SDL reports what the current context really got, which can differ from what was asked for.
    // Eight stencil bits cover the 0xFF default masks of StencilState, and eight alpha bits let
    // the tests compare alpha after a read.
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &a);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_EQ(r, 8);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(stencil, 8);
    EXPECT_EQ(view->getFrameSize(), Size(W, H));
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(W, H));
}

TEST_F(OffscreenTest, TexturedQuadAndSolidRectLandWhereExpected) {
    Node* root = Node::create();
    Texture2D* tex = quadrantTexture();
    EXPECT_FALSE(tex->isUploaded());  // uploaded lazily at the first draw

    Sprite* sprite = Sprite::createWithTexture(tex);
    // With the anchor at the bottom left, the position is the sprite's lower left corner and the
    // expected boxes follow directly from it.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(4, 4);
    sprite->setScale(10);  // 20 x 20 at (4,4)
    root->addChild(sprite);
    root->addChild(SolidNode::create(Size(16, 8), Color4F(1, 1, 0, 1)), 0);
    // The solid node shares local order 0 with the sprite and was added later, so it is the last
    // child and back() finds it.
    root->getChildren().back()->setPosition(40, 30);

    const Pixels px = render(root, Color4F(0, 0, 0, 1));
    // The size is asserted first because the lookups below index rgba without a check.
    ASSERT_EQ(px.rgba.size(), static_cast<size_t>(W * H * 4));
    EXPECT_TRUE(tex->isUploaded());

    // The top row of the texture is drawn at the top (y up).
    EXPECT_TRUE(colourIs(px, 9, 19, Color4B(255, 0, 0, 255)));     // top left: red
    EXPECT_TRUE(colourIs(px, 19, 19, Color4B(0, 255, 0, 255)));    // top right: green
    EXPECT_TRUE(colourIs(px, 9, 9, Color4B(0, 0, 255, 255)));      // bottom left: blue
    EXPECT_TRUE(colourIs(px, 19, 9, Color4B(255, 255, 255, 255))); // bottom right: white
    // Each texel covers 10 x 10 pixels. Red is in the image's top row, so it fills the sprite's
    // upper half from y = 4 + 10 = 14. White is in the right column of the bottom row and starts
    // at x = 14, y = 4.
    EXPECT_EQ(px.boxOf(Color4B(255, 0, 0, 255)), Rect(4, 14, 10, 10));
    EXPECT_EQ(px.boxOf(Color4B(255, 255, 255, 255)), Rect(14, 4, 10, 10));

    EXPECT_EQ(px.boxOf(Color4B(255, 255, 0, 255)), Rect(40, 30, 16, 8));
    EXPECT_TRUE(colourIs(px, 0, 0, Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colourIs(px, 63, 47, Color4B(0, 0, 0, 255)));
    // The solid rectangle joins the texture's batch (marked untextured): one draw call.
    EXPECT_EQ(renderer->getDrawCallCount(), 1u);
}

TEST_F(OffscreenTest, ColourOpacityAndBlending) {
    Node* root = Node::create();
    Texture2D* tex = quadrantTexture();
    // Column 1, row 1 counted from the top left is the last of the four texels in the data. Being
    // white, it shows the tint or opacity unchanged by a colour of its own.
    Sprite* tinted = Sprite::createWithTexture(tex, Rect(1, 1, 1, 1));  // the white texel
    tinted->setAnchorPoint(Vec2(0, 0));
    tinted->setScale(8);
    tinted->setColor(Color3B(255, 0, 255));
    root->addChild(tinted);
    Sprite* half = Sprite::createWithTexture(tex, Rect(1, 1, 1, 1));
    half->setAnchorPoint(Vec2(0, 0));
    half->setPosition(20, 0);
    half->setScale(8);
    half->setOpacity(128);
    root->addChild(half);

    const Pixels px = render(root, Color4F(0, 0, 0, 1));
    EXPECT_TRUE(colourIs(px, 3, 3, Color4B(255, 0, 255, 255)));
    // Half-opaque white over opaque black gives 255 * 128 / 255 = 128 in each colour channel.
    // Alpha 255 is the source's 128 plus the 127 left of the background; a blend that multiplied
    // the source alpha by itself would end near 191.
    EXPECT_TRUE(colourIs(px, 24, 4, Color4B(128, 128, 128, 255)));
}

TEST_F(OffscreenTest, ScissorClipsDrawingToTheNestedRectangle) {
    renderer->beginFrame(view->getDesignResolutionSize(), view->getFramebufferViewport());
    renderer->clear(Color4F(0, 0, 0, 1));
    renderer->pushScissor(Rect(10, 10, 30, 30));
    // The first clip spans 10 to 40 on both axes, this one x 20 to 60 and y 0 to 25. They overlap
    // in x 20 to 40 and y 10 to 25, which is the 20 x 15 box expected below.
    renderer->pushScissor(Rect(20, 0, 40, 25));
    // The rectangle covers the whole design area, so the green that is left shows the clip itself.
    // The pops below do not widen it: clip changes are recorded in order with the drawing.
    renderer->drawSolidRect(Vec2(0, 0), Vec2(W, H), Color4F(0, 1, 0, 1));
    renderer->popScissor();
    renderer->popScissor();
    // This square lies outside both clips, so it appears only if the two pops really switched
    // clipping off.
    renderer->drawSolidRect(Vec2(60, 40), Vec2(62, 42), Color4F(0, 0, 1, 1));
    Pixels px;
    px.width = W;
    px.height = H;
    px.rgba = renderer->readPixels(0, 0, W, H);
    EXPECT_EQ(px.boxOf(Color4B(0, 255, 0, 255)), Rect(20, 10, 20, 15));
    EXPECT_EQ(px.boxOf(Color4B(0, 0, 255, 255)), Rect(60, 40, 2, 2));
}

TEST_F(OffscreenTest, DirectorFrameClearsAndDrawsTheRunningScene) {
    Scene* scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), Size(W, H));
    scene->addChild(SolidNode::create(Size(8, 8), Color4F(1, 0, 0, 1)));
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    Director::getInstance()->runWithScene(scene);
    // Here the director opens and ends the frame itself, so the clear colour and the scene have to
    // arrive through its own settings and not through the render helper.
    Director::getInstance()->mainLoop(0.0f);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
    // The offscreen surface is single-buffered: the frame is still there after the swap.
    Pixels px;
    px.width = W;
    px.height = H;
    px.rgba = renderer->readPixels(0, 0, W, H);
    EXPECT_EQ(px.boxOf(Color4B(255, 0, 0, 255)), Rect(0, 0, 8, 8));
    EXPECT_TRUE(colourIs(px, 30, 30, Color4B(0, 0, 255, 255)));
}

TEST_F(OffscreenTest, DesignResolutionScalesOntoTheFrame) {
    // Design 32 x 24 on the 64 x 48 frame: everything doubles.
    view->setDesignResolutionSize(32, 24, ResolutionPolicy::SHOW_ALL);
    // Both sizes have the ratio 4:3, so SHOW_ALL leaves no bars and the scale is 64 / 32 = 2. The
    // box at (10, 5) of size 4 becomes (20, 10) of size 8. The director reports the new size
    // without being given the view again.
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(32, 24));
    Node* root = Node::create();
    SolidNode* box = SolidNode::create(Size(4, 4), Color4F(1, 1, 1, 1));
    box->setPosition(10, 5);
    root->addChild(box);
    const Pixels px = render(root);
    EXPECT_EQ(px.boxOf(Color4B(255, 255, 255, 255)), Rect(20, 10, 8, 8));
}

namespace {
// Resident memory of this process in bytes (0 when unknown).
size_t ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    unsigned long pages = 0, resident = 0;
    // The second number in statm is the resident size, counted in pages. With 4096-byte pages,
    // 5000 of them are 20,480,000 bytes. Fewer than two numbers read counts as unknown.
    const int n = std::fscanf(f, "%lu %lu", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}
}  // namespace

TEST_F(OffscreenTest, ManyFramesKeepResidentMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer runtime holds freed memory back; resident size says nothing here";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // The test for __has_feature is nested because a preprocessor that lacks it could not parse
    // the call, even behind a defined() in the same condition.
    GTEST_SKIP() << "the sanitizer runtime holds freed memory back; resident size says nothing here";
#endif
#endif
    Scene* scene = Scene::create();
    // Every node covers the full surface and is half transparent. The 300 quads stay below
    // MAX_QUADS, so their number alone does not force a flush.
    for (int i = 0; i < 300; ++i) {
        Node* n = SolidNode::create(Size(W, H), Color4F((i % 7) / 7.0f, (i % 5) / 5.0f, 0.5f, 0.5f));
        scene->addChild(n);
    }
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    // Warm-up: buffers, caches and the driver reach their working size before the baseline is
    // taken, so that growth is not mistaken for a leak.
    for (int i = 0; i < 100; ++i) director->mainLoop(0.016f);
    const size_t before = ResidentBytes();
    // Zero means the size could not be read, and the comparison at the end would then say nothing.
    ASSERT_GT(before, 0u);
    // Spread over these 400 frames, the 8 MiB allowance is about 21 KB a frame; steady growth
    // above that fails the test.
    for (int i = 0; i < 400; ++i) director->mainLoop(0.016f);
    const size_t after = ResidentBytes();
    // Frames the GPU queue never reaches the end of would pile up here.
    EXPECT_LT(after, before + 8u * 1024u * 1024u) << "before " << before << " after " << after;
}

TEST_F(OffscreenTest, KeyEventsArriveAsEngineEventsAndTheFilterDropsThem) {
    std::vector<InputEvent> seen;
    // Other kinds of event are left out, so whatever else the poll delivers cannot upset the
    // counts below.
    view->setEventCallback([&](const InputEvent& e) {
        if (e.type == InputEvent::Type::KeyDown || e.type == InputEvent::Type::TextInput) seen.push_back(e);
    });
    // The event is zeroed and only the key symbol and modifiers are filled in, so the translation
    // has to work without a scancode.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_b;
    // One modifier from each side of the keyboard: the engine flags expected below do not tell
    // left from right.
    key.key.keysym.mod = KMOD_LCTRL | KMOD_RALT;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "中");
    SDL_PushEvent(&text);
    // Pushed events wait in SDL's queue until this poll, which hands them on in the order they
    // were pushed.
    view->pollEvents();
    ASSERT_EQ(seen.size(), 2u);
    // SDL names the key by the lower-case letter, while virtual-key codes for letters are the
    // upper-case ASCII values. A letter has no engine key code of its own here, hence kKeyNone.
    EXPECT_EQ(seen[0].virtualKey, 'B');
    EXPECT_EQ(seen[0].keyCode, InputEvent::kKeyNone);
    EXPECT_EQ(seen[0].modifiers, InputEvent::kCtrl | InputEvent::kAlt);
    EXPECT_EQ(seen[1].text, "中");

    // The keypad Enter: one virtual key with Enter, its own engine key code.
    seen.clear();
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_KP_ENTER;
    SDL_PushEvent(&enter);
    view->pollEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].virtualKey, 0x0D);
    EXPECT_EQ(seen[0].keyCode, InputEvent::kKeyKeypadEnter);

    seen.clear();
    // A filter that returns true swallows the event before the callback sees it. Pushing the same
    // key again is fine because SDL copies the event into its queue.
    view->setEventFilter([](const InputEvent& e) { return e.type == InputEvent::Type::KeyDown; });
    SDL_PushEvent(&key);
    view->pollEvents();
    EXPECT_TRUE(seen.empty());
    view->setEventFilter(nullptr);
}

// The game asks for held keys by virtual-key code: pushed key events count,
// both sides of a modifier answer for the generic code, and a release clears.
TEST_F(OffscreenTest, HeldKeysFollowTheKeyEventsTheViewProcessed) {
    // The held-key table is reached through free functions, not through the view, so keys left
    // down by another test could still be in it.
    desktop::ClearKeyState();
    // Polls after each push, since a key changes state only when the view processes its event, not
    // when the event enters the queue.
    auto push = [&](Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
        view->pollEvents();
    };
    // Pairs an SDL key with the virtual key it must set. For a modifier, generic names the
    // side-independent code that has to go down and up together with it.
    struct Case {
        SDL_Keycode sym;
        int vk;
        int generic;  // also down while held, 0 none
    } cases[] = {
        {SDLK_1, '1', 0}, {SDLK_a, 'A', 0}, {SDLK_F3, VK_F3, 0}, {SDLK_TAB, VK_TAB, 0},
        {SDLK_QUOTE, VK_OEM_7, 0}, {SDLK_LSHIFT, VK_LSHIFT, VK_SHIFT}, {SDLK_RALT, VK_RMENU, VK_MENU},
        {SDLK_RCTRL, VK_RCONTROL, VK_CONTROL}, {SDLK_RETURN, VK_RETURN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(desktop::IsVirtualKeyDown(c.vk)) << c.vk;
        push(SDL_KEYDOWN, c.sym);
        // In the Windows convention the top bit of the 16-bit result means the key is down now.
        // The mask leaves other bits out of the comparison.
        EXPECT_EQ(desktop::GetAsyncKeyState(c.vk) & 0x8000, 0x8000) << c.vk;
        if (c.generic != 0) EXPECT_TRUE(desktop::IsVirtualKeyDown(c.generic)) << c.vk;
        push(SDL_KEYUP, c.sym);
        EXPECT_FALSE(desktop::IsVirtualKeyDown(c.vk)) << c.vk;
        if (c.generic != 0) EXPECT_FALSE(desktop::IsVirtualKeyDown(c.generic)) << c.vk;
    }
    // Left Shift up while right Shift is still down keeps VK_SHIFT held.
    push(SDL_KEYDOWN, SDLK_LSHIFT);
    // With both sides down, the first release must not clear the generic code. VK_SHIFT follows
    // the two keys together and goes up with the last of them.
    push(SDL_KEYDOWN, SDLK_RSHIFT);
    push(SDL_KEYUP, SDLK_LSHIFT);
    EXPECT_TRUE(desktop::IsVirtualKeyDown(VK_SHIFT));
    push(SDL_KEYUP, SDLK_RSHIFT);
    EXPECT_FALSE(desktop::IsVirtualKeyDown(VK_SHIFT));
    // Return and Left answer the older queries from the same table.
    push(SDL_KEYDOWN, SDLK_RETURN);
    push(SDL_KEYDOWN, SDLK_LEFT);
    EXPECT_TRUE(desktop::IsReturnKeyDown());
    EXPECT_TRUE(desktop::IsLeftKeyDown());
    // Both keys are still down here: clearing the table releases them without any key-up event.
    desktop::ClearKeyState();
    EXPECT_FALSE(desktop::IsReturnKeyDown());
    EXPECT_FALSE(desktop::IsLeftKeyDown());
    // Codes outside the table are never down.
    EXPECT_FALSE(desktop::IsVirtualKeyDown(-1));
    // The values -1 and 256 are the direct neighbours of the valid range 0 to 255, where an index
    // error would show first.
    EXPECT_FALSE(desktop::IsVirtualKeyDown(256));
}

TEST(Desktop, ShowCursorCountsLikeTheSystemCounter) {
    // The counter belongs to the process, so everything is measured from its present value, not
    // from 0. Each call returns the count after its change; two hides and two shows leave it as it
    // was found.
    const int start = desktop::CursorDisplayCount();
    EXPECT_EQ(desktop::ShowCursor(false), start - 1);
    EXPECT_EQ(desktop::ShowCursor(false), start - 2);
    EXPECT_EQ(desktop::ShowCursor(true), start - 1);
    EXPECT_EQ(desktop::ShowCursor(true), start);
    EXPECT_EQ(desktop::CursorDisplayCount(), start);
}

TEST(GLViewSizes, ResolutionPoliciesWithoutAWindow) {
    // One policy with its expected results. SHOW_ALL takes the smaller scale, min(1280 / 1280, 800
    // / 720) = 1, leaving bars of (800 - 720) / 2 = 40. NO_BORDER takes the larger, 1.1111: the
    // viewport is 1422.22 wide, starts at (1280 - 1422.22) / 2 = -71.11, and 1280 / 1.1111 = 1152
    // units stay visible.
    struct Case {
        ResolutionPolicy policy;
        Size design;
        Size expectedDesign;
        Rect expectedViewport;
        Size expectedVisible;
    };
    // Frame 1280 x 800.
    const Case cases[] = {
        {ResolutionPolicy::EXACT_FIT, Size(640, 400), Size(640, 400), Rect(0, 0, 1280, 800), Size(640, 400)},
        {ResolutionPolicy::SHOW_ALL, Size(1280, 720), Size(1280, 720), Rect(0, 40, 1280, 720), Size(1280, 720)},
        {ResolutionPolicy::FIXED_HEIGHT, Size(1000, 400), Size(640, 400), Rect(0, 0, 1280, 800), Size(640, 400)},
        {ResolutionPolicy::FIXED_WIDTH, Size(640, 100), Size(640, 400), Rect(0, 0, 1280, 800), Size(640, 400)},
        {ResolutionPolicy::NO_BORDER, Size(1280, 720), Size(1280, 720), Rect(-71.1111f, 0, 1422.2222f, 800),
         Size(1152, 720)},
    };
    // The size arithmetic lives in GLView and needs no window, so the overrides are there just to
    // make the class concrete.
    class BareView : public GLView {
    public:
        bool isOpenGLReady() override { return false; }
        void end() override {}
        void swapBuffers() override {}
        void pollEvents() override {}
    };
    for (const Case& c : cases) {
        BareView v;
        v.setFrameSize(1280, 800);
        // The two fixed policies may change the design size passed in. FIXED_HEIGHT scales by 800
        // / 400 = 2 and turns the width 1000 into 1280 / 2 = 640; FIXED_WIDTH scales by 1280 / 640
        // = 2 and turns the height 100 into 800 / 2 = 400.
        v.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_EQ(v.getDesignResolutionSize(), c.expectedDesign);
        EXPECT_NEAR(v.getViewPortRect().origin.x, c.expectedViewport.origin.x, 1e-3);
        EXPECT_NEAR(v.getViewPortRect().origin.y, c.expectedViewport.origin.y, 1e-3);
        EXPECT_NEAR(v.getViewPortRect().size.width, c.expectedViewport.size.width, 1e-2);
        EXPECT_NEAR(v.getViewPortRect().size.height, c.expectedViewport.size.height, 1e-2);
        EXPECT_NEAR(v.getVisibleSize().width, c.expectedVisible.width, 1e-2);
        EXPECT_NEAR(v.getVisibleSize().height, c.expectedVisible.height, 1e-2);
    }
}

// The display metrics come from the installed source; a scale or caption no
// display has is read as none, and with the source gone SDL answers again.
TEST(GLViewSizes, DisplayMetricsFromTheInstalledSource) {
    // Raw readings beside what GLView must answer: an unusable scale becomes 1 and a negative
    // caption 0, each judged by itself. The NaN row matters because every ordered comparison with
    // NaN is false, so a plain test for scale <= 0 lets it through.
    const struct {
        const char* name;
        float scale;
        int caption;
        float wantScale;
        int wantCaption;
    } rows[] = {
        {"plain", 1.0f, 0, 1.0f, 0},
        {"high density with a caption", 1.5f, 23, 1.5f, 23},
        {"no scale", 0.0f, 23, 1.0f, 23},
        {"negative scale and caption", -2.0f, -5, 1.0f, 0},
        {"scale not a number", std::nanf(""), 0, 1.0f, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The fake installs itself when constructed and is gone again at the end of each pass, so
        // no row sees the one before it.
        DisplayMetricsFake display(2560, 1440);
        display.usable = Rect(0, 0, 2560, 1400);
        display.scale = row.scale;
        display.caption = row.caption;
        EXPECT_EQ(GLView::getDisplayMetricsSource(), &display);
        EXPECT_EQ(GLView::getDisplayBounds(), Rect(0, 0, 2560, 1440));
        EXPECT_EQ(GLView::getDisplayUsableBounds(), Rect(0, 0, 2560, 1400));
        EXPECT_EQ(GLView::getDisplayScale(), row.wantScale);
        EXPECT_EQ(GLView::getCaptionHeight(), row.wantCaption);
    }
    EXPECT_EQ(dynamic_cast<DisplayMetricsFake*>(GLView::getDisplayMetricsSource()), nullptr);
    EXPECT_EQ(GLView::getDisplayScale(), 1.0f);
    EXPECT_EQ(GLView::getCaptionHeight(), 0);
    // Installing nothing puts SDL's answers back, whatever was installed.
    DisplayMetricsSource* own = GLView::getDisplayMetricsSource();
    DisplayMetricsFake display(320, 200);
    // The fake is still alive at this point, so null itself has to bring the earlier source back,
    // not the fake's going out of scope.
    GLView::setDisplayMetricsSource(nullptr);
    EXPECT_EQ(GLView::getDisplayMetricsSource(), own);
}

TEST_F(OffscreenTest, WindowTitlePositionAndZoom) {
    view->setWindowTitle("标题");
    EXPECT_STREQ(SDL_GetWindowTitle(view->getWindow()), "标题");
    view->setFrameZoomFactor(2.0f);
    int w = 0, h = 0;
    SDL_GetWindowSize(view->getWindow(), &w, &h);
    EXPECT_EQ(w, W * 2);
    EXPECT_EQ(h, H * 2);
    // Zoom enlarges the real window and the framebuffer viewport to 128 x 96, while the frame size
    // the rest of the engine works with stays 64 x 48.
    EXPECT_EQ(view->getFrameSize(), Size(W, H));
    const Rect vp = view->getFramebufferViewport();
    EXPECT_EQ(vp.size, Size(W * 2, H * 2));
}

TEST_F(OffscreenTest, CloseRequestAsksTheCallback) {
    // Captured by reference, so the test can change the answer between two polls without
    // installing a new callback.
    bool allow = false;
    int asked = 0;
    view->setCloseRequestCallback([&]() {
        ++asked;
        return allow;
    });
    int seen = 0;
    view->setEventCallback([&](const InputEvent& e) { seen += e.type == InputEvent::Type::Quit ? 1 : 0; });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    view->pollEvents();
    EXPECT_EQ(asked, 1);
    // The Quit event is delivered even though closing was refused. The check is for at least one,
    // as the exact number is not what matters here.
    EXPECT_GE(seen, 1);
    // The callback's false keeps the window open; the second request, answered with true, is the
    // one that marks it for closing.
    EXPECT_FALSE(view->windowShouldClose());
    allow = true;
    SDL_PushEvent(&quit);
    view->pollEvents();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(view->windowShouldClose());
}

TEST_F(OffscreenTest, TexturedTrianglesAndSolidTrianglesShareABatch) {
    Texture2D* tex = quadrantTexture();
    tex->setAliasTexParameters();
    const Pixels px = renderWith([&](Renderer* r) {
        // Two textured triangles over (0,0)-(20,20) showing the whole texture.
        V3F_C4B_T2F v[4];
        const float xy[4][2] = {{0, 0}, {20, 0}, {0, 20}, {20, 20}};
        // v = 0 is the image's top row, so the lower vertices get v = 1 and the upper ones v = 0.
        // Swapping them would turn the picture upside down.
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            v[i].vertices = Vec3F{xy[i][0], xy[i][1], 0};
            v[i].texCoords = Tex2F{uv[i][0], uv[i][1]};
            v[i].colors = Color4B::WHITE;
        }
        // The vertices run bottom left, bottom right, top left, top right, unlike the corner order
        // of drawQuad. The two triangles share the diagonal between vertices 1 and 2.
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        r->drawTriangles(tex, Triangles{v, idx, 4, 6}, AffineTransform::IDENTITY);
        // An untextured magenta triangle, and one index past the vertices (skipped).
        V3F_C4B_T2F s[3];
        const float sxy[3][2] = {{30, 30}, {50, 30}, {30, 45}};
        for (int i = 0; i < 3; ++i) {
            s[i].vertices = Vec3F{sxy[i][0], sxy[i][1], 0};
            s[i].colors = Color4B::MAGENTA;
        }
        // The second triple names vertex 7 of 3, so that triangle has to be left out while the
        // first one is still drawn.
        const uint16_t sidx[6] = {0, 1, 2, 0, 1, 7};
        r->drawTriangles(nullptr, Triangles{s, sidx, 3, 6}, AffineTransform::IDENTITY);
        // Both lists are only recorded at this point; the pixel read after this callback is what
        // draws them.
        EXPECT_EQ(r->getDrawCallCount(), 0u);  // still batched
    });
    ASSERT_EQ(px.rgba.size(), static_cast<size_t>(W * H * 4));
    // Pixel (5, 15) lies a quarter across and a quarter down the 20 x 20 square, which is the red
    // texel. Pixel (15, 5) is three quarters along both ways and hits the white one.
    EXPECT_TRUE(colourIs(px, 5, 15, Color4B(255, 0, 0, 255)));   // top left of the texture at the top
    EXPECT_TRUE(colourIs(px, 15, 5, Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colourIs(px, 33, 33, Color4B::MAGENTA));
    // The point is inside the triangle's bounding box but above its slanted edge, which at x = 48
    // is at y = 30 + 2 * 15 / 20 = 31.5.
    EXPECT_TRUE(colourIs(px, 48, 43, Color4B(0, 0, 0, 255)));  // outside the triangle
}
