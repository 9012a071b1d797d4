// Pooled fill sprites, movie-clip stepping and graph shapes, checked on the
// geometry they build and on real pixels from the offscreen renderer.
#include "fairygui/FUISprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/CCAnimation.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCGLProgram.h"
#include "engine/CCPooledBlocks.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/ActionMovieClip.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GMovieClip.h"
#include "testing/OffscreenGL.h"

using namespace fairygui;
using cocos2d::Color4B;
using cocos2d::Color4F;
using cocos2d::Rect;
using cocos2d::Vec2;

namespace {

// A w x h texture whose pixels come from `colour(x, y)` (y from the top).
template <class F>
cocos2d::Texture2D* makeTexture(int w, int h, F colour) {
    // Four bytes per pixel, with the top row first. The cast to size_t comes before the
    // multiplication, so the product is not computed in int.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = colour(x, y);
            unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    // The image is needed only until the texture has been initialised from it, so its one
    // reference is released here. The texture is autoreleased: a caller that wants it past the
    // next clearing of the pool has to let something hold it.
    auto* image = new cocos2d::Image();
    image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h);
    auto* texture = new cocos2d::Texture2D();
    texture->initWithImage(image);
    image->release();
    texture->autorelease();
    return texture;
}

// The lambda copies the colour and ignores the coordinates, so each pixel gets the same value.
cocos2d::Texture2D* solid(const Color4B& c, int w = 4, int h = 4) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// A sprite of 100 x 100 points over a whole 10 x 10 texture.
FUISprite* square(cocos2d::Texture2D* texture = nullptr) {
    // Call this while the sprite pool has room: create() answers null at the limit, and the result
    // is used straight away.
    FUISprite* s = FUISprite::create();
    if (!texture) texture = solid(Color4B::WHITE, 10, 10);
    s->setSpriteFrame(cocos2d::SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 10)));
    // The size comes after the frame, because giving a sprite a frame also sets its size to that
    // of the frame, here 10 x 10. The stretch to 100 x 100 makes fill shares read as percentages.
    s->setContentSize(cocos2d::Size(100, 100));
    return s;
}

// The smallest box around the fill's vertices, in the sprite's own points. The limits start
// inverted so that the first vertex replaces both; with no vertices the box would come out with a
// negative size, so the vertex count is worth checking beside it.
Rect fillBounds(const FUISprite* s) {
    const cocos2d::Triangles& t = s->getFillTriangles();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < t.vertCount; ++i) {
        x0 = std::min(x0, t.verts[i].vertices.x);
        x1 = std::max(x1, t.verts[i].vertices.x);
        y0 = std::min(y0, t.verts[i].vertices.y);
        y1 = std::max(y1, t.verts[i].vertices.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// In a radial fill the last vertex is the point where the moving edge of the sweep meets the
// border of the square. The fill must have at least one vertex.
Vec2 lastVertex(const FUISprite* s) {
    const cocos2d::Triangles& t = s->getFillTriangles();
    return Vec2(t.verts[t.vertCount - 1].vertices.x, t.verts[t.vertCount - 1].vertices.y);
}

// Autoreleased objects made in a test body land in this pool, which lives as long as the fixture.
// Raw pointers from the create() calls therefore stay valid through the body unless the test
// clears the pool itself.
class SpriteTest : public ::testing::Test {
protected:
    cocos2d::AutoreleasePool pool;
};

}  // namespace

// Method 1 fills along x and method 2 along y, with y pointing up: the top quarter of 100 points
// is y 75 to 100, hence Rect(0, 75, 100, 25). Origin 2 with method 1 is expected to start at the
// left, just as origin 0 does.
TEST_F(SpriteTest, BarFillsCoverTheirShareFromEachOrigin) {
    struct Case {
        int method, origin;
        float amount;
        Rect expected;
    } cases[] = {
        {1, 1, 0.25f, Rect(75, 0, 25, 100)},  // right quarter
        {1, 0, 0.25f, Rect(0, 0, 25, 100)},   // left quarter
        {1, 2, 0.5f, Rect(0, 0, 50, 100)},
        {2, 0, 0.25f, Rect(0, 75, 100, 25)},  // top quarter
        {2, 3, 0.25f, Rect(0, 0, 100, 25)},   // bottom quarter
    };
    for (const Case& c : cases) {
        FUISprite* s = square();
        s->setFillOrigin(c.origin);
        s->setFillAmount(c.amount);
        // The method goes last. A new sprite has method 0, which keeps no fill geometry, so the
        // first geometry is built with origin and amount already in place.
        s->setFillMethod(c.method);
        // A bar is one quad: four corners, and two triangles of three indices each.
        EXPECT_EQ(s->getFillVertexCount(), 4);
        EXPECT_EQ(s->getFillTriangles().indexCount, 6);
        const Rect b = fillBounds(s);
        EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-3) << c.method << "/" << c.origin;
        EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-3) << c.method << "/" << c.origin;
        EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3) << c.method << "/" << c.origin;
        EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3) << c.method << "/" << c.origin;
    }
}

