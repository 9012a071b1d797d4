// The demo scenario "ui": the client (offscreen window, silent audio) on a demo
// root written for that scenario; its login scene shows the nodes the demo
// script makes through the engine module, read back from pictures of the scene.
// Run by the ctest entries DemoUiMotion, DemoUiShader and DemoUiGl (ZR_DEMO_UI=1);
// skipped otherwise, so the shards do not run the client once more.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "testing/game/DemoClientSetup.h"
#include "DemoRoot.h"
#include "DemoUi.h"
#include "app/ZREntry.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCDeprecatedLabels.h"
#include "engine/CCNode.h"
#include "engine/CCRenderTexture.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"

namespace {

struct DemoUiPicture {
    std::vector<uint8_t> pixels;  // RGBA, top row first
    int width = 0, height = 0;
    float spriteTurn = 0.0f;  // the sprite's rotation when it was taken (degrees, clockwise)
    float glTurn = 0.0f;      // the GL node's rotation then

    demoroot::DemoRgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

struct DemoUiShot : DemoUiPicture {
    bool reached = false;  // the login scene was drawn, its banner in place
    int code = -1;
    bool bannerSeen = false;
    float bannerFirstX = 0.0f;  // where the banner stood in the first frame it was seen
    cocos2d::Vec2 bannerEnd;    // and where after its sequence
    int bannerEndOpacity = -1;
    bool laterReached = false;
    DemoUiPicture later;       // the same scene once more action time passed
    float laterSeconds = 0.0f;  // that action time
    bool glNodeSeen = false;
    std::string caption;        // the old-style caption's text, when it was made
    size_t captionLines = 0;    // printed caption lines
    std::string captionLine;    // the first of them
};

// The running scene drawn into a picture, with the sprite's rotation then.
bool DemoUiTake(cocos2d::Director* director, cocos2d::Node* sprite, cocos2d::Node* glNode, DemoUiPicture* picture) {
    cocos2d::Scene* running = director->getRunningScene();
    const cocos2d::Size win = director->getWinSize();
    cocos2d::RenderTexture* texture =
        cocos2d::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (running == nullptr || texture == nullptr) return false;
    texture->begin();
    running->visit(director->getRenderer(), cocos2d::AffineTransform::IDENTITY);
    texture->end();
    picture->pixels = texture->getPixels();
    picture->width = texture->getPixelWidth();
    picture->height = texture->getPixelHeight();
    picture->spriteTurn = sprite != nullptr ? sprite->getRotation() : 0.0f;
    picture->glTurn = glNode != nullptr ? glNode->getRotation() : 0.0f;
    return true;
}

// Half a second of action time between the two pictures: a quarter turn of the sprite.
constexpr float kDemoUiLaterSeconds = 0.5f;

// One run of the client up to its login scene's 30th frame or the end of the
// banner's sequence, whichever is later, then half a second more; shared by the cases.
const DemoUiShot& DemoUiLoginShot() {
    static DemoUiShot shot;
    if (std::getenv("ZR_DEMO_UI") == nullptr) return shot;
    static bool ran = false;
    if (ran) return shot;
    ran = true;
    demopeer::DemoClientSetup::Setup options;
    options.peer = demopeer::PeerOptions(4);
    options.printPeerLines = false;
    options.scenario = "ui";
    demopeer::DemoClientSetup setup(options);
    std::string error;
    if (!setup.Start(&error)) {
        ADD_FAILURE() << error;
        return shot;
    }
    zrtest::LogCapture log;
    int loginFrames = 0;
    const auto started = std::chrono::steady_clock::now();
    shot.code = ZRProgramEntry(Utf8ToWide(setup.CommandLine()), [&](AppDelegate& app) {
        app.setFrameHook([&] {
            AppDelegate::WindowDragHook();
            cocos2d::Director* director = cocos2d::Director::getInstance();
            // The login scene, then the banner's end and the later picture:
            // waits on events, bounded together by two hang guards.
            if (std::chrono::steady_clock::now() - started > 2 * zrtest::kHangGuard) {
                director->end();
                return;
            }
            auto* scene = g_pEngine != nullptr ? dynamic_cast<ZRSceneObject*>(g_pEngine->getCurrentScene()) : nullptr;
            if (scene == nullptr || scene->GetSceneName() != "登录注册-电脑端") return;
            ++loginFrames;
            cocos2d::Scene* running = director->getRunningScene();
            cocos2d::Node* holder = running != nullptr ? running->getChildByName("zrDemoUi") : nullptr;
            cocos2d::Node* banner = holder != nullptr ? holder->getChildByName("zrDemoUiBanner") : nullptr;
            cocos2d::Node* sprite = holder != nullptr ? holder->getChildByName("zrDemoUiSprite") : nullptr;
            cocos2d::Node* glNode = holder != nullptr ? holder->getChildByName("zrDemoUiGl") : nullptr;
            shot.glNodeSeen = shot.glNodeSeen || glNode != nullptr;
            if (auto* caption = dynamic_cast<cocos2d::LabelTTF*>(
                    holder != nullptr ? holder->getChildByName("zrDemoUiCaption") : nullptr))
                shot.caption = caption->getString();
            if (banner != nullptr && !shot.bannerSeen) {
                shot.bannerSeen = true;
                shot.bannerFirstX = banner->getPositionX();
            }
            if (!shot.reached) {
                if (loginFrames < 30 || (banner != nullptr && banner->getNumberOfRunningActions() > 0)) return;
                if (banner != nullptr) {
                    shot.bannerEnd = banner->getPosition();
                    shot.bannerEndOpacity = banner->getOpacity();
                }
                shot.reached = DemoUiTake(director, sprite, glNode, &shot);
                if (shot.reached) return;
            } else if (!shot.laterReached) {
                // The hook runs after each frame's update: this frame's step has been applied.
                shot.laterSeconds += director->getDeltaTime() * director->getScheduler()->getTimeScale();
                if (shot.laterSeconds < kDemoUiLaterSeconds) return;
                // A loaded machine's long frames can turn the triangle by a
                // multiple of 120 degrees, onto itself: wait for a turn that
                // the two pictures can tell apart.
                if (glNode != nullptr) {
                    const float apart = std::fmod(std::fabs(glNode->getRotation() - shot.glTurn), 120.0f);
                    if (apart < 20.0f || apart > 100.0f) return;
                }
                shot.laterReached = DemoUiTake(director, sprite, glNode, &shot.later);
            }
            director->end();
        });
        return app.run();
    });
    setup.Peer().stop();
    const std::string printed = std::string("【LUA-print】") + demoroot::kDemoUiCaptionPrefix;
    shot.captionLines = log.count(printed);
    if (const int at = log.find(printed); at >= 0) shot.captionLine = log.lines()[static_cast<size_t>(at)];
    return shot;
}

// Where a point of the sprite's picture (x, y from its top left, unturned)
// stands on the screen with the sprite turned clockwise by degrees about its centre.
cocos2d::Vec2 DemoUiSpritePoint(float x, float y, float degrees) {
    const demoroot::DemoUiSprite& s = demoroot::demoUiSprite();
    const float dx = x - s.size / 2.0f, dy = y - s.size / 2.0f;
    const float r = degrees * 3.14159265f / 180.0f;
    // Screen y grows downwards, so the clockwise turn is the usual rotation matrix.
    return {s.centreX + dx * std::cos(r) - dy * std::sin(r), s.centreY + dx * std::sin(r) + dy * std::cos(r)};
}

demoroot::DemoRgb DemoUiSpriteAt(const DemoUiPicture& picture, float x, float y) {
    const cocos2d::Vec2 p = DemoUiSpritePoint(x, y, picture.spriteTurn);
    return picture.at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
}

bool DemoUiNear(const demoroot::DemoRgb& got, const demoroot::DemoRgb& want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

std::string DemoUiText(const demoroot::DemoRgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace

// The banner's horizontal gradient at a tenth and at nine tenths of its width
// (clear of its label in the middle), the sprite's top-left checker square and
// a tile of the map's top and bottom rows.
TEST(DemoUi, LoginSceneShowsTheBannerSpriteAndMap) {
    if (std::getenv("ZR_DEMO_UI") == nullptr) GTEST_SKIP() << "run by the ctest entries DemoUiMotion and DemoUiShader";
    const DemoUiShot& shot = DemoUiLoginShot();
    EXPECT_EQ(shot.code, 0);
    ASSERT_TRUE(shot.reached) << "the login scene was not drawn";
    const demoroot::DemoUiBanner& b = demoroot::demoUiBanner();
    for (const double f : {0.1, 0.9}) {
        const int x = b.x + static_cast<int>(b.width * f);
        const double t = (x - b.x + 0.5) / b.width;
        const demoroot::DemoRgb want{static_cast<int>(b.start.r + (b.end.r - b.start.r) * t),
                                     static_cast<int>(b.start.g + (b.end.g - b.start.g) * t),
                                     static_cast<int>(b.start.b + (b.end.b - b.start.b) * t)};
        const demoroot::DemoRgb got = shot.at(x, b.y + b.height / 2);
        EXPECT_TRUE(DemoUiNear(got, want, 10)) << "banner at " << f << ": " << DemoUiText(got) << " want "
                                               << DemoUiText(want);
    }
    // The sprite's checkerboard: its top-left square and the next one differ.
    // The sprite turns: its squares are found where the turn put them.
    const demoroot::DemoRgb a = DemoUiSpriteAt(shot, 4, 4), b2 = DemoUiSpriteAt(shot, 12, 4);
    EXPECT_GT(std::abs(a.r - b2.r) + std::abs(a.g - b2.g) + std::abs(a.b - b2.b), 60)
        << DemoUiText(a) << " " << DemoUiText(b2);
    // The map (three rows of 16 pixels): its top row begins with grass, its
    // bottom row with earth.
    const int mapX = demoroot::kDemoUiMapX + 8, bottom = demoroot::kDemoUiMapBottom;
    EXPECT_TRUE(DemoUiNear(shot.at(mapX, bottom - 40), {70, 170, 60}, 6)) << DemoUiText(shot.at(mapX, bottom - 40));
    EXPECT_TRUE(DemoUiNear(shot.at(mapX, bottom - 8), {150, 110, 60}, 6)) << DemoUiText(shot.at(mapX, bottom - 8));
}

// The sprite is drawn through the demo script's own program with its uniform
// "u_gray" at 1: both checker squares are the grey of their colour.
TEST(DemoUiShader, TheSpriteIsGrey) {
    if (std::getenv("ZR_DEMO_UI") == nullptr) GTEST_SKIP() << "run by the ctest entries DemoUiMotion and DemoUiShader";
    const DemoUiShot& shot = DemoUiLoginShot();
    ASSERT_TRUE(shot.reached) << "the login scene was not drawn";
    const demoroot::DemoUiSprite& s = demoroot::demoUiSprite();
    const auto grey = [](const demoroot::DemoRgb& c) {
        const int g = static_cast<int>(0.299 * c.r + 0.587 * c.g + 0.114 * c.b + 0.5);
        return demoroot::DemoRgb{g, g, g};
    };
    const demoroot::DemoRgb first = DemoUiSpriteAt(shot, 4, 4), second = DemoUiSpriteAt(shot, 12, 4);
    EXPECT_TRUE(first.r == first.g && first.g == first.b) << DemoUiText(first);
    EXPECT_TRUE(DemoUiNear(first, grey(s.first), 3)) << DemoUiText(first) << " want " << DemoUiText(grey(s.first));
    EXPECT_TRUE(DemoUiNear(second, grey(s.second), 3)) << DemoUiText(second) << " want " << DemoUiText(grey(s.second));
}

// The banner slid in from the left and its sequence left it in place and
// opaque; half a second later the sprite has turned a quarter: the pictures
// differ inside its square (a quarter turn swaps the checker's colours) and
// its squares stand where that turn puts them.
TEST(DemoUiMotion, TheBannerSlidesInAndTheSpriteTurns) {
    if (std::getenv("ZR_DEMO_UI") == nullptr) GTEST_SKIP() << "run by the ctest entries DemoUiMotion and DemoUiShader";
    const DemoUiShot& shot = DemoUiLoginShot();
    ASSERT_TRUE(shot.reached) << "the login scene was not drawn";
    ASSERT_TRUE(shot.bannerSeen) << "the banner was not made";
    const demoroot::DemoUiBanner& b = demoroot::demoUiBanner();
    EXPECT_LT(shot.bannerFirstX, static_cast<float>(b.x));
    EXPECT_GE(shot.bannerFirstX, static_cast<float>(b.x - b.slide));
    EXPECT_FLOAT_EQ(shot.bannerEnd.x, static_cast<float>(b.x));
    EXPECT_FLOAT_EQ(shot.bannerEnd.y, static_cast<float>(shot.height - b.y - b.height));
    EXPECT_EQ(shot.bannerEndOpacity, 255);
    // In place: its left edge starts at b.x, nothing of it is left of that.
    const demoroot::DemoRgb edge = shot.at(b.x + 2, b.y + b.height / 2), before = shot.at(b.x - 3, b.y + b.height / 2);
    EXPECT_TRUE(DemoUiNear(edge, b.start, 10)) << DemoUiText(edge);
    EXPECT_FALSE(DemoUiNear(before, b.start, 10)) << DemoUiText(before);

    ASSERT_TRUE(shot.laterReached) << "the later picture was not taken";
    EXPECT_GE(shot.laterSeconds, kDemoUiLaterSeconds);
    const demoroot::DemoUiSprite& s = demoroot::demoUiSprite();
    // The turn follows action time: 360 degrees per turnSeconds.
    EXPECT_NEAR(shot.later.spriteTurn - shot.spriteTurn, shot.laterSeconds * 360.0f / s.turnSeconds, 0.5f);
    const auto grey = [](const demoroot::DemoRgb& c) {
        const int g = static_cast<int>(0.299 * c.r + 0.587 * c.g + 0.114 * c.b + 0.5);
        return demoroot::DemoRgb{g, g, g};
    };
    // Every pixel of the disc the sprite covers at any angle, away from the
    // checker's edges: each picture shows the square its turn puts there,
    // and the two pictures differ where the squares' colours differ.
    int checked = 0, wrong = 0, differing = 0;
    const int left = s.centreX - s.size / 2, top = s.centreY - s.size / 2;
    const auto square = [&](float x, float y, float degrees, int* parity) {
        const float dx = x - s.centreX, dy = y - s.centreY, r = degrees * 3.14159265f / 180.0f;
        const float u = dx * std::cos(r) + dy * std::sin(r) + s.size / 2.0f;
        const float v = -dx * std::sin(r) + dy * std::cos(r) + s.size / 2.0f;
        const float fu = std::fmod(u, 8.0f), fv = std::fmod(v, 8.0f);
        if (u < 0 || v < 0 || fu < 1.5f || fu > 6.5f || fv < 1.5f || fv > 6.5f) return false;
        *parity = (static_cast<int>(u) / 8 + static_cast<int>(v) / 8) % 2;
        return true;
    };
    for (int y = top; y < top + s.size; ++y)
        for (int x = left; x < left + s.size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float dx = px - s.centreX, dy = py - s.centreY;
            if (dx * dx + dy * dy > (s.size / 2 - 2) * (s.size / 2 - 2)) continue;
            int before = 0, after = 0;
            if (!square(px, py, shot.spriteTurn, &before) || !square(px, py, shot.later.spriteTurn, &after)) continue;
            ++checked;
            const demoroot::DemoRgb p = shot.at(x, y), q = shot.later.at(x, y);
            if (!DemoUiNear(p, grey(before == 0 ? s.first : s.second), 8) ||
                !DemoUiNear(q, grey(after == 0 ? s.first : s.second), 8))
                ++wrong;
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++differing;
        }
    ASSERT_GT(checked, 200);
    EXPECT_LE(wrong, checked / 50) << wrong << " of " << checked << " pixels are not the square their turn shows";
    EXPECT_GT(differing, checked / 5) << differing << " of " << checked << " pixels changed";
}

namespace {

// Whether a screen point (design pixels, y from the top) lies inside the
// triangle turned clockwise by degrees, at least margin pixels from its edges
// (inside > 0), or outside by that much (inside < 0); 0 near an edge.
int DemoUiTriangleSide(float x, float y, float degrees, float margin) {
    const demoroot::DemoUiTriangle& t = demoroot::demoUiTriangle();
    // Back into the node's space (y up): undo the clockwise turn.
    const float wx = x - t.centreX, wy = t.centreY - y, r = degrees * 3.14159265f / 180.0f;
    const float lx = wx * std::cos(r) - wy * std::sin(r), ly = wx * std::sin(r) + wy * std::cos(r);
    // The three edges' outward normals point away from the corners at 90,
    // 210 and 330 degrees; each edge stands radius / 2 from the centre.
    float worst = -1e9f;
    for (const float a : {270.0f, 30.0f, 150.0f}) {
        const float ar = a * 3.14159265f / 180.0f;
        worst = std::max(worst, lx * std::cos(ar) + ly * std::sin(ar) - t.radius / 2.0f);
    }
    if (worst < -margin) return 1;
    if (worst > margin) return -1;
    return 0;
}

}  // namespace

// The old-style caption (CCArray of CCString values, cc.LabelTTF) is made
// and printed once; the GL node is made and turns with action time.
TEST(DemoUiGl, TheCaptionIsPrintedAndTheGlNodeTurns) {
    if (std::getenv("ZR_DEMO_UI") == nullptr) GTEST_SKIP() << "run by the ctest entry DemoUiGl";
    const DemoUiShot& shot = DemoUiLoginShot();
    ASSERT_TRUE(shot.reached) << "the login scene was not drawn";
    ASSERT_TRUE(shot.laterReached) << "the later picture was not taken";
    ASSERT_TRUE(shot.glNodeSeen) << "the GL node was not made";
    const std::string caption = demoroot::demoUiCaption();
    EXPECT_EQ(shot.caption, caption);
    EXPECT_EQ(shot.captionLines, 1u);
    EXPECT_EQ(shot.captionLine, std::string("【LUA-print】") + demoroot::kDemoUiCaptionPrefix + caption);
    const demoroot::DemoUiTriangle& t = demoroot::demoUiTriangle();
    EXPECT_NEAR(shot.later.glTurn - shot.glTurn, shot.laterSeconds * 360.0f / t.turnSeconds, 0.5f);
}

// The GLNode's draw handler draws its triangle through "gl": the triangle's
// colour at its centroid in both pictures, every pixel of its disc away
// from the edges inside or outside as the node's turn puts them, and the
// quarter turn between the pictures changes pixels. The node is held by
// the scene alone: the script keeps it in no global.
TEST(DemoUiGl, TheTriangleIsDrawnAndTurns) {
    if (std::getenv("ZR_DEMO_UI") == nullptr) GTEST_SKIP() << "run by the ctest entry DemoUiGl";
    const DemoUiShot& shot = DemoUiLoginShot();
    ASSERT_TRUE(shot.reached) << "the login scene was not drawn";
    ASSERT_TRUE(shot.laterReached) << "the later picture was not taken";
    const demoroot::DemoUiTriangle& t = demoroot::demoUiTriangle();
    ASSERT_LE(t.centreX + t.radius, shot.width);
    ASSERT_LE(t.centreY + t.radius, shot.height);
    for (const DemoUiPicture* p : {static_cast<const DemoUiPicture*>(&shot), &shot.later}) {
        const demoroot::DemoRgb centroid = p->at(t.centreX, t.centreY);
        EXPECT_TRUE(DemoUiNear(centroid, t.colour, 8)) << DemoUiText(centroid);
    }
    int inside = 0, outside = 0, wrong = 0, changed = 0, differing = 0;
    for (int y = t.centreY - t.radius; y < t.centreY + t.radius; ++y)
        for (int x = t.centreX - t.radius; x < t.centreX + t.radius; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const int before = DemoUiTriangleSide(px, py, shot.glTurn, 1.5f);
            const int after = DemoUiTriangleSide(px, py, shot.later.glTurn, 1.5f);
            const bool p = DemoUiNear(shot.at(x, y), t.colour, 8), q = DemoUiNear(shot.later.at(x, y), t.colour, 8);
            for (const auto& [side, coloured] : {std::pair{before, p}, std::pair{after, q}}) {
                if (side == 0) continue;
                (side > 0 ? inside : outside) += 1;
                if ((side > 0) != coloured) ++wrong;
            }
            if (before != 0 && after != 0 && before != after) ++changed;
            if (p != q) ++differing;
        }
    ASSERT_GT(inside, 1000);
    ASSERT_GT(outside, 1000);
    EXPECT_LE(wrong, (inside + outside) / 100) << wrong << " of " << inside + outside
                                               << " pixels are not where the turn puts the triangle";
    ASSERT_GT(changed, 200);
    EXPECT_GE(differing, changed) << "the turned triangle left pixels as they were";
}
