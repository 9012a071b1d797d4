#include "world/ZRAnimationRender.h"

#include <gtest/gtest.h>

#include "res/ResTestSupport.h"
#include "testing/MessageBoxRecorder.h"

namespace {

AnimationConfig Record(int32_t start, int32_t frame, int32_t ftime, int32_t loop = 0, int32_t stop = 0) {
    AnimationConfig c;
    c.pkg = "mon1";
    c.start = start;
    c.frame = frame;
    c.ftime = ftime;
    c.loop = loop;
    c.stop = stop;
    return c;
}

// A player with no resource service: timing only.
struct Bare {
    Bare() { ZRAnimationRender::SetResources(nullptr); }
    ZRAnimationRender r;
    int32_t ox = 0, oy = 0;
};

}  // namespace

TEST(ZRAnimationRender, StepsEachIntervalAndCountsPasses) {
    Bare b;
    const AnimationConfig c = Record(40, 6, 100);
    b.r.SetConfig(1000, &c, b.ox, b.oy, false, 0);
    EXPECT_EQ(b.r.m_nFirst, 40);
    EXPECT_EQ(b.r.m_nLast, 45);
    b.r.Update(1599, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nCurrent, 45);
    EXPECT_EQ(b.r.m_nLoops, 0);
    b.r.Update(1600, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nCurrent, 40);
    EXPECT_EQ(b.r.m_nLoops, 1);
    EXPECT_EQ(b.r.m_nLastTime, 1600u);
    // The same record again without force changes nothing; with force it restarts.
    b.r.SetConfig(5000, &c, b.ox, b.oy, false, 0);
    EXPECT_EQ(b.r.m_nLastTime, 1600u);
    b.r.Update(1750, b.ox, b.oy, 8);
    EXPECT_EQ(b.r.m_nCurrent, 41);
    EXPECT_EQ(b.r.m_nImageIndex, 49);  // base added
    EXPECT_EQ(b.r.ElapsedInAnimation(1750), 150);
    EXPECT_EQ(b.r.ElapsedInAnimation(1900), 199);  // a late frame counts to its end
    b.r.SetConfig(5000, &c, b.ox, b.oy, true, 0);
    EXPECT_EQ(b.r.m_nCurrent, 40);
    EXPECT_EQ(b.r.m_nLoops, 0);
    // A clock that went back does not step.
    b.r.Update(4000, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nCurrent, 40);
}

TEST(ZRAnimationRender, LoopAndStopHold) {
    struct Case {
        int32_t loop, stop, frame;
        uint32_t at;
        int32_t current, loops;
    };
    const Case cases[] = {
        {1, 10, 10, 1000 + 999, 9, 0},      // last frame of the first pass
        {1, 10, 10, 1000 + 1000, 9, 1},     // held on frame 10
        {1, 10, 10, 1000 + 50000, 9, 491},  // however long it runs; loops keep counting
        {2, 0, 10, 1000 + 2500, 5, 2},      // no stop: keeps cycling
        {1, 3, 10, 1000 + 1000, 2, 1},
        {1, 40, 10, 1000 + 1000, 9, 1},     // a stop beyond the frames holds on the last
        {0, 5, 10, 1000 + 1200, 2, 1},      // loop 0: endless, stop unused
    };
    for (const Case& c : cases) {
        Bare b;
        const AnimationConfig rec = Record(0, c.frame, 100, c.loop, c.stop);
        b.r.SetConfig(1000, &rec, b.ox, b.oy, true, 0);
        b.r.Update(c.at, b.ox, b.oy, 0);
        EXPECT_EQ(b.r.m_nCurrent, c.current) << c.loop << "/" << c.stop << " at " << c.at;
        EXPECT_EQ(b.r.m_nLoops, c.loops) << c.loop << "/" << c.stop << " at " << c.at;
    }
}