// The counts are those of a fan made of the centre, the starting point at the top middle, the
// corners passed and the hit point. A quarter passes one corner (4 vertices), a half two (5), a
// full turn four (7). Amount 0 passes none, and its hit point falls on the starting point, so its
// single triangle has no area.
TEST_F(SpriteTest, RadialFillVertexCountsAndHitPoints) {
    struct Case {
        float amount;
        bool clockwise;
        int vertices;
        Vec2 hit;
    } cases[] = {
        {0.0f, true, 3, Vec2(50, 100)},
        {1.0f, true, 7, Vec2(50, 100)},
        {0.5f, true, 5, Vec2(50, 0)},
        {0.5f, false, 5, Vec2(50, 0)},
        {0.25f, true, 4, Vec2(100, 50)},
        {0.25f, false, 4, Vec2(0, 50)},
    };
    for (const Case& c : cases) {
        FUISprite* s = square();
        s->setFillClockwise(c.clockwise);
        s->setFillAmount(c.amount);
        s->setFillMethod(3);
        EXPECT_EQ(s->getFillVertexCount(), c.vertices) << c.amount;
        // A fan of n vertices has n - 2 triangles: 7 vertices give 5 triangles and 15 indices.
        EXPECT_EQ(s->getFillTriangles().indexCount, (c.vertices - 2) * 3) << c.amount;
        const Vec2 hit = lastVertex(s);
        EXPECT_NEAR(hit.x, c.hit.x, 1e-3) << c.amount << " " << c.clockwise;
        EXPECT_NEAR(hit.y, c.hit.y, 1e-3) << c.amount << " " << c.clockwise;
    }
    // A sixteenth clockwise ends on the right half of the top edge.
    FUISprite* s = square();
    // A sixteenth of a turn is 22.5 degrees, short of the corner at 45 degrees. No corner joins
    // the fan, which leaves the centre, the starting point and the hit point.
    s->setFillClockwise(true);
    s->setFillAmount(0.0625f);
    s->setFillMethod(3);
    EXPECT_EQ(s->getFillVertexCount(), 3);
    EXPECT_NEAR(lastVertex(s).y, 100, 1e-3);
    EXPECT_GT(lastVertex(s).x, 50);
    EXPECT_LT(lastVertex(s).x, 100);
}

// Twelve sprites, four methods by three origins, must produce one and the same list of points. The
// radial geometry thus depends on amount, direction and size, and neither the origin nor the
// choice among these methods may change it.
TEST_F(SpriteTest, RadialMethodsAndOriginsDrawTheSameSweep) {
    std::vector<Vec2> reference;
    for (int method : {3, 4, 5, 9}) {
        for (int origin : {0, 1, 3}) {
            FUISprite* s = square();
            s->setFillClockwise(true);
            s->setFillAmount(0.3f);
            s->setFillOrigin(origin);
            s->setFillMethod(method);
            std::vector<Vec2> points;
            const cocos2d::Triangles& t = s->getFillTriangles();
            for (int i = 0; i < t.vertCount; ++i) points.emplace_back(t.verts[i].vertices.x, t.verts[i].vertices.y);
            // The first combination becomes the reference, and the other eleven are compared with
            // it.
            if (reference.empty()) reference = points;
            EXPECT_EQ(points, reference) << method << "/" << origin;
        }
    }
}

TEST_F(SpriteTest, ColourReachesFillVerticesAndMethodZeroFreesThem) {
    FUISprite* s = square();
    s->setFillAmount(0.5f);
    s->setFillMethod(1);
    // The colour changes after the fill has been built, so the existing vertices have to be
    // recoloured in place.
    s->setColor(cocos2d::Color3B(10, 20, 30));
    s->setOpacity(128);
    // This is a reference to the sprite's own triangles, not a copy, so the checks after the
    // method change below read the current state through it as well.
    const cocos2d::Triangles& t = s->getFillTriangles();
    // The colour is stored as given, not multiplied by the opacity: at 128 the red stays 10
    // instead of becoming 5.
    for (int i = 0; i < t.vertCount; ++i) EXPECT_EQ(t.verts[i].colors, Color4B(10, 20, 30, 128));
    s->setFillMethod(0);
    EXPECT_EQ(s->getFillVertexCount(), 0);
    // The triangles must let go of the freed buffer too, or a later draw could read memory that is
    // gone.
    EXPECT_EQ(s->getFillTriangles().verts, nullptr);
}

TEST_F(SpriteTest, NineGridConversionTable) {
    struct Case {
        Rect grid;
        Rect expected;
    } cases[] = {
        {Rect(0, 0, 0, 0), Rect(10, 10, 10, 10)},  // thirds
        {Rect(5, 6, 7, 8), Rect(5, 6, 7, 8)},
        {Rect(40, 40, 5, 5), Rect(0, 0, 5, 5)},  // origin past the size -> 0
        {Rect(2, 2, 50, 50), Rect(2, 2, 1, 1)},  // size past the size -> 1
    };
    // The frame covers the whole 30 x 30 image, so nothing is trimmed and a valid grid comes
    // through unchanged. An empty grid falls back to thirds, 30 / 3 = 10.
    auto* texture = solid(Color4B::WHITE, 30, 30);
    for (const Case& c : cases) {
        FUISprite* s = FUISprite::create();
        s->setSpriteFrame(cocos2d::SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30)));
        // The frame has to be set before the grid, because the conversion works from the frame's
        // size and trim offset.
        s->setNineGrid(&c.grid);
        EXPECT_EQ(s->getCenterRect(), c.expected) << c.grid.origin.x;
    }
    // A trimmed frame: 20 x 20 drawn from a 30 x 30 image, 5 to the right.
    FUISprite* s = FUISprite::create();
    s->setSpriteFrame(cocos2d::SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 20), false, Vec2(5, 0),
                                                              cocos2d::Size(30, 30)));
    const Rect grid(10, 10, 10, 10);
    s->setNineGrid(&grid);
    // x -= (30 - 20) / 2 + 5 = 10 -> 0; y -= 5 -> 5.
    EXPECT_EQ(s->getCenterRect(), Rect(0, 5, 10, 10));
    s->setNineGrid(nullptr);
    // A null grid takes the sprite back to one stretched cell, which is the full unit rectangle in
    // normalised form.
    EXPECT_EQ(s->getCenterRectNormalized(), Rect(0, 0, 1, 1));
}

// The limit refuses new blocks but not the reuse of free ones. The test therefore empties the free
// list first, checks the refusal, then gives back exactly one block and expects the next sprite to
// be built in it.
TEST_F(SpriteTest, PoolReusesReleasedBlocksEvenAtTheLimit) {
    cocos2d::PooledBlocks& blocks = cocos2d::GetToolkitSpritePool();
    // The pool is shared with the other tests, so its limit is saved here and put back at the end.
    // The assertion below can leave the test early, but at that point the limit has not been
    // changed.
    const int32_t cap = blocks.GetCap();
    FUISprite* a = FUISprite::create();
    ASSERT_NE(a, nullptr);
    a->retain();
    blocks.SetCap(static_cast<int32_t>(blocks.GetLiveCount()));
    // Drain the free list so only the limit decides.
    std::vector<FUISprite*> held;
    while (blocks.GetFreeCount() > 0) {
        FUISprite* s = FUISprite::create();
        // Without this reference, clearing the autorelease pool further down would give these
        // blocks back as well, and the free count could not be exactly 1.
        s->retain();
        held.push_back(s);
    }
    // The limit is set again because sprites built from free blocks may have raised the live
    // count. Limit and live count have to be equal for the next create() to be refused.
    blocks.SetCap(static_cast<int32_t>(blocks.GetLiveCount()));
    EXPECT_EQ(FUISprite::create(), nullptr);
    // A full pool makes the image's init fail.
    EXPECT_EQ(GImage::create(), nullptr);
    // Kept for its address only: the sprite is destroyed two lines further down and is not read
    // through this pointer.
    void* block = a;
    a->release();  // the autorelease pool still holds one
    // This drops the last reference to the first sprite. Its destroy() runs and puts the block on
    // the free list.
    pool.clear();
    EXPECT_EQ(blocks.GetFreeCount(), 1u);
    FUISprite* b = FUISprite::create();
    EXPECT_EQ(static_cast<void*>(b), block);
    blocks.SetCap(cap);
    // After the clearing above, the reference taken in the loop is the last one on each of these
    // sprites.
    for (FUISprite* s : held) s->release();
}

TEST_F(SpriteTest, GrayedSwitchesThePrograms) {
    FUISprite* s = square();
    s->setGrayed(true);
    auto* cache = cocos2d::GLProgramCache::getInstance();
    // Programs are shared through the cache, so comparing pointers is enough to tell which one is
    // in use.
    EXPECT_EQ(s->getGLProgram(), cache->getGLProgram(cocos2d::GLProgram::SHADER_NAME_POSITION_GRAYSCALE));
    s->setGrayed(false);
    EXPECT_EQ(s->getGLProgram(),
              cache->getGLProgram(cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

// ---------------------------------------------------------------- movie clips

namespace {

// A frame lasts its units times the interval, with one unit each when no units are given. If units
// are given, there must be at least as many as there are frames.
cocos2d::Animation* animationOf(int frames, float interval = 0.1f, std::vector<float> units = {}) {
    std::vector<cocos2d::AnimationFrame*> list;
    auto* texture = solid(Color4B::WHITE);
    for (int i = 0; i < frames; ++i) {
        // The frames share one texture but are separate objects, so a test can tell from the
        // pointer which one a sprite shows.
        auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4));
        list.push_back(cocos2d::AnimationFrame::create(frame, units.empty() ? 1.0f : units[i]));
    }
    cocos2d::Animation* a = cocos2d::Animation::create();
    a->initWithAnimationFrames(list, interval, 1);
    return a;
}

// Steps the clip and records the frame after each step. The frame before the first step comes
// first, so the result has steps + 1 entries.
std::vector<int> run(ActionMovieClip* clip, int steps, float dt = 0.1f) {
    std::vector<int> frames{clip->getFrame()};
    for (int i = 0; i < steps; ++i) {
        clip->step(dt);
        frames.push_back(clip->getFrame());
    }
    return frames;
}

}  // namespace

TEST_F(SpriteTest, MovieClipSwingAndPlaySettings) {
    // Slightly more than one interval per step, so float sums never fall short.
    const float dt = 0.1001f;
    ActionMovieClip* swing = ActionMovieClip::create(animationOf(4), 0, true);
    // A swing turns round without repeating its end frames: 0 1 2 3 2 1 is one cycle of six steps
    // for four frames.
    EXPECT_EQ(run(swing, 7, dt), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));

    ActionMovieClip* loop = ActionMovieClip::create(animationOf(10));
    // The arguments are start, end, number of rounds (0 repeats without end) and the frame to
    // settle on (-1 is the last). The clip jumps to the start frame at once, so the recorded run
    // begins with 2.
    loop->setPlaySettings(2, 5, 0, -1);
    EXPECT_EQ(run(loop, 7, dt), (std::vector<int>{2, 3, 4, 5, 2, 3, 4, 5}));
    ActionMovieClip* all = ActionMovieClip::create(animationOf(10));
    // With start 0 and no limit on rounds, the run is expected to go through the ten frames
    // although the end is given as 5.
    all->setPlaySettings(0, 5, 0, -1);
    EXPECT_EQ(run(all, 10, dt), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));

    int calls = 0;
    ActionMovieClip* twice = ActionMovieClip::create(animationOf(3));
    twice->setPlaySettings(0, -1, 2, -1, [&]() { ++calls; });
    const std::vector<int> frames = run(twice, 12, dt);
    // Two rounds of three frames, then the clip rests on the last frame. The callback must come
    // once, however many steps follow.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(calls, 1);
    // Status 3 is what a clip reports once its rounds are used up and it has settled.
    EXPECT_EQ(twice->getStatus(), 3);

    ActionMovieClip* ten = ActionMovieClip::create(animationOf(10));
    // A frame outside the animation is held to the nearest valid one: 99 becomes 9, and -3 becomes
    // 0.
    ten->setFrame(99);
    EXPECT_EQ(ten->getFrame(), 9);
    ten->setFrame(-3);
    EXPECT_EQ(ten->getFrame(), 0);
}