TEST(ZRAnimationRender, ZeroFrameTimeWarnsOncePerRunAndPlaysAt60) {
    ZRAnimationRender::ResetFrameTimeWarning();
    zrtest::MessageBoxRecorder boxes;
    Bare a, b;
    AnimationConfig broken = Record(7, 4, 0);
    broken.pkg = "hum";
    const AnimationConfig other = Record(9, 4, 0);
    a.r.SetConfig(100, &broken, a.ox, a.oy, true, 0);
    b.r.SetConfig(100, &other, b.ox, b.oy, true, 0);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().text, "动画间隔配置错误：hum，7");
    EXPECT_EQ(boxes.last().title, "提示");
    EXPECT_EQ(a.r.m_nInterval, 60);
    EXPECT_EQ(b.r.m_nInterval, 60);
    a.r.Update(220, a.ox, a.oy, 0);
    EXPECT_EQ(a.r.m_nCurrent, 9);
    // An owner that zeroes the interval by hand still never loops forever.
    b.r.m_nInterval = 0;
    b.r.Update(400, b.ox, b.oy, 0);
    EXPECT_EQ(b.r.m_nInterval, 60);
    EXPECT_EQ(boxes.count(), 1u);
}

TEST(ZRAnimationRender, JumpRewindAndReset) {
    Bare b;
    const AnimationConfig c = Record(20, 8, 50, 1, 5);
    b.r.SetConfig(0, &c, b.ox, b.oy, true, 100);
    EXPECT_EQ(b.r.m_nImageIndex, 120);
    b.r.JumpToStop(b.ox, b.oy);
    EXPECT_EQ(b.r.m_nCurrent, 24);
    EXPECT_EQ(b.r.m_nImageIndex, 24);  // no base
    b.r.Rewind(100, b.ox, b.oy);
    EXPECT_EQ(b.r.m_nCurrent, 20);
    EXPECT_EQ(b.r.m_nImageIndex, 120);
    b.r.Reset();
    EXPECT_EQ(b.r.m_pConfig, nullptr);
    EXPECT_EQ(b.r.m_nImageIndex, 120);  // kept
    b.r.Update(100000, b.ox, b.oy, 0);   // idle: nothing
    EXPECT_EQ(b.r.m_nCurrent, 0);
}

TEST(ZRAnimationRender, FramesLoadTheirImagesAndLateImagesArrive) {
    restest::Fixture f;
    ZRAnimationRender::SetResources(&f.res);
    // Images 10 and 11 of "mon1" are ready with their own offsets; 12 is not.
    f.cloud().StoreDecodedImage(restest::Ready("mon1", 10, 4, 4, 3, 7));
    f.cloud().StoreDecodedImage(restest::Ready("mon1", 11, 4, 4, -2, 5));
    ZRAnimationRender r;
    const AnimationConfig c = Record(10, 3, 100);
    int32_t ox = 99, oy = 99;
    r.SetConfig(0, &c, ox, oy, true, 0);
    ASSERT_NE(r.m_pImage, nullptr);
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oy, -7);
    r.Update(100, ox, oy, 0);
    ASSERT_NE(r.m_pImage, nullptr);
    EXPECT_EQ(ox, -2);
    r.Update(200, ox, oy, 0);
    EXPECT_EQ(r.m_pImage, nullptr);
    EXPECT_EQ(ox, 0);
    r.EnsureFrame(ox, oy);
    EXPECT_EQ(r.m_pImage, nullptr);
    EXPECT_TRUE(f.cloud().IsImageRequested("mon1|12"));
    // The server's image arrives: the next try holds it without a restart.
    f.cloud().StoreDecodedImage(restest::Ready("mon1", 12, 2, 2, 6, 1));
    r.EnsureFrame(ox, oy);
    ASSERT_NE(r.m_pImage, nullptr);
    EXPECT_EQ(ox, 6);
    EXPECT_EQ(oy, -1);
    EXPECT_EQ(r.m_nCurrent, 12);
    // An invisible record never asks for images.
    AnimationConfig hidden = Record(30, 2, 100);
    hidden.visible = false;
    r.SetConfig(0, &hidden, ox, oy, true, 0);
    r.Update(500, ox, oy, 0);
    r.EnsureFrame(ox, oy);
    EXPECT_EQ(r.m_pImage, nullptr);
    EXPECT_FALSE(f.cloud().IsImageRequested("mon1|30"));
    EXPECT_FALSE(f.cloud().IsImageRequested("mon1|31"));
    ZRAnimationRender::SetResources(nullptr);
}