// Play settings naming frames the animation does not have: every frame shown or
// timed is one of its own (3 frames here), and the settings still take effect.
TEST_F(SpriteTest, PlaySettingsOutsideTheFramesStayInsideThem) {
    struct Case {
        const char* name;
        int start, end, times, endAt;
        int settledFrame;  // -1: keeps looping
    };
    const Case cases[] = {
        {"start past the last frame", 7, -1, 0, -1, -1},
        {"end past the last frame, one round", 0, 9, 1, -1, 2},
        {"end below -1 counts as the last frame", 0, -5, 1, -1, 2},
        {"end-at past the last frame", 0, -1, 1, 9, 2},
        {"end-at below -1", 0, -1, 1, -7, 0},
    };
    const float dt = 0.1001f;
    for (const Case& c : cases) {
        ActionMovieClip* clip = ActionMovieClip::create(animationOf(3));
        clip->setPlaySettings(c.start, c.end, c.times, c.endAt);
        // Twelve steps are four rounds of three frames, enough for the single-round cases to
        // finish and for the looping one to wrap several times.
        std::vector<int> frames = run(clip, 12, dt);
        // One long advance takes a different route from single steps and has to respect the same
        // bounds.
        clip->advance(1.0f);
        frames.push_back(clip->getFrame());
        for (int f : frames) {
            EXPECT_GE(f, 0) << c.name;
            EXPECT_LE(f, 2) << c.name;
        }
        if (c.settledFrame >= 0) {
            EXPECT_EQ(clip->getStatus(), 3) << c.name;
            // The last entry comes from the advance, so the one before it is where stepping had
            // settled.
            EXPECT_EQ(frames[frames.size() - 2], c.settledFrame) << c.name;
        }
    }
    // Settings made for a longer animation, then a shorter one.
    ActionMovieClip* clip = ActionMovieClip::create(animationOf(10));
    clip->setPlaySettings(8, 9, 0, -1);
    // Frames 8 and 9 were valid for ten frames and are not for three, so the bounds have to hold
    // again after the animation is swapped.
    clip->setAnimation(animationOf(3));
    for (int f : run(clip, 8, dt)) EXPECT_LE(f, 2);
}

// The repeat delay is counted in units and added to frame 0 from the second round on: with an
// interval of 0.1 s the frame lasts (1 + 2) x 0.1 = 0.3 s. Two steps of 0.1001 s fall short of
// that, and the third passes it.
TEST_F(SpriteTest, RepeatDelayLengthensFrameZeroFromTheSecondRound) {
    ActionMovieClip* clip = ActionMovieClip::create(animationOf(2), 2.0f, false);
    // Round 1: frame 0 lasts one unit.
    clip->step(0.1001f);
    EXPECT_EQ(clip->getFrame(), 1);
    clip->step(0.1001f);
    EXPECT_EQ(clip->getFrame(), 0);
    EXPECT_EQ(clip->getRepeatedCount(), 1);
    // Now (1 + 2) units: two intervals are not enough.
    clip->step(0.1001f);
    clip->step(0.1001f);
    EXPECT_EQ(clip->getFrame(), 0);
    clip->step(0.1001f);
    EXPECT_EQ(clip->getFrame(), 1);
}

TEST_F(SpriteTest, AdvanceSkipsWholeCyclesAndStopsOnZeroDelays) {
    // Binary-exact times: 4 frames of 0.125 s, 200 cycles and 2.5 frames.
    ActionMovieClip* clip = ActionMovieClip::create(animationOf(4, 0.125f));
    // One cycle is 0.5 s, so 200 cycles use 100 s. The remaining 0.3125 s is 2.5 frames, which
    // lands in the middle of frame 2, away from any border.
    clip->advance(100.3125f);
    EXPECT_EQ(clip->getFrame(), 2);
    ActionMovieClip* zero = ActionMovieClip::create(animationOf(3, 0.0f));
    // Frames without duration use up no time, so a loop that subtracts frame times until none is
    // left would never end.
    zero->advance(5.0f);  // returns
    SUCCEED();
    ActionMovieClip* empty = ActionMovieClip::create(nullptr);
    empty->advance(1);
    empty->setPlaySettings(1, 2, 3, 4);
    empty->setFrame(3);
    EXPECT_EQ(empty->getFrame(), 0);
}

// A swinging clip set to an end frame while it runs backwards starts off its
// cycle; an advance still ends on the frame that stepping the same frames
// reaches, however many steps the time holds.
TEST_F(SpriteTest, AdvanceFromAnEndFrameRunningBackwardsEndsWhereSteppingDoes) {
    // From frame 3 the steps give 2 1 0 1 2 3, a cycle of six: 12.5 s is 100 steps, 100 mod 6 = 4,
    // so frame 1. From frame 0 the turn to forwards takes a step of its own: 0.375 s is three
    // steps and ends on 2, while 100 steps leave 99 after the turn, 99 mod 6 = 3, so frame 3.
    const struct {
        int frame;
        float time;
        int expected;  // for the 4-frame clip of 0.125-s frames
    } rows[] = {{3, 12.5f, 1}, {3, 0.75f, 3}, {3, 5.0f, 1}, {0, 12.5f, 3}, {0, 0.375f, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.frame << " after " << row.time);
        ActionMovieClip* advanced = ActionMovieClip::create(animationOf(4, 0.125f), 0, true);
        ActionMovieClip* stepped = ActionMovieClip::create(animationOf(4, 0.125f), 0, true);
        for (ActionMovieClip* clip : {advanced, stepped}) {
            // Both clips reach the backward half through the same steps. The count of 8 keeps the
            // loop finite should a clip never turn, and the assertion then reports it.
            for (int i = 0; i < 8 && !clip->isReversed(); ++i) clip->step(0.125f);
            ASSERT_TRUE(clip->isReversed());
            clip->setFrame(row.frame);
        }
        advanced->advance(row.time);
        // The times are exact multiples of 0.125, so the division gives a whole number and the
        // cast loses no step.
        for (int i = 0; i < int(row.time / 0.125f); ++i) stepped->step(0.125f);
        EXPECT_EQ(advanced->getFrame(), stepped->getFrame());
        EXPECT_EQ(advanced->getFrame(), row.expected);
    }
}

// Times a script or a package can give that no frame sequence can use up: each
// returns at once and leaves a frame of the animation showing.
TEST_F(SpriteTest, AdvanceReturnsForInfiniteUndefinedAndHugeTimes) {
    struct Case {
        const char* name;
        float time;
        float repeatDelay;
        bool swing;
        int frame;  // expected frame afterwards
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"infinite", inf, 0, false, 0},
        {"undefined", nan, 0, false, 0},
        {"negative infinite", -inf, 0, false, 0},
        // 1e30 is a whole number of 0.5-s cycles.
        {"1e30 looping", 1e30f, 0, false, 0},
        {"1e30 swinging", 1e30f, 0, true, 0},
        // Round one lasts 0.5 s, later rounds 0.75 s (frame 0 gets two more units):
        // 0.5 + 0.75 * k + 0.4375 lands on frame 1.
        {"repeat delay, many rounds", 0.5f + 0.75f * 4096 + 0.4375f, 2.0f, false, 1},
        {"1e30 with a repeat delay", 1e30f, 2.0f, false, -1},
    };
    for (const Case& c : cases) {
        ActionMovieClip* clip = ActionMovieClip::create(animationOf(4, 0.125f), c.repeatDelay, c.swing);
        clip->advance(c.time);
        // A frame of -1 means that rounding makes the exact frame unpredictable, so just the range
        // is checked.
        if (c.frame >= 0) EXPECT_EQ(clip->getFrame(), c.frame) << c.name;
        EXPECT_GE(clip->getFrame(), 0) << c.name;
        EXPECT_LE(clip->getFrame(), 3) << c.name;
        // 1e30 s holds far more rounds than an int can count, and the counter must not wrap to a
        // negative number.
        EXPECT_GE(clip->getRepeatedCount(), 0) << c.name;
        // The clip still plays afterwards (frame 0 lasts 0.375 s once a delayed round began).
        clip->setFrame(0);
        clip->advance(0.25f);
        // 0.25 s is two plain frames of 0.125 s. With the repeat delay of 2 units, frame 0 lasts
        // 0.125 x (1 + 2) = 0.375 s and is still showing. An undefined or infinite time left over
        // from the earlier call would spoil both results.
        EXPECT_EQ(clip->getFrame(), c.repeatDelay == 0 ? 2 : 0) << c.name;
    }
}

TEST_F(SpriteTest, ClipShowsTheNextFramesSpriteAfterOneInterval) {
    cocos2d::Director::getInstance();
    GMovieClip* clip = GMovieClip::create();
    ASSERT_NE(clip, nullptr);
    cocos2d::Animation* anim = animationOf(3);
    clip->getPlayAction()->setAnimation(anim);
    // The action drives the content sprite directly and shows frame 0 on starting, before any
    // step.
    clip->getPlayAction()->startWithTarget(clip->getContent());
    EXPECT_EQ(clip->getContent()->getSpriteFrame(), anim->getFrames()[0]->getSpriteFrame());
    clip->getPlayAction()->step(0.1001f);
    EXPECT_EQ(clip->getContent()->getSpriteFrame(), anim->getFrames()[1]->getSpriteFrame());
    clip->setProp(ObjectPropertyId::TIME_SCALE, cocos2d::Value(2.0f));
    EXPECT_FLOAT_EQ(clip->getProp(ObjectPropertyId::TIME_SCALE).asFloat(), 2.0f);
    // The property goes through the same limits as setFrame: 99 ends on 2, the last of three
    // frames.
    clip->setProp(ObjectPropertyId::FRAME, cocos2d::Value(99));
    EXPECT_EQ(clip->getProp(ObjectPropertyId::FRAME).asInt(), 2);
    clip->setFlip(3);
    EXPECT_EQ(clip->getFlip(), 3);
    // Going from 3 to 1 has to take the vertical flip off again, not merely add the flips of the
    // new value.
    clip->setFlip(1);
    EXPECT_EQ(clip->getFlip(), 1);
    EXPECT_FALSE(clip->getContent()->isFlippedY());
}

// Images and clips made without a package item, or without their sprite,
// have no resource to build from: the build leaves them as they are.
TEST_F(SpriteTest, ImagesAndClipsWithoutTheirResourceBuildNothing) {
    cocos2d::Director::getInstance();
    // create() answers an autoreleased object while new hands over a reference. Retaining here
    // evens that out, so the loop can end each case with one release.
    auto held = [](GObject* obj) {
        obj->retain();
        return obj;
    };
    struct Case {
        const char* what;
        std::function<GObject*()> make;  // answers one reference of ours
    };
    const Case cases[] = {
        {"bare image", [] { return static_cast<GObject*>(new GImage()); }},
        {"image without item", [held] { return held(GImage::create()); }},
        {"bare clip", [] { return static_cast<GObject*>(new GMovieClip()); }},
        {"clip without item", [held] { return held(GMovieClip::create()); }},
    };
    for (const Case& c : cases) {
        GObject* obj = c.make();
        // 12 x 7 is an arbitrary size that the build must leave alone when there is no resource to
        // take one from.
        obj->setSize(12, 7);
        obj->constructFromResource();
        EXPECT_FLOAT_EQ(obj->getWidth(), 12) << c.what;
        EXPECT_FLOAT_EQ(obj->getHeight(), 7) << c.what;
        obj->release();
    }
}

// ---------------------------------------------------------------- graphs

TEST_F(SpriteTest, RegularPolygonPointsFollowTheSquare) {
    GGraph* g = GGraph::create();
    g->setSize(100, 100);
    g->drawRegularPolygon(1, Color4F::BLACK, Color4F::WHITE, 4);
    EXPECT_EQ(g->getPolygonPoints(), nullptr);  // not drawn until a redraw
    // Setting the size it already has would redraw nothing, so the height is changed and then
    // changed back.
    g->setSize(100, 101);
    g->setSize(100, 100);
    ASSERT_NE(g->getPolygonPoints(), nullptr);
    const std::vector<Vec2>& p = *g->getPolygonPoints();
    // The first point lies to the right of the centre and the others follow clockwise, with y
    // pointing up.
    const Vec2 expected[4] = {Vec2(100, 50), Vec2(50, 0), Vec2(0, 50), Vec2(50, 100)};
    ASSERT_EQ(p.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(p[i].y, expected[i].y, 1e-3) << i;
    }
    // Each factor scales the radius of its own point. Points 1 and 3 move to half of 50, so they
    // lie at 50 - 25 = 25 and 50 + 25 = 75.
    const float d[4] = {1, 0.5f, 1, 0.5f};
    g->drawRegularPolygon(1, Color4F::BLACK, Color4F::WHITE, 4, 0, d, 4);
    // Changing the colour redraws the shape, which is what brings the points up to date.
    g->setColor(cocos2d::Color3B(1, 2, 3));
    EXPECT_NEAR((*g->getPolygonPoints())[1].y, 25, 1e-3);
    EXPECT_NEAR((*g->getPolygonPoints())[3].y, 75, 1e-3);
    // No sides: nothing drawn, no crash.
    g->drawRegularPolygon(1, Color4F::BLACK, Color4F::WHITE, 0);
    g->setColor(cocos2d::Color3B(1, 2, 3));
    EXPECT_EQ(g->getShape()->getTriangleCount(), 0u);
}

TEST_F(SpriteTest, RegularPolygonSidesAreBounded) {
    struct Case {
        int sides;
        size_t points;
    };
    // 32767 is the most package data can hold; more is held to it.
    for (const Case c : {Case{12, 12}, Case{32767, 32767}, Case{40000, 32767}}) {
        GGraph* g = GGraph::create();
        g->setSize(100, 100);
        g->drawRegularPolygon(1, Color4F::BLACK, Color4F::WHITE, c.sides);
        g->setColor(cocos2d::Color3B(1, 2, 3));
        ASSERT_NE(g->getPolygonPoints(), nullptr) << c.sides;
        EXPECT_EQ(g->getPolygonPoints()->size(), c.points) << c.sides;
    }
}

TEST_F(SpriteTest, PolygonKeepsItsDistanceFromTheTopOnResize) {
    GGraph* g = GGraph::create();
    g->setSize(100, 100);
    const Vec2 pts[3] = {Vec2(0, 0), Vec2(50, 100), Vec2(100, 0)};
    g->drawPolygon(2, Color4F::RED, Color4F::WHITE, pts, 3);
    // The points are not scaled. Measured from the bottom, each y grows by the 20 points of added
    // height, which keeps the distance to the top: 0 becomes 20 and 100 becomes 120.
    g->setSize(100, 120);
    const std::vector<Vec2>& p = *g->getPolygonPoints();
    EXPECT_FLOAT_EQ(p[0].y, 20);
    EXPECT_FLOAT_EQ(p[1].y, 120);
}

TEST_F(SpriteTest, GraphTouchAndColour) {
    GGraph* g = GGraph::create();
    // A graph with no shape yet takes no touches; drawing one turns them on.
    EXPECT_TRUE(g->isTouchDisabled());
    g->drawRect(100, 50, 2, Color4F::RED, Color4F(1, 1, 1, 0.5f));
    EXPECT_FALSE(g->isTouchDisabled());  // the resize redrew it as empty first
    g->setProp(ObjectPropertyId::COLOR, cocos2d::Value(0x102030));
    EXPECT_EQ(g->getProp(ObjectPropertyId::COLOR).asInt(), 0x102030);
    // The colour property carries red, green and blue, so the alpha of the fill has to survive the
    // change.
    EXPECT_FLOAT_EQ(g->getFillColor().a, 0.5f);
    // An ellipse of width 0 draws nothing.
    g->drawEllipse(0, 50, 1, Color4F::RED, Color4F::WHITE);
    // The rectangle drawn earlier must be gone too, not just left without a replacement.
    EXPECT_EQ(g->getShape()->getTriangleCount(), 0u);
}

// ---------------------------------------------------------------- pixels

namespace {

bool near(const Color4B& a, const Color4B& b, int tol = 3) { return zrtest::PixelImage::near(a, b, tol); }

}  // namespace

TEST_F(SpriteTest, PixelsOfGraphsFillsGridsTilesAndGray) {
    zrtest::OffscreenGL gl(200, 200);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";

    // Rectangle with a 2-unit red border and a white fill.
    GGraph* g = GGraph::create();
    g->drawRect(100, 50, 2, Color4F::RED, Color4F::WHITE);
    g->getShape()->setAnchorPoint(Vec2());
    g->getShape()->setPosition(10, 10);
    zrtest::PixelImage img = gl.renderNode(g->getShape());
    // The border is two bars of 98 x 2 and two of 2 x 48, 584 pixels together. With the 96 x 46 =
    // 4416 white ones that makes 5000, the full 100 x 50, so no pixel is missing or counted twice.
    EXPECT_EQ(img.countOf(Color4B::RED), 98u * 2 * 2 + 2u * 48 * 2);
    EXPECT_EQ(img.countOf(Color4B::WHITE), 96u * 46);
    EXPECT_TRUE(near(img.colourAt(11, 30), Color4B::RED));
    EXPECT_TRUE(near(img.colourAt(60, 35), Color4B::WHITE));

    // Radial 0.5 clockwise fills the right half.
    FUISprite* s = square();
    // With the anchor at zero the sprite covers pixels 0 to 99 both ways, so pixel positions equal
    // its own points.
    s->setAnchorPoint(Vec2());
    s->setFillClockwise(true);
    s->setFillAmount(0.5f);
    s->setFillMethod(3);
    img = gl.renderNode(s);
    EXPECT_TRUE(near(img.colourAt(75, 50), Color4B::WHITE));
    EXPECT_TRUE(near(img.colourAt(25, 50), Color4B::BLACK));
    const zrtest::PixelImage::Box box = img.boundingBoxOf(Color4B::WHITE);
    EXPECT_EQ(box.x, 50);
    EXPECT_EQ(box.width, 50);

    // A stretched nine-grid keeps its 2-pixel red corners.
    auto* framed = makeTexture(6, 6, [](int x, int y) {
        return (x < 2 || y < 2 || x >= 4 || y >= 4) ? Color4B::RED : Color4B::GREEN;
    });
    framed->setAliasTexParameters();  // no blending across the grid lines
    FUISprite* nine = FUISprite::create();
    nine->setAnchorPoint(Vec2());
    nine->setSpriteFrame(cocos2d::SpriteFrame::createWithTexture(framed, Rect(0, 0, 6, 6)));
    const Rect grid(2, 2, 2, 2);
    nine->setNineGrid(&grid);
    nine->setContentSize(cocos2d::Size(60, 40));
    img = gl.renderNode(nine);
    EXPECT_TRUE(near(img.colourAt(1, 1), Color4B::RED));
    EXPECT_TRUE(near(img.colourAt(58, 38), Color4B::RED));
    EXPECT_TRUE(near(img.colourAt(30, 20), Color4B::GREEN));
    EXPECT_TRUE(near(img.colourAt(4, 20), Color4B::GREEN));  // border is only 2 wide
    // 60 pixels less the two red borders of 2 leave 56 for the stretched middle.
    EXPECT_EQ(img.boundingBoxOf(Color4B::GREEN).width, 56);

    // A tiled image repeats its texture over its size.
    auto* halves = makeTexture(8, 8, [](int x, int) { return x < 4 ? Color4B::BLUE : Color4B::YELLOW; });
    // Tiling uses texture coordinates beyond 1, which repeat only with this wrap mode. Nearest
    // filtering keeps the edge between blue and yellow sharp.
    cocos2d::Texture2D::TexParams repeat{cocos2d::Texture2D::FILTER_NEAREST, cocos2d::Texture2D::FILTER_NEAREST,
                                         cocos2d::Texture2D::WRAP_REPEAT, cocos2d::Texture2D::WRAP_REPEAT};
    halves->setTexParameters(repeat);
    FUISprite* tiled = FUISprite::create();
    tiled->setAnchorPoint(Vec2());
    tiled->setSpriteFrame(cocos2d::SpriteFrame::createWithTexture(halves, Rect(0, 0, 8, 8)));
    tiled->setTiled(true);
    tiled->setContentSize(cocos2d::Size(32, 8));
    img = gl.renderNode(tiled);
    // 32 pixels hold four copies of the 8-pixel texture. These positions are column 1 of each
    // copy, in the blue half, and the ones below are column 5, in the yellow half.
    for (int x : {1, 9, 17, 25}) EXPECT_TRUE(near(img.colourAt(x, 4), Color4B::BLUE)) << x;
    for (int x : {5, 13, 21, 29}) EXPECT_TRUE(near(img.colourAt(x, 4), Color4B::YELLOW)) << x;

    // Grayed: r = g = b.
    FUISprite* gray = square(solid(Color4B(200, 40, 90, 255), 10, 10));
    gray->setAnchorPoint(Vec2());
    gray->setGrayed(true);
    img = gl.renderNode(gray);
    const Color4B c = img.colourAt(50, 50);
    EXPECT_NEAR(c.r, c.g, 1);
    EXPECT_NEAR(c.g, c.b, 1);
    // A gray mixed from the three channels lies between the smallest, 40, and the largest, 200.
    EXPECT_GT(c.r, 40);
    EXPECT_LT(c.r, 200);
}

// A radial fill rebuilt with the same vertex count after a direction change or
// a resize draws what a sprite made that way from the start draws.
TEST_F(SpriteTest, RadialFillRebuiltAfterDirectionOrSizeChangeInPixels) {
    zrtest::OffscreenGL gl(200, 200);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    // The method is set last, so the size, direction and amount are all in place when the fill is
    // first built. A sprite made this way serves as the expected picture.
    auto radial = [](float size, bool clockwise, float amount) {
        FUISprite* s = square();
        s->setAnchorPoint(Vec2());
        s->setContentSize(cocos2d::Size(size, size));
        s->setFillClockwise(clockwise);
        s->setFillAmount(amount);
        s->setFillMethod(3);
        return s;
    };
    struct Case {
        const char* name;
        std::function<FUISprite*()> changed;
        std::function<FUISprite*()> expected;
    };
    const Case cases[] = {
        {"counter-clockwise half turned clockwise",
         [&] {
             // Both directions have 5 vertices at one half and even share the last one, (50, 0);
             // what differs is the corners between. A redraw that relied on the vertex count to
             // notice a change would show the old half.
             FUISprite* s = radial(100, false, 0.5f);
             s->setFillClockwise(true);
             return s;
         },
         [&] { return radial(100, true, 0.5f); }},
        {"clockwise half resized, then a little more",
         [&] {
             FUISprite* s = radial(100, true, 0.5f);
             // 0.55 of a turn is 198 degrees, before the third corner at 225, so the fan keeps its
             // 5 vertices while their positions change.
             s->setContentSize(cocos2d::Size(60, 60));
             s->setFillAmount(0.55f);
             return s;
         },
         [&] { return radial(60, true, 0.55f); }},
    };
    for (const Case& c : cases) {
        FUISprite* changed = c.changed();
        FUISprite* expected = c.expected();
        // The case means something only if the counts agree, since it is about a rebuild that the
        // count does not reveal.
        ASSERT_EQ(changed->getFillVertexCount(), expected->getFillVertexCount()) << c.name;
        const zrtest::PixelImage got = gl.renderNode(changed);
        const zrtest::PixelImage want = gl.renderNode(expected);
        // Two blank pictures would also be equal, so the expected one has to show something.
        EXPECT_GT(want.countOf(Color4B::WHITE), 0u) << c.name;
        EXPECT_EQ(got.countOf(Color4B::WHITE), want.countOf(Color4B::WHITE)) << c.name;
        const zrtest::PixelImage::Box a = got.boundingBoxOf(Color4B::WHITE), b = want.boundingBoxOf(Color4B::WHITE);
        EXPECT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(b.x, b.y, b.width, b.height)) << c.name;
    }
}
